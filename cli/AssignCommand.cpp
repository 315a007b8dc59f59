#include "AssignCommand.h"

#include <algorithm>
#include <cstring>

#include "CliMessage.h"
#include "ConsoleDiagnostics.h"
#include "DryRun.h"
#include "FailureCause.h"
#include "FileFacts.h"
#include "KeptDiagnostics.h"
#include "UnspannedAxes.h"

ExitStatus AssignFile(const std::string& file, const ReferencePoints& points, ReferenceSource source,
                      const BackupSettings& backup)
{
    const std::string backupPath = BackupPath(file, backup.control, backup.suffix);
    ConsoleDiagnostics console;
    KeptDiagnostics diagnostics(console);
    const JobResult result = RunTextureJob(
        TextureJob{.m_path = file, .points = points, .backupPath = backupPath, .source = source}, diagnostics);
    const std::string& diagnostic = diagnostics.LastMessage();
    NoteCoreOutput(diagnostic, stdout);
    switch (result.outcome) {
    case JobOutcome::Saved:
        return ExitStatus::Success;
    case JobOutcome::NotLoaded:
        ReportCliMessage(file, NotLoadedText(file, diagnostics, result.pointCount) +
                                   "; the file was not changed");
        return ExitStatus::NotLoaded;
    case JobOutcome::NoPoints:
        ReportCliMessage(file, "there are no points to fit; the file was not written");
        return ExitStatus::Unusable;
    case JobOutcome::UnusablePoints:
        ReportCliMessage(file, UnspannedAxesReason(result.plan.points, source));
        return ExitStatus::Unusable;
    case JobOutcome::SaveFailed:
        if (diagnostic.rfind("Can't back up ", 0) == 0) {
            ReportCliMessage(file, "not saved: the backup " + backupPath + " could not be made (" +
                                       std::strerror(result.saveError) + "); the file was left as it was");
            return ExitStatus::SaveFailed;
        }
        ReportCliMessage(file, NotSavedText(diagnostic, result.saveError) + "; the file was left as it was");
        return ExitStatus::SaveFailed;
    case JobOutcome::EmptyPath:
        break;
    }
    ReportCliMessage(file, "an empty path names no file");
    return ExitStatus::Unusable;
}

ExitStatus RunAssignCommand(const std::vector<std::string>& files, const ReferencePoints& points,
                            ReferenceSource source, bool dryRun, const BackupSettings& backup)
{
    ExitStatus status = ExitStatus::Success;
    for (size_t i = 0; i < files.size(); ++i) {
        const std::string& file = files[i];
        // One file named twice (under one name or two) is mapped once: a
        // second save would put the first one's result in its backup.
        const auto same = [&](const std::string& earlier) { return SameFile(earlier.c_str(), file.c_str()); };
        const auto first = std::find_if(files.begin(), files.begin() + static_cast<std::ptrdiff_t>(i), same);
        if (!dryRun && first != files.begin() + static_cast<std::ptrdiff_t>(i)) {
            ReportCliMessage(file, "is " + *first + " again; it was done once");
            continue;
        }
        status = WorseStatus(status, dryRun ? DryRunFile(file, points, source) : AssignFile(file, points, source, backup));
    }
    return status;
}
