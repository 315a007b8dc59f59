#include "DiffCommand.h"

#include <cstdio>
#include <memory>

#include "CliMessage.h"
#include "ConsoleDiagnostics.h"
#include "ConsoleText.h"
#include "Construction.h"
#include "ConstructionDiff.h"
#include "FailureCause.h"
#include "KeptDiagnostics.h"

namespace {

constexpr int kSame = 0;
constexpr int kDifferent = 1;
constexpr int kTrouble = 2;

/// The construction in `path`, or none after saying why it did not load.
std::unique_ptr<CConstruction> Load(const std::string& path)
{
    // The loader's diagnostics on standard error, so that standard output
    // holds the comparison alone.
    ConsoleDiagnostics console(stderr, stdin);
    KeptDiagnostics diagnostics(console);
    auto construction = std::make_unique<CConstruction>();
    construction->LoadConstruction(path.c_str(), diagnostics);
    const std::string& diagnostic = diagnostics.LastMessage();
    NoteCoreOutput(diagnostic, stderr);
    if (construction->loaded)
        return construction;
    ReportCliMessage(path, NotLoadedText(path, diagnostics, construction->points.count));
    return nullptr;
}

nlohmann::ordered_json DiffJson(const std::string& before, const std::string& after, bool ignoreTexture,
                                const ConstructionDiff& diff)
{
    nlohmann::ordered_json json;
    json["old"] = before;
    json["new"] = after;
    json["ignoreTexture"] = ignoreTexture;
    json["same"] = diff.differences.empty();
    json["differences"] = nlohmann::ordered_json::array();
    for (const FieldDifference& d : diff.differences)
        json["differences"].push_back({{"field", d.field}, {"old", d.before.Json()}, {"new", d.after.Json()}});
    json["perSection"] = nlohmann::ordered_json::object();
    for (const auto& [section, count] : diff.perSection)
        json["perSection"][section] = count;
    return json;
}

}  // namespace

int RunDiffCommand(const std::string& before, const std::string& after, bool ignoreTexture, bool json)
{
    // Both files are read, so that each one's trouble is told.
    const std::unique_ptr<CConstruction> a = Load(before);
    const std::unique_ptr<CConstruction> b = Load(after);
    if (!a || !b)
        return kTrouble;

    const ConstructionDiff diff = DiffConstructions(*a, *b, ignoreTexture);
    std::string out;
    if (json) {
        // Paths that are not UTF-8 get U+FFFD, as in info --json.
        out = DiffJson(before, after, ignoreTexture, diff)
                  .dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) +
              "\n";
    } else {
        out = DiffText(diff) + DiffSummary(diff) + (ignoreTexture ? " (texX and texY left out)" : "") + "\n";
    }
    StartOnFreshLine(stdout);
    PutConsoleText(out.c_str(), stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        ReportCliMessage("standard output", "the comparison could not be written");
        return kTrouble;
    }
    return diff.differences.empty() ? kSame : kDifferent;
}
