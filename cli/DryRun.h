#pragma once

#include <string>

#include "AssignTextureCoordinates.h"
#include "ExitStatus.h"
#include "ReferencePoints.h"

/// `assign --dry-run`: loads FILE and maps it in memory as assign would,
/// prints how many points would get new texture coordinates and the new
/// ranges of texX and texY, and writes nothing. Returns the status assign
/// would give: also 3 when the file could not be opened for writing.
ExitStatus DryRunFile(const std::string& file, const ReferencePoints& points, ReferenceSource source);
