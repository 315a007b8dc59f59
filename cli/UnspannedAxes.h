#pragma once

#include <string>

#include "AssignTextureCoordinates.h"
#include "ReferencePoints.h"

/// The axes the two points cannot map, because both points stand at the same
/// coordinate: "" when both axes are spanned, else "x", "y" or "x and y".
std::string AxesNotSpanned(const ReferencePoints& points);

/// Why assign did not write a file whose reference points span no map,
/// naming the axes and the coordinate the points share there: the typed
/// reference points ("x1 = x2 = 5"), or, fitted, every point ("every x is 5").
std::string UnspannedAxesReason(const ReferencePoints& points, ReferenceSource source);
