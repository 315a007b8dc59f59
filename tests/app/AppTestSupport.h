#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QStringList>
#include <QtTest>

#include "CapturedDiagnostics.h"
#include "KonBuilder.h"
#include "MainDlg.h"
#include "ReferencePoints.h"

class CDialog;
class QFileDialog;

/// The main dialog with its console captured: what the job showed there
/// stands in `console`, and no prompt waits for standard input.
class TestMainDlg : public CMainDlg {
public:
    TestMainDlg() { SetConsole(console); }
    CapturedDiagnostics console;
};

/// Runs dialog.DoModal() and, inside its modal loop, `drive`. A dialog that
/// `drive` leaves open is ended with -2, so a failing test cannot hang.
int RunModal(CDialog& dialog, const std::function<void()>& drive);

/// Waits for the file dialog a click has opened.
QFileDialog* WaitForFileDialog();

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

/// What shows whether a file was rewritten: its bytes, inode and change time.
struct FileStamp {
    Bytes bytes;
    unsigned long long inode = 0;
    long long ctimeNs = 0;
    bool operator==(const FileStamp&) const = default;
};
FileStamp StampOf(const std::string& path);

/// A small construction with points, faces, formats and lines.
Bytes SampleConstruction();

/// The test main: Qt's own file dialog, so that tests can drive it.
#define SORBELT_QTEST_MAIN(TestClass)                                    \
    int main(int argc, char** argv)                                      \
    {                                                                    \
        QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);         \
        QApplication application(argc, argv);                            \
        TestClass test;                                                  \
        return QTest::qExec(&test, argc, argv);                          \
    }
