// The file layer's fault seam for the tests, linked in place of the one that
// never fails. A test program sets a fault with InjectedFileFault; a program
// started by a test takes one from its environment:
//
//   SORBELT_FILE_FAULT=write:3        the third write fails (read, create, flush, close, replace, thread,
//                                     lock)
//   SORBELT_FILE_FAULT=write:1:EFBIG  with this error instead of EIO
//                                     (EIO, ENOSPC, EDQUOT, EFBIG, EACCES, EMFILE,
//                                     ENFILE, ENOMEM, ENOLCK, EAGAIN)
//
// and may stop at a named point of a save (FileFaults.h) until told to go on:
//
//   SORBELT_FILE_PAUSE=checked        the first time the save is there
//   SORBELT_FILE_PAUSE=named:2        the second time
//   SORBELT_FILE_PAUSE_FILE=PATH      PATH.reached is made there; the save
//                                     goes on once PATH exists
//
// and waits for another process's lock on the file only so long:
//
//   SORBELT_FILE_LOCK_WAIT_MS=50

#include "InjectedFileFaults.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

struct Fault {
    bool set = false;
    FileStep step = FileStep::Write;
    int nth = 0;
    int error = EIO;
    int taken = 0;
};

constexpr FileStep kSteps[] = {FileStep::Read,    FileStep::Create, FileStep::Write, FileStep::Flush,
                               FileStep::Close,   FileStep::Replace, FileStep::Thread, FileStep::Lock};

constexpr struct {
    const char* name;
    int value;
} kErrors[] = {
    {"EIO", EIO},       {"ENOSPC", ENOSPC}, {"EFBIG", EFBIG},   {"EACCES", EACCES},
    {"EMFILE", EMFILE}, {"ENFILE", ENFILE}, {"ENOMEM", ENOMEM}, {"ENOLCK", ENOLCK},
    {"EAGAIN", EAGAIN},
#ifdef EDQUOT
    {"EDQUOT", EDQUOT},
#endif
};

Fault FromEnvironment()
{
    Fault fault;
    const char* text = std::getenv("SORBELT_FILE_FAULT");
    if (text == nullptr)
        return fault;
    const std::string request = text;
    const size_t colon = request.find(':');
    if (colon == std::string::npos)
        return fault;
    for (FileStep step : kSteps)
        if (request.compare(0, colon, FileStepName(step)) == 0) {
            fault.set = true;
            fault.step = step;
            fault.nth = std::atoi(request.c_str() + colon + 1);
        }
    const size_t second = request.find(':', colon + 1);
    if (second != std::string::npos)
        for (const auto& error : kErrors)
            if (request.compare(second + 1, std::string::npos, error.name) == 0)
                fault.error = error.value;
    return fault;
}

Fault& Current()
{
    static Fault fault = FromEnvironment();
    return fault;
}

/// A variable of the environment, as a path (wide on Windows, where the
/// narrow environment holds only the code page's characters).
std::filesystem::path PathFromEnvironment(const char* name)
{
#ifdef _WIN32
    const std::wstring wide(name, name + std::char_traits<char>::length(name));
    const wchar_t* value = ::_wgetenv(wide.c_str());
#else
    const char* value = std::getenv(name);
#endif
    return value != nullptr ? std::filesystem::path(value) : std::filesystem::path();
}

struct Pause {
    bool set = false;
    SavePoint point = SavePoint::Begin;
    int nth = 1;
    int reached = 0;
    std::filesystem::path file;
};

constexpr struct {
    SavePoint point;
    const char* name;
} kPoints[] = {{SavePoint::Begin, "begin"},     {SavePoint::Examined, "examined"}, {SavePoint::Named, "named"},
               {SavePoint::Waiting, "waiting"}, {SavePoint::Checked, "checked"}, {SavePoint::Written, "written"},   {SavePoint::Done, "done"}};

Pause PauseFromEnvironment()
{
    Pause pause;
    const char* text = std::getenv("SORBELT_FILE_PAUSE");
    pause.file = PathFromEnvironment("SORBELT_FILE_PAUSE_FILE");
    if (text == nullptr || pause.file.empty())
        return pause;
    const std::string request = text;
    const size_t colon = request.find(':');
    for (const auto& known : kPoints)
        if (request.compare(0, colon, known.name) == 0) {
            pause.set = true;
            pause.point = known.point;
        }
    if (colon != std::string::npos)
        pause.nth = std::atoi(request.c_str() + colon + 1);
    return pause;
}

}  // namespace

void PauseAt(SavePoint point)
{
    static Pause pause = PauseFromEnvironment();
    if (!pause.set || pause.point != point || ++pause.reached != pause.nth)
        return;
    std::filesystem::path reached = pause.file;
    reached += ".reached";
    std::ofstream(reached).close();
    std::error_code ignored;
    while (!std::filesystem::exists(pause.file, ignored))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

int FileStepFails(FileStep step)
{
    Fault& fault = Current();
    if (!fault.set || fault.step != step)
        return 0;
    return ++fault.taken == fault.nth ? fault.error : 0;
}

InjectedFileFault::InjectedFileFault(FileStep step, int nth)
{
    Current() = Fault{true, step, nth, EIO, 0};
}

InjectedFileFault::~InjectedFileFault()
{
    Current() = Fault{};
}

int InjectedFileFault::Taken() const
{
    return Current().taken;
}

const char* FileStepName(FileStep step)
{
    switch (step) {
    case FileStep::Read:
        return "read";
    case FileStep::Create:
        return "create";
    case FileStep::Write:
        return "write";
    case FileStep::Flush:
        return "flush";
    case FileStep::Close:
        return "close";
    case FileStep::Replace:
        return "replace";
    case FileStep::Thread:
        return "thread";
    case FileStep::Lock:
        return "lock";
    }
    return "";
}

long LockWaitMilliseconds(long usual)
{
    const char* text = std::getenv("SORBELT_FILE_LOCK_WAIT_MS");
    return text != nullptr ? std::atol(text) : usual;
}
