#include "AppTestSupport.h"

#include <sys/stat.h>

#include <QFileDialog>
#include <QTimer>

#include "BinaryOutput.h"
#include "Construction.h"
#include "Dialog.h"
#include "MapTextureCoordinates.h"
#include "TestFiles.h"
#include "WinApp.h"

int RunModal(CDialog& dialog, const std::function<void()>& drive)
{
    QTimer::singleShot(0, &dialog, [&dialog, drive] {
        drive();
        if (dialog.isVisible())
            dialog.done(-2);
    });
    return dialog.DoModal();
}

QFileDialog* WaitForFileDialog()
{
    QFileDialog* found = nullptr;
    const bool open = QTest::qWaitFor([&found] {
        found = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        return found != nullptr && found->isVisible();
    });
    return open ? found : nullptr;
}

ScopedCommandLine::ScopedCommandLine(const std::vector<std::string>& arguments)
    : storage_(arguments), oldArgc_(afxArgc), oldArgv_(afxArgv)
{
    for (std::string& argument : storage_)
        argv_.push_back(argument.data());
    argv_.push_back(nullptr);
    afxArgc = static_cast<int>(storage_.size());
    afxArgv = argv_.data();
}

ScopedCommandLine::~ScopedCommandLine()
{
    afxArgc = oldArgc_;
    afxArgv = oldArgv_;
}

Bytes ExpectedAfterJob(const Bytes& input, const ReferencePoints& points)
{
    TempDir dir;
    const std::string path = dir.File("expected.kon");
    WriteFileBytes(path, input);
    CConstruction construction;
    CapturedDiagnostics quiet;
    construction.LoadConstruction(path.c_str(), quiet);
    if (!construction.loaded)
        return {};
    MapTextureCoordinates(construction, points);
    BinaryOutput output;
    construction.WriteConstruction(output);
    return output.Bytes();
}

FileStamp StampOf(const std::string& path)
{
    FileStamp stamp;
    stamp.bytes = ReadFileBytes(path);
    struct stat info {};
    if (stat(path.c_str(), &info) == 0) {
        stamp.inode = info.st_ino;
        stamp.ctimeNs = static_cast<long long>(info.st_ctim.tv_sec) * 1000000000LL + info.st_ctim.tv_nsec;
    }
    return stamp;
}

Bytes SampleConstruction()
{
    KonFile file;
    for (int n = 1; n <= 5; ++n)
        file.points.push_back(SamplePoint(n));
    file.index = CanonicalIndex({{0, 1, 2}, {1, 2, 3, 4}});
    file.formats = {SampleFormat(1), SampleFormat(2)};
    file.dashedLines = {SampleLine(1)};
    file.lines = {SampleLine(2), SampleLine(3)};
    file.dimensionLines = {SampleLine(4)};
    return file.Build();
}
