/*
 * Lays out the main dialog as constant data that CMainDlg's constructor hands to CDialog, which
 * creates the controls from it. The ids tie each edit field to its DDX_Text call in
 * CMainDlg::DoDataExchange, so a field added here needs a call there. The buttons lead the table,
 * which makes OK the first tab stop and gives it the initial focus.
 */
#include "Afx.h"
#include "Resource.h"

namespace {

// Positions and sizes in dialog units, in tab order.
constexpr DialogControl kMainDialogControls[] = {
    {IDOK, ControlKind::DefPushButton, "OK", 17, 134, 50, 14, TabStop},
    {IDCANCEL, ControlKind::PushButton, "Abbrechen", 84, 134, 50, 14, TabStop},
    {IDC_PREVIEW, ControlKind::PushButton, "Vorschau", 151, 134, 50, 14, TabStop},
    {IDC_STATIC, ControlKind::LText, "Kon Datei", 15, 25, 32, 8, Group},
    {IDC_PATH, ControlKind::Edit, "", 60, 20, 210, 14, Border | TabStop | AutoHScroll},
    {IDC_BROWSE, ControlKind::PushButton, "Durchsuchen", 290, 20, 50, 14, TabStop},
    {IDC_STATIC, ControlKind::LText, "X:", 14, 60, 8, 8, Group},
    {IDC_STATIC, ControlKind::LText, "Y:", 88, 60, 8, 8, Group},
    {IDC_STATIC, ControlKind::LText, "TexX:", 162, 60, 18, 8, Group},
    {IDC_STATIC, ControlKind::LText, "TexY:", 246, 59, 21, 8, Group},
    {IDC_X1, ControlKind::Edit, "", 35, 57, 40, 14, Border | TabStop | AutoHScroll | SignedNumber},
    {IDC_Y1, ControlKind::Edit, "", 109, 57, 40, 14, Border | TabStop | AutoHScroll | SignedNumber},
    {IDC_TEXX1, ControlKind::Edit, "", 193, 57, 40, 14, Border | TabStop | AutoHScroll},
    {IDC_TEXY1, ControlKind::Edit, "", 280, 57, 39, 15, Border | TabStop | AutoHScroll},
    {IDC_STATIC, ControlKind::LText, "X:", 14, 97, 8, 8, Group},
    {IDC_STATIC, ControlKind::LText, "Y:", 88, 97, 8, 8, Group},
    {IDC_STATIC, ControlKind::LText, "TexX:", 162, 97, 18, 8, Group},
    {IDC_STATIC, ControlKind::LText, "TexY:", 246, 96, 21, 8, Group},
    {IDC_X2, ControlKind::Edit, "", 36, 94, 40, 14, Border | TabStop | AutoHScroll | SignedNumber},
    {IDC_Y2, ControlKind::Edit, "", 110, 94, 40, 14, Border | TabStop | AutoHScroll | SignedNumber},
    {IDC_TEXX2, ControlKind::Edit, "", 194, 94, 40, 14, Border | TabStop | AutoHScroll},
    {IDC_TEXY2, ControlKind::Edit, "", 280, 94, 39, 15, Border | TabStop | AutoHScroll},
    {IDC_STATIC, ControlKind::GroupBox, "Punkt1", 10, 48, 320, 30, 0},
    {IDC_STATIC, ControlKind::GroupBox, "Punkt2", 10, 83, 320, 35, 0},
    // Says why OK left the dialog open; takes no focus.
    {IDC_STATUS, ControlKind::LText, "", 15, 152, 325, 8, PathEllipsis},
};

}  // namespace

// The extern declaration in Resource.h gives this const external linkage; without that include it
// would be local to this file and CMainDlg's constructor could not link to it. Controls have to
// end within 362 by 166 dialog units: the status line ends at 15 + 325 = 340 across and 152 + 8 =
// 160 down.
const DialogTemplate kMainDialogTemplate = {
    IDD_MAIN, 0, 0, 362, 166, "Sorbelt", "MS Sans Serif", 8, kMainDialogControls,
};
