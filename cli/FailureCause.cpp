#include "FailureCause.h"

#include "FileErrorText.h"
#include "FileFacts.h"
#include "KeptDiagnostics.h"

#include <cstdio>
#include <string_view>

namespace {

/// The core's diagnostics, by the text they begin with, and what they mean.
/// The first entry whose text begins the diagnostic gives the cause.
struct KnownDiagnostic {
    std::string_view begins;
    std::string_view cause;
};

constexpr std::string_view kCutShort = "cut short (the file ends inside a section)";

constexpr KnownDiagnostic kLoadDiagnostics[] = {
    {"Formatfehler 1 in ", "not a construction file (its first bytes are not a construction header)"},
    {"Unerwartetes Dateiende in ", kCutShort},
    {"Kein Speicher fuer ", "not enough memory to hold it"},
    {"Falsche Anzahl ", "a section has a negative number of objects"},
    {"Formatfehler 7 in ", "the points have no class header"},
    {"Formatfehler 8 in ", "the points section holds objects of another class"},
    {"Formatfehler 12!", "a point is not followed by the points' class tag"},
    {"Formatfehler 13 in ", "the face index has no class header"},
    {"Formatfehler 14 in ", "the face index section holds objects of another class"},
    {"Falscher Trenner1: ", "a face index record is not followed by the section's class tag"},
    {"Vert(0,1) nicht gefunden", "the face index does not begin with its start record"},
    {"Ende-Vert(9,1) nicht gefunden", "the face index does not end with its end record"},
    {"Vert(", "a run of faces in the face index is not closed by its end record"},
    {"2-Vert nicht OK", "the face index holds an odd number of line vertices"},
    {"3-Vert nicht OK", "the face index holds triangle vertices that are not a multiple of 3"},
    {"4-Vert nicht OK", "the face index holds quad vertices that are not a multiple of 4"},
    {"Anzahl Flaechen nicht OK", "the face index describes more than 32767 faces"},
    {"Formatfehler 17 in ", "the formats or one of the line lists have no class header"},
    {"Formatfehler 18 in ", "the formats or one of the line lists hold objects of another class"},
    {"Falscher Trenner2: ", "a format is not followed by the formats' class tag"},
    {"Formatfehler 20 in ", "a line is not followed by its list's class tag"},
    {"Formatfehler Juhu in ", "the word before the dimension lines is not 0"},
};

// The failures of a class header's words or of a class tag, which CheckWord
// tests: it shows its line for a word that is not the one expected, and none
// when there was no word left to read.
constexpr std::string_view kWordChecks[] = {
    "Formatfehler 7 in ",  "Formatfehler 12!",    "Formatfehler 13 in ",  "Falscher Trenner1: ",
    "Formatfehler 17 in ", "Falscher Trenner2: ", "Formatfehler 20 in ",
};

constexpr std::string_view kCantOpen = "Can't open ";
constexpr std::string_view kBadPoint = "Falscher Punkt: ";
constexpr std::string_view kTooManyFaces = "Anzahl Flaechen nicht OK: ";

bool Begins(const std::string& text, std::string_view prefix)
{
    return std::string_view(text).substr(0, prefix.size()) == prefix;
}

// "Falscher Punkt: F, V!": face F names point V, which the file lacks.
std::string BadPointCause(const std::string& diagnostic, int pointCount)
{
    int face = 0;
    int vertex = 0;
    if (std::sscanf(diagnostic.c_str() + kBadPoint.size(), "%d, %d", &face, &vertex) != 2)
        return "a face refers to a point the file does not have";
    const std::string named = "a face refers to point " + std::to_string(vertex);
    if (pointCount <= 0)
        return named + ", but the file has no points";
    return named + ", but the points are numbered 0 to " + std::to_string(pointCount - 1);
}

}  // namespace

std::string LoadFailureCause(const std::string& path, const KeptDiagnostics& load, int pointCount)
{
    const std::string& diagnostic = load.LastMessage();
    int error = 0;
    const FileKind kind = FileKindOf(path.c_str(), error);
    if ((kind != FileKind::Regular && kind != FileKind::Missing && kind != FileKind::Unknown) ||
        Begins(diagnostic, kCantOpen))
        return ReadingCause(path.c_str());
    if (Begins(diagnostic, kBadPoint))
        return BadPointCause(diagnostic, pointCount);
    if (!load.LastMessageFollowsWordLine())
        for (std::string_view check : kWordChecks)
            if (Begins(diagnostic, check))
                return std::string(kCutShort);
    for (const KnownDiagnostic& known : kLoadDiagnostics)
        if (Begins(diagnostic, known.begins))
            return std::string(known.cause);
    return "";
}

std::string SaveFailureCause(const std::string& diagnostic, int error)
{
    if (Begins(diagnostic, kTooManyFaces))
        return "the faces need more than 32767 face index records, more than a file holds";
    return WritingErrorCause(error);
}

std::string NotLoadedText(const std::string& path, const KeptDiagnostics& load, int pointCount)
{
    const std::string cause = LoadFailureCause(path, load, pointCount);
    return cause.empty() ? "not loaded" : "not loaded: " + cause;
}

std::string NotSavedText(const std::string& diagnostic, int error)
{
    const std::string cause = SaveFailureCause(diagnostic, error);
    return cause.empty() ? "not saved" : "not saved: " + cause;
}
