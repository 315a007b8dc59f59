/*
 * Turns two reference points into one linear map per axis, or into the reason there is none.
 * Fitted points come from the bounding box and then take the same path as given ones.
 */
#include "TexturePlan.h"

#include <cmath>
#include <optional>

#include "PointBoundingBox.h"

TexturePlan PlanTexture(const ReferencePoints& given)
{
    TexturePlan plan;
    plan.points = given;
    plan.spanned = AxesSpanned(given);
    plan.texX1 = CheckTextureText(given.texX1);
    plan.texY1 = CheckTextureText(given.texY1);
    plan.texX2 = CheckTextureText(given.texX2);
    plan.texY2 = CheckTextureText(given.texY2);
    if (!plan.spanned.Both())
        return plan;  // no map: it would divide by zero
    plan.x = ComputeAxisMap(given.x1, plan.texX1.value, given.x2, plan.texX2.value);
    plan.y = ComputeAxisMap(given.y1, plan.texY1.value, given.y2, plan.texY2.value);
    // An axis can be spanned and still have no usable map: texts 0 and 1e39 at coordinates 0 and 1
    // give a scale beyond float32, which becomes infinite.
    const auto held = [](AxisMap map) { return std::isfinite(map.scale) && std::isfinite(map.offset); };
    plan.held = {.x = held(plan.x), .y = held(plan.y)};
    if (plan.held.Both())
        plan.outcome = PlanOutcome::Ready;
    return plan;
}

TexturePlan PlanTexture(const CConstruction& construction, const ReferencePoints& given, ReferenceSource source)
{
    if (source == ReferenceSource::Given)
        return PlanTexture(given);
    const std::optional<BoundingBox> box = PointBoundingBox(construction);
    if (!box) {
        TexturePlan plan;
        plan.outcome = PlanOutcome::NoPoints;
        return plan;
    }
    // A box without width gives x1 == x2 and fails the spanned test.
    return PlanTexture(FitReferencePoints(*box));
}
