#include "shell/commandline.h"
#include "shell/journalfeatures.h"
#include "shell/shell.h"
#include "windows/window.h"

#include <QApplication>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Puts /dev/null in the place of a closed standard stream, so that no descriptor opened later (the
// event loop's, a file read, the display connection) takes its number and gets what is written
// to the stream, or is read as the stream.
tala::shell::ClosedStreams fillClosedStreams()
{
    tala::shell::ClosedStreams closed;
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

// Writes the text to standard output; false, with one line on standard error, when it cannot.
bool printOut(const QString &text, const tala::shell::ClosedStreams &closed)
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
    QApplication::setApplicationName(tala::shell::kApplicationName);
    tala::shell::setUpApplication();
    tala::shell::start();
    const int code = QApplication::exec();
    tala::windows::discardAll();
    return code;
}

} // namespace

int main(int argc, char *argv[])
{
    const tala::shell::ClosedStreams closed = fillClosedStreams();
    // Commands are told apart before any application object exists: the desktop program's
    // QApplication would need a display.
    // A file grown past the size limit (ulimit -f) fails its write with an error the journal
    // reports, rather than ending the program.
    if (argc > 1 && (std::strcmp(argv[1], "score") == 0 || std::strcmp(argv[1], "journal") == 0))
        std::signal(SIGXFSZ, SIG_IGN);
    if (argc > 1 && (std::strcmp(argv[1], "score") == 0 || std::strcmp(argv[1], "journal") == 0)) {
        QString why;
        const tala::shell::JournalFeatures *features = tala::shell::journalFeatures(&why);
        if (!features) {
            std::fprintf(stderr, "tala: %s\n", why.toLocal8Bit().constData());
            return 2;
        }
        return features->runCommand(argc, argv, closed);
    }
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
