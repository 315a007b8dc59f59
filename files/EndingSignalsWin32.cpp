// The console's control events, caught on Windows for HeldSignals: Ctrl+C,
// Ctrl+Break, the console closed, the user logging off, the system shutting
// down. Each reaches the program on a thread of its own.
#include <windows.h>

#include "FileSystem.h"

namespace {

/// A held event's thread waits here: the saving thread ends the program
/// once the rename is made (the system ends it anyway some seconds after a
/// close, log-off or shut-down). Otherwise the next handler, the system's,
/// ends it now.
BOOL WINAPI HoldOrEnd(DWORD event)
{
    if (HoldSignal(static_cast<int>(event) + 1))
        ::Sleep(INFINITE);
    return FALSE;
}

}  // namespace

void CatchEndingSignals()
{
    static const bool caught = ::SetConsoleCtrlHandler(HoldOrEnd, TRUE) != 0;
    (void)caught;
}

void EndBySignal(int)
{
    // What the system's own handler ends the program with for every event.
    ::ExitProcess(STATUS_CONTROL_C_EXIT);
}
