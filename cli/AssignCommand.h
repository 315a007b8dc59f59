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

/// What assign does with every file it is given.
struct AssignSettings {
    /// The reference points, when they are given.
    ReferencePoints points;
    ReferenceSource source = ReferenceSource::Given;
    BackupSettings backup;
    /// Only in memory (see DryRunFile).
    bool dryRun = false;
    /// One JSON object a file on standard output; the diagnostics then go
    /// to standard error.
    bool json = false;
    /// How many files are loaded and mapped at once; 0: one for each core
    /// where the files are large enough to pay for it.
    unsigned jobs = 0;
};

/// `assign FILE... --x1 ... --texy2 ...` and `assign FILE... --fit`: runs the
/// dialog's job on each file, with the given reference points or with those
/// fitted to the bounding box of its points. Files are loaded and mapped
/// side by side, and saved, reported and prompted for one after the other in
/// the order given. With more than one file a summary line ends the run.
/// Returns the worst status.
ExitStatus RunAssignCommand(const std::vector<std::string>& files, const AssignSettings& settings);
