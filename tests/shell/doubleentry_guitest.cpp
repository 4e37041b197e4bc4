// "Проверить вводом" in the journal window, for every method: the record's sheet typed again in
// its entry window; agreeing entries verify the record and show the results, differing ones are
// marked apart from the failed-check mark, listed, settled against the paper, and the record
// corrected, scored again and verified.

#include "journal/journal.h"
#include "journal/sheettext.h"
#include "shell/journalwindow.h"
#include "shell/secondentry.h"
#include "support/guifixture.h"
#include "windows/answerbox.h"
#include "windows/resultswindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace guitest;
using tala::EntryWindow;
using tala::ResultsWindow;
namespace journal = tala::journal;
namespace windows = tala::windows;

namespace {

// Keys that answer an item otherwise than `answer` does: another accepted character, or another tile.
QString otherAnswer(const MethodFacts &m)
{
    const tala::EntryWindowDecl &decl = tala::entryDeclaration(*tala::methodByMenuEntry(m.name()));
    if (decl.keys.typing == tala::Typing::Tile)
        return QStringLiteral("12");
    const QString &accepted = decl.keys.accepted;
    return QString(accepted.at((accepted.indexOf(str(m.answer)) + 1) % accepted.size()));
}

} // namespace

class DoubleEntryGuiTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void agreeingEntryVerifies_data() { everyMethod(); }
    void agreeingEntryVerifies();
    void differenceSettledAgainstThePaper_data() { everyMethod(); }
    void differenceSettledAgainstThePaper();
    void otherOperatorsRequired();
    void closedSecondEntryHandsBackToTheJournal();

private:
    void everyMethod();
    std::unique_ptr<journal::Journal> openJournal();
    // A sheet of the method with every item answered as `answer` types it, saved by `by`.
    qint64 saveTyped(const MethodFacts &m, const journal::Actor &by = journal::currentActor());
    // The journal window, the record current, "Проверить вводом" pressed from the keyboard.
    EntryWindow *checkByEntry(const MethodFacts &m, qint64 record);
    // Every item typed with `answer`, the k-th with `other` instead, and "Результат".
    void typeSheet(const MethodFacts &m, int k = -1, const QString &other = {});

    QTemporaryDir m_dir;
    QString m_path;
    FakePlatform m_fake;
};

void DoubleEntryGuiTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    // The settings the test changes are its own.
    qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")).toUtf8());
    setUpProgram();
}

void DoubleEntryGuiTest::init()
{
    static int n = 0;
    m_path = m_dir.filePath(QStringLiteral("journal%1.sqlite").arg(++n));
    qputenv("TALA_DATABASE", m_path.toUtf8());
    m_fake.reset();
}

void DoubleEntryGuiTest::cleanup()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("Journal"))
            delete w;
    discardAllWindows();
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("tala"),
                       QStringLiteral("tala"));
    settings.remove(QStringLiteral("journal/otherOperators"));
}

void DoubleEntryGuiTest::everyMethod()
{
    QTest::addColumn<int>("method");
    for (size_t i = 0; i < allMethods().size(); ++i)
        QTest::newRow(allMethods()[i].menuEntry) << int(i);
}

std::unique_ptr<journal::Journal> DoubleEntryGuiTest::openJournal()
{
    journal::Location location;
    QString error;
    journal::parseLocation(m_path, location);
    return journal::Journal::open(location, journal::Journal::Open::CreateIfMissing, error);
}

qint64 DoubleEntryGuiTest::saveTyped(const MethodFacts &m, const journal::Actor &by)
{
    const tala::Method &method = *tala::methodByMenuEntry(m.name());
    const tala::EntryWindowDecl &e = tala::entryDeclaration(method);
    std::map<int, std::vector<QString>> grids;
    for (const tala::GridDecl &g : e.grids)
        grids[g.number].assign(g.boxes.size(), QString());
    for (const tala::BoxRef &b : e.entryOrder)
        grids[b.grid][size_t(b.index)] = str(m.answered);
    for (const tala::BoxRef &b : e.spareBoxes)
        grids[b.grid][size_t(b.index)] = e.spareText;
    std::map<QString, QString> fields;
    if (e.minutesBox)
        fields[e.minutesBox->name] = e.minutesBox->initialText;
    const tala::AnswerSheet answers(std::move(grids), std::move(fields));
    journal::Sheet s =
        journal::makeSheet(method, answers, method.score(answers, QLatin1Char(',')), QLatin1Char(','));
    if (e.ratingSwitch)
        s.rating = e.ratingSwitch->cycle.front();
    s.code = QStringLiteral("DE-1");
    journal::Location location;
    QString error;
    journal::parseLocation(m_path, location);
    auto j = journal::Journal::open(location, journal::Journal::Open::CreateIfMissing, error, by);
    return j ? j->save(s).value_or(0) : 0;
}

EntryWindow *DoubleEntryGuiTest::checkByEntry(const MethodFacts &m, qint64 record)
{
    if (!windows::isLoaded(tala::shell::kMenu))
        startProgram();
    tala::shell::JournalWindow *w = tala::shell::showJournal();
    w->refresh();
    if (!activate(w) || w->model()->rowCount() != 1 || w->model()->record(0)->id != record)
        return nullptr;
    auto *check = w->findChild<QPushButton *>(QStringLiteral("CheckByEntryButton"));
    if (!check || !check->isEnabled())
        return nullptr;
    // From the table, Tab goes on to the buttons: "Открыть", "Исправить…", "Удалить…", then this one.
    focusOn(w->table());
    for (int k = 0; k < 4; ++k)
        pressKey(Qt::Key_Tab);
    if (focused() != check)
        return nullptr;
    pressKey(Qt::Key_Space);
    auto *entry = windows::find<EntryWindow>(str(m.window));
    if (entry)
        activate(entry);
    return entry;
}

void DoubleEntryGuiTest::typeSheet(const MethodFacts &m, int k, const QString &other)
{
    auto *entry = windows::find<EntryWindow>(str(m.window));
    QVERIFY(entry);
    // Every box empty: nothing of the first entry shows.
    for (const tala::BoxRef &b : entry->decl().entryOrder)
        QVERIFY(entry->box(b)->text().isEmpty());
    entry->firstBox()->setFocus(Qt::OtherFocusReason);
    for (int i = 0; i < m.items; ++i) {
        QVERIFY2(qobject_cast<tala::AnswerBox *>(focused()), qPrintable(focusName()));
        QVERIFY(typeText(i == k ? other : str(m.answer)));
    }
    QVERIFY(focusOn(entry->resultButton()));
    QVERIFY(pressKey(Qt::Key_Space));
}

// A second entry done and its window closed by its "Отмена": the journal window it was started
// from is the active window again, not the method menu.
void DoubleEntryGuiTest::closedSecondEntryHandsBackToTheJournal()
{
    const MethodFacts &m = allMethods()[2];
    const qint64 id = saveTyped(m);
    QVERIFY(id);
    EntryWindow *entry = checkByEntry(m, id);
    QVERIFY(entry);
    typeSheet(m);
    auto *results = windows::find<ResultsWindow>(str(m.results));
    QVERIFY(results && activate(results));
    QVERIFY(focusOn(results->okButton()));
    pressKey(Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(entry->isVisible() && entry->isEnabled(), kWaitMs);
    QPushButton *cancel = nullptr;
    for (QPushButton *b : entry->findChildren<QPushButton *>())
        if (b->text() == str("Отмена"))
            cancel = b;
    QVERIFY(cancel && activate(entry) && focusOn(cancel));
    pressKey(Qt::Key_Space);
    flushDeletions();
    QVERIFY(!windows::isLoaded(str(m.window)));
    QWidget *journalWindow = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<tala::shell::JournalWindow *>(w))
            journalWindow = w;
    QVERIFY(journalWindow);
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), journalWindow, kWaitMs);
}

// The same answers again: the record verified at once, the results window as after any entry.
void DoubleEntryGuiTest::agreeingEntryVerifies()
{
    QFETCH(int, method);
    const MethodFacts &m = allMethods()[size_t(method)];
    const qint64 id = saveTyped(m);
    QVERIFY(id);
    EntryWindow *entry = checkByEntry(m, id);
    QVERIFY2(entry, qPrintable(m_fake.messages.join(QLatin1Char('\n'))));
    QCOMPARE(entry->windowTitle(), str("%1 — второй ввод записи %2 (код DE-1)").arg(str(m.caption)).arg(id));
    typeSheet(m);
    QVERIFY2(m_fake.messages.isEmpty(), qPrintable(m_fake.messages.join(QLatin1Char('\n'))));
    QVERIFY(windows::find<ResultsWindow>(str(m.results)));
    QVERIFY(!entry->findChild<tala::shell::DifferencesDialog *>());
    const journal::Record r = *openJournal()->record(id);
    QVERIFY(r.verified);
    QCOMPARE(r.verifiedBy, journal::currentActor().login);
    QCOMPARE(r.entries.size(), size_t(2));
    QCOMPARE(r.entries[1].answers, r.entries[0].answers);
    // Done: the window is the method's entry window as ever, "Результат" scoring what it holds.
    QTRY_COMPARE(entry->windowTitle(), str(m.caption));
    windows::unload(str(m.results));
    QVERIFY(entry->isEnabled());
    entry->resultPressed();
    QVERIFY(windows::isLoaded(str(m.results)));
    QVERIFY(m_fake.messages.isEmpty());
    // The journal window says so, and offers no second check.
    tala::shell::JournalWindow *w = tala::shell::showJournal();
    QCOMPARE(w->model()
                 ->data(w->model()->index(0, tala::shell::RecordModel::Verified), Qt::DisplayRole)
                 .toString(),
             str("да"));
    QVERIFY(!w->findChild<QPushButton *>(QStringLiteral("CheckByEntryButton"))->isEnabled());
    const QString agreement = w->findChild<QLabel *>(QStringLiteral("Agreement"))->text();
    QVERIFY2(agreement.contains(str("всего 0.0 (0 из ")), qPrintable(agreement));
}

// One item typed otherwise: marked as differing (not as failed), listed with both texts, settled
// with what the paper says; the record corrected, scored again and verified, its results shown.
void DoubleEntryGuiTest::differenceSettledAgainstThePaper()
{
    QFETCH(int, method);
    const MethodFacts &m = allMethods()[size_t(method)];
    const tala::Method &tm = *tala::methodByMenuEntry(m.name());
    const tala::EntryWindowDecl &decl = tala::entryDeclaration(tm);
    const qint64 id = saveTyped(m);
    QVERIFY(id);
    EntryWindow *entry = checkByEntry(m, id);
    QVERIFY(entry);
    const tala::BoxRef third = decl.entryOrder[2];
    typeSheet(m, 2, otherAnswer(m));
    QVERIFY(!windows::find<ResultsWindow>(str(m.results)));
    tala::AnswerBox *box = entry->box(third);
    QVERIFY(box->isDiffering());
    QVERIFY(!box->isMarked());
    QCOMPARE(box->palette().color(QPalette::Base), tala::differenceTint(QApplication::palette(box)));
    QVERIFY(box->palette().color(QPalette::Base) != tala::errorTint(QApplication::palette(box)));
    for (const tala::BoxRef &b : decl.entryOrder)
        QCOMPARE(entry->box(b)->isDiffering(), b == third);

    auto *dialog = entry->findChild<tala::shell::DifferencesDialog *>();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    const QString name = tala::boxName(third);
    QLineEdit *paper = dialog->paperField(name);
    QVERIFY(paper);
    QCOMPARE(dialog->findChildren<QLineEdit *>().size(), 1);
    QStringList shown;
    for (QLabel *l : dialog->findChildren<QLabel *>())
        shown << l->text();
    QVERIFY2(shown.contains(decl.itemNames[2]), qPrintable(shown.join(QLatin1Char('|'))));
    QVERIFY(shown.contains(str(m.answered)));
    QVERIFY(shown.contains(entry->box(third)->text()));
    // Nothing typed: refused, and said why.
    dialog->settlePressed();
    QCOMPARE(m_fake.messages.size(), 1);
    QVERIFY(!openJournal()->record(id)->verified);
    // The paper says the second entry was right.
    paper->setText(entry->box(third)->text());
    dialog->settlePressed();
    flushDeletions();
    QVERIFY2(m_fake.messages.size() == 1, qPrintable(m_fake.messages.join(QLatin1Char('\n'))));
    auto *results = windows::find<ResultsWindow>(str(m.results));
    QVERIFY(results);

    const journal::Record r = *openJournal()->record(id);
    QVERIFY(r.verified);
    const tala::AnswerSheet settled = *journal::answersFromText(decl, r.entries.front().answers);
    QCOMPARE(settled.text(third), entry->box(third)->text());
    QCOMPARE(r.entries.front().answers, r.entries[1].answers);
    QCOMPARE(r.values, journal::valuesText(tm.score(settled, QLatin1Char(','))));
    QCOMPARE(*journal::valuesFromText(journal::valuesText(results->valueTexts())),
             *journal::valuesFromText(
                 journal::valuesText(tm.score(settled, tala::platform().decimalSeparator()))));
    int settles = 0;
    const std::optional<std::vector<journal::AuditEntry>> audit = openJournal()->audit();
    for (const journal::AuditEntry &a : *audit)
        settles += a.what == QLatin1String("settle") && a.field == name;
    QCOMPARE(settles, 1);
}

// With the setting on: the first operator cannot type the second entry.
void DoubleEntryGuiTest::otherOperatorsRequired()
{
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("tala"),
                       QStringLiteral("tala"));
    settings.setValue(QStringLiteral("journal/otherOperators"), true);
    settings.sync();
    const MethodFacts &m = allMethods().front();
    const qint64 id = saveTyped(m);
    QVERIFY(!checkByEntry(m, id));
    QCOMPARE(m_fake.messages.size(), 1);
    QVERIFY(m_fake.messages.front().contains(str("другой оператор")));
    QVERIFY(!windows::isLoaded(str(m.window)));
    m_fake.reset();
    // Saved by someone else: the entry opens; its differences are left for a third operator.
    cleanup();
    settings.setValue(QStringLiteral("journal/otherOperators"), true);
    settings.sync();
    init();
    const qint64 other = saveTyped(m, {QStringLiteral("someone-else"), QStringLiteral("ws")});
    QVERIFY(checkByEntry(m, other));
    typeSheet(m, 0, otherAnswer(m));
    QCOMPARE(m_fake.messages.size(), 1);
    QVERIFY2(m_fake.messages.front().contains(str("сверит с бланком другой оператор")),
             qPrintable(m_fake.messages.front()));
    const journal::Record r = *openJournal()->record(other);
    QVERIFY(!r.verified);
    QCOMPARE(r.entries.size(), size_t(2));
    QVERIFY(!openJournal()->unsettled(other)->agrees());
}

QTEST_MAIN(DoubleEntryGuiTest)
#include "doubleentry_guitest.moc"
