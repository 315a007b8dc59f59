#pragma once

#include <string>

#include "ReferencePoints.h"

class DiagnosticSink;

/// The values the job reads from its dialog: the path of the construction
/// file and the two reference points.
struct TextureJobMembers {
    std::string m_path;
    ReferencePoints points;
    /// Where the save keeps the file's old content; empty for no backup.
    std::string backupPath;
};

/// What the job takes from a dialog, and no more: take the values from the
/// controls, read the members, end the dialog with OK. The desktop dialog
/// and the command line each supply these three.
class CTextureJobDialog {
public:
    virtual ~CTextureJobDialog() = default;
    /// UpdateData(TRUE): copies the controls into the members. The job does
    /// not look at the result.
    virtual int UpdateData(int saveAndValidate) = 0;
    /// The members, as they stand after UpdateData.
    virtual TextureJobMembers JobMembers() const = 0;
    /// The platform's OK handling: ends the dialog with IDOK.
    virtual void EndDialogOK() = 0;
};

/// Where the job takes its reference points from.
enum class ReferenceSource {
    Given,   ///< the dialog's members
    Fitted,  ///< fitted to the loaded points: their bounding box maps onto 0 to 1 on both axes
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
    /// The reference points the job mapped with, or would have: the
    /// dialog's, or those fitted to the loaded points.
    ReferencePoints points;
    /// After a failed save, the errno value of the call that failed (0 when
    /// none is known).
    int saveError = 0;
    /// The points the construction held when the job ended, so that a front
    /// end can name the range a wrong point index left.
    int pointCount = 0;
    /// The points whose texX or texY the map changed (bit for bit).
    int changedPoints = 0;
};

class CConstruction;

/// The job up to its save: take the values, load the file into
/// `construction` (an empty one), take the reference points and map it.
/// Outcome Mapped when `construction` is ready to be saved. Nothing is
/// written; the dialog is not ended.
JobResult LoadAndMapTextureCoordinates(const TextureJobMembers& members, CConstruction& construction,
                                       DiagnosticSink& diagnostics, ReferenceSource source = ReferenceSource::Given);

/// The job's second half: saves what LoadAndMapTextureCoordinates mapped
/// (outcome Mapped) in place, with the backup the members name, and turns
/// the outcome into Saved or SaveFailed.
void SaveTextureCoordinates(const TextureJobMembers& members, const CConstruction& construction,
                            DiagnosticSink& diagnostics, JobResult& result);

/// The work of the dialog's OK: take the values, load, check the reference
/// points, map, save in place, end with OK. The loader's and the saver's
/// diagnostics go to `diagnostics`. Front ends may use the result to tell the
/// user why nothing happened; the dialog itself is ended only on the saved
/// and save-failed paths. With ReferenceSource::Fitted the dialog's reference
/// points are not used; the file is still loaded once.
JobResult AssignTextureCoordinates(CTextureJobDialog& dialog, DiagnosticSink& diagnostics,
                                   ReferenceSource source = ReferenceSource::Given);
