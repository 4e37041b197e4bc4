#include "batch/scorecommand.h"
#include "entry/window.h"
#include "shell/shell.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QLocale>

#include <cstdio>
#include <cstring>

namespace {

const QString kApplicationName = QStringLiteral("Tala");

// The desktop program: the method menu and its windows.
int runDesktop(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(kApplicationName);
    tala::shell::setUpApplication();
    tala::shell::start();
    const int code = QApplication::exec();
    tala::windows::discardAll();
    return code;
}

// `tala score …`: a Qt Core application, so that no platform plugin is loaded and no display
// is needed.
int runScore(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(kApplicationName);
    QFile in, out, err;
    if (!in.open(stdin, QIODevice::ReadOnly) || !out.open(stdout, QIODevice::WriteOnly)
        || !err.open(stderr, QIODevice::WriteOnly | QIODevice::Unbuffered))
        return tala::batch::kUsageError;
    // The regional decimal separator, as the desktop program takes it (entry/platform.cpp).
    const QString point = QLocale::system().decimalPoint();
    tala::batch::Console console{in, out, err, point.isEmpty() ? QLatin1Char('.') : point.at(0)};
    const int code = tala::batch::scoreCommand(QCoreApplication::arguments().mid(2), console);
    out.flush();
    return code;
}

} // namespace

int main(int argc, char *argv[])
{
    // Commands are told apart before any application object exists: the desktop program's
    // QApplication would need a display.
    if (argc > 1 && std::strcmp(argv[1], "score") == 0)
        return runScore(argc, argv);
    return runDesktop(argc, argv);
}
