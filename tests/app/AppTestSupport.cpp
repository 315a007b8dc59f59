/*
 * Runs a test's steps inside a dialog's own modal loop, polls for a file dialog, and stamps files
 * for comparison before and after.
 */
#include "AppTestSupport.h"

#include <sys/stat.h>

#include <QFileDialog>
#include <QTimer>

#include "Dialog.h"
#include "DialogWidget.h"
#include "TestFiles.h"

int RunModal(CDialog& dialog, const std::function<void()>& drive)
{
    // Queued before DoModal() blocks, so it fires once the modal loop runs.
    QTimer::singleShot(0, DialogWidget(dialog), [&dialog, drive] {
        drive();
        if (DialogWidget(dialog)->isVisible())
            DialogWidget(dialog)->done(-2);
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

FileStamp StampOf(const std::string& path)
{
    FileStamp stamp;
    stamp.bytes = ReadFileBytes(path);
    struct stat info {};
    // If stat fails, inode and ctimeNs stay 0, so two stamps of an absent file agree in them.
    if (stat(path.c_str(), &info) == 0) {
        stamp.inode = info.st_ino;
        stamp.ctimeNs = static_cast<long long>(info.st_ctim.tv_sec) * 1000000000LL + info.st_ctim.tv_nsec;
    }
    return stamp;
}
