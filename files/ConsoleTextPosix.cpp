/*
 * Passes text through unchanged and judges streams by the descriptors beneath them.
 */
#include "ConsoleText.h"

#include <sys/stat.h>
#include <unistd.h>

void PutConsoleText(const char* text, std::FILE* stream)
{
    std::fputs(text, stream);
}

bool IsTerminal(std::FILE* stream)
{
    return ::isatty(::fileno(stream)) == 1;
}

bool OneDestination(std::FILE* a, std::FILE* b)
{
    struct stat first = {};
    struct stat second = {};
    // File numbers are unique only within one device, so both must match; a failed fstat gives
    // false.
    return ::fstat(::fileno(a), &first) == 0 && ::fstat(::fileno(b), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}
