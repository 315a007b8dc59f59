/*
 * Sorts the command line into a request and a path, both taken from the first argument
 * independently of each other.
 */
#include "DialogCommandLine.h"

#include <cstring>

DialogRequest DialogRequestOf(int argc, char** argv)
{
    if (argc < 2 || argv[1] == nullptr)
        return DialogRequest::Dialog;
    if (std::strcmp(argv[1], "--help") == 0)
        return DialogRequest::Help;
    if (std::strcmp(argv[1], "--version") == 0)
        return DialogRequest::Version;
    // "--" lands here too, so `-- --help` opens the dialog with "--help" as its path.
    return DialogRequest::Dialog;
}

// Does not screen out the options: for `--help` it returns "--help" as a path, so DialogRequestOf
// decides first. The result points into argv, not to a copy.
const char* DialogPathArgument(int argc, char** argv)
{
    if (argc < 2)
        return nullptr;
    if (std::strcmp(argv[1], "--") == 0)
        return argc >= 3 ? argv[2] : nullptr;
    return argv[1];
}

std::string DialogUsageText()
{
    return "Usage: sorbelt [FILE]\n"
           "       sorbelt -- FILE\n"
           "       sorbelt --help | --version\n"
           "\n"
           "Opens the dialog that assigns texture coordinates to the points of a\n"
           "construction file (.kon), FILE in its path field. Any first argument\n"
           "but these is FILE as it stands; after --, FILE may be one of them.\n"
           "\n"
           "  --help     print this help and exit\n"
           "  --version  print the version and exit\n"
           "\n"
           "The same job for scripts and batches: sorbelt-cli --help.\n";
}
