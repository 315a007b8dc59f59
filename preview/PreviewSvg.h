#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "TexturePlan.h"

class CConstruction;
class ContentSink;

/// A reference point as the picture marks it: its construction position and
/// the texture position it receives.
struct PreviewMark {
    int32_t x = 0;
    int32_t y = 0;
    double texX = 0.0;
    double texY = 0.0;
};

/// The texture map of a preview with reference points: the float32 map of
/// each axis that the mapping writes with, widened to double,
/// texX = scaleX x + offsetX and texY = scaleY y + offsetY.
struct PreviewMap {
    double scaleX = 0.0;
    double offsetX = 0.0;
    double scaleY = 0.0;
    double offsetY = 0.0;
    PreviewMark marks[2];
};

/// The map of a ready plan, its reference points marked with the values
/// their texts read.
PreviewMap PreviewMapOf(const TexturePlan& plan);

/// What to draw.
struct PreviewRequest {
    std::string title;               ///< shown at the top, usually the file's name
    std::optional<PreviewMap> map;   ///< none: the texture coordinates stored in the points
    /// With a map, draw the checker as squares and white over what lies
    /// outside the faces instead of as an SVG pattern, for renderers that
    /// know no patterns (Qt's SVG module before 6.7). Faces that overlap
    /// show white where they overlap.
    bool explicitChecker = false;
};

/// The picture and what it had to leave out or simplify.
struct PreviewPicture {
    std::string svg;
    int flatTriangles = 0;   ///< triangles without texture area, drawn flat
    int skippedFaces = 0;    ///< faces naming a point that does not exist
    int skippedLines = 0;    ///< line records whose ends are not points
};

/// Draws the construction in construction space (x to the right, y up) with
/// its bounding box and labelled axes: every face filled with a checker of
/// the texture, 8 x 8 squares to a tile with the tile lines drawn stronger,
/// edges, points, lines, dashed lines and dimension lines, each in a style of
/// its own. Line records are drawn from point i0 to point i1. With a map, the
/// checker is one pattern under the map, the tile lines are labelled and the
/// reference points marked; without one, each face is fanned into triangles
/// that each take the map of their own vertices' stored coordinates.
PreviewPicture RenderPreviewSvg(const CConstruction& construction, const PreviewRequest& request);

/// The same picture handed to `sink` piece by piece as it is drawn, never
/// held whole; 0 when the sink could not take a piece.
int WritePreviewSvg(const CConstruction& construction, const PreviewRequest& request, ContentSink& sink);
