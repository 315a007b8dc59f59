#include "CheckCommand.h"

#include "CliMessage.h"
#include "Construction.h"

ExitStatus RunCheckCommand(const std::vector<std::string>& files)
{
    ExitStatus status = ExitStatus::Success;
    for (const std::string& file : files) {
        CConstruction construction;
        construction.LoadConstruction(file.c_str());
        if (!construction.loaded) {
            ReportCliMessage(file, "not loaded");
            status = WorseStatus(status, ExitStatus::NotLoaded);
        }
    }
    return status;
}
