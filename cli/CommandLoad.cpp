/*
 * Loads one file for a command, sending the loader's diagnostics to the chosen stream and
 * reporting a failed load with its cause.
 */
#include "CommandLoad.h"

#include "CliMessage.h"
#include "Construction.h"
#include "FailureCause.h"
#include "KeptDiagnostics.h"
#include "OutputFailure.h"
#include "QuotingConsole.h"

bool LoadForCommand(CConstruction& construction, const std::string& file, std::FILE* shown,
                    const std::string& notDone, std::string* lastMessage)
{
    ConsoleDiagnostics console = QuotingConsole(file, shown);
    KeptDiagnostics diagnostics(console);
    construction.LoadConstruction(file.c_str(), diagnostics);
    NoteOutputFailure(shown, console.FlushError());
    // Has to come before ReportCliMessage below, which ends a prompt's open line only if it was
    // noted here.
    NoteCoreOutput(diagnostics.LastMessage(), shown);
    if (lastMessage != nullptr)
        *lastMessage = diagnostics.LastMessage();
    if (construction.loaded)
        return true;
    ReportCliMessage(file, NotLoadedText(construction.loadFailure, construction.points.count) + notDone);
    return false;
}
