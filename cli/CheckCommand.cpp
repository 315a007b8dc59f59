/*
 * Loads each file into a construction of its own and goes on after a failure, keeping the worst
 * status; bytes after the last section are reported without changing that status.
 */
#include "CheckCommand.h"

#include "CommandLoad.h"
#include "Construction.h"
#include "CliMessage.h"
#include "TrailingBytes.h"

ExitStatus RunCheckCommand(const std::vector<std::string>& files)
{
    ExitStatus status = ExitStatus::Success;
    for (const std::string& file : files) {
        CConstruction construction;
        if (!LoadForCommand(construction, file, stdout)) {
            status = WorseStatus(status, ExitStatus::NotLoaded);
        } else if (construction.trailingBytes > 0) {
            ReportCliMessage(file, TrailingBytesText(construction.trailingBytes, false));
        }
    }
    return status;
}
