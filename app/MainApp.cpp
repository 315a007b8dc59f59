/*
 * Answers --help and --version as plain text, or runs one modal dialog whose end also ends the
 * program.
 */
#include "MainApp.h"

#include <cstdio>
#include <string>

#include "ConsoleText.h"
#include "DialogCommandLine.h"
#include "MainDlg.h"
#include "ProgramVersion.h"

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
    // dlg is local, so the pointer is cleared before dlg is destroyed on return.
    m_pMainWnd = nullptr;
    return FALSE;
}

BOOL CMainApp::RunWithoutWindow(int* exitCode)
{
    const DialogRequest request = DialogRequestOf(afxArgc, afxArgv);
    // *exitCode stays untouched here.
    if (request == DialogRequest::Dialog)
        return FALSE;
    const std::string text = request == DialogRequest::Help ? DialogUsageText() : ProgramVersionText("sorbelt");
    // Output may sit in the buffer, so a failed write can surface only at the flush below.
    PutConsoleText(text.c_str(), stdout);
    *exitCode = std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    return TRUE;
}

BOOL CMainApp::OnCmdMsg(UINT id)
{
    if (id == ID_HELP) {
        OnHelp();
        return TRUE;
    }
    return CWinApp::OnCmdMsg(id);
}
