#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "BinaryInput.h"
#include "BinaryOutput.h"
#include "ObjectStream.h"
#include "Records.h"

// Each record layout, said once: its fields in file order, little-endian,
// with no gaps. The reader and the writer below both walk these lists, so
// every offset follows from the sizes of the fields before it:
//
//   CObPunkt (48)   0 x  4 y  8 i2  12 i3  16 block[4]  32 b0 b1 b2 b3
//                   36 texX  40 texY  44 tail[4]
//   CObFormat (48)  0 i0  4 i1  8 i2  12 d0  20 d1  28 d2  36 f0  40 f1  44 f2
//   LineRecord (24) 0 i0  4 i1  8 i2  12 i3  16 d
//   CObIndex (8)    0 value  4 flag

/// R is the record type T, const or not.
template <class R, class T>
concept RecordOf = std::is_same_v<std::remove_const_t<R>, T>;

/// Calls visit(name, field) for each field of the record, in file order;
/// the names are those the fields have in code ("texX", "block").
template <class R, class Visit>
    requires RecordOf<R, CObPunkt>
[[gnu::always_inline]] constexpr void ForEachField(R& r, Visit&& visit)
{
    visit("x", r.x), visit("y", r.y), visit("i2", r.i2), visit("i3", r.i3), visit("block", r.block);
    visit("b0", r.b0), visit("b1", r.b1), visit("b2", r.b2), visit("b3", r.b3);
    visit("texX", r.texX), visit("texY", r.texY), visit("tail", r.tail);
}

template <class R, class Visit>
    requires RecordOf<R, CObFormat>
[[gnu::always_inline]] constexpr void ForEachField(R& r, Visit&& visit)
{
    visit("i0", r.i0), visit("i1", r.i1), visit("i2", r.i2);
    visit("d0", r.d0), visit("d1", r.d1), visit("d2", r.d2);
    visit("f0", r.f0), visit("f1", r.f1), visit("f2", r.f2);
}

template <class R, class Visit>
    requires RecordOf<R, LineRecord>
[[gnu::always_inline]] constexpr void ForEachField(R& r, Visit&& visit)
{
    visit("i0", r.i0), visit("i1", r.i1), visit("i2", r.i2), visit("i3", r.i3), visit("d", r.d);
}

template <class R, class Visit>
    requires RecordOf<R, CObIndex>
[[gnu::always_inline]] constexpr void ForEachField(R& r, Visit&& visit)
{
    visit("value", r.value), visit("flag", r.flag);
}

/// The size of each record in the file: the sum of its fields.
template <class T>
inline constexpr size_t kRecordSize = [] {
    const T record{};
    size_t size = 0;
    ForEachField(record, [&size](const char*, const auto& field) { size += sizeof field; });
    return size;
}();
static_assert(kRecordSize<CObPunkt> == kPointRecordSize && kRecordSize<CObFormat> == kFormatRecordSize &&
              kRecordSize<LineRecord> == kLineRecordSize && kRecordSize<CObIndex> == kIndexRecordSize);

namespace record_bytes {

// One field from its bytes and into them: bytes, 32-bit and 64-bit values,
// and arrays of them. Floating-point fields travel as bit patterns, so even a
// signalling NaN comes back unchanged.
template <class F>
[[gnu::always_inline]] inline void Load(const unsigned char* p, F& field)
{
    if constexpr (std::is_array_v<F> && sizeof(std::remove_extent_t<F>) == 1) {
        std::memcpy(field, p, sizeof field);
    } else if constexpr (std::is_array_v<F>) {
        // Element by element at fixed offsets, unrolled.
        [&]<size_t... k>(std::index_sequence<k...>) {
            (Load(p + k * sizeof field[0], field[k]), ...);
        }(std::make_index_sequence<std::extent_v<F>>{});
    } else if constexpr (sizeof(F) == 1) {
        field = static_cast<F>(*p);
    } else if constexpr (sizeof(F) == 4) {
        field = std::bit_cast<F>(BinaryInput::LoadUInt32(p));
    } else {
        static_assert(sizeof(F) == 8);
        field = std::bit_cast<F>(BinaryInput::LoadUInt32(p) | (uint64_t{BinaryInput::LoadUInt32(p + 4)} << 32));
    }
}

template <class F>
[[gnu::always_inline]] inline void Store(unsigned char* p, const F& field)
{
    if constexpr (std::is_array_v<F> && sizeof(std::remove_extent_t<F>) == 1) {
        std::memcpy(p, field, sizeof field);
    } else if constexpr (std::is_array_v<F>) {
        [&]<size_t... k>(std::index_sequence<k...>) {
            (Store(p + k * sizeof field[0], field[k]), ...);
        }(std::make_index_sequence<std::extent_v<F>>{});
    } else if constexpr (sizeof(F) == 1) {
        *p = static_cast<unsigned char>(field);
    } else if constexpr (sizeof(F) == 4) {
        BinaryOutput::StoreUInt32(p, std::bit_cast<uint32_t>(field));
    } else {
        static_assert(sizeof(F) == 8);
        const uint64_t bits = std::bit_cast<uint64_t>(field);
        BinaryOutput::StoreUInt32(p, static_cast<uint32_t>(bits));
        BinaryOutput::StoreUInt32(p + 4, static_cast<uint32_t>(bits >> 32));
    }
}

}  // namespace record_bytes

/// The one reader of each layout: the record from kRecordSize<T> bytes that
/// are known to be there. Everything inlined, so that the walk over the
/// fields compiles to the loads at fixed offsets it stands for.
template <class T>
[[gnu::always_inline]] inline void DecodeRecord(const unsigned char* p, T& record)
{
    ForEachField(record, [&p](const char*, auto& field) __attribute__((always_inline)) {
        record_bytes::Load(p, field);
        p += sizeof field;
    });
}

/// The one writer of each layout: the record into kRecordSize<T> bytes.
template <class T>
[[gnu::always_inline]] inline void EncodeRecord(unsigned char* p, const T& record)
{
    ForEachField(record, [&p](const char*, const auto& field) __attribute__((always_inline)) {
        record_bytes::Store(p, field);
        p += sizeof field;
    });
}

/// Whether two records have the same bytes in the file: floating-point
/// fields compared as their bits, so that NaN payloads and signed zeros count.
template <class T>
inline bool SameRecordBytes(const T& a, const T& b)
{
    unsigned char bytesA[kRecordSize<T>], bytesB[kRecordSize<T>];
    EncodeRecord(bytesA, a);
    EncodeRecord(bytesB, b);
    return std::memcmp(bytesA, bytesB, sizeof bytesA) == 0;
}

/// Reads one record that does not stand whole in the stream's buffer (near
/// the end of the stream) through a buffer of its own. Yields 1 only when
/// every byte of it was there; a record cut short is left as it was.
template <class T>
int ReadRecord(BinaryInput& file, T& record)
{
    unsigned char bytes[kRecordSize<T>];
    if (!file.ReadBytes(bytes, sizeof bytes))
        return 0;
    DecodeRecord(bytes, record);
    return 1;
}

/// How reading one record of a section, and the class tag behind it, ended.
/// How a section's records were read: all of them; the file ended inside a
/// record; it ended where a class tag should stand; a word other than the
/// class tag stood there.
enum class FramedRead { Read, Truncated, TagMissing, WrongTag };

/// Reads one record and, when `tagFollows`, checks the class tag behind it
/// with CheckWord (which shows its line on `diagnostics` on a mismatch). Where
/// the record and its tag stand in the buffer they are decoded in place;
/// elsewhere, near the end of the stream, through ReadRecord, so that a file
/// cut short fails at the record it ends in.
template <class T>
[[gnu::always_inline]] inline FramedRead ReadFramedRecord(BinaryInput& file, T& record, bool tagFollows,
                                                          uint16_t classTag, DiagnosticSink& diagnostics)
{
    constexpr size_t size = kRecordSize<T>;
    if (const unsigned char* p = file.Peek(tagFollows ? size + 2 : size)) {
        DecodeRecord(p, record);
        if (!tagFollows) {
            file.Skip(size);
            return FramedRead::Read;
        }
        if (BinaryInput::LoadWord(p + size) == classTag) {
            file.Skip(size + 2);
            return FramedRead::Read;
        }
        file.Skip(size);
    } else if (!ReadRecord(file, record)) {
        return FramedRead::Truncated;
    } else if (!tagFollows) {
        return FramedRead::Read;
    }
    uint16_t next;
    if (!file.PeekWord(next))
        return FramedRead::TagMissing;
    return CheckWord(file, classTag, diagnostics) ? FramedRead::Read : FramedRead::WrongTag;
}

/// Reads the `count` records of a section into `items`, with `classTag`
/// between each two, exactly as ReadFramedRecord one after the other would:
/// the records that stand whole in the buffer with their tag are decoded in
/// one run, the others one by one. Returns how the section ended.
template <class T>
FramedRead ReadFramedRecords(BinaryInput& file, T* items, int count, uint16_t classTag, DiagnosticSink& diagnostics)
{
    constexpr size_t size = kRecordSize<T>;
    int i = 0;
    while (i < count) {
        const size_t whole = file.BufferedSize() / (size + 2);
        const int run = static_cast<int>(std::min<size_t>(whole, static_cast<size_t>(count - 1 - i)));
        const unsigned char* p = file.Buffered();
        int k = 0;
        while (k < run) {
            DecodeRecord(p, items[i + k]);
            if (BinaryInput::LoadWord(p + size) != classTag)
                break;
            p += size + 2;
            ++k;
        }
        file.Skip(static_cast<size_t>(k) * (size + 2));
        i += k;
        // A wrong tag, a record across the end of the buffer, or the last.
        const FramedRead one = ReadFramedRecord(file, items[i], i + 1 < count, classTag, diagnostics);
        if (one != FramedRead::Read)
            return one;
        ++i;
    }
    return FramedRead::Read;
}

/// Writes one record, with the class tag in front of it unless it is the
/// first of its section.
template <class T>
[[gnu::always_inline]] inline void WriteFramedRecord(BinaryOutput& file, const T& record, bool tagBefore,
                                                     uint16_t classTag)
{
    constexpr size_t size = kRecordSize<T>;
    if (tagBefore) {
        unsigned char* p = file.Extend(size + 2);
        BinaryOutput::StoreWord(p, classTag);
        EncodeRecord(p + 2, record);
    } else {
        EncodeRecord(file.Extend(size), record);
    }
}

/// Writes the `count` records of a section with `classTag` between each two,
/// into room taken in one step; with `tagBeforeFirst` (a later part of a
/// section) also before the first.
template <class T>
void WriteFramedRecords(BinaryOutput& file, const T* items, int count, uint16_t classTag, bool tagBeforeFirst = false)
{
    if (count <= 0)
        return;
    constexpr size_t size = kRecordSize<T>;
    unsigned char* p = file.Extend(static_cast<size_t>(count) * (size + 2) - (tagBeforeFirst ? 0 : 2));
    if (tagBeforeFirst) {
        BinaryOutput::StoreWord(p, classTag);
        p += 2;
    }
    EncodeRecord(p, items[0]);
    p += size;
    for (int i = 1; i < count; ++i, p += size + 2) {
        BinaryOutput::StoreWord(p, classTag);
        EncodeRecord(p + 2, items[i]);
    }
}
