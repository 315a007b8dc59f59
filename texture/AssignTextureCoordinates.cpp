/*
 * Runs a texture job from file to file: load a construction, plan the two axis maps, write new
 * texture values into its points and save it over the same path. Each stage records its outcome in
 * one JobResult, and the save is meant only for a result that reached Mapped. The save has two
 * forms, one immediate and one deferred to a batch; the dialog entry point wraps the immediate
 * run.
 */
#include "AssignTextureCoordinates.h"

#include "Construction.h"

JobResult LoadAndMapTextureCoordinates(const TextureJob& job, CConstruction& construction,
                                       DiagnosticSink& diagnostics)
{
    JobResult result;
    // Planned from the given points first, so that the early returns below still hand back a
    // filled plan; a fitted job replaces it once the points are loaded.
    result.plan = PlanTexture(job.points);
    if (job.m_path.empty()) {
        result.outcome = JobOutcome::EmptyPath;
        return result;
    }

    construction.LoadConstruction(job.m_path.c_str(), diagnostics);
    // Taken before the loaded test, so a failed load also reports how many points were held.
    result.pointCount = construction.points.count;
    result.loadFailure = construction.loadFailure;
    if (!construction.loaded) {
        result.outcome = JobOutcome::NotLoaded;
        return result;
    }
    // Planned after the load, so the file's diagnostics are shown even when
    // the reference points cannot span an axis.
    if (job.source == ReferenceSource::Fitted)
        result.plan = PlanTexture(construction, job.points, job.source);
    switch (result.plan.outcome) {
    case PlanOutcome::NoPoints:
        result.outcome = JobOutcome::NoPoints;
        return result;
    case PlanOutcome::UnusablePoints:
        result.outcome = JobOutcome::UnusablePoints;
        return result;
    case PlanOutcome::Ready:
        break;
    }

    // Only a Ready plan gets here; for any other the call would return an empty tally, and Mapped
    // would be reported with nothing mapped.
    const MappingTally tally = MapAndTallyTextureCoordinates(construction, result.plan);
    result.changedPoints = tally.changedPoints;
    result.saturatedValues = tally.saturatedValues;
    result.outcome = JobOutcome::Mapped;
    return result;
}

void SaveTextureCoordinates(const TextureJob& job, const CConstruction& construction, DiagnosticSink& diagnostics,
                            JobResult& result)
{
    const int saved = construction.SaveConstruction(job.m_path.c_str(), diagnostics,
                                                    job.backupPath.empty() ? nullptr : job.backupPath.c_str());
    result.saveFailure = construction.lastSaveFailure;
    result.outcome = saved ? JobOutcome::Saved : JobOutcome::SaveFailed;
}

void SaveTextureCoordinates(const TextureJob& job, const CConstruction& construction, DiagnosticSink& diagnostics,
                            JobResult& result, ReplaceBatch& batch)
{
    // The outcome stays Mapped until the callback runs, which writes through the reference to
    // result.
    construction.SaveConstruction(job.m_path.c_str(), diagnostics,
                                  job.backupPath.empty() ? nullptr : job.backupPath.c_str(), batch,
                                  [&result](const SaveFailure& failure) {
                                      result.saveFailure = failure;
                                      result.outcome = failure.cause == SaveCause::None ? JobOutcome::Saved
                                                                                        : JobOutcome::SaveFailed;
                                  });
}

JobResult RunTextureJob(const TextureJob& job, DiagnosticSink& diagnostics)
{
    // The construction lives for this one run; its destructor releases it on
    // every way out, exceptions included.
    CConstruction construction;
    JobResult result = LoadAndMapTextureCoordinates(job, construction, diagnostics);
    // Any other outcome is returned as it stands, leaving the file unwritten.
    if (result.outcome == JobOutcome::Mapped)
        SaveTextureCoordinates(job, construction, diagnostics, result);
    return result;
}

std::optional<JobResult> AssignTextureCoordinates(CTextureJobDialog& dialog, DiagnosticSink& diagnostics)
{
    if (!dialog.UpdateData(1))
        return std::nullopt;
    const JobResult result = RunTextureJob(dialog.JobMembers(), diagnostics);
    if (result.outcome == JobOutcome::Saved)
        dialog.EndDialogOK();
    return result;
}
