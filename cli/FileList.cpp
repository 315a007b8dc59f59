#include "FileList.h"

#include <cerrno>
#include <cstdio>

#include "FileErrorText.h"
#include "FileOpen.h"

namespace {

void AddName(std::string& name, std::vector<std::string>& files, bool nulSeparated)
{
#ifdef _WIN32
    // A list written on Windows ends its lines with CR LF.
    if (!nulSeparated && !name.empty() && name.back() == '\r')
        name.pop_back();
#else
    (void)nulSeparated;
#endif
    if (!name.empty())
        files.push_back(name);
    name.clear();
}

}  // namespace

std::string ReadFileList(const std::string& source, bool nulSeparated, std::vector<std::string>& files)
{
    const bool standardInput = source == "-";
    std::FILE* in = standardInput ? stdin : OpenForReading(source.c_str());
    if (in == nullptr)
        return "cannot read the list " + source + ": " + ReadingCause(source.c_str());
    const int separator = nulSeparated ? '\0' : '\n';
    std::string name;
    int c;
    errno = 0;
    while ((c = std::getc(in)) != EOF) {
        if (c == separator)
            AddName(name, files, nulSeparated);
        else
            name.push_back(static_cast<char>(c));
    }
    AddName(name, files, nulSeparated);
    const bool failed = std::ferror(in) != 0;
    const int error = errno;
    if (!standardInput)
        std::fclose(in);
    if (!failed)
        return "";
    const std::string cause = ReadingErrorCause(error);
    return "cannot read the list " + source + ": " + (cause.empty() ? "reading it failed part-way" : cause);
}
