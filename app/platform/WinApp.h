#pragma once

#include "Afx.h"

class QWidget;

/// The application object. Exactly one is constructed, statically, before
/// main runs; AfxWinMain then starts Qt and calls its InitInstance.
class CWinApp {
public:
    explicit CWinApp(const char* appName = nullptr);
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    /// Sets the application up. TRUE runs Qt's event loop afterwards until
    /// the last window closes; FALSE ends the program at once.
    virtual BOOL InitInstance();

    /// The application's name, null when it was given none.
    const char* m_pszAppName;
    /// The application's main window, if any.
    QWidget* m_pMainWnd = nullptr;
};

/// The application object, or null before one is constructed.
CWinApp* AfxGetApp();

/// The command line as main received it, program name first and every
/// argument as given: Qt is not shown it, so none of them is taken for an
/// option of Qt's. (Qt's settings come from its environment variables,
/// QT_QPA_PLATFORM and the like.)
extern int afxArgc;
extern char** afxArgv;

/// The program: keeps the command line, starts Qt and runs the application
/// object. Returns the process's exit code.
int AfxWinMain(int argc, char** argv);
