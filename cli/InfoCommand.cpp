#include "InfoCommand.h"

#include <cstdio>

#include "CliMessage.h"
#include "Construction.h"
#include "ConstructionInfo.h"
#include "FailureCause.h"
#include "StdoutToStderr.h"

namespace {

// One object a line, whatever bytes the path holds: bytes that are not UTF-8
// become U+FFFD.
void WriteJsonLine(const nlohmann::ordered_json& json)
{
    const std::string line = json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
    StartOnFreshLine(stdout);
    std::fputs(line.c_str(), stdout);
    std::fflush(stdout);
}

}  // namespace

ExitStatus RunInfoCommand(const std::vector<std::string>& files, bool json)
{
    ExitStatus status = ExitStatus::Success;
    bool first = true;
    for (const std::string& file : files) {
        CConstruction construction;
        {
            StdoutToStderr diagnostics;
            construction.LoadConstruction(file.c_str());
        }
        NoteCoreOutput(construction.lastDiagnostic, stderr);
        if (!construction.loaded) {
            ReportCliMessage(file, NotLoadedText(file, construction.lastDiagnostic, construction.points.count));
            status = WorseStatus(status, ExitStatus::NotLoaded);
            if (json)
                WriteJsonLine(NotLoadedJson(file, construction.lastDiagnostic));
            continue;
        }

        const ConstructionInfo info = CollectConstructionInfo(construction, file);
        if (json) {
            WriteJsonLine(ConstructionInfoJson(info));
            continue;
        }
        // Blocks of text, one a file, with an empty line between them.
        const std::string text = (first ? "" : "\n") + ConstructionInfoText(info);
        first = false;
        StartOnFreshLine(stdout);
        std::fputs(text.c_str(), stdout);
        std::fflush(stdout);
    }
    return status;
}
