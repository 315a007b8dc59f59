// What a file dialog keeps, the same on every backend.
#include "FileDialog.h"

CFileDialog::CFileDialog(BOOL openFileDialog, const CString& defaultExtension, const CString& fileName,
                         unsigned flags, const CString& filter, CWnd* parent)
    : openFileDialog_(openFileDialog),
      defaultExtension_(defaultExtension),
      fileName_(fileName),
      flags_(flags),
      filter_(filter),
      parent_(parent)
{
}
