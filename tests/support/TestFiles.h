#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "KonBuilder.h"

/// The separator of the system's own paths, which the test paths use.
#ifdef _WIN32
inline constexpr const char* kPathSeparator = "\\";
#else
inline constexpr const char* kPathSeparator = "/";
#endif

/// A fresh, empty folder for one test, removed again with the object: in
/// `root`, or by default in the test's own temporary folder
/// (SORBELT_TEST_TMP, else the system's).
class TempDir {
public:
    TempDir();
    explicit TempDir(const std::string& root);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return path_; }
    /// The path of `name` inside the folder.
    std::string File(const std::string& name) const { return path_ + kPathSeparator + name; }

private:
    std::string path_;
};

/// A UTF-8 path as the file system takes it, any name on any system (the
/// narrow calls of Windows would read it in the ANSI code page), and on
/// Windows any length, as the program's own file calls take it.
std::filesystem::path FileSystemPath(const std::string& path);
/// A file's bytes, written and read by a UTF-8 path of any name, on
/// Windows too (through FileSystemPath).
void WriteFileBytes(const std::string& path, const Bytes& bytes);
Bytes ReadFileBytes(const std::string& path);
/// The names (UTF-8) in `folder`, sorted.
std::vector<std::string> FolderEntries(const std::string& folder);

#ifndef _WIN32
/// What `command`, run by the shell, writes to standard output.
std::string CommandOutput(const std::string& command);
#endif
