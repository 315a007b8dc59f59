// The face index stream: decoding with all its checks, counting, encoding and
// the normalisation of streams that are not canonical.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BinaryInput.h"
#include "Construction.h"
#include "CapturedDiagnostics.h"
#include "LoadHelpers.h"
#include "TestFiles.h"

namespace {

using Records = std::vector<CObIndex>;

// The shortest valid stream. Each section keeps its marker even when it holds no face: 0 opens the
// single vertices, 1 the lines, 4 the triangles, 7 the quads and 9 the polygons, and the second 9
// ends the stream. The failure tests replace one of these records at a time.
const Records kSixMarkers = {Marker(0), Marker(1), Marker(4), Marker(7), Marker(9), Marker(9)};

// Takes int so that values above 0x7F can be written plainly; each is narrowed to one byte.
Bytes Hex(std::initializer_list<int> bytes)
{
    Bytes out;
    for (int b : bytes)
        out.push_back(static_cast<unsigned char>(b));
    return out;
}

// The first and last bytes are compared with literals as well, so the layout is not checked
// through IndexSection alone.
TEST(FaceIndexTest, AFiveFaceSectionDecodesAndEncodesBackToTheSame218Bytes)
{
    // One face of each kind: the runs behind markers 0, 1, 4 and 7 hold 1, 2, 3 and 4 vertices.
    // The polygon needs a 9 of its own behind its five vertices, so three 9s stand in the stream:
    // the section's opening, the polygon's terminator and the end marker.
    const Records records = {Marker(0), Vertex(5), Marker(1), Vertex(0), Vertex(1), Marker(4), Vertex(0),
                             Vertex(1), Vertex(2), Marker(7), Vertex(0), Vertex(1), Vertex(2), Vertex(3),
                             Marker(9), Vertex(0), Vertex(1), Vertex(2), Vertex(3), Vertex(4), Marker(9),
                             Marker(9)};
    const Bytes section = IndexSection(records, 0x800A);
    // A record is 8 bytes and a 2-byte class tag stands between neighbours, with none behind the
    // last: 22 * 8 + 21 * 2 = 218.
    ASSERT_EQ(section.size(), 218u);
    // Records (0, 1) and (5, 0), value first and then flag, both four bytes with the low byte
    // first. The tag 0x800A follows each as 0A 80.
    const Bytes begin = Hex({0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x0A, 0x80,
                             0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0A, 0x80});
    // The polygon's terminator with its tag, then the end marker without one, which makes 10 + 8 =
    // 18 bytes.
    const Bytes end = Hex({0x09, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x0A, 0x80,
                           0x09, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00});
    EXPECT_TRUE(std::equal(begin.begin(), begin.end(), section.begin()));
    EXPECT_TRUE(std::equal(end.begin(), end.end(), section.end() - static_cast<long>(end.size())));

    CConstruction doc;
    int result = 0;
    EXPECT_EQ(DecodeRecords(doc, records, 0x800A, 8, result), "");
    ASSERT_EQ(result, 1);
    EXPECT_EQ(FacesOf(doc), (FaceList{{5}, {0, 1}, {0, 1, 2}, {0, 1, 2, 3}, {0, 1, 2, 3, 4}}));
    // Six fixed markers, 1 + 2 + 3 + 4 + 5 vertices and one polygon terminator.
    EXPECT_EQ(doc.CountFaceIndexRecords(), 22);
    EXPECT_EQ(EncodedFaces(doc, 0x800A), section);
}

// Decoding with a point count of 0 succeeds here because there is no vertex to compare with it.
TEST(FaceIndexTest, TheSixMarkersAreAnEmptyFaceList)
{
    CConstruction doc;
    int result = 0;
    EXPECT_EQ(DecodeRecords(doc, kSixMarkers, 0x8001, 0, result), "");
    ASSERT_EQ(result, 1);
    EXPECT_EQ(doc.faces.count, 0);
    EXPECT_EQ(doc.CountFaceIndexRecords(), 6);
    // The tag is an argument of the encoder and not a property of the document: the faces were
    // read with 0x8001 and are written with 0x8004. The size is 6 * 8 + 5 * 2 = 58.
    const Bytes encoded = EncodedFaces(doc, 0x8004);
    EXPECT_EQ(encoded.size(), 58u);
    EXPECT_EQ(encoded, IndexSection(kSixMarkers, 0x8004));
}

TEST(FaceIndexTest, CountsAndEncodesFacesByTheirVertexCount)
{
    // A face of count 0 belongs to no section and adds no record.
    CConstruction doc;
    // The faces are deliberately out of section order, and two kinds occur twice, so that both the
    // grouping and the order inside a group show in the result.
    SetFaces(doc, {{1, 2, 3, 4, 5, 6}, {7}, {}, {-1, -32768}, {3, 2, 1, 0}, {0, 1, 2}, {9}, {4, 3, 2, 1, 0}});
    // The leading 6 is the fixed markers, then one term for each face that adds records. Polygons
    // cost one more than their vertices, for the terminator: 6 + 1 and 5 + 1. The sum is 30.
    EXPECT_EQ(doc.CountFaceIndexRecords(), 6 + 7 + 1 + 2 + 4 + 3 + 1 + 6);
    // Inside a section the faces keep their order in the list: 7 comes before 9, and the face of
    // six vertices before the face of five. The vertices of a face are not reordered either, as 3,
    // 2, 1, 0 shows.
    const Records expected = {Marker(0), Vertex(7),  Vertex(9),      Marker(1), Vertex(-1), Vertex(-32768),
                              Marker(4), Vertex(0),  Vertex(1),      Vertex(2), Marker(7),  Vertex(3),
                              Vertex(2), Vertex(1),  Vertex(0),      Marker(9), Vertex(1),  Vertex(2),
                              Vertex(3), Vertex(4),  Vertex(5),      Vertex(6), Marker(9),  Vertex(4),
                              Vertex(3), Vertex(2),  Vertex(1),      Vertex(0), Marker(9),  Marker(9)};
    EXPECT_EQ(EncodedFaces(doc, 0x8123), IndexSection(expected, 0x8123));
}

TEST(FaceIndexTest, NegativeIndicesAreWrittenSignExtended)
{
    CConstruction doc;
    SetFaces(doc, {{-1}});
    // Bytes 0 to 7 are marker 0 and bytes 8 and 9 the tag, so the vertex record begins at byte 10.
    const Bytes encoded = EncodedFaces(doc, 0x8001);
    // Second record: FF FF FF FF then flag 0.
    const Bytes vertex(encoded.begin() + 10, encoded.begin() + 18);
    EXPECT_EQ(vertex, Hex({0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00}));
}

// A stream the decoder accepts although the encoder would write it differently, or one close to
// such a case. The encoded stream is also used as input, so it has to be valid for the same point
// count.
struct NormalisationCase {
    const char* name;
    // The point count given to the decoder; a vertex index has to be below it to pass.
    int16_t points;
    Records stream;
    // The faces in the order of the stream, before any grouping.
    FaceList faces;
    Records encoded;
};

TEST(FaceIndexTest, StreamsThatAreNotCanonicalAreWrittenBackCanonical)
{
    // Vertex values are cut to signed 16 bits: 65541 - 65536 = 5, 65535 becomes -1 and 40000
    // becomes 40000 - 65536 = -25536. The flag tells a vertex from a marker, so (9, 0) is point 9
    // even though 9 is also a marker value. Polygons of one to four vertices are accepted, but on
    // writing they move to the section for their count and lose their terminator.
    const NormalisationCase cases[] = {
        {"small polygons and a single vertex face behind them",
         8,
         {Marker(0), Marker(1), Marker(4), Marker(7), Marker(9), Vertex(3), Vertex(4), Vertex(5), Marker(9),
          Vertex(6), Marker(9), Marker(9)},
         {{3, 4, 5}, {6}},
         {Marker(0), Vertex(6), Marker(1), Marker(4), Vertex(3), Vertex(4), Vertex(5), Marker(7), Marker(9),
          Marker(9)}},
        {"a polygon of four vertices goes behind the quads",
         10,
         {Marker(0), Marker(1), Marker(4), Marker(7), Vertex(0), Vertex(1), Vertex(2), Vertex(3), Marker(9),
          Vertex(4), Vertex(5), Vertex(6), Vertex(7), Marker(9), Vertex(0), Vertex(1), Vertex(2), Vertex(3),
          Vertex(4), Marker(9), Marker(9)},
         {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 2, 3, 4}},
         {Marker(0), Marker(1), Marker(4), Marker(7), Vertex(0), Vertex(1), Vertex(2), Vertex(3), Vertex(4),
          Vertex(5), Vertex(6), Vertex(7), Marker(9), Vertex(0), Vertex(1), Vertex(2), Vertex(3), Vertex(4),
          Marker(9), Marker(9)}},
        {"a polygon of two vertices goes behind the lines",
         10,
         {Marker(0), Marker(1), Vertex(8), Vertex(9), Marker(4), Marker(7), Marker(9), Vertex(1), Vertex(2),
          Marker(9), Marker(9)},
         {{8, 9}, {1, 2}},
         {Marker(0), Marker(1), Vertex(8), Vertex(9), Vertex(1), Vertex(2), Marker(4), Marker(7), Marker(9),
          Marker(9)}},
        {"records behind the end marker",
         8,
         {Marker(0), Marker(1), Marker(4), Marker(7), Marker(9), Marker(9), Vertex(3), Marker(9)},
         {},
         kSixMarkers},
        {"vertex values outside sixteen bits",
         8,
         {Marker(0), Vertex(65541), Vertex(65535), Vertex(40000), Marker(1), Marker(4), Marker(7), Marker(9),
          Marker(9)},
         {{5}, {-1}, {-25536}},
         {Marker(0), Vertex(5), Vertex(-1), Vertex(-25536), Marker(1), Marker(4), Marker(7), Marker(9),
          Marker(9)}},
        {"(9, 0) is a vertex of point 9",
         10,
         {Marker(0), Vertex(9), Marker(1), Marker(4), Marker(7), Marker(9), Marker(9)},
         {{9}},
         {Marker(0), Vertex(9), Marker(1), Marker(4), Marker(7), Marker(9), Marker(9)}},
    };
    for (const NormalisationCase& c : cases) {
        SCOPED_TRACE(c.name);
        CConstruction doc;
        int result = 0;
        // Empty output matters as much as the result: an accepted stream prints nothing, not even
        // when it is not canonical or has records behind its end marker.
        EXPECT_EQ(DecodeRecords(doc, c.stream, 0x8004, c.points, result), "");
        ASSERT_EQ(result, 1);
        EXPECT_EQ(FacesOf(doc), c.faces);
        EXPECT_EQ(doc.CountFaceIndexRecords(), static_cast<int16_t>(c.encoded.size()));
        const Bytes encoded = EncodedFaces(doc, 0x8004);
        EXPECT_EQ(encoded, IndexSection(c.encoded, 0x8004));

        // The canonical stream decodes to the faces grouped by vertex count
        // and encodes to itself.
        CConstruction again;
        EXPECT_EQ(DecodeRecords(again, c.encoded, 0x8004, c.points, result), "");
        ASSERT_EQ(result, 1);
        // The expected order is worked out without the encoder. Sizes are capped at 5 because all
        // larger faces share the polygon section, and the sort must be stable because faces of one
        // section keep their order. For example {3, 4, 5}, {6} becomes {6}, {3, 4, 5}, while a
        // face of five and one of six would not change places.
        FaceList grouped = c.faces;
        std::stable_sort(grouped.begin(), grouped.end(), [](const auto& a, const auto& b) {
            return std::min<size_t>(a.size(), 5) < std::min<size_t>(b.size(), 5);
        });
        EXPECT_EQ(FacesOf(again), grouped);
        // One pass through the encoder is enough: a second decode and encode changes no byte.
        EXPECT_EQ(EncodedFaces(again, 0x8004), encoded);
    }
}

TEST(FaceIndexTest, TheTwelveRecordExampleDecodesToTwoFacesInTurnedOrder)
{
    const Records stream = {Marker(0), Marker(1), Marker(4), Marker(7), Marker(9), Vertex(3),
                            Vertex(4), Vertex(5), Marker(9), Vertex(6), Marker(9), Marker(9)};
    CConstruction doc;
    int result = 0;
    DecodeRecords(doc, stream, 0x8004, 8, result);
    ASSERT_EQ(result, 1);
    // Twelve records become ten, because the triangle and the single vertex leave the polygon
    // section and their two terminators are dropped.
    EXPECT_EQ(doc.CountFaceIndexRecords(), 10);
    const Records written = {Marker(0), Vertex(6), Marker(1), Marker(4), Vertex(3),
                             Vertex(4), Vertex(5), Marker(7), Marker(9), Marker(9)};
    ASSERT_EQ(EncodedFaces(doc, 0x8004), IndexSection(written, 0x8004));
    CConstruction again;
    DecodeRecords(again, written, 0x8004, 8, result);
    ASSERT_EQ(result, 1);
    // The first decode met the triangle first. The written stream has the single vertex in front,
    // so saving and loading can change a face's position in the list.
    EXPECT_EQ(FacesOf(again), (FaceList{{6}, {3, 4, 5}}));
}

// A stream the decoder refuses, with the text it must print.
struct DecodeFailure {
    const char* name;
    int16_t points;
    Records stream;
    // The text without the closing "Return->", which the test adds for the full output but not for
    // the last message.
    std::string output;
    /// Whether the faces built stay in the document (the point index test).
    bool facesKept;
};

// Works on its own copy of the records, so the shared kSixMarkers stays as it is. An index past
// the end throws from at().
Records WithRecord(Records records, size_t at, CObIndex record)
{
    records.at(at) = record;
    return records;
}

TEST(FaceIndexTest, EveryFailureOfTheDecoderGivesItsMessage)
{
    // Markers are compared in full, so 65537 is not taken for 1, while vertices are cut to 16 bits
    // first: 65544 is reported as 8. A run's length is checked before the marker behind it, so
    // three line vertices give the 2-Vert message whatever follows. The point message names the
    // face, counted from 0, and the vertex: in the third-face case -3 in face 1 passes and 8 in
    // face 2 is the first index not below the count of 8.
    const DecodeFailure cases[] = {
        {"record 0 not (0, 1)", 4, WithRecord(kSixMarkers, 0, Marker(1)), "Vert(0,1) nicht gefunden!\n", false},
        {"record 0 a vertex", 4, WithRecord(kSixMarkers, 0, Vertex(0)), "Vert(0,1) nicht gefunden!\n", false},
        {"no (1, 1) behind the single vertices", 4,
         {Marker(0), Vertex(3), Marker(4), Marker(7), Marker(9), Marker(9)}, "Vert(1,1) nicht gefunden!\n",
         false},
        {"missing empty line section marker", 4, {Marker(0), Marker(4), Marker(7), Marker(9), Marker(9)},
         "Vert(1,1) nicht gefunden!\n", false},
        {"(65537, 1) is not (1, 1)", 4, WithRecord(kSixMarkers, 1, CObIndex{65537, 1}),
         "Vert(1,1) nicht gefunden!\n", false},
        {"odd line run", 4, {Marker(0), Marker(1), Vertex(0), Marker(4), Marker(7), Marker(9), Marker(9)},
         "2-Vert nicht OK!\n", false},
        {"three line vertices, whatever follows", 4,
         {Marker(0), Marker(1), Vertex(0), Vertex(1), Vertex(2), Marker(5), Marker(5), Marker(5)},
         "2-Vert nicht OK!\n", false},
        {"no (4, 1) behind the lines", 4, WithRecord(kSixMarkers, 2, Marker(7)), "Vert(4,1) nicht gefunden!\n",
         false},
        {"flag 2 ends an even line run", 8,
         {Marker(0), Marker(1), Vertex(0), Vertex(1), CObIndex{5, 2}, Marker(4), Marker(7), Marker(9),
          Marker(9)},
         "Vert(4,1) nicht gefunden!\n", false},
        {"triangle run not a multiple of 3", 4,
         {Marker(0), Marker(1), Marker(4), Vertex(0), Vertex(1), Marker(7), Marker(9), Marker(9)},
         "3-Vert nicht OK!\n", false},
        {"no (7, 1) behind the triangles", 4, WithRecord(kSixMarkers, 3, Marker(9)),
         "Vert(7,1) nicht gefunden!\n", false},
        {"quad run not a multiple of 4", 4,
         {Marker(0), Marker(1), Marker(4), Marker(7), Vertex(0), Vertex(1), Vertex(2), Marker(9), Marker(9)},
         "4-Vert nicht OK!\n", false},
        {"no (9, 1) behind the quads", 4, WithRecord(kSixMarkers, 4, Marker(7)), "Vert(9,1) nicht gefunden!\n",
         false},
        {"no terminator behind a polygon", 4,
         {Marker(0), Marker(1), Marker(4), Marker(7), Marker(9), Vertex(0), Vertex(1), Marker(7), Marker(9)},
         "Vert(9,1) nicht gefunden!\n", false},
        {"end marker wrong", 4, WithRecord(kSixMarkers, 5, Marker(7)), "Ende-Vert(9,1) nicht gefunden!\n",
         false},
        {"end marker with flag 0 value 9 is a polygon", 4,
         {Marker(0), Marker(1), Marker(4), Marker(7), Marker(9), Vertex(9)}, "Vert(9,1) nicht gefunden!\n",
         false},
        {"point index equal to the point count", 9,
         {Marker(0), Vertex(9), Marker(1), Marker(4), Marker(7), Marker(9), Marker(9)},
         "Falscher Punkt: 0, 9!\n", true},
        {"any index with no points", 0,
         {Marker(0), Vertex(0), Marker(1), Marker(4), Marker(7), Marker(9), Marker(9)},
         "Falscher Punkt: 0, 0!\n", true},
        {"bad index in the third face", 8,
         {Marker(0), Vertex(1), Marker(1), Vertex(2), Vertex(-3), Marker(4), Vertex(0), Vertex(8), Vertex(1),
          Marker(7), Marker(9), Marker(9)},
         "Falscher Punkt: 2, 8!\n", true},
        {"bad index in overflow of a polygon", 8,
         {Marker(0), Marker(1), Marker(4), Marker(7), Marker(9), Vertex(0), Vertex(1), Vertex(2), Vertex(3),
          Vertex(4), Vertex(5), Vertex(300), Marker(9), Marker(9)},
         "Falscher Punkt: 0, 300!\n", true},
        {"65544 is point 8", 8, {Marker(0), Vertex(65544), Marker(1), Marker(4), Marker(7), Marker(9), Marker(9)},
         "Falscher Punkt: 0, 8!\n", true},
    };
    for (const DecodeFailure& c : cases) {
        SCOPED_TRACE(c.name);
        CConstruction doc;
        // Starts at neither outcome, so the 0 expected below must have been stored by the call.
        int result = -1;
        std::string last;
        EXPECT_EQ(DecodeRecords(doc, c.stream, 0x8004, c.points, result, &last), c.output + "Return->");
        EXPECT_EQ(result, 0);
        EXPECT_EQ(last, c.output);
        // The point indices are checked once the faces are built, so this failure leaves them in
        // the document. A fault in the sequence leaves a count of 0 and no array.
        if (c.facesKept) {
            EXPECT_GT(doc.faces.count, 0);
            EXPECT_NE(doc.faces.items, nullptr);
        } else {
            EXPECT_EQ(doc.faces.count, 0);
            EXPECT_EQ(doc.faces.items, nullptr);
        }
    }
}

// The limit is one-sided: after the cut to signed 16 bits an index fails only when it is not below
// the point count. Negative values pass, even with no points at all.
TEST(FaceIndexTest, PointIndexBoundaries)
{
    const struct {
        int16_t points;
        int32_t value;
        bool passes;
    } cases[] = {
        {10, 9, true}, {10, 10, false}, {1, 0, true}, {0, 0, false}, {0, -1, true},
        {32767, 32766, true}, {32767, 32767, false}, {5, -32768, true}, {5, 65535, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.points << " points, vertex " << c.value);
        CConstruction doc;
        int result = -1;
        const std::string output = DecodeRecords(
            doc, {Marker(0), Vertex(c.value), Marker(1), Marker(4), Marker(7), Marker(9), Marker(9)}, 0x8001,
            c.points, result);
        EXPECT_EQ(result, c.passes ? 1 : 0);
        // Output and result have to agree: text is printed exactly when the index is refused.
        EXPECT_EQ(output.empty(), c.passes) << output;
    }
}

// The end of the stream also ends a run, and a marker expected there counts as missing. One line
// vertex at the end fails on the run's length, while two complete the run and fail on the absent
// (4, 1).
TEST(FaceIndexTest, RunsAndMarkersThatReachPastTheLastRecord)
{
    const struct {
        Records stream;
        const char* output;
    } cases[] = {
        {{Marker(0)}, "Vert(1,1) nicht gefunden!\n"},
        {{Marker(0), Marker(1)}, "Vert(4,1) nicht gefunden!\n"},
        {{Marker(0), Marker(1), Marker(4)}, "Vert(7,1) nicht gefunden!\n"},
        {{Marker(0), Marker(1), Marker(4), Marker(7)}, "Vert(9,1) nicht gefunden!\n"},
        {{Marker(0), Marker(1), Marker(4), Marker(7), Marker(9)}, "Ende-Vert(9,1) nicht gefunden!\n"},
        {{Marker(5)}, "Vert(0,1) nicht gefunden!\n"},
        {{Marker(0), Vertex(1), Vertex(2)}, "Vert(1,1) nicht gefunden!\n"},
        {{Marker(0), Marker(1), Vertex(1)}, "2-Vert nicht OK!\n"},
        {{Marker(0), Marker(1), Vertex(1), Vertex(2)}, "Vert(4,1) nicht gefunden!\n"},
        {{Marker(0), Marker(1), Marker(4), Vertex(1), Vertex(2), Vertex(3)}, "Vert(7,1) nicht gefunden!\n"},
        {{Marker(0), Marker(1), Marker(4), Marker(7), Vertex(1), Vertex(2), Vertex(3), Vertex(0)},
         "Vert(9,1) nicht gefunden!\n"},
        {{Marker(0), Marker(1), Marker(4), Marker(7), Marker(9), Vertex(1), Vertex(2)},
         "Vert(9,1) nicht gefunden!\n"},
        {{Marker(0), Marker(1), Marker(4), Marker(7), Marker(9), Vertex(1), Vertex(2), Marker(9)},
         "Ende-Vert(9,1) nicht gefunden!\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stream.size() << " records, " << c.output);
        CConstruction doc;
        int result = -1;
        EXPECT_EQ(DecodeRecords(doc, c.stream, 0x8001, 8, result), std::string(c.output) + "Return->");
        EXPECT_EQ(result, 0);
        // Holds even for the stream with a complete triangle: no face reaches the document until
        // the whole sequence has been accepted.
        EXPECT_EQ(doc.faces.count, 0);
        EXPECT_EQ(doc.faces.items, nullptr);
    }
}

// The case with record 0 wrong as well has its bad tag in front of the last record, yet only the
// tag is reported. The tags are therefore all checked before the order of the markers is looked
// at.
TEST(FaceIndexTest, AWrongClassTagIsReportedBeforeAnyFaultOfTheSequence)
{
    const struct {
        const char* name;
        Records stream;
        // The record the changed tag stands in front of. It has to be at least 1, since the
        // section begins directly with record 0.
        size_t wrongTagBefore;
        // The tag the decoder is told to expect, and found below is the one put in its place.
        uint16_t tag;
        uint16_t found;
    } cases[] = {
        {"valid sequence, tag after record 0", kSixMarkers, 1, 0x800A, 0x800B},
        {"valid sequence, tag before the last record", kSixMarkers, 5, 0x800A, 0x8009},
        {"record 0 wrong too", WithRecord(kSixMarkers, 0, Marker(4)), 5, 0x800A, 0x800B},
        {"tag 0x0005 after a wrap", kSixMarkers, 3, 0x0005, 0x8005},
        {"the new-class mark", kSixMarkers, 2, 0x8004, 0xFFFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = IndexSection(c.stream, c.tag);
        // The tag in front of record k stands at 10 k - 2.
        const size_t at = 10 * c.wrongTagBefore - 2;
        // The tag is stored low byte first. For record 5 it lies at bytes 48 and 49 of the 58.
        bytes[at] = static_cast<unsigned char>(c.found & 0xFF);
        bytes[at + 1] = static_cast<unsigned char>(c.found >> 8);
        CConstruction doc;
        doc.points.Create(8);
        BinaryInput input;
        input.OpenMemory(bytes.data(), bytes.size(), "index.kon");
        CapturedDiagnostics captured;
        // Called directly because the bytes are changed after IndexSection has built them. The
        // record count and the expected tag are passed in, as the section itself starts with the
        // first record.
        const int result = doc.DecodeFaceIndex(input, static_cast<int16_t>(c.stream.size()), c.tag, captured);
        const std::string& output = captured.Text();
        const std::string message = "Falscher Trenner1: " + SignExtendedHex(c.tag) + "!\n";
        // Both tags are printed as signed 16-bit decimals, found before expected: 0x800B is 32779
        // - 65536 = -32757, and 0xFFFF is -1.
        EXPECT_EQ(output, "I: " + std::to_string(static_cast<int16_t>(c.found)) + " S: " +
                              std::to_string(static_cast<int16_t>(c.tag)) + "\n" + message + "Return->");
        EXPECT_EQ(result, 0);
        // The last message is the Trenner line alone, without the line of numbers before it or the
        // "Return->" after it.
        EXPECT_EQ(captured.LastMessage(), message);
        EXPECT_EQ(doc.faces.count, 0);
    }
}

// The expected text is written out in full, so the number format is also checked without
// SignExtendedHex and to_string.
TEST(FaceIndexTest, ATagMismatchPrintsBothLines)
{
    Bytes bytes = IndexSection(kSixMarkers, 0x800A);
    // Byte 8 is the low byte of the first tag, which turns 0x800A into 0x800B.
    bytes[8] = 0x0B;
    CConstruction doc;
    BinaryInput input;
    input.OpenMemory(bytes.data(), bytes.size(), "index.kon");
    CapturedDiagnostics captured;
    doc.DecodeFaceIndex(input, 6, 0x800A, captured);
    EXPECT_EQ(captured.Text(), "I: -32757 S: -32758\nFalscher Trenner1: ffff800a!\nReturn->");
}

// A small deterministic generator, so that the face lists are the same on
// every run.
struct Lcg {
    uint32_t state;
    // Gives a value from 0 to bound - 1, so bound must not be 0. The state wraps modulo 2^32, as
    // unsigned arithmetic does. The low eight bits are dropped because they repeat after short
    // periods in such a generator. From state 1 the next state is 1015568748, shifted 3967065, and
    // with bound 300 the result is 165.
    uint32_t Next(uint32_t bound)
    {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % bound;
    }
};

// The lists hold 0 to 29 faces of 1 to 9 vertices. Faces without vertices are left out, because
// they add no record and could not come back from the stream.
TEST(FaceIndexTest, EncodeDecodeEncodeIsStableAndGroupsByVertexCount)
{
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        Lcg random{seed};
        // From 1 to 300 points; seed 1 gives 1 + 165 = 166.
        const int16_t points = static_cast<int16_t>(1 + random.Next(300));
        FaceList faces(random.Next(30));
        for (auto& face : faces) {
            face.resize(1 + random.Next(9));
            // Values run from -20 to points - 1, so negative indices are covered and none reaches
            // the limit that the decoder refuses. The cast to int32_t comes before the subtraction
            // to keep it signed.
            for (int16_t& v : face)
                v = static_cast<int16_t>(static_cast<int32_t>(random.Next(points + 20)) - 20);
        }
        CConstruction doc;
        SetFaces(doc, faces);
        const Bytes first = EncodedFaces(doc, 0x8042);
        CConstruction decoded;
        Records records;
        // Steps over 8 bytes of record and 2 of tag; the last record has no tag, and the step past
        // it ends the loop. The top byte is made unsigned before the shift by 24, since a value
        // such as 0xFF would not fit a signed int there. Only the low byte of the flag is read.
        for (size_t at = 0; at < first.size(); at += 10)
            records.push_back(CObIndex{static_cast<int32_t>(first[at] | first[at + 1] << 8 | first[at + 2] << 16 |
                                                            static_cast<uint32_t>(first[at + 3]) << 24),
                                       first[at + 4]});
        // Building the section again from the parsed records confirms what the loop skipped, the
        // tags and the upper flag bytes.
        ASSERT_EQ(IndexSection(records, 0x8042), first);
        EXPECT_EQ(doc.CountFaceIndexRecords(), static_cast<int16_t>(records.size()));
        int result = 0;
        EXPECT_EQ(DecodeRecords(decoded, records, 0x8042, points, result), "");
        ASSERT_EQ(result, 1);
        FaceList grouped = faces;
        std::stable_sort(grouped.begin(), grouped.end(), [](const auto& a, const auto& b) {
            return std::min<size_t>(a.size(), 5) < std::min<size_t>(b.size(), 5);
        });
        EXPECT_EQ(FacesOf(decoded), grouped);
        // The first encoding is already grouped, so the decoded document must give the same bytes
        // although its faces may stand in another order than in the original list.
        EXPECT_EQ(EncodedFaces(decoded, 0x8042), first);
    }
}

}  // namespace
