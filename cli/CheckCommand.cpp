#include "CheckCommand.h"

#include "CommandLoad.h"
#include "Construction.h"

ExitStatus RunCheckCommand(const std::vector<std::string>& files)
{
    ExitStatus status = ExitStatus::Success;
    for (const std::string& file : files) {
        CConstruction construction;
        if (!LoadForCommand(construction, file, stdout))
            status = WorseStatus(status, ExitStatus::NotLoaded);
    }
    return status;
}
