// The file layer's fault seam for the tests, linked in place of the one that
// never fails. A test program sets a fault with InjectedFileFault; a program
// started by a test takes one from its environment:
//
//   SORBELT_FILE_FAULT=write:3        the third write fails (read, flush, close, replace)
//   SORBELT_FILE_FAULT=write:1:EFBIG  with this error instead of EIO
//                                     (EIO, ENOSPC, EFBIG, EACCES)

#include "InjectedFileFaults.h"

#include <cerrno>
#include <cstdlib>
#include <string>

namespace {

struct Fault {
    bool set = false;
    FileStep step = FileStep::Write;
    int nth = 0;
    int error = EIO;
    int taken = 0;
};

constexpr FileStep kSteps[] = {FileStep::Read, FileStep::Write, FileStep::Flush, FileStep::Close, FileStep::Replace};

constexpr struct {
    const char* name;
    int value;
} kErrors[] = {{"EIO", EIO}, {"ENOSPC", ENOSPC}, {"EFBIG", EFBIG}, {"EACCES", EACCES}};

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

}  // namespace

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
    case FileStep::Write:
        return "write";
    case FileStep::Flush:
        return "flush";
    case FileStep::Close:
        return "close";
    case FileStep::Replace:
        return "replace";
    }
    return "";
}
