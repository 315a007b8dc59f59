#pragma once

#include <string>

#include "Afx.h"

/// A file dialog for opening or saving one file: the system's own
/// (GetOpenFileNameW, GetSaveFileNameW).
class CFileDialog {
public:
    /// `filter` lists pairs of a name and its patterns, all separated by
    /// '|' ("Konstruktion|*.kon|Alle Dateien|*.*"); patterns of one entry are
    /// separated by ';'. `defaultExtension` is added to a name typed without
    /// one. `fileName` is where the dialog starts: its folder, and its name
    /// in the name field. `flags` are the OFN_ flags besides the
    /// Explorer-style look.
    CFileDialog(BOOL openFileDialog, const CString& defaultExtension = {}, const CString& fileName = {},
                unsigned flags = 0, const CString& filter = {}, CWnd* parent = nullptr);

    /// Shows the dialog modally. Returns IDOK when a file was chosen,
    /// IDCANCEL otherwise.
    int DoModal();
    /// The full path of the chosen file; empty before DoModal returned IDOK.
    CString GetPathName() const { return pathName_; }

    /// The filter as the system's dialog takes it: each name and its
    /// patterns closed by a zero character, the whole list by another one.
    static std::wstring SystemFilter(const CString& filter);

private:
    BOOL openFileDialog_;
    CString defaultExtension_;
    CString fileName_;
    unsigned flags_;
    CString filter_;
    CWnd* parent_;
    CString pathName_;
};
