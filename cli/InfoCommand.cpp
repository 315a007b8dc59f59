#include "InfoCommand.h"

#include <cstdio>

#include "CliMessage.h"
#include "ConsoleDiagnostics.h"
#include "Construction.h"
#include "ConstructionInfo.h"
#include "KeptDiagnostics.h"

ExitStatus RunInfoCommand(const std::vector<std::string>& files, bool json)
{
    ExitStatus status = ExitStatus::Success;
    bool first = true;
    for (const std::string& file : files) {
        // The loader's diagnostics on standard error, so that standard output
        // holds the report alone.
        ConsoleDiagnostics console(stderr, stdin);
        KeptDiagnostics diagnostics(console);
        CConstruction construction;
        construction.LoadConstruction(file.c_str(), diagnostics);
        if (!construction.loaded) {
            ReportCliMessage(file, "not loaded");
            status = WorseStatus(status, ExitStatus::NotLoaded);
            continue;
        }

        ConstructionInfo info = CollectConstructionInfo(construction, file);
        info.diagnostic = diagnostics.LastMessage();
        std::string text;
        if (json) {
            // Paths and messages need not be UTF-8; such bytes become U+FFFD.
            text = ConstructionInfoJson(info).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) +
                   "\n";
        } else {
            if (!first)
                text.push_back('\n');
            text += ConstructionInfoText(info);
        }
        first = false;
        std::fputs(text.c_str(), stdout);
        std::fflush(stdout);
    }
    return status;
}
