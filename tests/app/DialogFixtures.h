#pragma once

#include <string>
#include <vector>

#include "CapturedDiagnostics.h"
#include "KonBuilder.h"
#include "MainDlg.h"
#include "ReferencePoints.h"

// What the tests of both dialog backends share.

/// The main dialog with its console captured: what the job showed there
/// stands in `console`, and no prompt waits for standard input.
class TestMainDlg : public CMainDlg {
public:
    TestMainDlg() { SetConsole(console); }
    CapturedDiagnostics console;
};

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
