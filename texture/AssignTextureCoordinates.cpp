#include "AssignTextureCoordinates.h"

#include <cstring>
#include <vector>

#include "Construction.h"
#include "MapTextureCoordinates.h"
#include "PointBoundingBox.h"

namespace {

struct TexturePair {
    float texX, texY;
};

std::vector<TexturePair> TexturesOf(const CConstruction& construction)
{
    const int count = construction.points.items != nullptr ? construction.points.count : 0;
    std::vector<TexturePair> textures(static_cast<size_t>(count > 0 ? count : 0));
    for (size_t i = 0; i < textures.size(); ++i)
        textures[i] = {construction.points.items[i].texX, construction.points.items[i].texY};
    return textures;
}

int ChangedPoints(const std::vector<TexturePair>& before, const CConstruction& construction)
{
    int changed = 0;
    for (size_t i = 0; i < before.size(); ++i) {
        const TexturePair after{construction.points.items[i].texX, construction.points.items[i].texY};
        changed += std::memcmp(&before[i], &after, sizeof after) != 0;
    }
    return changed;
}

}  // namespace

JobResult LoadAndMapTextureCoordinates(const TextureJobMembers& m, CConstruction& construction,
                                       DiagnosticSink& diagnostics, ReferenceSource source)
{
    JobResult result;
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

    const std::vector<TexturePair> before = TexturesOf(construction);
    MapTextureCoordinates(construction, result.points);
    result.changedPoints = ChangedPoints(before, construction);
    result.outcome = JobOutcome::Mapped;
    return result;
}

void SaveTextureCoordinates(const TextureJobMembers& m, const CConstruction& construction,
                            DiagnosticSink& diagnostics, JobResult& result)
{
    const int saved = construction.SaveConstruction(m.m_path.c_str(), diagnostics,
                                                    m.backupPath.empty() ? nullptr : m.backupPath.c_str());
    result.saveError = construction.lastSaveError;
    result.outcome = saved ? JobOutcome::Saved : JobOutcome::SaveFailed;
}

JobResult AssignTextureCoordinates(CTextureJobDialog& dialog, DiagnosticSink& diagnostics, ReferenceSource source)
{
    // The construction lives for this one run; its destructor releases it on
    // every way out, exceptions included.
    CConstruction construction;
    dialog.UpdateData(1);
    const TextureJobMembers m = dialog.JobMembers();
    JobResult result = LoadAndMapTextureCoordinates(m, construction, diagnostics, source);
    if (result.outcome != JobOutcome::Mapped)
        return result;
    SaveTextureCoordinates(m, construction, diagnostics, result);
    dialog.EndDialogOK();
    return result;
}
