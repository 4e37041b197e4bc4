// The module's side of the journal's features, and the commands it runs.
#include "commands/journalcommand.h"
#include "commands/scorecommand.h"
#include "report/acrosspages.h"
#include "report/journalreport.h"
#include "report/reportpage.h"
#include "report/scorepdf.h"
#include "shell/commandline.h"
#include "shell/journalfeatures.h"
#include "shell/journalwindow.h"
#include "shell/savedialog.h"
#include "shell/shell.h"
#include "windows/platform.h"
#include "windows/resultswindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPageSize>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTranslator>

#include <cstdio>
#include <cstring>
#include <memory>

#include <unistd.h>

// The journal's features as the module provides them to the program (shell/journalfeatures.h).

namespace tala::shell {

namespace {

void printResults(ResultsWindow *results)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setDocName(results->printDocumentName());
    QPrintDialog dialog(&printer, results);
    dialog.setWindowTitle(QStringLiteral("Печать"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    const report::ReportSheet sheet = results->reportSheet();
    // Printed to a file: written whole or not at all, and a failure told (core/outputfile.h).
    if (QString why; printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        if (!report::writePdfFile(printer.outputFileName(), printer.docName(), {&sheet}, why))
            (void)results->message(faultSentence(QStringLiteral("Отчёт не записан в %1")
                                                     .arg(QDir::toNativeSeparators(printer.outputFileName())),
                                                 why));
    } else if (!report::printReport(printer, {&sheet}))
        (void)results->message(QStringLiteral("Не удалось напечатать."));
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

// Whether `tala score` is asked for report pages (--pdf FILE or --pdf=FILE).
bool asksForPdf(int argc, char *argv[])
{
    for (int i = 2; i < argc; ++i)
        if (std::strcmp(argv[i], "--pdf") == 0 || std::strncmp(argv[i], "--pdf=", 6) == 0)
            return true;
    return false;
}

// The program's messages (core/message.h) in the user's language (LANGUAGE, LC_ALL, LC_MESSAGES,
// LANG), for the application there is: the commands' one, or the desktop program's as the module
// is loaded, so that a journal fault in a message box reads as the box does. Once per application.
void installMessageTranslation()
{
    static QPointer<QTranslator> own; // gone with the application it was made for
    if (own)
        return;
    own = new QTranslator(QCoreApplication::instance());
    if (own->load(QLocale(), kApplicationName, QStringLiteral("_"), QStringLiteral(":/i18n")))
        QCoreApplication::installTranslator(own);
}

// `tala score …` and `tala journal …`: a Qt Core application, so that no platform plugin is
// loaded and no display is needed. Report pages (`tala score --pdf`) need Qt Gui: then a
// QGuiApplication on the offscreen platform, which needs no display either.
int runCommand(int argc, char *argv[], const ClosedStreams &closed,
               int (*command)(const QStringList &, tala::batch::Console &), bool pdf = false)
{
    std::unique_ptr<QCoreApplication> app;
    // Without a session (cron, ssh) there is no runtime folder, which the toolkit looks into as it
    // picks its platform and warns of: the command gets one of its own, its user's only, gone
    // when it ends.
    std::unique_ptr<QTemporaryDir> runtime;
    if (pdf && qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        runtime = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tala-runtime-XXXXXX"));
        if (runtime->isValid())
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime->path()));
    }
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
    // The toolkit's messages (the option parser's) in the user's language too: for the commands
    // alone, since the windows' texts are fixed.
    installMessageTranslation();
    QTranslator toolkit;
    if (toolkit.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&toolkit);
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
    if (pdf) {
        console.openPdf = tala::report::openScorePdf;
        console.writeAcrossPdf = tala::report::writeAcrossPdf;
    }
    return command(QCoreApplication::arguments().mid(2), console);
}

// `tala journal report …`, with the arguments after "report".
int reportCommand(const QStringList &arguments, tala::batch::Console &console)
{
    return tala::report::journalReportCommand(arguments.mid(1), console);
}

// Everything after the program's name: `score …` or `journal …`.
int runCommandLine(int argc, char *argv[], const ClosedStreams &closed)
{
    // `tala journal report` draws report pages: Qt Gui, offscreen.
    if (std::strcmp(argv[1], "score") == 0)
        return runCommand(argc, argv, closed, batch::scoreCommand, asksForPdf(argc, argv));
    if (argc > 2 && std::strcmp(argv[2], "report") == 0)
        return runCommand(argc, argv, closed, reportCommand, true);
    // A comparison's or a summary's --pdf draws its pages the same way.
    const bool across =
        argc > 2 && (std::strcmp(argv[2], "compare") == 0 || std::strcmp(argv[2], "summary") == 0);
    return runCommand(argc, argv, closed, journal::journalCommand, across && asksForPdf(argc, argv));
}

const struct Provide {
    Provide()
    {
        JournalFeatures features;
        // At the first use too, for a program that has the module linked in from the start.
        features.requestSave = [](ResultsWindow *results, const Method &method) {
            installMessageTranslation();
            requestSave(results, method);
        };
        features.printResults = printResults;
        features.showJournal = [] {
            installMessageTranslation();
            showJournal();
        };
        features.runCommand = runCommandLine;
        provideJournalFeatures(features);
        // Loaded by the desktop program, whose application exists by now; the commands make
        // theirs later and install the translation themselves (runCommand).
        if (QCoreApplication::instance())
            installMessageTranslation();
    }
} provide;

} // namespace

} // namespace tala::shell
