// What a dialog does where a derived one does not say otherwise, the same on
// every backend.
#include "Dialog.h"

void CDialog::DoDataExchange(CDataExchange*)
{
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::OnPaint()
{
    Default();
}

HICON CDialog::OnQueryDragIcon()
{
    return nullptr;
}

void CDialog::OnClicked(int)
{
}

void CDialog::OnEditKillFocus(int)
{
}
