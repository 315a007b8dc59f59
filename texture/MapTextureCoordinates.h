#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ReferencePoints.h"

class CConstruction;

/// Reads a texture text the way the decimal form is read in the C locale,
/// whatever locale the process has: leading white space, an optional sign,
/// digits with at most one point, an optional exponent; the rest is ignored,
/// and a text without such a leading number reads 0.
double ReadTextureText(std::string_view text);

/// The same, with in `used` how many leading characters it takes: the white
/// space and the number; 0 when the text does not begin with a number.
double ReadTextureText(std::string_view text, size_t& used);

/// The whole number of millionths for a value already scaled by 1000000:
/// v + 0.5 (v - 0.5 when v is not above 0), rounded to double, truncated
/// toward zero; half away from zero, so 2.5 gives 3 and -2.5 gives -3. Beyond
/// the int32 range it saturates to INT32_MIN or INT32_MAX; NaN gives 0.
int32_t RoundScaledTextureValue(double v);

/// The map of one axis, texture = scale * construction + offset.
struct AxisMap {
    float scale;
    float offset;
};

/// The map of one axis that takes construction coordinate c1 to texture
/// value tex1 and c2 to tex2 (c1 != c2), its coefficients held as float32.
AxisMap ComputeAxisMap(int32_t c1, double tex1, int32_t c2, double tex2);

/// The quantised texture value of construction coordinate `c` under scale `s`
/// and offset `o`: rounded to a whole number of millionths, half away from
/// zero, and held as float32.
float QuantizeTextureValue(int32_t c, float s, float o);

/// The value a texture value beyond the limit is held as, the largest
/// QuantizeTextureValue gives (INT32_MAX millionths as float32); the
/// smallest is its negative.
float LargestTextureValue();

/// How many texture values (texX and texY counted apart) of the points lie
/// beyond the millionths an int32 holds (about +-2147.483647) under the maps,
/// so that the mapping saves them at that limit.
int CountSaturatedTextureValues(const CConstruction& construction, AxisMap mapX, AxisMap mapY);

/// Gives texX and texY of every point the quantised value of the maps
/// (`mapX` of x, `mapY` of y). For a point count of 0 or less nothing changes.
void MapTextureCoordinates(CConstruction& construction, AxisMap mapX, AxisMap mapY);

/// What a mapping did to the points.
struct MappingTally {
    /// The points whose texX or texY is not the same bits as before.
    int changedPoints = 0;
    /// The values held at the int32 limits, as CountSaturatedTextureValues
    /// counts them.
    int saturatedValues = 0;
};

/// MapTextureCoordinates, telling what it did, in the same one pass over the
/// points.
MappingTally MapAndTallyTextureCoordinates(CConstruction& construction, AxisMap mapX, AxisMap mapY);

/// Gives texX and texY of every point the value of the affine map per axis
/// that takes (x1, y1) to (texX1, texY1) and (x2, y2) to (texX2, texY2), as
/// planned by PlanTexture (TexturePlan.h). Expects points that span both
/// axes; without them nothing changes.
void MapTextureCoordinates(CConstruction& construction,
                           int32_t x1, int32_t y1, std::string_view texX1, std::string_view texY1,
                           int32_t x2, int32_t y2, std::string_view texX2, std::string_view texY2);
