#pragma once

#include <string>
#include <vector>

#include "ExitStatus.h"
#include "ReferencePoints.h"

/// `assign FILE... --x1 ... --texy2 ...`: runs the dialog's job on each file
/// with the given reference points. Returns the worst status.
ExitStatus RunAssignCommand(const std::vector<std::string>& files, const ReferencePoints& points);

/// `assign FILE... --fit`: loads each file once, takes the reference points
/// from the bounding box of its points, maps and saves it.
ExitStatus RunAssignFitCommand(const std::vector<std::string>& files);

/// One file of each form.
ExitStatus AssignFile(const std::string& file, const ReferencePoints& points);
ExitStatus AssignFileFit(const std::string& file);
