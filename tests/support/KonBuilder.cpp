/*
 * Builds construction files in memory, byte by byte, so that tests need no stored samples. The
 * ByteWriter calls append to one vector and return the writer, which lets a record be written as a
 * chain of fields. KonFile::Build runs its sections through WriteSection in a fixed order and
 * hands the running class tag from one to the next. The sample functions derive their records from
 * a number alone, so a test can make the same record again to compare with.
 */
#include "KonBuilder.h"

#include <cstring>

ByteWriter& ByteWriter::Word(uint16_t w)
{
    bytes.push_back(static_cast<unsigned char>(w & 0xFF));
    bytes.push_back(static_cast<unsigned char>(w >> 8));
    return *this;
}

ByteWriter& ByteWriter::Int32(int32_t v)
{
    // The unsigned copy keeps the bit pattern, so -7 is written as F9 FF FF FF.
    const uint32_t u = static_cast<uint32_t>(v);
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<unsigned char>((u >> shift) & 0xFF));
    return *this;
}

ByteWriter& ByteWriter::Float(float f)
{
    int32_t bits;
    // Copying the bits instead of converting the value keeps even the sign of -0.0f, which is
    // written as 00 00 00 80.
    std::memcpy(&bits, &f, 4);
    return Int32(bits);
}

ByteWriter& ByteWriter::Double(double d)
{
    uint64_t bits;
    std::memcpy(&bits, &d, 8);
    // The low half goes first, which makes all eight bytes little-endian: 1.5 ends in F8 3F.
    Int32(static_cast<int32_t>(bits & 0xFFFFFFFFu));
    return Int32(static_cast<int32_t>(bits >> 32));
}

ByteWriter& ByteWriter::Raw(const Bytes& b)
{
    bytes.insert(bytes.end(), b.begin(), b.end());
    return *this;
}

ByteWriter& ByteWriter::FileHeader()
{
    return Word(2880).Word(0).Word(2025).Word(0);
}

ByteWriter& ByteWriter::ClassHeader(const std::string& name)
{
    // The name follows its 16-bit length without a terminating zero; "CObPunkt" makes a header of
    // 6 + 8 = 14 bytes.
    Word(0xFFFF).Word(0).Word(static_cast<uint16_t>(name.size()));
    bytes.insert(bytes.end(), name.begin(), name.end());
    return *this;
}

ByteWriter& ByteWriter::Point(const CObPunkt& p)
{
    // Fields are written one at a time, so padding in the struct never reaches the file. Their
    // order here is the file's order.
    Int32(p.x).Int32(p.y).Int32(p.i2).Int32(p.i3);
    for (uint32_t unit : p.block)
        Int32(static_cast<int32_t>(unit));
    bytes.push_back(p.b0);
    bytes.push_back(p.b1);
    bytes.push_back(p.b2);
    bytes.push_back(p.b3);
    Float(p.texX).Float(p.texY);
    bytes.insert(bytes.end(), p.tail, p.tail + 4);
    return *this;
}

ByteWriter& ByteWriter::Format(const CObFormat& f)
{
    Int32(static_cast<int32_t>(f.i0)).Int32(static_cast<int32_t>(f.i1)).Int32(static_cast<int32_t>(f.i2));
    return Double(f.d0).Double(f.d1).Double(f.d2).Float(f.f0).Float(f.f1).Float(f.f2);
}

ByteWriter& ByteWriter::Line(const LineRecord& l)
{
    return Int32(l.i0).Int32(l.i1).Int32(l.i2).Int32(l.i3).Double(l.d);
}

ByteWriter& ByteWriter::Index(const CObIndex& r)
{
    return Int32(r.value).Int32(r.flag);
}

std::vector<CObIndex> KonFile::DefaultIndex()
{
    // The same records that CanonicalIndex gives for no faces; the two must stay in step.
    return {Marker(0), Marker(1), Marker(4), Marker(7), Marker(9), Marker(9)};
}

namespace {

// Writes one section: count, class header and records with the running tag
// between them. Returns the tag for the next class.
template <class T, class WriteRecord>
uint16_t WriteSection(ByteWriter& w, const std::vector<T>& records, const char* name, uint16_t tag,
                      bool headerWhenEmpty, WriteRecord write)
{
    // The count has 16 bits, so a section can hold at most 65535 records.
    w.Word(static_cast<uint16_t>(records.size()));
    // An empty section is just its count. No header takes a class index, so the tag passes on
    // unchanged.
    if (records.empty() && !headerWhenEmpty)
        return tag;
    w.ClassHeader(name);
    for (size_t i = 0; i < records.size(); ++i) {
        // The first record stands directly behind the class header; the later ones are introduced
        // by the tag that refers back to it.
        if (i > 0)
            w.Word(tag);
        write(w, records[i]);
    }
    // The header and each record take one index. Three points starting at 0x8001 use 1 to 4, so
    // the next class gets 0x8005. A header without records still moves the tag by one.
    return static_cast<uint16_t>(tag + records.size() + 1);
}

}  // namespace

Bytes KonFile::Build() const
{
    ByteWriter w;
    w.FileHeader();
    uint16_t tag = 0x8001;
    tag = WriteSection(w, points, "CObPunkt", tag, false, [](ByteWriter& o, const CObPunkt& p) { o.Point(p); });
    tag = WriteSection(w, index, "CObIndex", tag, false, [](ByteWriter& o, const CObIndex& r) { o.Index(r); });
    tag = WriteSection(w, formats, "CObFormat", tag, formatHeaderWhenEmpty,
                       [](ByteWriter& o, const CObFormat& f) { o.Format(f); });
    tag = WriteSection(w, dashedLines, "CObStrichLinie", tag, false,
                       [](ByteWriter& o, const LineRecord& l) { o.Line(l); });
    tag = WriteSection(w, lines, "CObLinie", tag, false, [](ByteWriter& o, const LineRecord& l) { o.Line(l); });
    // This word stands between the lines and the dimension lines, outside any section, and takes
    // no index.
    w.Word(zeroWord);
    WriteSection(w, dimensionLines, "CObMassLinie", tag, false,
                 [](ByteWriter& o, const LineRecord& l) { o.Line(l); });
    return w.bytes;
}

CObPunkt SamplePoint(int n)
{
    CObPunkt p;
    // As n grows, x rises and y falls: point 1 is (993, -497) and point 3 is (2993, -1497). Tests
    // that fit a box around the points rely on this.
    p.x = 1000 * n - 7;
    p.y = -500 * n + 3;
    p.i2 = 0x01020304 + n;
    p.i3 = -n;
    for (int k = 0; k < 4; ++k)
        p.block[k] = 0xA0B0C0D0u + static_cast<uint32_t>(16 * n + k);
    p.b0 = static_cast<uint8_t>(n);
    p.b1 = 0xFE;
    p.b2 = static_cast<uint8_t>(0x40 + n);
    p.b3 = 0x81;
    p.texX = 0.5f * static_cast<float>(n);
    p.texY = -0.25f * static_cast<float>(n);
    for (int k = 0; k < 4; ++k)
        p.tail[k] = static_cast<uint8_t>(0xC0 + 4 * n + k);
    return p;
}

CObFormat SampleFormat(int n)
{
    CObFormat f;
    f.i0 = 0x11110000u + static_cast<uint32_t>(n);
    f.i1 = 0x22220000u + static_cast<uint32_t>(n);
    // Above the range of a signed 32-bit integer, as an unsigned field may be.
    f.i2 = 0xFFFFFFF0u - static_cast<uint32_t>(n);
    f.d0 = 1.5 + n;
    f.d1 = -2.25e100 * n;
    f.d2 = 1.0 / 3.0 + n;
    f.f0 = 0.1f * static_cast<float>(n);
    f.f1 = 7.0f;
    // Negative zero compares equal to zero, so only a comparison of bytes notices a lost sign.
    f.f2 = -0.0f;
    return f;
}

LineRecord SampleLine(int n)
{
    // For n = 4 the 1e-300 vanishes in rounding and d is 0.5; for n = 0 it is all that remains.
    return LineRecord{n, 2 * n + 1, -3 * n, 0x7FFF0000 + n, 0.125 * n - 1e-300};
}

std::vector<CObIndex> CanonicalIndex(const std::vector<std::vector<int16_t>>& faces)
{
    std::vector<CObIndex> records;
    // Each pair is a marker and the number of vertices of the faces behind it. The faces {0} and
    // {0, 1, 2} give marker 0, vertex 0, markers 1 and 4, vertices 0, 1, 2, then markers 7, 9 and
    // 9.
    const int32_t sections[4][2] = {{0, 1}, {1, 2}, {4, 3}, {7, 4}};
    for (const auto& section : sections) {
        records.push_back(Marker(section[0]));
        for (const auto& face : faces)
            if (static_cast<int32_t>(face.size()) == section[1])
                for (int16_t v : face)
                    records.push_back(Vertex(v));
    }
    records.push_back(Marker(9));
    for (const auto& face : faces)
        if (face.size() > 4) {
            for (int16_t v : face)
                records.push_back(Vertex(v));
            // Larger faces differ in length, so each is closed by its own marker; one more 9 ends
            // the whole list.
            records.push_back(Marker(9));
        }
    records.push_back(Marker(9));
    return records;
}
