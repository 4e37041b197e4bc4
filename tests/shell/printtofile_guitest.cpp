// "Печать…" of a results window, and the journal window's printing, to a PDF file chosen in the
// print dialog as the operator does: a file that cannot be written whole is told, and none is
// left that looks whole.
#include "support/fakeplatform.h"
#include "support/guifixture.h"

#include "journal/journal.h"
#include "journal/sheettext.h"
#include "report/reportfixture.h"
#include "shell/journalwindow.h"

#include "windows/entrywindow.h"
#include "windows/resultswindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

using namespace guitest;

namespace {

// Answers the print dialog once it is open: printing to the PDF file `path`.
void printToFileWhenAsked(const QString &path, bool &answered)
{
    // The dialog keeps the caller inside its own event loop until it closes, so the answer is
    // queued before the button or key that opens it. The variable behind answered is held by
    // reference and must outlive the dialog.
    QTimer::singleShot(50, [path, &answered] {
        // With no modal widget, or with another kind of one, the cast gives null and the wait
        // starts again for another 50 ms.
        auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            printToFileWhenAsked(path, answered);
            return;
        }
        auto *printers = dialog->findChild<QComboBox *>(QStringLiteral("printers"));
        auto *file = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
        if (printers && file) {
            // The entry is chosen before the path is written, so whatever the change of entry does
            // to the file field, the path is what stands there at accept().
            printers->setCurrentIndex(printers->count() - 1); // the file entry closes the list
            file->setText(path);
            answered = true;
        }
        // Accepted even when the fields were not found: the event loop ends and the test fails on
        // answered instead of hanging.
        dialog->accept();
    });
}

} // namespace

class PrintToFileTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpProgram(); }
    void cleanup()
    {
        // Windows go before the reset, so a message raised while they close does not count in the
        // next test.
        discardAllWindows();
        m_fake.reset();
    }
    void failureTold_data();
    void failureTold();
    void journalWindowTellsTheFailure();

private:
    FakePlatform m_fake;
};

void PrintToFileTest::failureTold_data()
{
    // True prints onto a device node that takes no data, false onto an ordinary file cut off by a
    // process limit.
    QTest::addColumn<bool>("device");
    QTest::newRow("full device") << true;
    QTest::newRow("size limit") << false;
}

void PrintToFileTest::failureTold()
{
    QFETCH(bool, device);
    QTemporaryDir dir;
    const QString path = dir.filePath(device ? QStringLiteral("full") : QStringLiteral("report.pdf"));
    // Character device 1:7 is Linux's /dev/full: it opens for writing and then fails with "no
    // space left". The size limit row stops at the first operand and makes no node.
    if (device && ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0600, makedev(1, 7)) != 0)
        QSKIP("making a device node needs root (CAP_MKNOD); the tests run as root in CI");
    const MethodFacts &m = allMethods().front();
    startProgram();
    tala::EntryWindow *entry = openMethod(m.name(), str(m.window));
    QVERIFY(entry);
    for (int i = 0; i < m.items; ++i)
        QVERIFY(typeText(str(m.answer)));
    entry->resultPressed();
    auto *results = tala::windows::find<tala::ResultsWindow>(str(m.results));
    QVERIFY(results && activate(results));
    bool answered = false;
    printToFileWhenAsked(path, answered);
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process; ignored, it
    // leaves the write to fail with an error the program can report.
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit old;
    ::getrlimit(RLIMIT_FSIZE, &old);
    // Only the soft limit is lowered, here to 4000 bytes, because a process may raise that one
    // again without privilege. It is put back right after the click, before any check that could
    // return early.
    struct rlimit limit = old;
    if (!device)
        limit.rlim_cur = 4000;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    results->findChild<QPushButton *>(QStringLiteral("PrintButton"))->click();
    ::setrlimit(RLIMIT_FSIZE, &old);
    QVERIFY(answered);
    QCOMPARE(m_fake.messages.size(), 1);
    // The reason after the colon differs between the two rows, so the comparison stops before it.
    QVERIFY2(m_fake.messages.front().startsWith(QStringLiteral("Отчёт не записан в %1: ").arg(path)),
             qPrintable(m_fake.messages.front()));
    // The node itself is the 1: QDir::System lists it, and it must survive the failed print. In
    // the other row 0 means that the cut report.pdf is gone, and Hidden would show a leftover dot
    // file too.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), device ? 1 : 0);
}

// The journal window's report printed to a file on a full device: a message, not "Отчёт готов".
void PrintToFileTest::journalWindowTellsTheFailure()
{
    QTemporaryDir dir;
    const QString full = dir.filePath(QStringLiteral("full"));
    if (::mknod(QFile::encodeName(full).constData(), S_IFCHR | 0600, makedev(1, 7)) != 0)
        QSKIP("making a device node needs root (CAP_MKNOD); the tests run as root in CI");
    const QString path = dir.filePath(QStringLiteral("journal.sqlite"));
    qputenv("TALA_DATABASE", QFile::encodeName(path));
    tala::journal::Location location;
    QVERIFY(tala::journal::parseLocation(path, location).isEmpty());
    QString error;
    {
        // The inner block closes this handle before the window opens the same journal.
        auto j = tala::journal::Journal::open(location, tala::journal::Journal::Open::CreateIfMissing, error);
        QVERIFY2(j, qPrintable(error));
        const tala::Method &m = tala::methods().front();
        const tala::AnswerSheet answers = reporttest::randomSheet(tala::entryDeclaration(m), 1);
        tala::journal::Sheet sheet =
            tala::journal::makeSheet(m, answers, m.score(answers, QLatin1Char(',')), QLatin1Char(','));
        sheet.code = QStringLiteral("P-1");
        // A sheet gets a rating only where the method's declaration has a rating switch; the first
        // of its cycle will do.
        if (const auto &rating = tala::entryDeclaration(m).ratingSwitch)
            sheet.rating = rating->cycle.front();
        QVERIFY2(j->save(sheet), qPrintable(j->error()));
    }
    tala::shell::JournalWindow *window = tala::shell::showJournal();
    QVERIFY(activate(window));
    QTRY_COMPARE(window->model()->rowCount(), 1);
    bool answered = false;
    printToFileWhenAsked(full, answered);
    // The key click returns once the dialog is answered and the print has ended, so the checks
    // below need no wait.
    QTest::keyClick(window, Qt::Key_P, Qt::ControlModifier);
    QVERIFY(answered);
    QCOMPARE(m_fake.messages.size(), 1);
    QVERIFY2(m_fake.messages.front().startsWith(QStringLiteral("Отчёт не записан в %1: ").arg(full)),
             qPrintable(m_fake.messages.front()));
    QVERIFY(!window->findChild<QLabel *>(QStringLiteral("Status"))
                 ->text()
                 .startsWith(QStringLiteral("Отчёт готов")));
    // Deleted while dir, whose destructor removes the journal's folder, still exists.
    delete window;
}

QTEST_MAIN(PrintToFileTest)
#include "printtofile_guitest.moc"
