#include "CheckCommand.h"

#include "CliMessage.h"
#include "Construction.h"
#include "FailureCause.h"

ExitStatus RunCheckCommand(const std::vector<std::string>& files)
{
    ExitStatus status = ExitStatus::Success;
    for (const std::string& file : files) {
        CConstruction construction;
        construction.LoadConstruction(file.c_str());
        NoteCoreOutput(construction.lastDiagnostic, stdout);
        if (!construction.loaded) {
            ReportCliMessage(file, NotLoadedText(file, construction.lastDiagnostic, construction.points.count));
            status = WorseStatus(status, ExitStatus::NotLoaded);
        }
    }
    return status;
}
