#include "CheckCommand.h"

#include "CliMessage.h"
#include "ConsoleDiagnostics.h"
#include "Construction.h"
#include "FailureCause.h"
#include "KeptDiagnostics.h"

ExitStatus RunCheckCommand(const std::vector<std::string>& files)
{
    ExitStatus status = ExitStatus::Success;
    for (const std::string& file : files) {
        ConsoleDiagnostics console;
        KeptDiagnostics diagnostics(console);
        CConstruction construction;
        construction.LoadConstruction(file.c_str(), diagnostics);
        NoteCoreOutput(diagnostics.LastMessage(), stdout);
        if (!construction.loaded) {
            ReportCliMessage(file, NotLoadedText(file, construction.loadFailure, construction.points.count));
            status = WorseStatus(status, ExitStatus::NotLoaded);
        }
    }
    return status;
}
