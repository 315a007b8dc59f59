#pragma once

#include <string>
#include <vector>

/// What one run of the sorbelt-cli binary gave.
struct CliResult {
    int status = -1;  ///< the exit status, or 128 + the signal that ended it
    std::string out;  ///< standard output
    std::string err;  ///< standard error
};

/// Runs sorbelt-cli with `args`, standard input on /dev/null. With
/// `fileSizeLimit` above 0 the child may write no file beyond that many bytes
/// (RLIMIT_FSIZE, with SIGXFSZ ignored so that the write fails instead), which
/// makes a save fail even for root.
CliResult RunCli(const std::vector<std::string>& args, long fileSizeLimit = 0);

/// How a child is started beyond its arguments.
struct CliRunOptions {
    long fileSizeLimit = 0;                ///< as for RunCli above
    std::vector<std::string> environment;  ///< "NAME=value" added to the child's environment
    bool unprivileged = false;             ///< run as nobody when the test runs as root
};

/// Runs sorbelt-cli with `args`; an unprivileged child runs a copy it can
/// reach (ReachableByChild).
CliResult RunCli(const std::vector<std::string>& args, const CliRunOptions& options);

/// `file` where an unprivileged child can reach it. When the tests run as
/// root the child is nobody, who may not be able to enter the build folder
/// (a checkout under /root or a 0700 home): the file is then copied once into
/// a folder of this test process's own that every user may enter, removed
/// when the process ends. Otherwise `file` itself.
std::string ReachableByChild(const std::string& file);
