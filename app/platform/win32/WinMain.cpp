#include "WinApp.h"

#include <shellapi.h>

#include <string>
#include <vector>

#include "WideText.h"

/// The program's entry: the wide command line, split as the C runtime
/// splits it, each argument in UTF-8.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    int argc = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &argc);
    std::vector<std::string> arguments;
    for (int i = 0; wide != nullptr && i < argc; ++i)
        arguments.push_back(TextOf(wide[i]).Utf8());
    LocalFree(wide);

    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    return AfxWinMain(static_cast<int>(arguments.size()), argv.data());
}
