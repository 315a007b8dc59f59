#pragma once

#include <algorithm>
#include <cstring>

#include "BinaryInput.h"
#include "BinaryOutput.h"
#include "ObjectStream.h"
#include "Records.h"

// One record each, field by field, with no framing before or after it.
//
//   CObPunkt (48)   0 x  4 y  8 i2  12 i3  16 block[4]  32 b0 b1 b2 b3
//                   36 texX  40 texY  44 tail[4]
//   CObFormat (48)  0 i0  4 i1  8 i2  12 d0  20 d1  28 d2  36 f0  40 f1  44 f2
//   LineRecord (24) 0 i0  4 i1  8 i2  12 i3  16 d
//   CObIndex (8)    0 value  4 flag
//
// A read yields 1 only when every byte of the record was there.

int ReadRecord(BinaryInput& file, CObPunkt& point);
int ReadRecord(BinaryInput& file, CObFormat& format);
int ReadRecord(BinaryInput& file, LineRecord& line);
int ReadRecord(BinaryInput& file, CObIndex& index);

void WriteRecord(BinaryOutput& file, const CObPunkt& point);
void WriteRecord(BinaryOutput& file, const CObFormat& format);
void WriteRecord(BinaryOutput& file, const LineRecord& line);
void WriteRecord(BinaryOutput& file, const CObIndex& index);

/// The size of each record in the file.
template <class T>
inline constexpr size_t kRecordSize = 0;
template <>
inline constexpr size_t kRecordSize<CObPunkt> = kPointRecordSize;
template <>
inline constexpr size_t kRecordSize<CObFormat> = kFormatRecordSize;
template <>
inline constexpr size_t kRecordSize<LineRecord> = kLineRecordSize;
template <>
inline constexpr size_t kRecordSize<CObIndex> = kIndexRecordSize;

// The same layouts decoded from, and encoded into, bytes that are known to be
// there: the fast way for whole sections. Floating-point fields travel as bit
// patterns, so even a signalling NaN comes back unchanged.
namespace record_bytes {

inline int32_t Int32(const unsigned char* p) { return static_cast<int32_t>(BinaryInput::LoadUInt32(p)); }
inline float Float(const unsigned char* p)
{
    const uint32_t bits = BinaryInput::LoadUInt32(p);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
inline double Double(const unsigned char* p)
{
    const uint64_t bits = BinaryInput::LoadUInt32(p) | (uint64_t{BinaryInput::LoadUInt32(p + 4)} << 32);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
inline void PutInt32(unsigned char* p, int32_t value) { BinaryOutput::StoreUInt32(p, static_cast<uint32_t>(value)); }
inline void PutFloat(unsigned char* p, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    BinaryOutput::StoreUInt32(p, bits);
}
inline void PutDouble(unsigned char* p, double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    BinaryOutput::StoreUInt32(p, static_cast<uint32_t>(bits));
    BinaryOutput::StoreUInt32(p + 4, static_cast<uint32_t>(bits >> 32));
}

}  // namespace record_bytes

inline void DecodeRecord(const unsigned char* p, CObPunkt& r)
{
    using namespace record_bytes;
    r.x = Int32(p);
    r.y = Int32(p + 4);
    r.i2 = Int32(p + 8);
    r.i3 = Int32(p + 12);
    for (int k = 0; k < 4; ++k)
        r.block[k] = BinaryInput::LoadUInt32(p + 16 + 4 * k);
    r.b0 = p[32];
    r.b1 = p[33];
    r.b2 = p[34];
    r.b3 = p[35];
    r.texX = Float(p + 36);
    r.texY = Float(p + 40);
    std::memcpy(r.tail, p + 44, sizeof r.tail);
}

inline void DecodeRecord(const unsigned char* p, CObFormat& r)
{
    using namespace record_bytes;
    r.i0 = BinaryInput::LoadUInt32(p);
    r.i1 = BinaryInput::LoadUInt32(p + 4);
    r.i2 = BinaryInput::LoadUInt32(p + 8);
    r.d0 = Double(p + 12);
    r.d1 = Double(p + 20);
    r.d2 = Double(p + 28);
    r.f0 = Float(p + 36);
    r.f1 = Float(p + 40);
    r.f2 = Float(p + 44);
}

inline void DecodeRecord(const unsigned char* p, LineRecord& r)
{
    using namespace record_bytes;
    r.i0 = Int32(p);
    r.i1 = Int32(p + 4);
    r.i2 = Int32(p + 8);
    r.i3 = Int32(p + 12);
    r.d = Double(p + 16);
}

inline void DecodeRecord(const unsigned char* p, CObIndex& r)
{
    r.value = record_bytes::Int32(p);
    r.flag = record_bytes::Int32(p + 4);
}

inline void EncodeRecord(unsigned char* p, const CObPunkt& r)
{
    using namespace record_bytes;
    PutInt32(p, r.x);
    PutInt32(p + 4, r.y);
    PutInt32(p + 8, r.i2);
    PutInt32(p + 12, r.i3);
    for (int k = 0; k < 4; ++k)
        BinaryOutput::StoreUInt32(p + 16 + 4 * k, r.block[k]);
    p[32] = r.b0;
    p[33] = r.b1;
    p[34] = r.b2;
    p[35] = r.b3;
    PutFloat(p + 36, r.texX);
    PutFloat(p + 40, r.texY);
    std::memcpy(p + 44, r.tail, sizeof r.tail);
}

inline void EncodeRecord(unsigned char* p, const CObFormat& r)
{
    using namespace record_bytes;
    BinaryOutput::StoreUInt32(p, r.i0);
    BinaryOutput::StoreUInt32(p + 4, r.i1);
    BinaryOutput::StoreUInt32(p + 8, r.i2);
    PutDouble(p + 12, r.d0);
    PutDouble(p + 20, r.d1);
    PutDouble(p + 28, r.d2);
    PutFloat(p + 36, r.f0);
    PutFloat(p + 40, r.f1);
    PutFloat(p + 44, r.f2);
}

inline void EncodeRecord(unsigned char* p, const LineRecord& r)
{
    using namespace record_bytes;
    PutInt32(p, r.i0);
    PutInt32(p + 4, r.i1);
    PutInt32(p + 8, r.i2);
    PutInt32(p + 12, r.i3);
    PutDouble(p + 16, r.d);
}

inline void EncodeRecord(unsigned char* p, const CObIndex& r)
{
    record_bytes::PutInt32(p, r.value);
    record_bytes::PutInt32(p + 4, r.flag);
}

/// How reading one record of a section, and the class tag behind it, ended.
enum class FramedRead { Read, Truncated, WrongTag };

/// Reads one record and, when `tagFollows`, checks the class tag behind it
/// with CheckWord (which shows its line on `diagnostics` on a mismatch). Where the record and
/// its tag stand in the buffer they are decoded in place; elsewhere, near the
/// end of the stream, field by field, so a cut-short file reads exactly as
/// before.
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
/// into room taken in one step.
template <class T>
void WriteFramedRecords(BinaryOutput& file, const T* items, int count, uint16_t classTag)
{
    if (count <= 0)
        return;
    constexpr size_t size = kRecordSize<T>;
    unsigned char* p = file.Extend(static_cast<size_t>(count) * (size + 2) - 2);
    EncodeRecord(p, items[0]);
    p += size;
    for (int i = 1; i < count; ++i, p += size + 2) {
        BinaryOutput::StoreWord(p, classTag);
        EncodeRecord(p + 2, items[i]);
    }
}
