#include "DiffCommand.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "CliMessage.h"
#include "CommandLoad.h"
#include "Construction.h"
#include "ConstructionDiff.h"
#include "FileOpen.h"
#include "JsonLine.h"
#include "OutputFailure.h"

namespace {

constexpr int kSame = 0;
constexpr int kDifferent = 1;
constexpr int kTrouble = 2;

/// The construction in `path`, or none after saying why it did not load.
std::unique_ptr<CConstruction> Load(const std::string& path)
{
    // The loader's diagnostics on standard error, so that standard output
    // holds the comparison alone.
    auto construction = std::make_unique<CConstruction>();
    if (LoadForCommand(*construction, path, stderr))
        return construction;
    return nullptr;
}

/// Whether both files can be read and hold the same bytes.
bool SameBytes(const std::string& before, const std::string& after)
{
    std::FILE* a = OpenForReading(before.c_str());
    std::FILE* b = a != nullptr ? OpenForReading(after.c_str()) : nullptr;
    bool same = b != nullptr;
    static thread_local unsigned char pieceA[1 << 16], pieceB[1 << 16];
    while (same) {
        const size_t readA = std::fread(pieceA, 1, sizeof pieceA, a);
        const size_t readB = std::fread(pieceB, 1, sizeof pieceB, b);
        same = readA == readB && std::memcmp(pieceA, pieceB, readA) == 0 && !std::ferror(a) && !std::ferror(b);
        if (readA < sizeof pieceA)
            break;
    }
    same = same && std::feof(a) && std::feof(b);
    if (b != nullptr)
        std::fclose(b);
    if (a != nullptr)
        std::fclose(a);
    return same;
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
    // The same bytes decode to the same construction: one load tells
    // whether they load at all. Otherwise both files are read, so that each
    // one's trouble is told.
    const bool same = SameBytes(before, after);
    const std::unique_ptr<CConstruction> a = Load(before);
    const std::unique_ptr<CConstruction> b = same && a ? nullptr : Load(after);
    if (!a || (!same && !b))
        return kTrouble;
    const ConstructionDiff diff = DiffConstructions(*a, same ? *a : *b, ignoreTexture);
    std::string out;
    if (json) {
        out = JsonText(DiffJson(before, after, ignoreTexture, diff)) + "\n";
    } else {
        out = DiffText(diff) + DiffSummary(diff) + (ignoreTexture ? " (texX and texY left out)" : "") + "\n";
    }
    StartOnFreshLine(stdout);
    WriteOutput(out, stdout);
    if (const std::string lost = OutputFailureText(stdout, "the comparison"); !lost.empty()) {
        ReportCliMessage("standard output", lost);
        return kTrouble;
    }
    return diff.differences.empty() ? kSame : kDifferent;
}
