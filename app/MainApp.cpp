#include "MainApp.h"

#include "MainDlg.h"

CMainApp::CMainApp() : CWinApp(nullptr)
{
}

BOOL CMainApp::InitInstance()
{
    CMainDlg dlg;
    m_pMainWnd = &dlg;
    dlg.DoModal();
    m_pMainWnd = nullptr;
    return FALSE;
}
