// Writes the bundled example construction: a small house front of 40 points
// with faces of every kind (single vertices, lines, triangles, quads and
// polygons of five to seven vertices), two formats and every kind of line.
//
//   make-example OUTPUT.kon

#include <initializer_list>
#include <cstdio>

#include "Construction.h"

namespace {

constexpr int kColumns = 8;
constexpr int kRows = 5;

// Points are numbered row by row: GridPoint(2, 3) is 3 * 8 + 2 = 26, and the last one,
// GridPoint(7, 4), is 39. Nothing is checked, so column 8 would name the first point of the next
// row.
int16_t GridPoint(int column, int row)
{
    return static_cast<int16_t>(row * kColumns + column);
}

void SetFace(Face& face, std::initializer_list<int16_t> vertices)
{
    // The size is set first, so that each SetVertex below has a place to write to.
    face.Resize(static_cast<int32_t>(vertices.size()));
    int32_t k = 0;
    for (int16_t v : vertices)
        face.SetVertex(k++, v);
}

// Record i takes points i and 32 + i, so `count` must not exceed kColumns, or the second index
// would pass the last point. The double grows with i: 0.25, 0.5, 0.75.
void FillLines(CountedList<LineRecord>& list, int count, int kind)
{
    list.Create(static_cast<int16_t>(count));
    for (int i = 0; i < count; ++i)
        list[i] = LineRecord{GridPoint(i, 0), GridPoint(i, kRows - 1), kind, i, 0.25 * (i + 1)};
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-example OUTPUT.kon\n");
        return 2;
    }

    CConstruction c;
    c.points.Create(kColumns * kRows);
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column) {
            CObPunkt& p = c.points[GridPoint(column, row)];
            // Runs from -2500 in column 0 through 0 in column 2 to 6250 in column 7.
            p.x = 1250 * column - 2500;   // millimetres, left of the axis too
            // Odd columns stand 40 higher, so row 1 alternates between 800 and 840.
            p.y = 800 * row + (column % 2) * 40;
            p.i2 = column;
            p.i3 = row;
            // Differs for every point, from 0x00010000 to 0x00010027.
            p.block[0] = 0x00010000u + static_cast<uint32_t>(row * kColumns + column);
            p.b0 = static_cast<uint8_t>(row);
            p.b1 = static_cast<uint8_t>(column);
            p.b2 = 1;
            p.b3 = 0;
        }

    // Must equal the number of SetFace calls below, since f runs through the list without a check.
    c.faces.Create(14);
    int f = 0;
    SetFace(c.faces[f++], {GridPoint(0, 0)});
    SetFace(c.faces[f++], {GridPoint(7, 4)});
    SetFace(c.faces[f++], {GridPoint(0, 4), GridPoint(7, 4)});
    SetFace(c.faces[f++], {GridPoint(0, 0), GridPoint(0, 4)});
    SetFace(c.faces[f++], {GridPoint(1, 3), GridPoint(2, 4), GridPoint(3, 3)});
    SetFace(c.faces[f++], {GridPoint(4, 3), GridPoint(5, 4), GridPoint(6, 3)});
    SetFace(c.faces[f++], {GridPoint(0, 0), GridPoint(1, 0), GridPoint(1, 1), GridPoint(0, 1)});
    SetFace(c.faces[f++], {GridPoint(2, 0), GridPoint(3, 0), GridPoint(3, 2), GridPoint(2, 2)});
    SetFace(c.faces[f++], {GridPoint(4, 1), GridPoint(5, 1), GridPoint(5, 2), GridPoint(4, 2)});
    SetFace(c.faces[f++], {GridPoint(6, 0), GridPoint(7, 0), GridPoint(7, 2), GridPoint(6, 2)});
    SetFace(c.faces[f++], {GridPoint(0, 2), GridPoint(1, 2), GridPoint(2, 3), GridPoint(1, 4), GridPoint(0, 3)});
    SetFace(c.faces[f++],
            {GridPoint(3, 1), GridPoint(4, 0), GridPoint(5, 0), GridPoint(6, 1), GridPoint(5, 3), GridPoint(4, 3)});
    SetFace(c.faces[f++], {GridPoint(1, 1), GridPoint(2, 1), GridPoint(3, 2), GridPoint(3, 3), GridPoint(2, 3),
                           GridPoint(1, 2), GridPoint(0, 2)});
    // Five vertices again after seven, so the faces are not in order of their vertex counts.
    SetFace(c.faces[f++], {GridPoint(5, 2), GridPoint(6, 2), GridPoint(7, 3), GridPoint(6, 4), GridPoint(5, 3)});

    c.formats.Create(2);
    c.formats[0].i0 = 1;
    c.formats[0].d0 = 2.5;
    c.formats[1].i0 = 2;
    c.formats[1].d1 = -0.75;
    c.formats[1].f0 = 0.5f;

    FillLines(c.dashedLines, 3, 1);
    FillLines(c.lines, 5, 2);
    FillLines(c.dimensionLines, 2, 3);

    // The exit status is 1 when the save fails, apart from the 2 of a wrong call.
    return c.SaveConstruction(argv[1]) ? 0 : 1;
}
