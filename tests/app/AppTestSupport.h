#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QStringList>
#include <QtTest>

#include "DialogFixtures.h"

class CDialog;
class QFileDialog;

/// Runs dialog.DoModal() and, inside its modal loop, `drive`. A dialog that
/// `drive` leaves open is ended with -2, so a failing test cannot hang.
int RunModal(CDialog& dialog, const std::function<void()>& drive);

/// Waits for the file dialog a click has opened.
QFileDialog* WaitForFileDialog();

/// What shows whether a file was rewritten: its bytes, inode and change time.
struct FileStamp {
    Bytes bytes;
    unsigned long long inode = 0;
    long long ctimeNs = 0;
    bool operator==(const FileStamp&) const = default;
};
FileStamp StampOf(const std::string& path);

/// The test main: Qt's own file dialog, so that tests can drive it.
#define SORBELT_QTEST_MAIN(TestClass)                                    \
    int main(int argc, char** argv)                                      \
    {                                                                    \
        QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);         \
        QApplication application(argc, argv);                            \
        TestClass test;                                                  \
        return QTest::qExec(&test, argc, argv);                          \
    }
