#include "WinApp.h"

#include <cstdio>

namespace {

bool HasStandardHandle(DWORD which)
{
    HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

/// A program of the Windows subsystem gets no console: started from
/// Explorer it has no standard input or output, and diagnostics go to the
/// status line only, their prompt answered at once. Started from a console
/// (cmd.exe, PowerShell) it takes that console for its diagnostics, the
/// "Return->" prompt and the reply, as on Linux. Standard handles it was
/// given (redirected by a script) stay as they are.
void UseParentConsole()
{
    if (HasStandardHandle(STD_OUTPUT_HANDLE) || HasStandardHandle(STD_INPUT_HANDLE))
        return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    std::freopen("CONOUT$", "w", stdout);
    std::freopen("CONOUT$", "w", stderr);
    std::freopen("CONIN$", "r", stdin);
}

}  // namespace

HICON AfxLoadIcon(int id)
{
    return LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id));
}

int AfxWinMain(int argc, char** argv)
{
    afxArgc = argc;
    afxArgv = argv;
    UseParentConsole();

    // Answered on the console it was started from, if any.
    CWinApp* app = AfxGetApp();
    int exitCode = 0;
    if (app != nullptr && app->RunWithoutWindow(&exitCode))
        return exitCode;
    if (app == nullptr || !app->InitInstance())
        return 0;
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}
