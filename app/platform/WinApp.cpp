#include "WinApp.h"

#include <QApplication>

namespace {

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
    if (theApplication == this)
        theApplication = nullptr;
}

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

CWinApp* AfxGetApp()
{
    return theApplication;
}

int AfxWinMain(int argc, char** argv)
{
    afxArgc = argc;
    afxArgv = argv;

    // Qt sees the program name only; every argument belongs to the program.
    static char fallbackName[] = "sorbelt";
    static char* qtArgv[] = {argc > 0 && argv[0] != nullptr ? argv[0] : fallbackName, nullptr};
    static int qtArgc = 1;
    QApplication application(qtArgc, qtArgv);

    CWinApp* app = AfxGetApp();
    if (app == nullptr || !app->InitInstance())
        return 0;
    return QApplication::exec();
}
