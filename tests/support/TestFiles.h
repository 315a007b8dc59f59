#pragma once

#include <string>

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

void WriteFileBytes(const std::string& path, const Bytes& bytes);

/// The same for a UTF-8 path with any characters, on Windows too, where the
/// narrow path above would go through the ANSI code page.
void WriteAnyName(const std::string& path, const Bytes& bytes);
Bytes ReadAnyName(const std::string& path);
Bytes ReadFileBytes(const std::string& path);

#ifndef _WIN32
/// What `command`, run by the shell, writes to standard output.
std::string CommandOutput(const std::string& command);
#endif
