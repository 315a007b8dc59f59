#pragma once

#include <string>
#include <vector>

#include "AssignTextureCoordinates.h"
#include "BackupName.h"
#include "ExitStatus.h"
#include "ReferencePoints.h"

/// How assign keeps the old content of each file.
struct BackupSettings {
    BackupControl control = BackupControl::None;
    std::string suffix = "~";
};

/// `assign FILE... --x1 ... --texy2 ...` and `assign FILE... --fit`: runs the
/// dialog's job on each file, with the given reference points or with those
/// fitted to the bounding box of its points; with `dryRun` only in memory
/// (see DryRunFile). Returns the worst status.
ExitStatus RunAssignCommand(const std::vector<std::string>& files, const ReferencePoints& points,
                            ReferenceSource source, bool dryRun = false, const BackupSettings& backup = {});

/// One file.
ExitStatus AssignFile(const std::string& file, const ReferencePoints& points, ReferenceSource source,
                      const BackupSettings& backup = {});
