#pragma once

#include <QStringList>

#include "Afx.h"

/// A file dialog for opening or saving one file.
class CFileDialog {
public:
    /// `filter` lists pairs of a name and its patterns, all separated by
    /// '|' ("Konstruktion|*.kon|Alle Dateien|*.*"); patterns of one entry are
    /// separated by ';'. `defaultExtension` is added to a name chosen without
    /// a point, unless it names a file that exists: that is taken as it is. `fileName` is where the dialog starts: its folder, and its name
    /// selected. No flag is used.
    CFileDialog(BOOL openFileDialog, const CString& defaultExtension = {},
                const CString& fileName = {}, unsigned flags = 0, const CString& filter = {},
                CWnd* parent = nullptr);

    /// Shows the dialog modally. Returns IDOK when a file was chosen,
    /// IDCANCEL otherwise.
    int DoModal();
    /// The full path of the chosen file; empty before DoModal returned IDOK.
    CString GetPathName() const { return pathName_; }

    /// The filter in the form of Qt's name filters: "Konstruktion (*.kon)",
    /// "Alle Dateien (*)". "*.*" means every file and becomes "*".
    static QStringList NameFilters(const CString& filter);

private:
    BOOL openFileDialog_;
    CString defaultExtension_;
    CString fileName_;
    [[maybe_unused]] unsigned flags_;
    CString filter_;
    CWnd* parent_;
    CString pathName_;
};
