#include <map>

#include <QApplication>
#include <QIcon>

#include "WinApp.h"

HICON AfxLoadIcon(int id)
{
    // Each icon resource is a pair of images in the Qt resources, made from
    // the same pictures as the Windows icon.
    static std::map<int, QIcon> loaded;
    auto [at, added] = loaded.try_emplace(id);
    if (added) {
        for (int size : {32, 16})
            at->second.addFile(QStringLiteral(":/icons/%1-%2.png").arg(id).arg(size), QSize(size, size));
    }
    return &at->second;
}

int AfxWinMain(int argc, char** argv)
{
    afxArgc = argc;
    afxArgv = argv;
    // Before Qt, which ends a program without a display.
    CWinApp* app = AfxGetApp();
    int exitCode = 0;
    if (app != nullptr && app->RunWithoutWindow(&exitCode))
        return exitCode;

    // Qt sees the program name only; every argument belongs to the program.
    static char fallbackName[] = "sorbelt";
    static char* qtArgv[] = {argc > 0 && argv[0] != nullptr ? argv[0] : fallbackName, nullptr};
    static int qtArgc = 1;
    QApplication application(qtArgc, qtArgv);

    if (app == nullptr || !app->InitInstance())
        return 0;
    return QApplication::exec();
}
