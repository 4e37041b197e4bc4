// The journal window's report of the records selected by keyboard: one PDF file through the file
// dialog, a page per record in the table's order, each page giving back its code and values; and
// a record opened from the journal showing its profile.
#include "pdftext.h"
#include "reportfixture.h"

#include "core/resultstext.h"
#include "journal/journal.h"
#include "journal/sheettext.h"
#include "shell/journalwindow.h"
#include "support/guifixture.h"
#include "windows/profilewindow.h"
#include "windows/resultswindow.h"

#include <QFileDialog>
#include <QItemSelectionModel>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>

using namespace guitest;
using namespace tala;

namespace {

// The records saved, oldest first: a method each, so that a page shows whose it is.
const char *const kCodes[] = {"SEL-1", "SEL-2", "SEL-3", "SEL-4"};
// Paired with kCodes by index, so both arrays need the same length: SEL-2 is the "leary" record.
// No method comes twice, which lets the audit check count one export line per selected record.
const char *const kMethods[] = {"lsi", "leary", "mlv", "thomas"};

// Searches methods() by latinName and returns a reference to the entry itself. An unknown name
// ends the run through qFatal, so callers have no null case and nothing is returned after it.
const Method &method(const QString &latin)
{
    for (const Method &m : methods())
        if (m.latinName == latin)
            return m;
    qFatal("no method %s", qPrintable(latin));
}

} // namespace

// Each data row starts from a new journal of four records made by init(), which also notes in
// m_copies what each page must say. The tests then drive the real window by key presses, with
// messages caught by m_fake, and compare the PDF and the audit with those notes.
class JournalSelectionTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void selectionIsOneReport_data();
    void selectionIsOneReport();
    void recordGoneWhileAskedWritesNothing();
    void openedRecordShowsItsProfile();

private:
    shell::JournalWindow *openJournal();
    // Answers the file dialog the report opens with the file, once it is open, after `meanwhile`.
    void answerFileDialog(const QString &path, std::function<void()> meanwhile = {});
    // A second handle on the journal the window is showing, to read or change it as another
    // program would.
    std::unique_ptr<journal::Journal> openOwnJournal();

    QTemporaryDir m_dir;
    // Handed to setPlatform() by address, so it has to live as long as the tests run.
    FakePlatform m_fake;
    // What each record's page is to say: its code and its values as the results copy gives them.
    std::map<QString, QString> m_copies;
};

void JournalSelectionTest::initTestCase()
{
    // The journal window keeps its size in the settings: this run's own.
    QVERIFY(m_dir.isValid());
    qputenv("HOME", m_dir.filePath(QStringLiteral("home")).toUtf8());
    QStandardPaths::setTestModeEnabled(true);
    setPlatform(&m_fake);
}

// Runs before each data row, not only before each test function, so exports audited in one row are
// not counted in the next.
void JournalSelectionTest::init()
{
    // Static so that the number goes on rising from call to call: journal1.sqlite, journal2.sqlite
    // and so on in the one directory.
    static int n = 0;
    const QString path = m_dir.filePath(QStringLiteral("journal%1.sqlite").arg(++n));
    // Set before any window opens; openOwnJournal() reads the same variable to reach the same
    // file.
    qputenv("TALA_DATABASE", path.toUtf8());
    journal::Location location;
    QVERIFY(journal::parseLocation(path, location).isEmpty());
    QString error;
    auto j = journal::Journal::open(location, journal::Journal::Open::CreateIfMissing, error);
    QVERIFY2(j, qPrintable(error));
    m_copies.clear();
    for (size_t k = 0; k < std::size(kCodes); ++k) {
        const Method &m = method(QString::fromLatin1(kMethods[k]));
        const AnswerSheet answers = reporttest::randomSheet(entryDeclaration(m), quint32(k + 1));
        const LabelTexts values = m.score(answers, QLatin1Char(','));
        // The separator has to be the one the values were scored with, since they are passed on as
        // text.
        journal::Sheet sheet = journal::makeSheet(m, answers, values, QLatin1Char(','));
        sheet.code = QString::fromLatin1(kCodes[k]);
        // Dates run from 1 to 4 November in the order of saving, so SEL-4 is newest both by date
        // and by insertion.
        sheet.testedOn = QDate(2026, 11, int(k) + 1);
        // Only a method that declares a rating switch gets a rating, the first of its cycle; for
        // the others the field keeps its default.
        if (const auto &rating = entryDeclaration(m).ratingSwitch)
            sheet.rating = rating->cycle.front();
        QVERIFY2(j->save(sheet), qPrintable(j->error()));
        QHash<QString, QString> byLabel;
        for (const LabelText &v : values)
            byLabel.insert(v.label, v.text);
        // Built from the values in memory rather than read back from the journal, so a value lost
        // or altered in storage shows up as a line missing from the page. A label without a value
        // gives an empty string.
        m_copies[sheet.code] = resultsText(
            resultsDeclaration(m), [&byLabel](const QString &label) { return byLabel.value(label); },
            sheet.rating);
    }
    m_fake.reset();
}

void JournalSelectionTest::cleanup()
{
    // topLevelWidgets() returns a list of its own, so deleting windows does not disturb the
    // iteration over it.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<shell::JournalWindow *>(w))
            delete w;
    discardAllWindows();
}

shell::JournalWindow *JournalSelectionTest::openJournal()
{
    shell::JournalWindow *window = shell::showJournal();
    // Null when the window cannot be activated or does not list all four records; callers must
    // check before using it.
    if (!activate(window) || window->model()->rowCount() != int(std::size(kCodes)))
        return nullptr;
    return window;
}

// Opens with Existing, so a wrong path yields null instead of a new empty journal.
std::unique_ptr<journal::Journal> JournalSelectionTest::openOwnJournal()
{
    journal::Location location;
    if (!journal::parseLocation(qEnvironmentVariable("TALA_DATABASE"), location).isEmpty())
        return nullptr;
    QString error;
    return journal::Journal::open(location, journal::Journal::Open::Existing, error);
}

// Call this before the key press that opens the dialog: the press returns only after the dialog is
// closed, so the answer must already be queued. Path and callback are captured by value because
// this function has returned by the time the timer fires.
void JournalSelectionTest::answerFileDialog(const QString &path, std::function<void()> meanwhile)
{
    QTimer::singleShot(0, [path, meanwhile] {
        if (meanwhile)
            meanwhile();
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            // Leaves only the lambda; the test function itself carries on to its own checks.
            QFAIL("no file dialog");
            return;
        }
        dialog->selectFile(path);
        // Invoked by name because accept() is protected in QFileDialog.
        QMetaObject::invokeMethod(dialog, "accept");
    });
}

void JournalSelectionTest::selectionIsOneReport_data()
{
    QTest::addColumn<QList<QKeyCombination>>("keys");
    QTest::addColumn<QStringList>("codes"); // the pages, first to last
    QTest::addColumn<bool>("fromFilter");   // the report asked for from the code filter

    // The table lists the newest first: SEL-4 on the first row.
    using K = QKeyCombination;
    const Qt::Key down = Qt::Key_Down;
    // clang-format off
    QTest::newRow("the current record alone") << QList<K>{} << QStringList{QStringLiteral("SEL-4")} << false;
    // From row 0 two presses extend the selection to rows 0 to 2, that is SEL-4, SEL-3 and SEL-2.
    QTest::newRow("shift and the arrows") << QList<K>{K(Qt::ShiftModifier, down), K(Qt::ShiftModifier, down)}
                                          << QStringList{QStringLiteral("SEL-4"), QStringLiteral("SEL-3"), QStringLiteral("SEL-2")} << false;
    // Ctrl with an arrow moves the current row without selecting it, and Ctrl+Space toggles it.
    // Rows 2 and 3 join row 0 while row 1, SEL-3, is passed over.
    QTest::newRow("ctrl, the arrows and space, apart")
        << QList<K>{K(Qt::ControlModifier, down), K(Qt::ControlModifier, down), K(Qt::ControlModifier, Qt::Key_Space),
                    K(Qt::ControlModifier, down), K(Qt::ControlModifier, Qt::Key_Space)}
        << QStringList{QStringLiteral("SEL-4"), QStringLiteral("SEL-2"), QStringLiteral("SEL-1")} << false;
    // Row 1 is selected and then toggled off while still current, so the report must follow the
    // selection and not the current row.
    QTest::newRow("a record unselected again")
        << QList<K>{K(Qt::ShiftModifier, down), K(Qt::ControlModifier, Qt::Key_Space)}
        << QStringList{QStringLiteral("SEL-4")} << false;
    QTest::newRow("asked from the code filter")
        << QList<K>{K(Qt::ShiftModifier, down)}
        << QStringList{QStringLiteral("SEL-4"), QStringLiteral("SEL-3")} << true;
    // clang-format on
}

void JournalSelectionTest::selectionIsOneReport()
{
    QFETCH(QList<QKeyCombination>, keys);
    QFETCH(QStringList, codes);
    QFETCH(bool, fromFilter);
    shell::JournalWindow *window = openJournal();
    QVERIFY(window);
    QVERIFY(focusOn(window->table()));
    for (const QKeyCombination &k : keys)
        QTest::keyClick(window->table(), k.key(), k.keyboardModifiers());

    // A new file name for each row, so a PDF left by an earlier one cannot satisfy the existence
    // check.
    static int n = 0;
    const QString path = m_dir.filePath(QStringLiteral("report%1.pdf").arg(++n));
    answerFileDialog(path);
    // The window's shortcut, whichever control has the focus (on X11 the code filter takes Ctrl+E).
    if (fromFilter)
        QVERIFY(focusOn(window->findChild<QLineEdit *>(QStringLiteral("CodeFilter"))));
    QTest::keyClick(focused(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY2(m_fake.messages.isEmpty(), qPrintable(m_fake.messages.join(u'\n')));
    QVERIFY(QFileInfo::exists(path));

    QString error;
    const QString info = reporttest::popplerOutput(QStringLiteral("pdfinfo"), {path}, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // The newline closes the number: without it, 3 expected pages would also match 30.
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(codes.size()))),
             qPrintable(info));
    for (int page = 1; page <= codes.size(); ++page) {
        const QStringList lines = reporttest::pdfLines(path, page, page, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QString &code = codes[page - 1];
        QVERIFY2(lines.join(u'\n').contains(code), qPrintable(code + u'\n' + lines.join(u'\n')));
        // No other selected code may appear, which catches two records sharing a page. No code is
        // part of another, so a plain substring search is enough.
        for (const QString &other : codes)
            if (other != code)
                QVERIFY2(!lines.join(u'\n').contains(other), qPrintable(other));
        const QString missing = reporttest::missingLine(m_copies.at(code), lines);
        QVERIFY2(missing.isEmpty(), qPrintable(code + QStringLiteral(": ") + missing));
    }
    // The export is in the audit trail, a line per method.
    auto j = openOwnJournal();
    QVERIFY(j);
    const auto audit = j->audit();
    QVERIFY2(audit, qPrintable(j->error()));
    int exports = 0;
    for (const journal::AuditEntry &a : *audit)
        exports += a.what == QLatin1String("export");
    // Holds because the selected records all have different methods; two of one method would share
    // a line.
    QCOMPARE(exports, codes.size());
}

// A record of the selection deleted by another program while the file dialog is open: no file,
// and the operator told which record.
void JournalSelectionTest::recordGoneWhileAskedWritesNothing()
{
    shell::JournalWindow *window = openJournal();
    QVERIFY(window);
    QVERIFY(focusOn(window->table()));
    QTest::keyClick(window->table(), Qt::Key_Down, Qt::ShiftModifier);
    // Row 1 is SEL-3, the second of the two selected. Its id is copied now, before the record is
    // deleted.
    const qint64 second = window->model()->record(1)->id;
    const QString path = m_dir.filePath(QStringLiteral("gone.pdf"));
    bool removed = false;
    // Capturing locals by reference works here because the callback runs inside the key press
    // below. The journal handle closes when the callback ends, before the dialog is accepted.
    answerFileDialog(path, [&] {
        auto j = openOwnJournal();
        removed = j && j->remove(second);
    });
    QTest::keyClick(window->table(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    // Shows that the deletion really took place; otherwise the checks below would be about an
    // ordinary export.
    QVERIFY(removed);
    QVERIFY(!QFileInfo::exists(path));
    QCOMPARE(m_fake.messages.size(), 1);
    QVERIFY2(m_fake.messages.front().contains(QString::number(second)), qPrintable(m_fake.messages.front()));
}

void JournalSelectionTest::openedRecordShowsItsProfile()
{
    startProgram();
    shell::JournalWindow *window = openJournal();
    QVERIFY(window);
    QVERIFY(focusOn(window->table()));
    // SEL-2, Leary's record, on the third row.
    QTest::keyClick(window->table(), Qt::Key_Down);
    QTest::keyClick(window->table(), Qt::Key_Down);
    QTest::keyClick(window->table(), Qt::Key_Return);
    const Method &leary = method(QStringLiteral("leary"));
    auto *results = windows::find<ResultsWindow>(leary.resultsWindowName());
    QVERIFY(results && results->isVisible());
    QVERIFY(activate(results));
    // The profile is opened from the results window and looked up as its child, so a profile
    // belonging to another window would not be found.
    QTest::keyClick(results, Qt::Key_G, Qt::ControlModifier);
    auto *profile = results->findChild<ProfileWindow *>();
    QVERIFY(profile && profile->isVisible());
    QVERIFY2(profile->windowTitle().startsWith(QStringLiteral("Профиль ") + leary.menuEntry),
             qPrintable(profile->windowTitle()));
}

// Unlike the guiless main, this one creates a QApplication, which widgets need.
QTEST_MAIN(JournalSelectionTest)
#include "journalselection_guitest.moc"
