#include "AssignTextureCoordinates.h"

#include "Construction.h"
#include "MapTextureCoordinates.h"
#include "PointBoundingBox.h"

JobResult AssignTextureCoordinates(CTextureJobDialog& dialog, DiagnosticSink& diagnostics, ReferenceSource source)
{
    // The construction lives for this one run; its destructor releases it on
    // every way out, exceptions included.
    CConstruction construction;
    JobResult result;

    dialog.UpdateData(1);
    const TextureJobMembers m = dialog.JobMembers();
    result.points = m.points;
    if (m.m_path.empty()) {
        result.outcome = JobOutcome::EmptyPath;
        return result;
    }

    construction.LoadConstruction(m.m_path.c_str(), diagnostics);
    result.pointCount = construction.points.count;
    if (!construction.loaded) {
        result.outcome = JobOutcome::NotLoaded;
        return result;
    }
    if (source == ReferenceSource::Fitted) {
        const std::optional<BoundingBox> box = PointBoundingBox(construction);
        if (!box) {
            result.outcome = JobOutcome::NoPoints;
            return result;
        }
        result.points = FitReferencePoints(*box);
    }
    // Checked after the load, so the file's diagnostics are shown even when
    // the reference points cannot span an axis.
    if (!AxesSpanned(result.points).Both()) {
        result.outcome = JobOutcome::UnusablePoints;
        return result;
    }

    MapTextureCoordinates(construction, result.points);
    const int saved = construction.SaveConstruction(m.m_path.c_str(), diagnostics,
                                                     m.backupPath.empty() ? nullptr : m.backupPath.c_str());
    result.saveError = construction.lastSaveError;
    result.outcome = saved ? JobOutcome::Saved : JobOutcome::SaveFailed;
    dialog.EndDialogOK();
    return result;
}
