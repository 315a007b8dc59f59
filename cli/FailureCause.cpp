/*
 * Turns the cause kept by a failed load or save into a phrase for the user. Causes that need an
 * error value or a point number are worded by code, and the other load causes are looked up in a
 * table of fixed phrases. The NotLoadedText and NotSavedText wrappers put the outcome in front of
 * that phrase. An empty phrase means that the cause is unknown, and the wrappers rely on this to
 * drop the colon.
 */
#include "FailureCause.h"

#include "FileErrorText.h"

#include <utility>
#include <string_view>

namespace {

constexpr std::string_view kCutShort = "cut short (the file ends inside a section)";

/// What each cause of a failed load means. CantOpen, ReadFailed and
/// BadPoint are told with what the system or the failure adds.
constexpr std::pair<LoadCause, std::string_view> kLoadCauses[] = {
    {LoadCause::NotAConstruction, "not a construction file (its first bytes are not a construction header)"},
    {LoadCause::CutShort, kCutShort},
    {LoadCause::NoMemory, "not enough memory to hold it"},
    {LoadCause::NegativeCount, "a section has a negative number of objects"},
    {LoadCause::NoPointHeader, "the points have no class header"},
    {LoadCause::PointClass, "the points section holds objects of another class"},
    {LoadCause::PointTag, "a point is not followed by the points' class tag"},
    {LoadCause::NoIndexHeader, "the face index has no class header"},
    {LoadCause::IndexClass, "the face index section holds objects of another class"},
    {LoadCause::IndexTag, "a face index record is not followed by the section's class tag"},
    {LoadCause::IndexStart, "the face index does not begin with its start record"},
    {LoadCause::IndexEnd, "the face index does not end with its end record"},
    {LoadCause::IndexRunOpen, "a run of faces in the face index is not closed by its end record"},
    {LoadCause::OddLineVertices, "the face index holds an odd number of line vertices"},
    {LoadCause::TriangleVertices, "the face index holds triangle vertices that are not a multiple of 3"},
    {LoadCause::QuadVertices, "the face index holds quad vertices that are not a multiple of 4"},
    {LoadCause::TooManyFaces, "the face index describes more than 32767 faces"},
    {LoadCause::NoListHeader, "the formats or one of the line lists have no class header"},
    {LoadCause::ListClass, "the formats or one of the line lists hold objects of another class"},
    {LoadCause::FormatTag, "a format is not followed by the formats' class tag"},
    {LoadCause::LineTag, "a line is not followed by its list's class tag"},
    {LoadCause::ZeroWord, "the word before the dimension lines is not 0"},
};

// Face F names point V, which the file lacks.
std::string BadPointCause(const LoadFailure& failure, int pointCount)
{
    // With point 12 and a pointCount of 8 the whole phrase is "a face refers to point 12, but the
    // points are numbered 0 to 7".
    const std::string named = "a face refers to point " + std::to_string(failure.point);
    // Without this case a count of 0 would give the range "0 to -1".
    if (pointCount <= 0)
        return named + ", but the file has no points";
    return named + ", but the points are numbered 0 to " + std::to_string(pointCount - 1);
}

}  // namespace

std::string LoadFailureCause(const LoadFailure& failure, int pointCount)
{
    // The system's refusal as the load found it: nothing is asked again.
    if (failure.cause == LoadCause::CantOpen)
        return OpeningErrorCause(failure.error, failure.kind);
    if (failure.cause == LoadCause::ReadFailed)
        return ReadErrorCause(failure.error);
    // These three causes have no row in the table, so they must be handled before the search.
    if (failure.cause == LoadCause::BadPoint)
        return BadPointCause(failure, pointCount);
    // A cause without a row falls through to the empty string. A new LoadCause therefore needs a
    // row here or a branch above, or the user sees a bare "not loaded".
    for (const auto& [cause, text] : kLoadCauses)
        if (cause == failure.cause)
            return std::string(text);
    return "";
}

std::string SaveFailureCause(const SaveFailure& failure)
{
    // This limit is found by the save and not by a system call, so the phrase comes from the cause
    // and the error value is not used.
    if (failure.cause == SaveCause::TooManyFaces)
        return "the faces need more than 32767 face index records, more than a file holds";
    return WritingErrorCause(failure.error);
}

std::string NotLoadedText(const LoadFailure& failure, int pointCount)
{
    const std::string cause = LoadFailureCause(failure, pointCount);
    return cause.empty() ? "not loaded" : "not loaded: " + cause;
}

std::string NotSavedText(const SaveFailure& failure)
{
    const std::string cause = SaveFailureCause(failure);
    return cause.empty() ? "not saved" : "not saved: " + cause;
}
