#pragma once

#include <string>
#include <vector>

#include "KonBuilder.h"
#include "ReferencePoints.h"

// What the tests of both dialog backends share.

/// The command line the dialog sees (afxArgc, afxArgv) while this object lives.
class ScopedCommandLine {
public:
    explicit ScopedCommandLine(const std::vector<std::string>& arguments);
    ~ScopedCommandLine();
    ScopedCommandLine(const ScopedCommandLine&) = delete;
    ScopedCommandLine& operator=(const ScopedCommandLine&) = delete;

private:
    std::vector<std::string> storage_;
    std::vector<char*> argv_;
    int oldArgc_;
    char** oldArgv_;
};

/// The bytes the core writes for `input` mapped with these reference
/// points: load, map and compose in this process.
Bytes ExpectedAfterJob(const Bytes& input, const ReferencePoints& points);

/// A small construction with points, faces, formats and lines.
Bytes SampleConstruction();
