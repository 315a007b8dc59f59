#include "OutputFailure.h"

#include <cerrno>

#include "ConsoleText.h"
#include "FileErrorText.h"

namespace {

// The first failure on standard output and on standard error: the stream's
// error flag stays, the errno value of the failed call does not.
int outputError = 0;
int errorsError = 0;

int* KeptFor(std::FILE* stream)
{
    return stream == stdout ? &outputError : stream == stderr ? &errorsError : nullptr;
}

}  // namespace

void NoteOutputFailure(std::FILE* stream, int error)
{
    int* kept = KeptFor(stream);
    if (kept != nullptr && *kept == 0)
        *kept = error;
}

void WriteOutput(const std::string& text, std::FILE* stream)
{
    errno = 0;
    PutConsoleText(text.c_str(), stream);
    if (std::fflush(stream) != 0 || std::ferror(stream))
        NoteOutputFailure(stream, errno);
}

std::string OutputFailureText(std::FILE* stream, const std::string& what)
{
    errno = 0;
    if (std::fflush(stream) != 0)
        NoteOutputFailure(stream, errno);
    if (!std::ferror(stream))
        return "";
    const int* kept = KeptFor(stream);
    const std::string cause = kept != nullptr ? WritingErrorCause(*kept) : "";
    return what + " could not be written" + (cause.empty() ? "" : ": " + cause);
}
