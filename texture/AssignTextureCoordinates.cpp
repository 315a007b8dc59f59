#include "AssignTextureCoordinates.h"

#include "Construction.h"
#include "MapTextureCoordinates.h"

JobResult AssignTextureCoordinates(CTextureJobDialog& dialog)
{
    // The construction lives for this one run; its destructor releases it on
    // every way out, exceptions included.
    CConstruction construction;
    JobResult result;

    dialog.UpdateData(1);
    const TextureJobMembers m = dialog.JobMembers();
    if (m.m_path.empty()) {
        result.outcome = JobOutcome::EmptyPath;
        return result;
    }

    construction.LoadConstruction(m.m_path.c_str());
    result.diagnostic = construction.lastDiagnostic;
    result.pointCount = construction.points.count;
    if (!construction.loaded) {
        result.outcome = JobOutcome::NotLoaded;
        return result;
    }
    // Checked after the load, so the file's diagnostics are shown even when
    // the reference points cannot span an axis.
    if (m.m_x1 == m.m_x2 || m.m_y1 == m.m_y2) {
        result.outcome = JobOutcome::UnusablePoints;
        return result;
    }

    MapTextureCoordinates(construction, m.m_x1, m.m_y1, m.m_texX1, m.m_texY1,
                          m.m_x2, m.m_y2, m.m_texX2, m.m_texY2);
    const int saved = construction.SaveConstruction(m.m_path.c_str());
    result.diagnostic = construction.lastDiagnostic;
    result.saveError = construction.lastSaveError;
    result.outcome = saved ? JobOutcome::Saved : JobOutcome::SaveFailed;
    dialog.EndDialogOK();
    return result;
}
