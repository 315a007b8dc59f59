#include "InfoCommand.h"

#include <cstdio>

#include <unistd.h>

#include "CliMessage.h"
#include "Construction.h"
#include "ConstructionInfo.h"

namespace {

/// While it lives, whatever is written to standard output goes to standard
/// error instead.
class StdoutToStderr {
public:
    StdoutToStderr()
    {
        std::fflush(stdout);
        saved_ = ::dup(STDOUT_FILENO);
        if (saved_ >= 0 && ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
            ::close(saved_);
            saved_ = -1;
        }
    }
    ~StdoutToStderr()
    {
        std::fflush(stdout);
        if (saved_ >= 0) {
            ::dup2(saved_, STDOUT_FILENO);
            ::close(saved_);
        }
    }
    StdoutToStderr(const StdoutToStderr&) = delete;
    StdoutToStderr& operator=(const StdoutToStderr&) = delete;

private:
    int saved_ = -1;
};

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
        if (!construction.loaded) {
            ReportCliMessage(file, "not loaded");
            status = WorseStatus(status, ExitStatus::NotLoaded);
            continue;
        }

        const ConstructionInfo info = CollectConstructionInfo(construction, file);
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
