/*
 * Takes a construction through load, plan and mapping in memory, then prints a summary where a
 * real assignment would save. A failed load, a construction without points and a plan that is not
 * ready each leave early with their own status. The mapping has to run before the information is
 * collected, since the summary gives the ranges after the change. Whether the file could be
 * written is asked last, so the summary is printed even when the status ends as SaveFailed.
 */
#include "DryRun.h"

#include <cstdio>

#include "CliMessage.h"
#include "CommandLoad.h"
#include "Construction.h"
#include "ConstructionInfo.h"
#include "FileErrorText.h"
#include "FileReplace.h"
#include "OutputFailure.h"
#include "QuotedName.h"
#include "TexturePlan.h"
#include "TrailingBytes.h"
#include "UnspannedAxes.h"

ExitStatus DryRunFile(const std::string& file, const ReferencePoints& given, ReferenceSource source)
{
    CConstruction construction;
    if (!LoadForCommand(construction, file, stdout, "; nothing was written"))
        return ExitStatus::NotLoaded;
    if (construction.trailingBytes > 0)
        ReportCliMessage(file, TrailingBytesText(construction.trailingBytes, false));

    const TexturePlan plan = PlanTexture(construction, given, source);
    if (plan.outcome == PlanOutcome::NoPoints) {
        ReportCliMessage(file, "there are no points to fit; nothing was written");
        return ExitStatus::Unusable;
    }
    if (!plan.Ready()) {
        ReportCliMessage(file, UnusablePointsReason(plan, source));
        return ExitStatus::Unusable;
    }

    // A missing item array counts as 0 points, whatever the count field holds.
    const int count = construction.points.items != nullptr ? construction.points.count : 0;
    const MappingTally tally = MapAndTallyTextureCoordinates(construction, plan);
    if (tally.saturatedValues > 0)
        ReportCliMessage(file, SaturatedValuesText(tally.saturatedValues, false));
    const int changed = tally.changedPoints;

    const ConstructionInfo info = CollectConstructionInfo(construction, file);
    const std::string line = QuotedName(file) + ": " + std::to_string(changed) + " of " + std::to_string(count) +
                             " points would get new texture coordinates; texX " + TextureText(info.texX) +
                             ", texY " + TextureText(info.texY) + "; nothing was written\n";
    StartOnFreshLine(stdout);
    WriteOutput(line, stdout);
    // A value other than 0 is the system's error, which WritingErrorCause puts into words.
    if (const int refusal = WritingRefusal(file.c_str())) {
        ReportCliMessage(file, "assign could not write it: " + WritingErrorCause(refusal));
        return ExitStatus::SaveFailed;
    }
    return ExitStatus::Success;
}
