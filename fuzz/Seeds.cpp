/*
 * Builds the starting inputs for the fuzz targets in memory, as pairs of a name and bytes. Small
 * helpers make numbered sample records and hand-laid face record lists, and these go either into
 * whole construction files or behind a bare point count for the face index target. The same odd
 * face lists serve both forms, so a change to one of them alters both sets of seeds. Construction
 * files handed in by the caller join at the end, unchanged or reduced to their faces by loading
 * and re-encoding them.
 */
#include "Seeds.h"

#include <cstdint>

#include "BinaryInput.h"
#include "BinaryOutput.h"
#include "Construction.h"
#include "KeptDiagnostics.h"
#include "KonBuilder.h"

namespace {

using Records = std::vector<CObIndex>;

std::vector<CObPunkt> SamplePoints(int n)
{
    std::vector<CObPunkt> points;
    for (int i = 0; i < n; ++i)
        points.push_back(SamplePoint(i + 1));
    return points;
}

// Numbers the samples from 1, so a shorter list is a prefix of a longer one: Samples(1, f) holds
// the same first record as Samples(2, f).
template <class T>
std::vector<T> Samples(int n, T (*sample)(int))
{
    std::vector<T> records;
    for (int i = 0; i < n; ++i)
        records.push_back(sample(i + 1));
    return records;
}

// One face of each size: (5), (0 1), (0 1 2), (0 1 2 3), (0 1 2 3 4).
Records FiveFaces()
{
    return CanonicalIndex({{5}, {0, 1}, {0, 1, 2}, {0, 1, 2, 3}, {0, 1, 2, 3, 4}});
}

// A triangle and a single vertex in the polygon section.
Records NotCanonical()
{
    // Vertices 3, 4, 5 form the triangle and vertex 6 stands alone, each run closed by a 9. The
    // second 9 in a row ends the polygon section.
    return {Marker(0), Marker(1), Marker(4), Marker(7), Marker(9), Vertex(3), Vertex(4),
            Vertex(5), Marker(9), Vertex(6), Marker(9), Marker(9)};
}

// The two 9s in a row end the polygon section at once, so vertex 3 and the last 9 are left over
// behind the end.
Records BehindEndMarker()
{
    return {Marker(0), Marker(1), Marker(4), Marker(7), Marker(9), Marker(9), Vertex(3), Marker(9)};
}

// Both faces have four vertices, but only 4 5 6 7 stands in the section for that size, behind
// marker 7. The face 0 1 2 3 stands among the polygons.
Records PolygonOfFour()
{
    return {Marker(0), Marker(1), Marker(4), Marker(7), Vertex(4), Vertex(5), Vertex(6), Vertex(7),
            Marker(9), Vertex(0), Vertex(1), Vertex(2), Vertex(3), Marker(9), Marker(9)};
}

// Vertex values whose upper 16 bits are not the sign extension, and a large polygon.
Records WideValues()
{
    // Cut to 16 bits, 65541 (0x10005) becomes 5, a valid index among eight points, while 65535
    // becomes -1 and 40000 becomes -25536. The polygon has nine vertices, the last of them -1.
    return {Marker(0), Vertex(65541), Vertex(65535), Vertex(40000), Marker(1), Marker(4), Marker(7),
            Marker(9), Vertex(0), Vertex(1), Vertex(2), Vertex(3), Vertex(4), Vertex(5), Vertex(6),
            Vertex(7), Vertex(-1), Marker(9), Marker(9)};
}

KonFile SampleFile441()
{
    KonFile file;
    file.points = SamplePoints(2);
    file.index = CanonicalIndex({{1}});
    file.formats = Samples(2, SampleFormat);
    file.dashedLines = Samples(1, SampleLine);
    file.dimensionLines = Samples(2, SampleLine);
    return file;
}

KonFile WithFaces(const Records& index, int points)
{
    KonFile file;
    file.points = SamplePoints(points);
    file.index = index;
    file.formats = Samples(2, SampleFormat);
    file.lines = Samples(2, SampleLine);
    return file;
}

std::vector<Seed> FileSeeds()
{
    std::vector<Seed> seeds;
    const auto add = [&](const char* name, const Bytes& bytes) { seeds.push_back({name, bytes}); };

    KonFile smallest;
    smallest.index = {};
    add("smallest-37.kon", smallest.Build());

    KonFile empty;
    empty.formatHeaderWhenEmpty = false;
    add("empty-94.kon", empty.Build());

    // Several broken seeds below are edited copies of these bytes, so each differs from a complete
    // file in one place only.
    const Bytes sample = SampleFile441().Build();
    add("sample-441.kon", sample);

    KonFile saver;
    saver.points = SamplePoints(2);
    saver.formats = Samples(1, SampleFormat);
    saver.dashedLines = Samples(2, SampleLine);
    saver.dimensionLines = Samples(1, SampleLine);
    add("saver-381.kon", saver.Build());

    KonFile every;
    every.points = SamplePoints(2);
    every.index = CanonicalIndex({{0, 1}});
    every.formats = Samples(2, SampleFormat);
    every.dashedLines = Samples(2, SampleLine);
    every.lines = Samples(2, SampleLine);
    every.dimensionLines = Samples(2, SampleLine);
    add("every-section.kon", every.Build());

    add("five-faces.kon", WithFaces(FiveFaces(), 8).Build());
    add("not-canonical.kon", WithFaces(NotCanonical(), 8).Build());
    add("behind-end-marker.kon", WithFaces(BehindEndMarker(), 8).Build());
    add("polygon-of-four.kon", WithFaces(PolygonOfFour(), 8).Build());
    add("wide-values.kon", WithFaces(WideValues(), 8).Build());

    // Broken files, one fault each.
    Bytes badHeader = sample;
    badHeader[0] = 0x41;
    add("bad-header.kon", badHeader);

    KonFile juhu = SampleFile441();
    juhu.zeroWord = 1;
    add("zero-word-1.kon", juhu.Build());

    Bytes pointTag = sample;
    // The offset comes to 72, and its last term steps over the first point. It relies on the
    // sample holding two points and must follow any change to the layout ahead of them.
    pointTag[8 + 2 + 14 + 48] = 0x02;  // the tag between the two points
    add("wrong-point-tag.kon", pointTag);

    // Uses the same switch as the empty file above, but here a dashed line follows the formats.
    KonFile noFormatHeader;
    noFormatHeader.formatHeaderWhenEmpty = false;
    noFormatHeader.dashedLines = Samples(1, SampleLine);
    add("formats-without-header.kon", noFormatHeader.Build());

    Bytes trailing = sample;
    trailing.push_back(0);
    add("trailing-byte.kon", trailing);

    add("cut-short.kon", Bytes(sample.begin(), sample.end() - 5));

    // As a signed 16-bit number 0x8000 is -32768, and it stands where the point count belongs.
    add("negative-count.kon", ByteWriter().FileHeader().Word(0x8000).bytes);
    add("empty-file.kon", {});

    Records oddLines = FiveFaces();
    // Drops vertex 0 of the line (0 1), which comes after marker 0, vertex 5 and marker 1, so a
    // single vertex is left in the line section.
    oddLines.erase(oddLines.begin() + 3);
    add("odd-line-run.kon", WithFaces(oddLines, 8).Build());
    return seeds;
}

// No record count is stored; the records simply run to the end of the input.
Bytes FaceIndexInput(int16_t points, const Records& records)
{
    ByteWriter w;
    w.Word(static_cast<uint16_t>(points));
    for (const CObIndex& record : records)
        w.Index(record);
    return w.bytes;
}

std::vector<Seed> FaceIndexSeeds()
{
    std::vector<Seed> seeds;
    const auto add = [&](const char* name, int16_t points, const Records& records) {
        seeds.push_back({name, FaceIndexInput(points, records)});
    };
    add("five-faces", 8, FiveFaces());
    add("six-markers", 0, KonFile::DefaultIndex());
    add("not-canonical", 8, NotCanonical());
    add("behind-end-marker", 8, BehindEndMarker());
    add("polygon-of-four", 8, PolygonOfFour());
    add("wide-values", 8, WideValues());
    const Records point9 = {Marker(0), Vertex(9), Marker(1), Marker(4), Marker(7), Marker(9), Marker(9)};
    // The next two seeds share their records and differ only in the point count. Indices start at
    // 0, so 9 is the last valid one of ten points and the first invalid one of nine.
    add("point-9-of-10", 10, point9);
    add("point-9-of-9", 9, point9);
    add("missing-line-marker", 8, {Marker(0), Marker(4), Marker(7), Marker(9), Marker(9)});
    add("flag-2", 8, {Marker(0), Marker(1), Vertex(0), Vertex(1), CObIndex{5, 2}, Marker(4), Marker(7), Marker(9),
                      Marker(9)});
    add("odd-line-run", 8, {Marker(0), Marker(1), Vertex(0), Vertex(1), Vertex(2), Marker(4), Marker(7),
                            Marker(9), Marker(9)});
    Bytes cut = FaceIndexInput(8, FiveFaces());
    // Three bytes are fewer than a record takes, so the input ends inside its last record.
    cut.resize(cut.size() - 3);
    seeds.push_back({"cut-short", cut});
    return seeds;
}

}  // namespace

std::vector<unsigned char> FaceIndexInputOf(const std::vector<unsigned char>& file)
{
    CConstruction document;
    BinaryInput input;
    input.OpenMemory(file.data(), file.size(), "seed.kon");
    KeptDiagnostics quiet;
    document.LoadConstruction(input, quiet);
    // An empty result means the file did not load. A loaded document gives at least the two bytes
    // of its point count, even without faces, so the caller can tell them apart.
    if (!document.loaded)
        return {};
    BinaryOutput encoded;
    document.EncodeFaceIndex(encoded, 0x800A);
    // The point count, then the records without the class tags between them.
    ByteWriter w;
    w.Word(static_cast<uint16_t>(document.points.count));
    const Bytes framed = encoded.Bytes();
    // Each step of 10 covers 8 record bytes and the 2-byte tag after them. No tag follows the last
    // record, hence the test for 8 bytes: three records take 28 bytes and are read at 0, 10 and
    // 20.
    for (size_t at = 0; at + 8 <= framed.size(); at += 10)
        w.bytes.insert(w.bytes.end(), framed.begin() + static_cast<long>(at), framed.begin() + static_cast<long>(at) + 8);
    return w.bytes;
}

// Any target name other than the face index one gets the file seeds. Seed names serve as file
// names when the corpus is written, so a repeated name within a target would overwrite the earlier
// seed.
std::vector<Seed> SeedsFor(const std::string& target, const std::vector<Seed>& files)
{
    if (target == "fuzz-face-index") {
        std::vector<Seed> seeds = FaceIndexSeeds();
        for (const Seed& file : files) {
            Bytes input = FaceIndexInputOf(file.bytes);
            if (!input.empty())
                seeds.push_back({file.name + ".faces", input});
        }
        return seeds;
    }
    std::vector<Seed> seeds = FileSeeds();
    seeds.insert(seeds.end(), files.begin(), files.end());
    return seeds;
}
