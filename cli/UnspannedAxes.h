#pragma once

#include <string>

#include "AssignTextureCoordinates.h"
#include "ReferencePoints.h"

/// The axes the two points cannot map, because both points stand at the same
/// coordinate: "" when both axes are spanned, else "x", "y" or "x and y".
std::string AxesNotSpanned(const ReferencePoints& points);

/// The spanned axes whose map float32 does not hold, named as above.
std::string AxesNotHeld(const TexturePlan& plan);

/// "axis x", "axis y" or "axes x and y" for what AxesNotSpanned or
/// AxesNotHeld named.
std::string AxesWord(const std::string& axes);

/// Why assign did not write a file whose plan has no map: the axes the
/// reference points do not span and the coordinate the points share there,
/// the typed reference points ("x1 = x2 = 5") or, fitted, every point
/// ("every x is 5"); else the axes whose map a float cannot hold.
std::string UnusablePointsReason(const TexturePlan& plan, ReferenceSource source);
