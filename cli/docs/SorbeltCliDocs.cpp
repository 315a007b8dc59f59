// Writes what is made from sorbelt-cli's own definitions at build time: its
// manual page, from the text --help prints, and its bash completion, from
// the commands and options as the command line defines them.
//
//   sorbelt-cli-docs man OUT VERSION DATE
//   sorbelt-cli-docs bash-completion OUT

#include <cstdio>
#include <fstream>
#include <string>

#include "BashCompletion.h"
#include "CommandList.h"
#include "ManPage.h"
#include "UsageText.h"

namespace {

int Write(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
    out.close();
    if (!out) {
        std::fprintf(stderr, "sorbelt-cli-docs: cannot write %s\n", path.c_str());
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
