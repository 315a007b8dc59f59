#pragma once

#include <string>
#include <vector>

#include "AssignTextureCoordinates.h"
#include "ExitStatus.h"
#include "ReferencePoints.h"

/// `assign FILE... --x1 ... --texy2 ...` and `assign FILE... --fit`: runs the
/// dialog's job on each file, with the given reference points or with those
/// fitted to the bounding box of its points; with `dryRun` only in memory
/// (see DryRunFile). Returns the worst status.
ExitStatus RunAssignCommand(const std::vector<std::string>& files, const ReferencePoints& points,
                            ReferenceSource source, bool dryRun = false);

/// One file.
ExitStatus AssignFile(const std::string& file, const ReferencePoints& points, ReferenceSource source);
