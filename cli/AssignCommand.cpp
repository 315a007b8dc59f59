#include "AssignCommand.h"

#include "CliMessage.h"
#include "CommandLineDialog.h"
#include "Construction.h"
#include "FailureCause.h"
#include "FitReferencePoints.h"
#include "MapTextureCoordinates.h"

namespace {

const char* const kNotChanged = "; the file was not changed";
const char* const kLeftAsItWas = "; the file was left as it was";

std::string Coordinate(const char* name, int32_t value)
{
    return std::string(name) + " = " + std::to_string(value);
}

// Names the axes the reference points do not span, with their coordinates.
std::string UnspannedMessage(const ReferencePoints& points)
{
    const std::string axes = AxesNotSpanned(points);
    std::string detail;
    if (points.x1 == points.x2)
        detail = Coordinate("x1 = x2", points.x1);
    if (points.y1 == points.y2)
        detail += (detail.empty() ? "" : ", ") + Coordinate("y1 = y2", points.y1);
    const std::string noun = axes == "x and y" ? "axes " : "axis ";
    return "the reference points do not span " + noun + axes + " (" + detail + "); the file was not written";
}

// Names the axes on which every point has the same coordinate.
std::string FlatBoxMessage(const BoundingBox& box)
{
    const bool x = box.x.min == box.x.max;
    const bool y = box.y.min == box.y.max;
    std::string detail;
    if (x)
        detail = "every x is " + std::to_string(box.x.min);
    if (y)
        detail += (detail.empty() ? "" : ", ") + std::string("every y is ") + std::to_string(box.y.min);
    const std::string axes = x && y ? "axes x and y" : x ? "axis x" : "axis y";
    return "the points do not span " + axes + " (" + detail + "); the file was not written";
}

}  // namespace

ExitStatus AssignFile(const std::string& file, const ReferencePoints& points)
{
    CCommandLineDialog dialog(TextureJobMembers{file, points.x1, points.x2, points.y1, points.y2,
                                                points.texX1, points.texX2, points.texY1, points.texY2});
    const JobResult result = AssignTextureCoordinates(dialog);
    NoteCoreOutput(result.diagnostic, stdout);
    switch (result.outcome) {
    case JobOutcome::Saved:
        return ExitStatus::Success;
    case JobOutcome::NotLoaded:
        ReportCliMessage(file, NotLoadedText(file, result.diagnostic, result.pointCount) + kNotChanged);
        return ExitStatus::NotLoaded;
    case JobOutcome::UnusablePoints:
        ReportCliMessage(file, UnspannedMessage(points));
        return ExitStatus::Unusable;
    case JobOutcome::SaveFailed:
        ReportCliMessage(file, NotSavedText(result.diagnostic, result.saveError) + kLeftAsItWas);
        return ExitStatus::SaveFailed;
    case JobOutcome::EmptyPath:
        break;
    }
    ReportCliMessage(file, "an empty path names no file");
    return ExitStatus::Unusable;
}

ExitStatus AssignFileFit(const std::string& file)
{
    // The job's steps, with the reference points taken from the loaded
    // points, so that the file is read once and its diagnostics shown once.
    CConstruction construction;
    construction.LoadConstruction(file.c_str());
    NoteCoreOutput(construction.lastDiagnostic, stdout);
    if (!construction.loaded) {
        ReportCliMessage(file, NotLoadedText(file, construction.lastDiagnostic, construction.points.count) +
                                   kNotChanged);
        return ExitStatus::NotLoaded;
    }
    const std::optional<BoundingBox> box = PointBoundingBox(construction);
    if (!box) {
        ReportCliMessage(file, "there are no points to fit; the file was not written");
        return ExitStatus::Unusable;
    }
    if (box->x.min == box->x.max || box->y.min == box->y.max) {
        ReportCliMessage(file, FlatBoxMessage(*box));
        return ExitStatus::Unusable;
    }

    const ReferencePoints points = FitReferencePoints(*box);
    MapTextureCoordinates(construction, points.x1, points.y1, points.texX1, points.texY1,
                          points.x2, points.y2, points.texX2, points.texY2);
    const int saved = construction.SaveConstruction(file.c_str());
    NoteCoreOutput(construction.lastDiagnostic, stdout);
    if (!saved) {
        ReportCliMessage(file, NotSavedText(construction.lastDiagnostic, construction.lastSaveError) + kLeftAsItWas);
        return ExitStatus::SaveFailed;
    }
    return ExitStatus::Success;
}

ExitStatus RunAssignCommand(const std::vector<std::string>& files, const ReferencePoints& points)
{
    ExitStatus status = ExitStatus::Success;
    for (const std::string& file : files)
        status = WorseStatus(status, AssignFile(file, points));
    return status;
}

ExitStatus RunAssignFitCommand(const std::vector<std::string>& files)
{
    ExitStatus status = ExitStatus::Success;
    for (const std::string& file : files)
        status = WorseStatus(status, AssignFileFit(file));
    return status;
}
