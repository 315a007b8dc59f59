/*
 * Runs the main dialog from a local object, so m_pMainWnd is cleared before that object is
 * destroyed; ID_HELP is handled here first.
 */
#include "MainApp.h"

#include "MainDlg.h"

CMainApp::CMainApp() : CWinApp(nullptr)
{
}

BOOL CMainApp::InitInstance()
{
    AfxEnableControlContainer();
    Enable3dControls();  // the result is not looked at
    CMainDlg dlg;
    m_pMainWnd = &dlg;
    dlg.DoModal();
    m_pMainWnd = nullptr;
    return FALSE;
}

BOOL CMainApp::OnCmdMsg(UINT id)
{
    if (id == ID_HELP) {
        OnHelp();
        return TRUE;
    }
    return CWinApp::OnCmdMsg(id);
}
