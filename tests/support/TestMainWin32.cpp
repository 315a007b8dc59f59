// The main of every test program on Windows.
//
// It tells the Wine wrapper (cmake/toolchains/wine-run.sh) that the program
// got as far as its main, so that only a start that Wine itself failed is
// tried again, never a test that ran.
//
// GoogleTest keeps its per-thread values on Windows with a watcher thread
// for each thread that has any, and that watcher waits until its thread has
// ended. Left waiting on the main thread, it is still there when the
// program ends, and 32-bit Wine now and then crashes ending a program with
// a second thread (after every test has passed). So the tests run on a
// thread of their own, and the program ends once its watcher has gone too.
// That thread gets the floating-point settings the main thread started with
// (the x87 precision of 32-bit programs among them), where the programs
// themselves do their arithmetic.
#include <windows.h>

#include <tlhelp32.h>

#include <cfenv>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

namespace {

void MarkStarted()
{
    const char* marker = std::getenv("SORBELT_STARTED_MARKER");
    if (marker == nullptr || *marker == '\0')
        return;
    if (std::FILE* file = std::fopen(marker, "w"))
        std::fclose(file);
}

int ThreadsOfThisProcess()
{
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return 1;
    int count = 0;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        count += entry.th32OwnerProcessID == GetCurrentProcessId();
    CloseHandle(snapshot);
    return count;
}

}  // namespace

int main(int argc, char** argv)
{
    MarkStarted();
    int result = 1;
    std::fenv_t floatingPoint;
    std::fegetenv(&floatingPoint);
    std::thread tests([&] {
        std::fesetenv(&floatingPoint);
        testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    });
    tests.join();
    for (int i = 0; i < 500 && ThreadsOfThisProcess() > 1; ++i)
        Sleep(10);
    return result;
}
