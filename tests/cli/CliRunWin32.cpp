// Starting sorbelt-cli.exe on Windows (under Wine in the tests): the
// arguments as one UTF-16 command line, standard input on NUL, standard
// output and error through pipes.

#include "CliRun.h"

#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

#include <gtest/gtest.h>
#include <windows.h>

#include "Utf16.h"

namespace {

std::wstring Wide(const std::string& text)
{
    std::wstring wide;
    if (!Utf8ToUtf16(text.c_str(), wide))
        throw std::runtime_error("not UTF-8: " + text);
    return wide;
}

// Quotes one argument as the runtime's command-line parser splits it again:
// backslashes count only before a quote.
std::wstring Quoted(const std::wstring& argument)
{
    std::wstring quoted = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(2 * backslashes, L'\\');
    return quoted + L"\"";
}

void ReadAll(HANDLE pipe, std::string& into)
{
    char buffer[4096];
    DWORD got = 0;
    while (::ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0)
        into.append(buffer, got);
}

// A console program's text-mode stream ends each line with CR LF; every line
// must, and the comparisons then see plain line ends.
std::string PlainLineEnds(const std::string& text, const char* stream)
{
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            ADD_FAILURE() << "a line of standard " << stream << " ends without CR: " << text;
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        plain += text[i];
    }
    return plain;
}

/// Sets environment variables for the next child and puts the old values
/// back when it goes.
class ChildEnvironment {
public:
    explicit ChildEnvironment(const std::vector<std::string>& variables)
    {
        for (const std::string& variable : variables) {
            const size_t equals = variable.find('=');
            const std::wstring name = Wide(variable.substr(0, equals));
            wchar_t old[32767];
            const DWORD length = ::GetEnvironmentVariableW(name.c_str(), old, 32767);
            saved_.emplace_back(name, length > 0 ? std::wstring(old, length) : std::wstring());
            had_.push_back(length > 0);
            ::SetEnvironmentVariableW(name.c_str(), Wide(variable.substr(equals + 1)).c_str());
        }
    }
    ~ChildEnvironment()
    {
        for (size_t i = saved_.size(); i > 0; --i)
            ::SetEnvironmentVariableW(saved_[i - 1].first.c_str(), had_[i - 1] ? saved_[i - 1].second.c_str() : nullptr);
    }
    ChildEnvironment(const ChildEnvironment&) = delete;
    ChildEnvironment& operator=(const ChildEnvironment&) = delete;

private:
    std::vector<std::pair<std::wstring, std::wstring>> saved_;
    std::vector<bool> had_;
};

}  // namespace

std::string ReachableByChild(const std::string& file)
{
    return file;
}

CliResult RunCli(const std::vector<std::string>& args, long fileSizeLimit)
{
    CliRunOptions options;
    options.fileSizeLimit = fileSizeLimit;
    return RunCli(args, options);
}

CliResult RunCli(const std::vector<std::string>& args, const CliRunOptions& options)
{
    // Windows has no file size limit for a process: the save's first write
    // fails as if the file had reached one, through the fault seam.
    std::vector<std::string> environment = options.environment;
    const bool failWrites = options.fileSizeLimit > 0;
    if (failWrites)
        environment.emplace_back("SORBELT_FILE_FAULT=write:1:EFBIG");
    const std::wstring program = Wide(failWrites           ? SORBELT_CLI_FAULTS_PATH
                                      : options.program.empty() ? SORBELT_CLI_PATH
                                                                : options.program);
    std::wstring commandLine = Quoted(program);
    for (const std::string& arg : args)
        commandLine += L" " + Quoted(Wide(arg));

    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE outRead, outWrite, errRead, errWrite;
    if (!::CreatePipe(&outRead, &outWrite, &inherit, 0) || !::CreatePipe(&errRead, &errWrite, &inherit, 0))
        throw std::runtime_error("CreatePipe failed");
    ::SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    ::SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
    const std::wstring inputName = options.standardInput.empty() ? L"NUL" : Wide(options.standardInput);
    const HANDLE input = ::CreateFileW(inputName.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                       OPEN_EXISTING, 0, nullptr);
    if (input == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot open " + options.standardInput);

    // Standard output to a file of the test's, standard error where standard
    // output goes (cmd's "> file 2>&1").
    HANDLE outFile = INVALID_HANDLE_VALUE;
    if (!options.standardOutput.empty()) {
        outFile = ::CreateFileW(Wide(options.standardOutput).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                &inherit, OPEN_EXISTING, 0, nullptr);
        if (outFile == INVALID_HANDLE_VALUE)
            throw std::runtime_error("cannot open " + options.standardOutput);
    }

    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = outFile != INVALID_HANDLE_VALUE ? outFile : outWrite;
    startup.hStdError = options.errorsWithOutput ? startup.hStdOutput : errWrite;
    PROCESS_INFORMATION process = {};
    BOOL started = FALSE;
    {
        ChildEnvironment childEnvironment(environment);
        // A start that Wine itself failed (now and then under load) is tried
        // again; a child that started is never run twice.
        for (int attempt = 0; attempt < 3 && !started; ++attempt)
            started = ::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                       nullptr, &startup, &process);
    }
    const DWORD startError = started ? 0 : ::GetLastError();
    ::CloseHandle(outWrite);
    ::CloseHandle(errWrite);
    ::CloseHandle(input);
    if (outFile != INVALID_HANDLE_VALUE)
        ::CloseHandle(outFile);
    if (!started) {
        ::CloseHandle(outRead);
        ::CloseHandle(errRead);
        throw std::runtime_error("cannot start sorbelt-cli (error " + std::to_string(startError) + ")");
    }

    CliResult result;
    std::string out, err;
    std::thread errReader([&] { ReadAll(errRead, err); });
    ReadAll(outRead, out);
    errReader.join();
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    ::GetExitCodeProcess(process.hProcess, &code);
    ::CloseHandle(process.hProcess);
    ::CloseHandle(process.hThread);
    ::CloseHandle(outRead);
    ::CloseHandle(errRead);
    result.status = static_cast<int>(code);
    result.out = PlainLineEnds(out, "output");
    result.err = PlainLineEnds(err, "error");
    return result;
}
