#pragma once

#include "Afx.h"

/// A file dialog for opening or saving one file, the backend's own (Qt's
/// dialog, or the system's GetOpenFileNameW and GetSaveFileNameW).
class CFileDialog {
public:
    /// `filter` lists pairs of a name and its patterns, all separated by
    /// '|' ("Konstruktion|*.kon|Alle Dateien|*.*"); patterns of one entry are
    /// separated by ';'. Each name is shown with its patterns beside it
    /// ("Konstruktion (*.kon)"). `defaultExtension` is added to a name chosen without
    /// one, as the backend's dialog adds it (Qt: to a name without a point
    /// that names no file; Windows: to a name typed without one where such a
    /// file exists). `fileName` is where the dialog starts: its folder, and
    /// its name in the name field. `flags` are the OFN_ flags besides the
    /// Explorer-style look and the hidden read-only box on Windows; the Qt
    /// dialog uses none.
    CFileDialog(BOOL openFileDialog, const CString& defaultExtension = {}, const CString& fileName = {},
                unsigned flags = 0, const CString& filter = {}, CWnd* parent = nullptr);

    /// Shows the dialog modally. Returns IDOK when a file was chosen,
    /// IDCANCEL otherwise.
    int DoModal();
    /// The full path of the chosen file; empty before DoModal returned IDOK.
    CString GetPathName() const { return pathName_; }

private:
    BOOL openFileDialog_;
    CString defaultExtension_;
    CString fileName_;
    [[maybe_unused]] unsigned flags_;
    CString filter_;
    CWnd* parent_;
    CString pathName_;
};
