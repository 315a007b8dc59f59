/*
 * Reads a list byte by byte, cuts it into names at the separator and appends them to the caller's
 * vector. A failure comes back as a text to show, and an empty text means success. Names read
 * before a failure stay in the vector, so the caller has to check the result before using them.
 */
#include "FileList.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "FileErrorText.h"
#include "FileOpen.h"
#include "QuotedName.h"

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
        return "cannot read the list " + QuotedName(source) + ": " + ReadingCause(source.c_str());
    // The vector may already hold names from elsewhere; the NUL check at the end looks only at
    // those added from here on.
    const size_t before = files.size();
    const int separator = nulSeparated ? '\0' : '\n';
    std::string name;
    int c;
    // Cleared so that an older error is not taken for the cause of a failed read.
    errno = 0;
    while ((c = std::getc(in)) != EOF) {
        if (c == separator)
            AddName(name, files, nulSeparated);
        else
            name.push_back(static_cast<char>(c));
    }
    // The last name may lack a separator. After a list that ends with one, the name is empty and
    // nothing is added.
    AddName(name, files, nulSeparated);
    const bool failed = std::ferror(in) != 0;
    // Kept before fclose, which may change errno.
    const int error = errno;
    if (!standardInput)
        std::fclose(in);
    if (failed) {
        const std::string cause = ReadingErrorCause(error);
        return "cannot read the list " + QuotedName(source) + ": " + (cause.empty() ? "reading it failed part-way" : cause);
    }
    // No file name holds a NUL: read by lines, a list of find -print0 would
    // be one name that stands for all of them.
    if (!nulSeparated && std::any_of(files.begin() + before, files.end(),
                                     [](const std::string& file) { return file.find('\0') != std::string::npos; }))
        return "the list " + QuotedName(source) + " holds a name with a NUL byte; a list of NUL-ended names (find -print0) needs -0";
    return "";
}
