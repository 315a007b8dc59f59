#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

/// What one run of the sorbelt-cli binary gave.
struct CliResult {
    int status = -1;  ///< the exit status, or 128 + the signal that ended it
    std::string out;  ///< standard output
    std::string err;  ///< standard error
};

/// Runs sorbelt-cli with `args`, standard input on /dev/null. With
/// `fileSizeLimit` above 0 the child may write no file beyond that many bytes
/// (RLIMIT_FSIZE, with SIGXFSZ ignored so that the write fails instead), which
/// makes a save fail even for root. Windows has no such limit: there the
/// first write of each save fails instead, through sorbelt-cli-faults. On
/// Windows every line the child writes must end in CR LF; the result holds
/// plain line ends.
CliResult RunCli(const std::vector<std::string>& args, long fileSizeLimit = 0);

#ifndef _WIN32
/// The user an unprivileged child runs as when the tests run as root.
constexpr uid_t kNobody = 65534;
#endif

/// How a child is started beyond its arguments.
struct CliRunOptions {
    std::string program;                   ///< another build of sorbelt-cli; empty for sorbelt-cli itself
    long fileSizeLimit = 0;                ///< as for RunCli above
    std::vector<std::string> environment;  ///< "NAME=value" added to the child's environment
    bool unprivileged = false;             ///< run as nobody when the test runs as root (POSIX)
    std::string standardOutput;            ///< a file standard output goes to, not `out`
    bool errorsWithOutput = false;         ///< standard error where standard output goes, as 2>&1
    std::string standardInput;             ///< a file (on POSIX also a pipe) standard input comes from, not /dev/null or NUL
    bool fileSizeSignal = false;           ///< leave SIGXFSZ as the system has it: a write beyond the limit ends the child (POSIX)
    unsigned alarmSeconds = 0;             ///< above 0: the child is ended (SIGALRM) after so many seconds (POSIX)
    long memoryLimit = 0;                  ///< above 0: the child's address space in bytes (RLIMIT_AS, POSIX)
    long openFileLimit = 0;                ///< above 0: the most files the child may hold open, its standard three
                                           ///< among them, and none other inherited (RLIMIT_NOFILE, POSIX)
#ifndef _WIN32
    std::vector<gid_t> groups;             ///< the unprivileged child's supplementary groups
#endif
};

/// Runs sorbelt-cli with `args`; an unprivileged child runs a copy it can
/// reach (ReachableByChild).
CliResult RunCli(const std::vector<std::string>& args, const CliRunOptions& options);

/// Runs sorbelt-cli with standard output and standard error on one new
/// terminal (a pseudo-terminal) and standard input from `input` (a file, or
/// /dev/null). `out` holds what the terminal showed, its "\r\n" line ends
/// turned back into "\n"; `err` stays empty. Of `options`, the program and
/// the environment count.
CliResult RunCliOnTerminal(const std::vector<std::string>& args, const std::string& input = "/dev/null",
                           const CliRunOptions& options = {});


/// `file` where an unprivileged child can reach it. When the tests run as
/// root the child is nobody, who may not be able to enter the build folder
/// (a checkout under /root or a 0700 home): the file is then copied once into
/// a folder of this test process's own that every user may enter, removed
/// when the process ends. Otherwise `file` itself.
std::string ReachableByChild(const std::string& file);
