/*
 * Registers the application object on construction for AfxGetApp to return, and supplies its
 * do-nothing defaults.
 */
#include "WinApp.h"

namespace {

// Constant-initialized, so no later static initialization can overwrite what a constructor stored.
CWinApp* theApplication = nullptr;

}  // namespace

int afxArgc = 0;
char** afxArgv = nullptr;

CWinApp::CWinApp(const char* appName) : m_pszAppName(appName)
{
    theApplication = this;
}

CWinApp::~CWinApp()
{
    // Leaves the registration of an object constructed later alone.
    if (theApplication == this)
        theApplication = nullptr;
}

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

BOOL CWinApp::RunWithoutWindow(int*)
{
    return FALSE;
}

BOOL CWinApp::OnCmdMsg(UINT)
{
    return FALSE;
}

void CWinApp::OnHelp()
{
}

BOOL CWinApp::Enable3dControls()
{
    return TRUE;
}

void AfxEnableControlContainer()
{
}

CWinApp* AfxGetApp()
{
    return theApplication;
}
