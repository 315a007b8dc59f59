// Writes what is made from sorbelt-cli's own definitions at build time: its
// manual page, from the text --help prints, and its bash completion, from
// the commands and options as the command line defines them.
//
//   sorbelt-cli-docs man OUT VERSION DATE
//   sorbelt-cli-docs bash-completion OUT

#include <cerrno>
#include <cstdio>
#include <string>

#include "BashCompletion.h"
#include "CommandList.h"
#include "FileErrorText.h"
#include "ManPage.h"
#include "UsageText.h"

namespace {

int Write(const std::string& path, const std::string& text)
{
    errno = 0;
    std::FILE* out = std::fopen(path.c_str(), "wb");
    bool written = out != nullptr && std::fwrite(text.data(), 1, text.size(), out) == text.size();
    int error = errno;
    if (out != nullptr && std::fclose(out) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written) {
        std::fprintf(stderr, "sorbelt-cli-docs: cannot write %s: %s\n", path.c_str(),
                     CreatingErrorCause(error != 0 ? error : EIO).c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string what = argc > 1 ? argv[1] : "";
    if (what == "man" && argc == 5)
        return Write(argv[2], ManPage(UsageText(), "sorbelt-cli", 1, std::string("Sorbelt ") + argv[3], argv[4]));
    if (what == "bash-completion" && argc == 3)
        return Write(argv[2], BashCompletion("sorbelt-cli", DescribeCommands()));
    std::fprintf(stderr, "usage: sorbelt-cli-docs man OUT VERSION DATE | bash-completion OUT\n");
    return 2;
}
