#pragma once

#include <optional>
#include <string>

#include "LoadFailure.h"
#include "ReferencePoints.h"
#include "SaveFailure.h"
#include "TexturePlan.h"

class DiagnosticSink;

/// One run of the job: the path of the construction file and where the
/// reference points come from.
struct TextureJob {
    std::string m_path;
    ReferencePoints points;
    /// Where the save keeps the file's old content; empty for no backup.
    std::string backupPath;
    ReferenceSource source = ReferenceSource::Given;
};

enum class JobOutcome {
    EmptyPath,       ///< no path given: nothing was touched
    NotLoaded,       ///< the file did not load: it was not written
    NoPoints,        ///< reference points from a file without points: it was read, not written
    UnusablePoints,  ///< the reference points span no map (x1 == x2 or y1 == y2): read, not written
    Mapped,          ///< mapped in memory, not yet written (the first half of the job)
    Saved,           ///< mapped and written back
    SaveFailed,      ///< mapped, but the save reported a failure; the file is as it was
};

struct JobResult {
    JobOutcome outcome = JobOutcome::EmptyPath;
    /// The plan the job mapped with, or would have: its reference points are
    /// the given ones or those fitted to the loaded points. Planned from the
    /// given points also when the file was not loaded.
    TexturePlan plan;
    /// Why the save failed (its cause None when the file was saved or not
    /// yet), and the errno value of the call that failed.
    SaveFailure saveFailure;
    /// Why the load stopped (its cause None when the file loaded), and the
    /// points the construction held then, so that a front end can name the
    /// range a wrong point index left.
    LoadFailure loadFailure;
    int pointCount = 0;
    /// The points whose texX or texY the map changed (bit for bit).
    int changedPoints = 0;
    /// The texture values the map put beyond what a file holds, saved at
    /// that limit.
    int saturatedValues = 0;
};

class CConstruction;
class ReplaceBatch;

/// The job up to its save: load the file into `construction` (an empty
/// one), plan and map. Outcome Mapped when `construction` is ready to be
/// saved; nothing is written.
JobResult LoadAndMapTextureCoordinates(const TextureJob& job, CConstruction& construction,
                                       DiagnosticSink& diagnostics);

/// The job's second half: saves what LoadAndMapTextureCoordinates mapped
/// (outcome Mapped) in place, with the job's backup, and turns the outcome
/// into Saved or SaveFailed.
void SaveTextureCoordinates(const TextureJob& job, const CConstruction& construction, DiagnosticSink& diagnostics,
                            JobResult& result);
/// The same as part of `batch` (see CConstruction::SaveConstruction):
/// `result` becomes Saved or SaveFailed when the batch is committed;
/// `diagnostics` and `result` must last until then, the construction need not.
void SaveTextureCoordinates(const TextureJob& job, const CConstruction& construction, DiagnosticSink& diagnostics,
                            JobResult& result, ReplaceBatch& batch);

/// Load, plan, map, save in place. The loader's and the saver's diagnostics
/// go to `diagnostics`; the result tells a front end why nothing happened.
/// With ReferenceSource::Fitted the given reference points are not used; the
/// file is still loaded once.
JobResult RunTextureJob(const TextureJob& job, DiagnosticSink& diagnostics);

/// What the job takes from a dialog, and no more: take the values from the
/// controls, read the members, end the dialog with OK.
class CTextureJobDialog {
public:
    virtual ~CTextureJobDialog() = default;
    /// UpdateData(TRUE): copies the controls into the members. 0 when it
    /// refused a field: it has said why and gone back to the field.
    virtual int UpdateData(int saveAndValidate) = 0;
    /// The members, as they stand after UpdateData.
    virtual TextureJob JobMembers() const = 0;
    /// The platform's OK handling: ends the dialog with IDOK.
    virtual void EndDialogOK() = 0;
};

/// The work of the dialog's OK: take the values, run the job, and end the
/// dialog with OK once the file is written. A failed save leaves the dialog
/// open, as every other way the job can end without writing, so that the
/// user sees why and can try again. No result when the exchange refused a
/// field: the members are not what the fields show, so the job ends there,
/// before the file is read.
std::optional<JobResult> AssignTextureCoordinates(CTextureJobDialog& dialog, DiagnosticSink& diagnostics);
