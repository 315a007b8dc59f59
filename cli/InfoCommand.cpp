/*
 * Loads the files one after another and reports each before the next is loaded, as a text block or
 * a JSON line. A file that does not load lowers the final status but does not stop the rest, and
 * with JSON it still gets a line of its own.
 */
#include "InfoCommand.h"

#include <cstdio>

#include "CliMessage.h"
#include "CommandLoad.h"
#include "TrailingBytes.h"
#include "Construction.h"
#include "ConstructionInfo.h"
#include "JsonLine.h"
#include "OutputFailure.h"

ExitStatus RunInfoCommand(const std::vector<std::string>& files, bool json)
{
    ExitStatus status = ExitStatus::Success;
    bool first = true;
    for (const std::string& file : files) {
        // The loader's diagnostics on standard error, so that standard output
        // holds the report alone.
        CConstruction construction;
        std::string diagnostic;
        if (!LoadForCommand(construction, file, stderr, "", &diagnostic)) {
            status = WorseStatus(status, ExitStatus::NotLoaded);
            if (json)
                WriteJsonLine(NotLoadedJson(file, diagnostic));
            continue;
        }
        if (construction.trailingBytes > 0)
            ReportCliMessage(file, TrailingBytesText(construction.trailingBytes, false));

        ConstructionInfo info = CollectConstructionInfo(construction, file);
        // The load can succeed and still leave a diagnostic, so it is carried into the report.
        info.diagnostic = diagnostic;
        if (json) {
            WriteJsonLine(ConstructionInfoJson(info));
            continue;
        }
        // Blocks of text, one a file, with an empty line between them.
        const std::string text = (first ? "" : "\n") + ConstructionInfoText(info);
        // Cleared only once a block is due: if the first of three files fails, the second still
        // starts without an empty line.
        first = false;
        StartOnFreshLine(stdout);
        WriteOutput(text, stdout);
    }
    return status;
}
