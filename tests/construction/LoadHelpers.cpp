/*
 * Runs the loader, the face index decoder and the writers for tests and turns the outcome into
 * strings, byte vectors and vertex lists that can be compared. Each load or decode reports into a
 * CapturedDiagnostics of its own, whose text is handed back through Shown. Records are compared by
 * the bytes ByteWriter makes of them, and two sample files give tests a known layout to load or
 * damage.
 */
#include "LoadHelpers.h"

#include <cstdio>

#include "BinaryInput.h"
#include "BinaryOutput.h"
#include "CapturedDiagnostics.h"
#include "TestFiles.h"

namespace {

std::string Shown(const CapturedDiagnostics& captured, std::string* lastMessage)
{
    if (lastMessage != nullptr)
        *lastMessage = captured.LastMessage();
    return captured.Text();
}

}  // namespace

std::string LoadBytes(CConstruction& doc, const Bytes& bytes, const char* name, std::string* lastMessage)
{
    BinaryInput input;
    input.OpenMemory(bytes.data(), bytes.size(), name);
    CapturedDiagnostics captured;
    doc.LoadConstruction(input, captured);
    return Shown(captured, lastMessage);
}

std::string LoadPath(CConstruction& doc, const std::string& path, std::string* lastMessage)
{
    CapturedDiagnostics captured;
    doc.LoadConstruction(path.c_str(), captured);
    return Shown(captured, lastMessage);
}

Bytes IndexSection(const std::vector<CObIndex>& records, uint16_t tag)
{
    ByteWriter w;
    for (size_t i = 0; i < records.size(); ++i) {
        if (i > 0)
            w.Word(tag);
        w.Index(records[i]);
    }
    return w.bytes;
}

std::string DecodeRecords(CConstruction& doc, const std::vector<CObIndex>& records, uint16_t tag,
                          int16_t pointCount, int& result, std::string* lastMessage)
{
    // Sets up the number of points alone; their coordinates are left as Create leaves them, since
    // the index records name points by number.
    doc.points.Create(pointCount);
    const Bytes bytes = IndexSection(records, tag);
    BinaryInput input;
    input.OpenMemory(bytes.data(), bytes.size(), "index.kon");
    CapturedDiagnostics captured;
    result = doc.DecodeFaceIndex(input, static_cast<int16_t>(records.size()), tag, captured);
    return Shown(captured, lastMessage);
}

FaceList FacesOf(const CConstruction& doc)
{
    FaceList faces;
    for (int i = 0; i < doc.faces.count; ++i) {
        const Face& face = doc.faces.items[i];
        std::vector<int16_t> vertices;
        for (int32_t k = 0; k < face.count; ++k)
            vertices.push_back(face.Vertex(k));
        faces.push_back(vertices);
    }
    return faces;
}

void SetFaces(CConstruction& doc, const FaceList& faces)
{
    // A failed ASSERT_EQ leaves this function but not the test that called it, which then goes on
    // with the faces set so far.
    ASSERT_EQ(doc.faces.Create(static_cast<int16_t>(faces.size())), 1);
    for (size_t i = 0; i < faces.size(); ++i) {
        Face& face = doc.faces.items[i];
        ASSERT_EQ(face.Resize(static_cast<int32_t>(faces[i].size())), 1);
        for (size_t k = 0; k < faces[i].size(); ++k)
            face.SetVertex(static_cast<int32_t>(k), faces[i][k]);
    }
}

Bytes EncodedFaces(const CConstruction& doc, uint16_t tag)
{
    BinaryOutput out;
    doc.EncodeFaceIndex(out, tag);
    return out.Bytes();
}

Bytes ComposedFile(const CConstruction& doc)
{
    BinaryOutput out;
    doc.WriteConstruction(out);
    return out.Bytes();
}

namespace {

// Both records pass through the same writer and their bytes are compared, so a NaN equals its own
// copy and 0.0 differs from -0.0, unlike with ==. Listing the differing positions relies on
// `write` giving both the same length.
template <class T, class Write>
testing::AssertionResult CompareBytes(const T& a, const T& b, Write write)
{
    ByteWriter wa, wb;
    write(wa, a);
    write(wb, b);
    if (wa.bytes == wb.bytes)
        return testing::AssertionSuccess();
    auto failure = testing::AssertionFailure() << "record bytes differ at";
    for (size_t i = 0; i < wa.bytes.size(); ++i)
        if (wa.bytes[i] != wb.bytes[i])
            failure << " " << i;
    return failure;
}

}  // namespace

testing::AssertionResult SameBits(const CObPunkt& a, const CObPunkt& b)
{
    return CompareBytes(a, b, [](ByteWriter& w, const CObPunkt& r) { w.Point(r); });
}

testing::AssertionResult SameBits(const CObFormat& a, const CObFormat& b)
{
    return CompareBytes(a, b, [](ByteWriter& w, const CObFormat& r) { w.Format(r); });
}

testing::AssertionResult SameBits(const LineRecord& a, const LineRecord& b)
{
    return CompareBytes(a, b, [](ByteWriter& w, const LineRecord& r) { w.Line(r); });
}

std::string SignExtendedHex(uint16_t tag)
{
    char text[16];
    // The cast to int16_t makes bit 15 the sign, which the widening then spreads: 0x8004 gives
    // "ffff8004", 0x0001 gives "1".
    std::snprintf(text, sizeof text, "%x",
                  static_cast<unsigned>(static_cast<int32_t>(static_cast<int16_t>(tag))));
    return text;
}

// The empty lines section takes no class index, so the dimension lines follow the single dashed
// line in the numbering: 0x800F + 1 + 1 = 0x8011.
KonFile SampleFile441()
{
    KonFile file;
    file.points = {SamplePoint(1), SamplePoint(2)};
    file.index = CanonicalIndex({{1}});
    file.formats = {SampleFormat(1), SampleFormat(2)};
    file.dashedLines = {SampleLine(1)};
    file.dimensionLines = {SampleLine(2), SampleLine(3)};
    return file;
}

// Two or more records per section give each one a tag in front of record 1 that a test can break.
KonFile EverySectionFile()
{
    KonFile file;
    file.points = {SamplePoint(1), SamplePoint(2)};
    file.index = CanonicalIndex({{1}});
    file.formats = {SampleFormat(1), SampleFormat(2)};
    file.dashedLines = {SampleLine(1), SampleLine(2)};
    file.lines = {SampleLine(3), SampleLine(4)};
    file.dimensionLines = {SampleLine(5), SampleLine(6)};
    return file;
}
