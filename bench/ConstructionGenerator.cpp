/*
 * Builds constructions from formulas over the index, without random numbers, so a given size
 * yields the same content in each run. ResolveGeneratedSize comes first and replaces the defaults
 * in the size, which GenerateConstruction then takes literally. Faces are first planned as plain
 * vertex lists against a budget of index records, and AttachFaces then copies them into the
 * construction. GenerateLongPolygon shares these helpers but fills only points and a single face.
 */
#include "ConstructionGenerator.h"

#include <vector>

#include "Construction.h"

namespace {

// The six section markers and the end marker's record.
constexpr int kMarkerRecords = 6;

// Wraps around after the last point. With at most 32767 points the result is at most 32766 and
// fits an int16_t.
int16_t PointIndex(int n, int points) { return static_cast<int16_t>(n % points); }

void FillPoints(CConstruction& c, int count)
{
    c.points.Create(static_cast<int16_t>(count));
    for (int i = 0; i < count; ++i) {
        CObPunkt& p = c.points[i];
        // Both signs, both sides of any reference point, far from the axis.
        p.x = (i * 37) % 200003 - 100000;
        // Subtracts 0 to 120006, so y stays between -70006 and 50000. Point 0 lies at (-100000,
        // 50000), point 1 at (-99963, 49947).
        p.y = 50000 - (i * 53) % 120007;
        p.i2 = i;
        p.i3 = -i;
        for (int k = 0; k < 4; ++k)
            p.block[k] = 0x01000000u * static_cast<uint32_t>(k + 1) + static_cast<uint32_t>(i);
        // The casts keep the low eight bits: i = 300 gives b0 = 44, b1 = 1 and b2 = 211.
        p.b0 = static_cast<uint8_t>(i);
        p.b1 = static_cast<uint8_t>(i >> 8);
        p.b2 = static_cast<uint8_t>(255 - i);
        p.b3 = 7;
        p.texX = 0.5f;
        p.texY = -0.5f;
        for (int k = 0; k < 4; ++k)
            p.tail[k] = static_cast<uint8_t>(i + k);
    }
}

void FillFormats(CConstruction& c, int count)
{
    c.formats.Create(static_cast<int16_t>(count));
    // 1e300 is beyond the range of a float, so a double passed through one on the way would show.
    for (int i = 0; i < count; ++i)
        c.formats[i] = CObFormat{static_cast<uint32_t>(i), 0xA5A5A5A5u, static_cast<uint32_t>(count - i),
                                 0.125 * i, -1.5 * i, 1e300, 0.25f * static_cast<float>(i), 2.0f, -3.0f};
}

// `kind` goes into a field of its own and into the last value, so records that end up in the wrong
// list can be told apart.
void FillLines(CountedList<LineRecord>& list, int count, int kind)
{
    list.Create(static_cast<int16_t>(count));
    for (int i = 0; i < count; ++i)
        list[i] = LineRecord{i, count - i, kind, -i, 0.001 * i + kind};
}

// The vertex lists of the faces, in any order; the decoder groups them.
using FaceList = std::vector<std::vector<int16_t>>;

void AttachFaces(CConstruction& c, const FaceList& list)
{
    // The count fits an int16_t because a face takes at least one record of a section of at most
    // 32767.
    c.faces.Create(static_cast<int16_t>(list.size()));
    for (size_t f = 0; f < list.size(); ++f) {
        Face& face = c.faces[static_cast<int>(f)];
        face.Resize(static_cast<int32_t>(list[f].size()));
        for (size_t k = 0; k < list[f].size(); ++k)
            face.SetVertex(static_cast<int32_t>(k), list[f][k]);
    }
}

// Records a face of `size` vertices takes: polygons have their terminator.
int RecordsOf(int size) { return size + (size > 4 ? 1 : 0); }

}  // namespace

int ResolveGeneratedSize(GeneratedSize& size, const char*& why)
{
    if (size.points < 1 || size.points > kLargestSection) {
        why = "the point count must lie between 1 and 32767";
        return 0;
    }
    // Settled before the long polygon, whose default is derived from this count.
    if (size.indexRecords == 0)
        size.indexRecords = size.points;
    if (size.indexRecords < kMarkerRecords || size.indexRecords > kLargestSection) {
        why = "the face index section must hold between 6 and 32767 records";
        return 0;
    }
    // 32767 records give 32761 * 3 / 5 = 19656 vertices. Sections of 8 to 14 records give 1 to 4,
    // which the next check refuses; 6 or 7 give 0, which means no long polygon.
    if (size.longPolygon < 0)
        size.longPolygon = (size.indexRecords - kMarkerRecords) * 3 / 5;
    if (size.longPolygon > 0 && size.longPolygon < 5) {
        why = "the long polygon needs at least five vertices";
        return 0;
    }
    if (size.longPolygon > 0 && RecordsOf(size.longPolygon) > size.indexRecords - kMarkerRecords) {
        why = "the long polygon does not fit into the face index section";
        return 0;
    }
    return 1;
}

void GenerateConstruction(CConstruction& c, const GeneratedSize& size)
{
    const int n = size.points;
    FillPoints(c, n);
    FillFormats(c, n);
    FillLines(c.dashedLines, n, 1);
    FillLines(c.lines, n, 2);
    FillLines(c.dimensionLines, n, 3);

    FaceList list;
    int next = 0;  // walks through the points, so every face names others
    const auto addFace = [&](int vertices) {
        std::vector<int16_t> face(static_cast<size_t>(vertices));
        for (int16_t& v : face)
            v = PointIndex(next++, n);
        list.push_back(std::move(face));
    };
    int budget = size.indexRecords - kMarkerRecords;
    if (size.longPolygon > 0) {
        addFace(size.longPolygon);
        budget -= RecordsOf(size.longPolygon);
    }
    // Rounds of one face of every size, the polygons from five to twelve
    // vertices in turn; what a round no longer fits goes to single vertices.
    for (int round = 0;; ++round) {
        const int polygon = 5 + round % 8;
        // The polygon's terminator is included: the first round costs 10 + 6 = 16 records, the
        // eighth, with twelve vertices, 10 + 13 = 23.
        const int cost = 1 + 2 + 3 + 4 + RecordsOf(polygon);
        if (budget < cost)
            break;
        for (int vertices : {1, 2, 3, 4, polygon})
            addFace(vertices);
        budget -= cost;
    }
    // A single vertex takes one record, so the budget ends at exactly 0. With 32 records, 26 are
    // free, the long polygon of 15 vertices takes 16, and the 10 left are too few for a round and
    // become ten single vertices.
    for (; budget > 0; --budget)
        addFace(1);
    AttachFaces(c, list);
}

void GenerateLongPolygon(CConstruction& c, int points, int indexRecords)
{
    FillPoints(c, points);
    FaceList list;
    // The further 1 is the polygon's terminator, so 4095 records leave 4088 vertices. A polygon
    // needs at least five, hence 12 records or more.
    std::vector<int16_t> polygon(static_cast<size_t>(indexRecords - kMarkerRecords - 1));
    for (size_t k = 0; k < polygon.size(); ++k)
        polygon[k] = PointIndex(static_cast<int>(k), points);
    list.push_back(std::move(polygon));
    AttachFaces(c, list);
}
