/*
 * Gives tests a folder of their own and plain access to whole files as bytes. TempDir makes the
 * folder and removes it with everything in it, while the read, write and listing functions send
 * their UTF-8 paths through FileSystemPath, so that a name means the same file on each system.
 */
#include "TestFiles.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#include <gtest/gtest.h>

#ifdef _WIN32
#include "SystemPath.h"
#endif

namespace {

std::string TestTemporaryFolder()
{
    const char* base = std::getenv("SORBELT_TEST_TMP");
    return base != nullptr ? base : std::filesystem::temp_directory_path().string();
}

}  // namespace

TempDir::TempDir() : TempDir(TestTemporaryFolder()) {}

TempDir::TempDir(const std::string& folder)
{
    std::string root = folder;
    // A lone "/" is kept, since stripping it would leave no path at all.
    while (root.size() > 1 && (root.back() == '/' || root.back() == '\\'))  // Windows's ends in one
        root.pop_back();
    std::filesystem::create_directories(root);
    std::random_device random;
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
        const std::string candidate = root + kPathSeparator + "sorbelt-" + std::to_string(random());
        // create_directory returns false for a folder that already exists, and another number is
        // tried. So path_ only ever names a folder made here, which the destructor may delete.
        if (std::filesystem::create_directory(candidate))
            path_ = candidate;
    }
    if (path_.empty())
        throw std::runtime_error("cannot make a folder in " + root);
}

TempDir::~TempDir()
{
    std::error_code ignored;
    // A test may have taken away the rights to its folder, which would stop the removal. Errors go
    // to `ignored` because a destructor must not throw.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path FileSystemPath(const std::string& path)
{
#ifdef _WIN32
    // The path the program's own file calls take: one past MAX_PATH in the
    // form the system takes at any length, also without the long-path policy.
    std::wstring wide;
    if (SystemPath(path.c_str(), wide))
        return std::filesystem::path(wide);
#endif
    // The char8_t string makes the path read the bytes as UTF-8. Windows comes here too when
    // SystemPath returns false.
    return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

void WriteFileBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(FileSystemPath(path), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open also leaves the stream in a failed state, so this one check covers both
    // opening and writing.
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

Bytes ReadFileBytes(const std::string& path)
{
    std::ifstream in(FileSystemPath(path), std::ios::binary);
    // A file that cannot be opened gives an empty vector, not an exception.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> FolderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(FileSystemPath(folder))) {
        const std::u8string name = entry.path().filename().u8string();
        names.emplace_back(name.begin(), name.end());
    }
    // The directory iterator promises no order, so tests could not compare the list unsorted.
    std::sort(names.begin(), names.end());
    return names;
}

#ifndef _WIN32
std::string CommandOutput(const std::string& command)
{
    std::string out;
    // If the pipe cannot be opened the result is empty; the command's exit status is dropped.
    if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}
#endif
