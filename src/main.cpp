#include "batch/scorecommand.h"
#include "journal/journalcommand.h"
#include "report/journalreport.h"
#include "report/scorepdf.h"
#include "shell/commandline.h"
#include "shell/shell.h"
#include "windows/window.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QLocale>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The name of the program's folders (~/.local/share/tala/, ~/.config/tala/) and its windows'
// class. No display name is set: the toolkit would append it to every window's title.
const QString kApplicationName = QStringLiteral("tala");

// The standard streams that were closed when the program started.
struct ClosedStreams {
    bool in = false;
    bool out = false;
    bool err = false;
};

// Puts /dev/null in the place of a closed standard stream, so that no descriptor opened later (the
// event loop's, a file read, the display connection) takes its number and gets what is written
// to the stream, or is read as the stream.
ClosedStreams fillClosedStreams()
{
    ClosedStreams closed;
    bool *const flags[] = {&closed.in, &closed.out, &closed.err};
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        *flags[fd] = true;
        const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
        if (null >= 0 && null != fd) {
            ::dup2(null, fd);
            ::close(null);
        }
    }
    return closed;
}

// A standard stream that was closed when the program started: reading and writing it fail.
class ClosedStream final : public QIODevice {
public:
    explicit ClosedStream(const QString &why)
    {
        open(QIODevice::ReadWrite | QIODevice::Unbuffered);
        setErrorString(why); // after open(), which clears it
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64) override { return -1; }
};

// Writes the text to standard output; false, with one line on standard error, when it cannot.
bool printOut(const QString &text, const ClosedStreams &closed)
{
    const QByteArray bytes = text.toLocal8Bit();
    QByteArray why;
    if (closed.out) {
        why = "standard output is closed";
    } else {
        errno = 0;
        const bool written =
            std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) == size_t(bytes.size());
        if (std::fflush(stdout) != 0 || !written)
            why = std::strerror(errno);
    }
    if (why.isEmpty())
        return true;
    std::fprintf(stderr, "tala: writing to standard output failed: %s\n", why.constData());
    return false;
}

// The desktop program: the method menu and its windows. The toolkit gets the options the
// command line checked, and no others.
int runDesktop(char *program, const tala::commandline::Request &request)
{
    std::vector<QByteArray> arguments;
    for (const QString &a : tala::commandline::toolkitArguments(QString::fromLocal8Bit(program), request))
        arguments.push_back(a.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int argc = int(arguments.size());
    QApplication app(argc, argv.data());
    QApplication::setApplicationName(kApplicationName);
    tala::shell::setUpApplication();
    tala::shell::start();
    const int code = QApplication::exec();
    tala::windows::discardAll();
    return code;
}

// Whether `tala score` is asked for report pages (--pdf FILE or --pdf=FILE).
bool asksForPdf(int argc, char *argv[])
{
    for (int i = 2; i < argc; ++i)
        if (std::strcmp(argv[i], "--pdf") == 0 || std::strncmp(argv[i], "--pdf=", 6) == 0)
            return true;
    return false;
}

// `tala score …` and `tala journal …`: a Qt Core application, so that no platform plugin is
// loaded and no display is needed. Report pages (`tala score --pdf`) need Qt Gui: then a
// QGuiApplication on the offscreen platform, which needs no display either.
int runCommand(int argc, char *argv[], const ClosedStreams &closed,
               int (*command)(const QStringList &, tala::batch::Console &), bool pdf = false)
{
    std::unique_ptr<QCoreApplication> app;
    if (pdf) {
        tala::commandline::Request offscreen;
        offscreen.platform = QStringLiteral("offscreen");
        if (const QString why = tala::commandline::missingPlatform(offscreen); !why.isEmpty()) {
            std::fprintf(stderr, "tala: report pages: %s\n", why.toLocal8Bit().constData());
            return tala::batch::kUsageError;
        }
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(kApplicationName);
    QFile in, out, err;
    ClosedStream closedIn(QStringLiteral("standard input is closed"));
    ClosedStream closedOut(QStringLiteral("standard output is closed"));
    // Standard output unbuffered: the results leave in chunks, each write is checked as it
    // happens, and the command closes the descriptor at its end to see the last failure.
    if (!in.open(stdin, QIODevice::ReadOnly)
        || !out.open(STDOUT_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered,
                     QFileDevice::AutoCloseHandle)
        || !err.open(stderr, QIODevice::WriteOnly | QIODevice::Unbuffered))
        return tala::batch::kUsageError;
    // The regional decimal separator, as the desktop program takes it (windows/platform.cpp).
    const QString point = QLocale::system().decimalPoint();
    tala::batch::Console console{closed.in ? static_cast<QIODevice &>(closedIn) : in,
                                 closed.out ? static_cast<QIODevice &>(closedOut) : out, err,
                                 point.isEmpty() ? QLatin1Char('.') : point.at(0)};
    if (pdf)
        console.openPdf = tala::report::openScorePdf;
    return command(QCoreApplication::arguments().mid(2), console);
}

// `tala journal report …`, with the arguments after "report".
int reportCommand(const QStringList &arguments, tala::batch::Console &console)
{
    return tala::report::journalReportCommand(arguments.mid(1), console);
}

} // namespace

int main(int argc, char *argv[])
{
    const ClosedStreams closed = fillClosedStreams();
    // Commands are told apart before any application object exists: the desktop program's
    // QApplication would need a display.
    // A file grown past the size limit (ulimit -f) fails its write with an error the journal
    // reports, rather than ending the program.
    if (argc > 1 && (std::strcmp(argv[1], "score") == 0 || std::strcmp(argv[1], "journal") == 0))
        std::signal(SIGXFSZ, SIG_IGN);
    if (argc > 1 && std::strcmp(argv[1], "score") == 0)
        return runCommand(argc, argv, closed, tala::batch::scoreCommand, asksForPdf(argc, argv));
    // `tala journal report` draws report pages: Qt Gui, offscreen.
    if (argc > 2 && std::strcmp(argv[1], "journal") == 0 && std::strcmp(argv[2], "report") == 0)
        return runCommand(argc, argv, closed, reportCommand, true);
    if (argc > 1 && std::strcmp(argv[1], "journal") == 0)
        return runCommand(argc, argv, closed, tala::journal::journalCommand);
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const tala::commandline::Request request = tala::commandline::parse(arguments);
    switch (request.kind) {
    case tala::commandline::Request::Help:
    case tala::commandline::Request::Version:
        return printOut(request.text, closed) ? 0 : 2;
    case tala::commandline::Request::Error:
        std::fprintf(stderr, "%s\n", request.text.toLocal8Bit().constData());
        return 2;
    case tala::commandline::Request::Run:
        break;
    }
    // Without a display, or without the platform plugin asked for, the toolkit would abort; say so
    // in one line instead.
    if (const QString why = tala::commandline::missingPlatform(request); !why.isEmpty()) {
        std::fprintf(stderr, "%s\n", why.toLocal8Bit().constData());
        return 1;
    }
    return runDesktop(argv[0], request);
}
