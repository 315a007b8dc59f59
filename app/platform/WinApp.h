#pragma once

#include "Afx.h"

/// The application object. Exactly one is constructed, statically, before
/// the program's entry runs; AfxWinMain then starts the backend and calls
/// its InitInstance.
class CWinApp {
public:
    explicit CWinApp(const char* appName = nullptr);
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    /// Sets the application up. TRUE runs the backend's event loop
    /// afterwards until the last window closes; FALSE ends the program at
    /// once.
    virtual BOOL InitInstance();
    /// Called before the backend starts, with no window system yet: TRUE
    /// when the command line asks for what is answered on standard output
    /// alone; the program then ends with `*exitCode` and shows no window.
    /// This one answers nothing.
    virtual BOOL RunWithoutWindow(int* exitCode);

    /// Sends command `id` through the application's message map; TRUE when
    /// a handler took it. This one has no entries.
    virtual BOOL OnCmdMsg(UINT id);
    /// The platform's Help command handler. The program has no help file;
    /// it shows nothing.
    void OnHelp();
    /// Makes the dialogs' controls look three-dimensional; every platform
    /// this runs on draws them so already. Returns TRUE.
    BOOL Enable3dControls();

    /// The application's name, null when it was given none.
    const char* m_pszAppName;
    /// The application's main window, if any.
    CWnd* m_pMainWnd = nullptr;
};

/// The Help command (F1 in a dialog).
inline constexpr UINT ID_HELP = 0xE146;

/// Lets dialogs hold ActiveX controls. The program's dialogs hold none; on
/// every backend this does nothing visible.
void AfxEnableControlContainer();

/// The application object, or null before one is constructed.
CWinApp* AfxGetApp();

/// The program's icon resource `id`; shared, never destroyed.
HICON AfxLoadIcon(int id);

/// The command line, program name first and every argument as given: on
/// Linux the bytes main received, on Windows the wide command line in
/// UTF-8. The backend is not shown it, so none of the arguments is taken
/// for an option of its own.
extern int afxArgc;
extern char** afxArgv;

/// The program: keeps the command line, starts the backend and runs the
/// application object. Returns the process's exit code.
int AfxWinMain(int argc, char** argv);
