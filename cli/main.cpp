#include "SorbeltCli.h"

#ifdef _WIN32
#include <string>
#include <vector>

#include "CliMessage.h"
#include "ExitStatus.h"
#include "Utf16.h"

// Windows hands the arguments over as UTF-16; the program holds every text as
// UTF-8, which the file layer turns back into UTF-16 for the system's calls.
// The narrow arguments of main would be in the ANSI code page, which has no
// place for most names ("日本.kon" would arrive as "??.kon").
int wmain(int argc, wchar_t** argv)
{
    std::vector<std::string> arguments(static_cast<size_t>(argc));
    std::vector<char*> pointers;
    for (int i = 0; i < argc; ++i) {
        if (!Utf16ToUtf8(argv[i], arguments[static_cast<size_t>(i)]))
            return static_cast<int>(UsageError("argument " + std::to_string(i) + " is no valid Unicode text"));
        pointers.push_back(arguments[static_cast<size_t>(i)].data());
    }
    pointers.push_back(nullptr);
    return RunSorbeltCli(argc, pointers.data());
}
#else
int main(int argc, char** argv)
{
    return RunSorbeltCli(argc, argv);
}
#endif
