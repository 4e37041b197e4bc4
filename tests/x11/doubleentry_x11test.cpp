// Double entry with real input under a window manager, for every method: a sheet typed and saved
// through "Сохранить в журнал", typed again from the journal window's "Проверить вводом" with a
// mistake, the difference settled in "Расхождения" from the keyboard, the record verified and its
// results shown. And the time a second entry of LSI takes against the first, through the same keys.
#include "x11/desktop.h"

#include "journal/journal.h"
#include "journal/sheettext.h"
#include "shell/journalwindow.h"
#include "shell/savedialog.h"
#include "shell/secondentry.h"
#include "windows/answerbox.h"
#include "windows/resultswindow.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>

using desktop::Server;
namespace windows = tala::windows;
namespace journal = tala::journal;

class DoubleEntryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QStandardPaths::setTestModeEnabled(true);
        desktop::setUpTestCase(m_server, true);
    }
    void init()
    {
        static int n = 0;
        qputenv("TALA_DATABASE", m_dir.filePath(QStringLiteral("journal%1.sqlite").arg(++n)).toUtf8());
        desktop::startCase(m_server, m_platform);
    }
    void cleanup()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("Journal"))
                delete w;
        desktop::endProgram();
    }

    void mistakeSettledFromTheKeyboard_data();
    void mistakeSettledFromTheKeyboard();
    void secondEntryTakesTheFirstEntrysTime();

private:
    // The sheet typed with real keys into the method's entry window, "Результат" pressed by Enter;
    // how long the typing took, from the first key to the focus on "Результат" (and in
    // m_resultMs, how long "Результат" took).
    qint64 typeSheet(tala::EntryWindow *entry, const QString &keys);
    // The first entry: typed, scored, saved under a code by the keyboard, its windows closed.
    qint64 saveFirstEntry(const tala::Method &m, qint64 *typingMs = nullptr);
    // "Проверить вводом" clicked for the journal's one record; the entry window, active.
    tala::EntryWindow *checkByEntry(const tala::Method &m);

    desktop::Platform m_platform;
    Server m_server;
    QTemporaryDir m_dir;
    qint64 m_resultMs = -1; // from Enter on "Результат" to the next window active
};

qint64 DoubleEntryTest::typeSheet(tala::EntryWindow *entry, const QString &keys)
{
    if (!QTest::qWaitFor([&] { return QApplication::focusWidget() == entry->firstBox(); }, desktop::kWaitMs))
        return -1;
    QElapsedTimer t;
    t.start();
    if (!desktop::typeText(keys)
        || !QTest::qWaitFor([&] { return QApplication::focusWidget() == entry->resultButton(); },
                            desktop::kWaitMs))
        return -1;
    const qint64 ms = t.elapsed();
    t.restart();
    if (!desktop::pressKeys({QStringLiteral("Return")}))
        return -1;
    // Until another window (the results, or the list of differences) has the keyboard.
    m_resultMs =
        QTest::qWaitFor([&] { return QApplication::activeWindow() && QApplication::activeWindow() != entry; },
                        desktop::kWaitMs)
        ? t.elapsed()
        : -1;
    return ms;
}

qint64 DoubleEntryTest::saveFirstEntry(const tala::Method &m, qint64 *typingMs)
{
    tala::EntryWindow *entry = desktop::openMethod(m_server, m);
    if (!entry)
        return 0;
    const qint64 ms = typeSheet(entry, desktop::answerRun(entry->decl()).keys);
    if (typingMs)
        *typingMs = ms;
    tala::ResultsWindow *results = nullptr;
    if (ms < 0
        || !QTest::qWaitFor(
            [&] {
        results = windows::find<tala::ResultsWindow>(m.resultsWindowName());
        return results && desktop::isActiveOnDesktop(m_server, results);
            },
            desktop::kWaitMs))
        return 0;
    if (!desktop::pressKeys({QStringLiteral("ctrl+s")})
        || !QTest::qWaitFor([&] { return results->findChild<tala::shell::SaveDialog *>(); }, desktop::kWaitMs)
        || !QTest::qWaitFor(
            [&] {
        return QApplication::focusWidget() == results->findChild<tala::shell::SaveDialog *>()->codeEdit();
            },
            desktop::kWaitMs)
        || !desktop::typeText(QStringLiteral("X-1")) || !desktop::pressKeys({QStringLiteral("Return")})
        || !QTest::qWaitFor([&] { return !results->findChild<tala::shell::SaveDialog *>(); },
                            desktop::kWaitMs))
        return 0;
    if (!desktop::pressKeys({QStringLiteral("Return")}) // "OK!"
        || !QTest::qWaitFor([&] { return !windows::isLoaded(m.resultsWindowName()); }, desktop::kWaitMs))
        return 0;
    windows::unload(m.entryWindowName());
    journal::Location location;
    QString error;
    journal::chosenLocation(QString(), location);
    auto j = journal::Journal::open(location, journal::Journal::Open::Existing, error);
    const auto list = j ? j->list({}) : std::nullopt;
    return list && list->size() == 1 ? list->front().id : 0;
}

tala::EntryWindow *DoubleEntryTest::checkByEntry(const tala::Method &m)
{
    tala::shell::JournalWindow *w = tala::shell::showJournal();
    if (!QTest::qWaitFor([&] { return desktop::isActiveOnDesktop(m_server, w); }, desktop::kWaitMs))
        return nullptr;
    if (!desktop::click(w->findChild<QPushButton *>(QStringLiteral("CheckByEntryButton"))))
        return nullptr;
    tala::EntryWindow *entry = nullptr;
    const bool active = QTest::qWaitFor(
        [&] {
        entry = windows::find<tala::EntryWindow>(m.entryWindowName());
        return entry && desktop::isActiveOnDesktop(m_server, entry);
        },
        desktop::kWaitMs);
    return active ? entry : nullptr;
}

void DoubleEntryTest::mistakeSettledFromTheKeyboard_data()
{
    QTest::addColumn<QString>("method");
    for (const tala::Method &m : tala::methods())
        QTest::newRow(m.menuEntry.toUtf8().constData()) << m.menuEntry;
}

void DoubleEntryTest::mistakeSettledFromTheKeyboard()
{
    QFETCH(QString, method);
    const tala::Method &m = *tala::methodByMenuEntry(method);
    const tala::EntryWindowDecl &decl = tala::entryDeclaration(m);
    const qint64 id = saveFirstEntry(m);
    QVERIFY2(id, qPrintable(m_platform.messages.join(QLatin1Char('\n'))));
    tala::EntryWindow *entry = checkByEntry(m);
    QVERIFY2(entry, qPrintable(m_platform.messages.join(QLatin1Char('\n'))));
    QVERIFY(entry->windowTitle().contains(QStringLiteral("второй ввод записи %1").arg(id)));

    // The same run of answers, the third item typed otherwise.
    const desktop::AnswerRun run = desktop::answerRun(decl);
    const int perItem = decl.keys.typing == tala::Typing::Tile ? 2 : 1;
    QString keys = run.keys;
    const QString wrong = decl.keys.typing == tala::Typing::Tile
        ? (keys.mid(2 * perItem, 2) == QLatin1String("12") ? QStringLiteral("21") : QStringLiteral("12"))
        : QString(
            decl.keys.accepted.at((decl.keys.accepted.indexOf(keys.at(2)) + 1) % decl.keys.accepted.size()));
    keys.replace(2 * perItem, perItem, wrong);
    QVERIFY(typeSheet(entry, keys) >= 0);

    tala::shell::DifferencesDialog *dialog = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((dialog = entry->findChild<tala::shell::DifferencesDialog *>())
                                 && desktop::isActiveOnDesktop(m_server, dialog),
                             desktop::kWaitMs);
    QVERIFY(entry->box(decl.entryOrder[2])->isDiffering());
    QLineEdit *paper = dialog->paperField(tala::boxName(decl.entryOrder[2]));
    QVERIFY(paper);
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), static_cast<QWidget *>(paper), desktop::kWaitMs);
    QVERIFY(desktop::typeText(run.boxTexts.at(2)));
    QVERIFY(desktop::pressKeys({QStringLiteral("Return")}));
    QTRY_VERIFY_WITH_TIMEOUT(windows::isLoaded(m.resultsWindowName()), desktop::kWaitMs);
    QVERIFY2(m_platform.messages.isEmpty(), qPrintable(m_platform.messages.join(QLatin1Char('\n'))));

    journal::Location location;
    QString error;
    journal::chosenLocation(QString(), location);
    auto j = journal::Journal::open(location, journal::Journal::Open::Existing, error);
    QVERIFY(j);
    const journal::Record r = *j->record(id);
    QVERIFY(r.verified);
    const tala::AnswerSheet settled = *journal::answersFromText(decl, r.entries.front().answers);
    QCOMPARE(settled.text(decl.entryOrder[2]), run.boxTexts.at(2));
    QVERIFY(r.entries.at(1).answers != r.entries.front().answers);
}

// A second entry of LSI through the same keys as the first, nothing added beyond "Результат":
// both typed through the X server, timed from the first key to the focus on "Результат".
void DoubleEntryTest::secondEntryTakesTheFirstEntrysTime()
{
    const tala::Method &lsi = *tala::methodByLatinName(QStringLiteral("lsi"));
    qint64 first = -1;
    const qint64 id = saveFirstEntry(lsi, &first);
    QVERIFY(id);
    const qint64 firstResult = m_resultMs;
    tala::EntryWindow *entry = checkByEntry(lsi);
    QVERIFY(entry);
    const qint64 second = typeSheet(entry, desktop::answerRun(entry->decl()).keys);
    QVERIFY(second >= 0);
    QTRY_VERIFY_WITH_TIMEOUT(windows::isLoaded(lsi.resultsWindowName()), desktop::kWaitMs);
    QVERIFY(m_platform.messages.isEmpty());
    qInfo("LSI, %d answers typed through the X server: first entry %lld ms, second entry %lld ms; "
          "\"Результат\" to its window %lld ms, and %lld ms",
          int(entry->decl().entryOrder.size()), first, second, firstResult, m_resultMs);
}

QTEST_MAIN(DoubleEntryTest)
#include "doubleentry_x11test.moc"
