#pragma once

#include "WinApp.h"

/// The application: shows the main dialog once, then ends.
class CMainApp : public CWinApp {
public:
    CMainApp();
    /// Runs the main dialog modally; returns FALSE, so the program ends when
    /// the dialog has ended.
    BOOL InitInstance() override;
    /// --help and --version: the usage or the version on standard output.
    /// Exit status 0, 1 when standard output cannot take it.
    BOOL RunWithoutWindow(int* exitCode) override;
    /// The message map: ID_HELP to CWinApp::OnHelp.
    BOOL OnCmdMsg(UINT id) override;
};
