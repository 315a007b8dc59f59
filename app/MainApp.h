#pragma once

#include "WinApp.h"

/// The application: shows the main dialog once, then ends.
class CMainApp : public CWinApp {
public:
    CMainApp();
    /// Runs the main dialog modally; returns FALSE, so the program ends when
    /// the dialog has ended.
    BOOL InitInstance() override;
    /// The message map: ID_HELP to CWinApp::OnHelp.
    BOOL OnCmdMsg(UINT id) override;
};
