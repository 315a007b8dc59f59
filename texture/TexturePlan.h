#pragma once

#include "MapTextureCoordinates.h"
#include "ReferencePoints.h"
#include "TextureTextCheck.h"

class CConstruction;

/// Where a mapping takes its reference points from.
enum class ReferenceSource {
    Given,   ///< the reference points the user gave
    Fitted,  ///< fitted to the loaded points: their bounding box maps onto 0 to 1 on both axes
};

enum class PlanOutcome {
    Ready,           ///< both axes have a map
    NoPoints,        ///< fitted to a construction without points: no reference points
    UnusablePoints,  ///< the reference points do not span both axes (x1 == x2 or y1 == y2), or
                     ///< give one a map that float32 does not hold (a coefficient not finite)
};

/// Everything a mapping decides before it touches a point: the reference
/// points, how each texture text reads, and the float32 map of each axis.
/// The mapping, the preview and the front ends' messages all take it from
/// here, so that each text is read once and what is shown is what is
/// written.
struct TexturePlan {
    PlanOutcome outcome = PlanOutcome::UnusablePoints;
    ReferencePoints points;  ///< as given, or fitted to the points
    SpannedAxes spanned;
    /// The spanned axes whose map float32 holds: both coefficients finite.
    /// A map that is not would give every point NaN, which rounds to 0.
    SpannedAxes held;
    /// The four texture texts as read: the value the map uses and what of
    /// the text is not read.
    TextureTextCheck texX1, texY1, texX2, texY2;
    /// The map of each axis; only with PlanOutcome::Ready.
    AxisMap x{};
    AxisMap y{};

    bool Ready() const { return outcome == PlanOutcome::Ready; }
};

/// The plan for the given reference points.
TexturePlan PlanTexture(const ReferencePoints& given);

/// The plan for a loaded construction: the given reference points, or with
/// ReferenceSource::Fitted those fitted to the construction's points
/// (`given` is then not used).
TexturePlan PlanTexture(const CConstruction& construction, const ReferencePoints& given, ReferenceSource source);

/// Gives texX and texY of every point the quantised value of the plan's map.
/// A plan that is not ready changes nothing.
void MapTextureCoordinates(CConstruction& construction, const TexturePlan& plan);
/// The same, telling what it did (MapTextureCoordinates.h).
MappingTally MapAndTallyTextureCoordinates(CConstruction& construction, const TexturePlan& plan);
