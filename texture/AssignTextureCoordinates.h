#pragma once

#include <cstdint>
#include <string>

/// The nine values the job reads from its dialog.
struct TextureJobMembers {
    std::string m_path;
    int32_t m_x1 = 0;
    int32_t m_x2 = 0;
    int32_t m_y1 = 0;
    int32_t m_y2 = 0;
    std::string m_texX1;
    std::string m_texX2;
    std::string m_texY1;
    std::string m_texY2;
};

/// What the job takes from a dialog, and no more: take the values from the
/// controls, read the nine members, end the dialog with OK. The desktop
/// dialog and the command line each supply these three.
class CTextureJobDialog {
public:
    virtual ~CTextureJobDialog() = default;
    /// UpdateData(TRUE): copies the controls into the members. The job does
    /// not look at the result.
    virtual int UpdateData(int saveAndValidate) = 0;
    /// The nine members, as they stand after UpdateData.
    virtual TextureJobMembers JobMembers() const = 0;
    /// The platform's OK handling: ends the dialog with IDOK.
    virtual void EndDialogOK() = 0;
};

enum class JobOutcome {
    EmptyPath,       ///< no path given: nothing was touched
    NotLoaded,       ///< the file did not load: it was not written
    UnusablePoints,  ///< x1 == x2 or y1 == y2: the file was read, not written
    Saved,           ///< mapped and written back
    SaveFailed,      ///< mapped, but the save reported a failure; the file is as it was
};

struct JobResult {
    JobOutcome outcome = JobOutcome::EmptyPath;
    /// The last diagnostic the loader or saver reported, line end included.
    std::string diagnostic;
    /// After a failed save, the errno value of the call that failed (0 when
    /// none is known).
    int saveError = 0;
    /// The points the construction held when the job ended, so that a front
    /// end can name the range a wrong point index left.
    int pointCount = 0;
};

/// The work of the dialog's OK: take the values, load, check the reference
/// points, map, save in place, end with OK. Front ends may use the result to
/// tell the user why nothing happened; the dialog itself is ended only on
/// the saved and save-failed paths.
JobResult AssignTextureCoordinates(CTextureJobDialog& dialog);
