/*
 * Starts a program as a child process and gathers its output and exit status for the tests.
 * RunCli() builds the argument and environment arrays before the fork; the child then redirects
 * its streams, applies limits, gives up root if asked and executes the program. The parent
 * meanwhile reads both pipes to their end and only then waits for the child, because a child
 * blocked on a full pipe would never exit. RunCliOnTerminal() follows the same course with a
 * pseudo-terminal in place of the pipes. When root starts an unprivileged child, the program is
 * first copied to a folder which that child can enter, and the copy is reused for later runs.
 */
#include "CliRun.h"

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <map>
#include <stdexcept>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Reads both pipes until both are closed, so neither can fill up and block
// the child.
void Drain(int outFd, int errFd, std::string& out, std::string& err)
{
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    std::string* sinks[2] = {&out, &err};
    int open = 2;
    while (open > 0) {
        // A signal may interrupt the wait without anything being wrong, so EINTR just polls again.
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            throw std::runtime_error("poll failed");
        }
        for (int i = 0; i < 2; ++i) {
            // Any event leads to a read, not only POLLIN: a closed pipe may report just a hang-up,
            // and the read then returns 0.
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            char buffer[4096];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                ::close(fds[i].fd);
                // poll() skips negative descriptors, so the closed pipe stays in its slot and the
                // indexes keep matching the sinks.
                fds[i].fd = -1;
                --open;
            }
        }
    }
}

/// The folder of this process's copies that every user may reach.
class ReachableCopies {
public:
    // An empty folder name means that no copy was ever made. Errors are swallowed because a
    // destructor must not throw.
    ~ReachableCopies()
    {
        if (!folder_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(folder_, ignored);
        }
    }

    // The returned reference stays valid as more files are copied, since a std::map does not move
    // its entries.
    const std::string& CopyOf(const std::string& file)
    {
        auto found = copies_.find(file);
        if (found != copies_.end())
            return found->second;
        if (folder_.empty()) {
            // mkdtemp() writes the final name into this string and makes the folder with mode
            // 0700, hence the chmod to let other users enter.
            std::string pattern = std::filesystem::temp_directory_path().string() + "/sorbelt-bin-XXXXXX";
            if (::mkdtemp(pattern.data()) == nullptr || ::chmod(pattern.c_str(), 0755) != 0)
                throw std::runtime_error("cannot make a folder for the child's copies");
            folder_ = pattern;
        }
        // The running number keeps files of the same name from different folders apart: the first
        // copy starts with "0-", the next with "1-".
        const std::string copy = folder_ + "/" + std::to_string(copies_.size()) + "-" +
                                 std::filesystem::path(file).filename().string();
        std::filesystem::copy_file(file, copy);
        if (::chmod(copy.c_str(), 0755) != 0)
            throw std::runtime_error("cannot make " + copy + " executable");
        return copies_.emplace(file, copy).first->second;
    }

private:
    std::string folder_;
    std::map<std::string, std::string> copies_;
};

}  // namespace

std::string ReachableByChild(const std::string& file)
{
    if (::geteuid() != 0)
        return file;
    // Made on the first call as root and destroyed at normal process exit, so all runs share one
    // folder.
    static ReachableCopies copies;
    return copies.CopyOf(file);
}

CliResult RunCli(const std::vector<std::string>& args, long fileSizeLimit)
{
    CliRunOptions options;
    options.fileSizeLimit = fileSizeLimit;
    return RunCli(args, options);
}

CliResult RunCli(const std::vector<std::string>& args, const CliRunOptions& options)
{
    const long fileSizeLimit = options.fileSizeLimit;
    // Only root can change to another user; for anyone else the request is dropped and the child
    // runs as the current user.
    const bool dropPrivileges = options.unprivileged && ::geteuid() == 0;
    const std::string program = options.program.empty() ? SORBELT_CLI_PATH : options.program;
    std::vector<std::string> strings = {dropPrivileges ? ReachableByChild(program) : program};
    strings.insert(strings.end(), args.begin(), args.end());
    // These pointers lead into the strings above, which must not be changed or go away before the
    // exec.
    std::vector<char*> argv;
    for (std::string& s : strings)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    std::vector<std::string> variables = options.environment;
    for (char** e = environ; *e != nullptr; ++e)
        variables.emplace_back(*e);  // later entries lose to earlier ones in getenv
    std::vector<char*> envp;
    for (std::string& v : variables)
        envp.push_back(v.data());
    envp.push_back(nullptr);

    // Close-on-exec keeps the original pipe ends out of the executed program. The duplicates made
    // by dup2() do not carry the flag, so only the standard streams survive.
    int outPipe[2];
    int errPipe[2];
    if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");

    // Everything the child needs is worked out before the fork, so that it does not have to
    // allocate memory afterwards.
    const char* const outFile = options.standardOutput.empty() ? nullptr : options.standardOutput.c_str();
    const char* const inFile = options.standardInput.empty() ? "/dev/null" : options.standardInput.c_str();
    const rlimit memory = {static_cast<rlim_t>(options.memoryLimit), static_cast<rlim_t>(options.memoryLimit)};
    const rlimit openFiles = {static_cast<rlim_t>(options.openFileLimit), static_cast<rlim_t>(options.openFileLimit)};
    const bool errorsWithOutput = options.errorsWithOutput;
    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec.
        const int in = ::open(inFile, O_RDONLY);
        // There is no O_CREAT or O_TRUNC here: the file must already exist, and its old content is
        // not cleared.
        const int out = outFile != nullptr ? ::open(outFile, O_WRONLY) : outPipe[1];
        // Status 126 stands for a failed setup step and 127 for a failed exec, which keeps both
        // apart from the statuses the tests expect of sorbelt-cli.
        if (in < 0 || out < 0 || ::dup2(in, STDIN_FILENO) < 0 || ::dup2(out, STDOUT_FILENO) < 0 ||
            ::dup2(errorsWithOutput ? out : errPipe[1], STDERR_FILENO) < 0)
            ::_exit(126);
        if (fileSizeLimit > 0) {
            const rlimit limit = {static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit)};
            // An ignored signal stays ignored across exec.
            ::signal(SIGXFSZ, options.fileSizeSignal ? SIG_DFL : SIG_IGN);
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                ::_exit(126);
        }
        if (options.memoryLimit > 0 && ::setrlimit(RLIMIT_AS, &memory) != 0)
            ::_exit(126);
        // Closing everything from 3 upward has to come after the dup2() calls, which still need
        // the pipe ends. Without it, inherited descriptors would use up the small allowance.
        if (options.openFileLimit > 0 && (::close_range(3, ~0U, 0) != 0 || ::setrlimit(RLIMIT_NOFILE, &openFiles) != 0))
            ::_exit(126);
        if (options.alarmSeconds > 0)
            ::alarm(options.alarmSeconds);  // kept across exec
        // The user is changed last, because after setuid() the child no longer has the right to
        // set its groups. An empty group list also sheds the groups inherited from root.
        if (dropPrivileges && (::setgroups(options.groups.size(), options.groups.data()) != 0 ||
                               ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            ::_exit(126);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }

    ::close(outPipe[1]);
    ::close(errPipe[1]);
    CliResult result;
    // Drain() sees the end of a pipe only when no write end is left, which is why the parent's own
    // copies are closed first.
    Drain(outPipe[0], errPipe[0], result.out, result.err);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            throw std::runtime_error("waitpid failed");
    // A child ended by SIGALRM, signal 14, gives 142.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

CliResult RunCliOnTerminal(const std::vector<std::string>& args, const std::string& input,
                           const CliRunOptions& options)
{
    std::vector<std::string> strings = {options.program.empty() ? std::string(SORBELT_CLI_PATH) : options.program};
    strings.insert(strings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& s : strings)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    int terminal = -1;
    // forkpty() puts all three standard streams of the child on the new terminal; the child then
    // swaps standard input for the given file.
    const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    if (pid < 0)
        throw std::runtime_error("forkpty failed");
    if (pid == 0) {
        const int in = ::open(input.c_str(), O_RDONLY);
        if (in < 0 || ::dup2(in, STDIN_FILENO) < 0)
            ::_exit(126);
        // putenv() keeps the pointer instead of copying, which holds because the child has its own
        // image of the options until the exec. The test process's environment is not changed.
        for (const std::string& variable : options.environment)
            if (::putenv(const_cast<char*>(variable.c_str())) != 0)
                ::_exit(126);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }

    CliResult result;
    char buffer[4096];
    // Both output streams arrive here mixed in the order they were written, as on a real screen.
    for (;;) {
        const ssize_t n = ::read(terminal, buffer, sizeof buffer);
        if (n > 0)
            result.out.append(buffer, static_cast<size_t>(n));
        else if (n == 0 || errno != EINTR)
            break;  // EIO once the child has closed its side
    }
    ::close(terminal);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            throw std::runtime_error("waitpid failed");
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // Only the CR goes, and the search resumes at the line feed, so each line end loses one. If
    // the child itself wrote "\r\n", the terminal shows "\r\r\n" and the result keeps "\r\n".
    for (size_t at = result.out.find("\r\n"); at != std::string::npos; at = result.out.find("\r\n", at))
        result.out.erase(at, 1);
    return result;
}
