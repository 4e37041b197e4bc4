#include "batch/scorecommand.h"
#include "journal/journalcommand.h"
#include "windows/window.h"
#include "shell/commandline.h"
#include "shell/shell.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QLocale>

#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

// The name of the program's folders (~/.local/share/tala/, ~/.config/tala/); the windows show
// the display name.
const QString kApplicationName = QStringLiteral("tala");
const QString kDisplayName = QStringLiteral("Tala");

// The desktop program: the method menu and its windows.
int runDesktop(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(kApplicationName);
    QApplication::setApplicationDisplayName(kDisplayName);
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
    // The regional decimal separator, as the desktop program takes it (windows/platform.cpp).
    const QString point = QLocale::system().decimalPoint();
    tala::batch::Console console{in, out, err, point.isEmpty() ? QLatin1Char('.') : point.at(0)};
    const int code = tala::batch::scoreCommand(QCoreApplication::arguments().mid(2), console);
    out.flush();
    return code;
}

// `tala journal …`: the journal from the command line, like `tala score` with no display.
int runJournal(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(kApplicationName);
    QFile in, out, err;
    if (!in.open(stdin, QIODevice::ReadOnly) || !out.open(stdout, QIODevice::WriteOnly)
        || !err.open(stderr, QIODevice::WriteOnly | QIODevice::Unbuffered))
        return tala::journal::kUsageError;
    tala::batch::Console console{in, out, err, QLatin1Char('.')};
    const int code = tala::journal::journalCommand(QCoreApplication::arguments().mid(2), console);
    out.flush();
    return code;
}

} // namespace

int main(int argc, char *argv[])
{
    // Commands are told apart before any application object exists: the desktop program's
    // QApplication would need a display.
    // A file grown past the size limit (ulimit -f) fails its write with an error the journal
    // reports, rather than ending the program.
    if (argc > 1 && (std::strcmp(argv[1], "score") == 0 || std::strcmp(argv[1], "journal") == 0))
        std::signal(SIGXFSZ, SIG_IGN);
    if (argc > 1 && std::strcmp(argv[1], "score") == 0)
        return runScore(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "journal") == 0)
        return runJournal(argc, argv);
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const tala::commandline::Request request = tala::commandline::parse(arguments);
    switch (request.kind) {
    case tala::commandline::Request::Help:
    case tala::commandline::Request::Version:
        std::fputs(request.text.toLocal8Bit().constData(), stdout);
        return 0;
    case tala::commandline::Request::Error:
        std::fprintf(stderr, "%s\n", request.text.toLocal8Bit().constData());
        return 2;
    case tala::commandline::Request::Run:
        break;
    }
    // Without a display the toolkit would abort; say so in one line instead.
    if (const QString why = tala::commandline::missingDisplay(); !why.isEmpty()) {
        std::fprintf(stderr, "%s\n", why.toLocal8Bit().constData());
        return 1;
    }
    return runDesktop(argc, argv);
}
