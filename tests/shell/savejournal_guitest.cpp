// Saving a scored sheet through "Сохранить в журнал" into a SQLite journal of the test's own, and
// the journal window over it: listing, filters, a record opened, corrected and deleted.

#include "journal/journal.h"
#include "journal/sheettext.h"
#include "report/pdftext.h"
#include "report/reportfixture.h"
#include "shell/journalwindow.h"
#include "shell/savedialog.h"
#include "support/guifixture.h"
#include "windows/profilewindow.h"
#include "windows/resultswindow.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCompleter>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include <unistd.h>

using namespace guitest;
using tala::EntryWindow;
using tala::ResultsWindow;
namespace journal = tala::journal;
namespace windows = tala::windows;

// Sheets get into the journal through the save dialog (score(), then saveAs()) or straight through
// a Journal handle where many are needed or no dialog is wanted. Checks read them back through a
// handle of the test's own, so they see what reached the file, not what a window remembers.
class SaveJournalTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void savesEverySheetAsShown_data();
    void savesEverySheetAsShown();
    void refusesCodesAndNotes_data();
    void refusesCodesAndNotes();
    void datesAsTyped_data();
    void datesAsTyped();
    void failedSaveKeepsTheDialogToTryAgain();
    void firstEnterSaves_data();
    void firstEnterSaves();
    void secondSaveAsks();
    void savedSheetIsItsRecords();
    void journalReachedAndListingAtOnce();
    void latinLayoutShortcuts();
    void endReachesTheLastRecordOfAll();
    void windowUsesTheScreenAndKeepsItsSize();
    void sortsByKeys();
    void closingGivesBackTheFilterMemory();
    void journalWindowListsAndFilters();
    void erasedIsGoneWithTheWindowOpen();
    void openedRecordShowsTheSameValues();
    void openedRecordSaysWhereTodaysKeyDiffers();
    void correctsAndDeletes();
    void longMessageWidensNoRow();

private:
    // Opens the method from the menu, answers every item and scores; the results window.
    ResultsWindow *score(int method);
    // Null when the results window cannot be activated or when the operator declines a second
    // save; the tests use both a dialog and its absence as results.
    tala::shell::SaveDialog *openSaveDialog(ResultsWindow *results);
    // Saves the results under the code through the dialog; whether the dialog closed.
    bool saveAs(ResultsWindow *results, const QString &code, QDate testedOn = QDate::currentDate());
    // Existing by default, so that a look at the journal does not ask for a file to be made. Tests
    // that fill a journal before the first save pass CreateIfMissing.
    std::unique_ptr<journal::Journal>
    openJournal(journal::Journal::Open open = journal::Journal::Open::Existing);
    // The sheet the first method's results window shows, as the save dialog would store it.
    std::optional<journal::Sheet> shownSheet(ResultsWindow *results);
    std::vector<journal::RecordSummary> records(const journal::Filter &filter = {});

    // Holds every journal, PDF and the settings' home of this run, and removes them when the test
    // object goes.
    QTemporaryDir m_dir;
    // The current test's journal. The program reads its path from TALA_DATABASE and the helpers
    // from here, so a test that changes one must change the other.
    QString m_path;
    FakePlatform m_fake;
};

// The home folder and the test mode of QStandardPaths are set before setUpProgram(), so that no
// code of the program looks for settings in the real home first.
void SaveJournalTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The settings the journal window keeps are this run's own, not another test's running beside.
    qputenv("HOME", m_dir.filePath(QStringLiteral("home")).toUtf8());
    QStandardPaths::setTestModeEnabled(true);
    setUpProgram();
}

void SaveJournalTest::init()
{
    // init() runs before every data row as well as every plain test, so the counter gives each row
    // a file of its own: journal1.sqlite, journal2.sqlite and so on. The checks for exactly one
    // record rest on that.
    static int n = 0;
    m_path = m_dir.filePath(QStringLiteral("journal%1.sqlite").arg(++n));
    qputenv("TALA_DATABASE", m_path.toUtf8());
    m_fake.reset();
}

void SaveJournalTest::cleanup()
{
    // A failed check returns from its test at once and can leave the journal window standing, so
    // it is found by object name and destroyed here, whatever the test got to.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("Journal"))
            delete w;
    discardAllWindows();
}

// Any step that fails gives null, which the callers check. The number indexes allMethods() and
// tala::methods() alike, so a test may take the texts from one and the declaration from the other.
ResultsWindow *SaveJournalTest::score(int method)
{
    const MethodFacts &m = allMethods()[size_t(method)];
    // The first call in a test finds no menu, because cleanup() discarded the windows, and starts
    // the program. Later calls in the same test bring the loaded menu back.
    if (!windows::isLoaded(tala::shell::kMenu))
        startProgram();
    else
        windows::show(tala::shell::kMenu);
    EntryWindow *entry = openMethod(m.name(), str(m.window));
    if (!entry)
        return nullptr;
    // Before each answer the focus must be in an answer box; a focus that went astray ends in null
    // here instead of keys landing in some other field.
    for (int i = 0; i < m.items; ++i)
        if (!qobject_cast<tala::AnswerBox *>(focused()) || !typeText(str(m.answer)))
            return nullptr;
    entry->resultPressed();
    return windows::find<ResultsWindow>(str(m.results));
}

tala::shell::SaveDialog *SaveJournalTest::openSaveDialog(ResultsWindow *results)
{
    // The shortcut is sent to the focused widget, so the results window has to be active first;
    // otherwise Ctrl+S would go to whichever window had the focus.
    if (!activate(results))
        return nullptr;
    QTest::keyClick(focused(), Qt::Key_S, Qt::ControlModifier);
    // A repeated save puts its question during the key click, so m_fake.answers has to be filled
    // before this helper is called. After a "no" there is no dialog to find and the result is
    // null.
    return results->findChild<tala::shell::SaveDialog *>();
}

// True means that the dialog is gone, and a save refused with a message leaves it open and gives
// false. That is why callers can treat the result as "stored" without reading the journal.
bool SaveJournalTest::saveAs(ResultsWindow *results, const QString &code, QDate testedOn)
{
    auto *dialog = openSaveDialog(results);
    if (!dialog)
        return false;
    dialog->codeEdit()->setText(code);
    dialog->dateEdit()->setText(testedOn.toString(QStringLiteral("dd.MM.yyyy")));
    dialog->findChild<QPushButton *>(QStringLiteral("SaveButton"))->click();
    // A closed dialog stays a child of the results window until its deferred deletion is carried
    // out; without this line findChild() would still find it after a good save.
    flushDeletions();
    return !results->findChild<tala::shell::SaveDialog *>();
}

std::unique_ptr<journal::Journal> SaveJournalTest::openJournal(journal::Journal::Open open)
{
    journal::Location location;
    QString error;
    // parseLocation() answers with a message, empty when the path is usable. This message and the
    // one open() may leave in error are dropped; callers see a null pointer.
    if (!journal::parseLocation(m_path, location).isEmpty())
        return nullptr;
    return journal::Journal::open(location, open, error);
}

// Fits only the results of score(0), since both the entry window and the method are taken from the
// front of their lists. The code is left for the caller to set before saving.
std::optional<journal::Sheet> SaveJournalTest::shownSheet(ResultsWindow *results)
{
    auto *entry = windows::find<EntryWindow>(str(allMethods().front().window));
    if (!entry)
        return std::nullopt;
    // The answers come from the entry window still loaded behind the results, and the values from
    // the labels on show, not from a new calculation.
    journal::Sheet sheet = journal::makeSheet(tala::methods().front(), entry->answers(),
                                              results->valueTexts(), QLatin1Char(','));
    sheet.rating = results->rating();
    return sheet;
}

std::vector<journal::RecordSummary> SaveJournalTest::records(const journal::Filter &filter)
{
    // Each call opens the file afresh. A missing journal, one that cannot be opened and a failed
    // listing all give an empty vector, so records().empty() after a refused save holds whether or
    // not a file was made.
    auto j = openJournal();
    if (!j)
        return {};
    return j->list(filter).value_or(std::vector<journal::RecordSummary>{});
}

void SaveJournalTest::savesEverySheetAsShown_data()
{
    QTest::addColumn<int>("method");
    // One row for each method, named by its menu entry, so a failure says which method's sheet was
    // not kept.
    for (size_t i = 0; i < allMethods().size(); ++i)
        QTest::newRow(allMethods()[i].menuEntry) << int(i);
}

void SaveJournalTest::savesEverySheetAsShown()
{
    QFETCH(int, method);
    const tala::Method &m = tala::methods()[size_t(method)];
    ResultsWindow *results = score(method);
    QVERIFY2(results, qPrintable(focusName()));
    // Taken before the dialog opens and compared after the save: saving must not move or resize
    // the "OK!" button.
    const QRect okBefore = results->okButton()->geometry();

    auto *dialog = openSaveDialog(results);
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), str("Сохранить в журнал"));
    QVERIFY(dialog->isModal());
    QCOMPARE(dialog->dateEdit()->text(), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("Operator"))->text(), journal::currentActor().login);
    QVERIFY(!QFile::exists(m_path)); // nothing is stored before the operator asks
    // Cyrillic, an umlaut and a sign outside the usual alphabets in one code: a conversion through
    // an 8-bit encoding anywhere on the way to the file would change it and fail the comparison
    // below.
    const QString code = str("Ив-07 ü ✓");
    dialog->codeEdit()->setText(code);
    dialog->noteEdit()->setText(str("повтор через месяц"));
    dialog->findChild<QPushButton *>(QStringLiteral("SaveButton"))->click();
    flushDeletions();
    QVERIFY2(m_fake.messages.isEmpty(), qPrintable(m_fake.messages.join(QLatin1Char('\n'))));
    QVERIFY(!results->findChild<tala::shell::SaveDialog *>());
    QVERIFY(windows::isLoaded(str(allMethods()[size_t(method)].results))); // open until "OK!"
    QCOMPARE(results->okButton()->geometry(), okBefore);

    auto j = openJournal();
    QVERIFY(j);
    const auto list = j->list({});
    QVERIFY(list);
    QCOMPARE(int(list->size()), 1);
    const auto record = j->record(list->front().id);
    QVERIFY(record);
    QCOMPARE(record->method, journal::methodKey(m));
    QCOMPARE(record->code, code);
    QCOMPARE(record->note, str("повтор через месяц"));
    QCOMPARE(record->rating, results->rating());
    QCOMPARE(record->savedBy, journal::currentActor().login);
    // Both sides go through the journal's own text form, so labels and values are compared
    // together and in order.
    QCOMPARE(record->values, journal::valuesText(results->valueTexts()));
    auto *entry = windows::find<EntryWindow>(str(allMethods()[size_t(method)].window));
    QVERIFY(entry);
    // The answers are read from the entry window, which stays loaded behind the results, and
    // compared with those of the record's first entry.
    QCOMPARE(record->entries.front().answers, journal::answersText(entry->decl(), entry->answers()));
    // Every value label as shown: none left out, none empty where the step wrote it.
    QCOMPARE(journal::valuesFromText(record->values)->size(),
             tala::resultsDeclaration(m).valueLabels().size());
}

// The length rows stand on both sides of the limit, and pairs of rows such as a blank note and a
// blank code show where the two fields are judged differently.
void SaveJournalTest::refusesCodesAndNotes_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("refusal"); // part of the message; empty: saved

    // U+1F600 lies outside the basic plane and takes two QChars, so the row with 200 of them is
    // 400 QChars long and still accepted: the limit counts characters, not UTF-16 units.
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    // clang-format off
    QTest::newRow("empty code")        << QString()                     << QString()              << str("«Код испытуемого» не заполнено");
    QTest::newRow("tab in code")       << str("A\t1")                   << QString()              << str("«Код испытуемого» содержит управляющий или недопустимый знак (U+0009)");
    QTest::newRow("newline in code")   << str("A1\n")                   << QString()              << str("(U+000A)");
    QTest::newRow("DEL in code")       << str("A1\x7f")                 << QString()              << str("(U+007F)");
    // Half of a surrogate pair has no UTF-8 form and cannot be written in a literal for str(), so
    // it is added as a QChar.
    QTest::newRow("lone surrogate")    << (str("A") + QChar(0xD800))    << QString()              << str("недопустимый знак (U+D800)");
    QTest::newRow("201 characters")    << QString(201, QLatin1Char('x')) << QString()             << str("«Код испытуемого» длиннее 200 знаков (201)");
    QTest::newRow("bell in note")      << str("A1")                     << str("x\ay")            << str("«Примечание» содержит управляющий");
    QTest::newRow("note too long")     << str("A1")                     << QString(250, QChar(0x44F)) << str("«Примечание» длиннее 200 знаков (250)");
    // The limit itself passes in both fields. The note is 200 Cyrillic letters, 400 bytes in
    // UTF-8, so bytes are not what is counted either.
    QTest::newRow("200 characters")    << QString(200, QLatin1Char('x')) << QString(200, QChar(0x44F)) << QString();
    QTest::newRow("200 emoji")         << emoji.repeated(200)           << QString()              << QString();
    // A blank inside a code and a note of nothing but a blank are stored unchanged, while the next
    // row's code of one blank is refused.
    QTest::newRow("blanks kept")       << str("A 1")                    << str(" ")               << QString();
    QTest::newRow("blank code")        << str(" ")                      << QString()              << str("«Код испытуемого» начинается или кончается пробелом");
    QTest::newRow("blanks around")     << str("  S-001 ")               << QString()              << str("«Код испытуемого» начинается или кончается пробелом");
    QTest::newRow("zero width space")  << str("S\u200b001")             << QString()              << str("«Код испытуемого» содержит невидимый знак (U+200B)");
    QTest::newRow("no-break space")    << str("S-001\u00a0")            << QString()              << str("пробел, отличный от обычного (U+00A0)");
    // clang-format on
}

void SaveJournalTest::refusesCodesAndNotes()
{
    QFETCH(QString, code);
    QFETCH(QString, note);
    QFETCH(QString, refusal);
    ResultsWindow *results = score(2);
    QVERIFY(results);
    auto *dialog = openSaveDialog(results);
    QVERIFY(dialog);
    dialog->codeEdit()->setText(code);
    dialog->noteEdit()->setText(note);
    dialog->findChild<QPushButton *>(QStringLiteral("SaveButton"))->click();
    flushDeletions();
    // Accepted input must come back exactly as it went in: both comparisons are with the whole
    // text, so trimming or normalising would fail here.
    if (refusal.isEmpty()) {
        QVERIFY2(m_fake.messages.isEmpty(), qPrintable(m_fake.messages.join(QLatin1Char('\n'))));
        const auto list = records();
        QCOMPARE(int(list.size()), 1);
        QCOMPARE(list.front().code, code);
        QCOMPARE(openJournal()->record(list.front().id)->note, note);
        return;
    }
    QCOMPARE(m_fake.messages.size(), 1);
    QVERIFY2(m_fake.messages.front().contains(refusal), qPrintable(m_fake.messages.front()));
    // The same dialog object as before, not a new one, so what the operator typed is still in it.
    QCOMPARE(results->findChild<tala::shell::SaveDialog *>(), dialog); // still open, to be mended
    QVERIFY(records().empty());
}

// The rows cover three outcomes: a date taken, one that is no calendar date or is incomplete, and
// a true date later than today.
void SaveJournalTest::datesAsTyped_data()
{
    QTest::addColumn<QString>("keys");    // typed into the date field, reached by Tab from the code
    QTest::addColumn<QString>("refusal"); // part of the message; empty: saved
    QTest::addColumn<QDate>("saved");
    const QDate tomorrow = QDate::currentDate().addDays(1);
    // clang-format off
    QTest::newRow("digits alone")  << str("02012026")   << QString() << QDate(2026, 1, 2);
    // Points typed at the places of the mask's own points do no harm, and 29 February is taken
    // because 2024 is a leap year.
    QTest::newRow("with points")   << str("29.02.2024") << QString() << QDate(2024, 2, 29);
    // The field opens with today's date, and tabbing through it without a key keeps that date.
    QTest::newRow("nothing typed") << QString()         << QString() << QDate::currentDate();
    QTest::newRow("31 February")   << str("31022026")   << str("«31.02.2026» — не дата тестирования") << QDate();
    QTest::newRow("all nines")     << str("99999999")   << str("«99.99.9999» — не дата тестирования") << QDate();
    // Digits not typed show as underscores in the message, so today's prefilled month and year
    // must not complete a half-typed date.
    QTest::newRow("a day alone")   << str("05")         << str("«05.__.____» — не дата тестирования") << QDate();
    // The word before the blank is for the test, not the field: the body cuts it off and types
    // only 05.
    QTest::newRow("a day alone, the field clicked") << str("click 05") << str("«05.__.____» — не дата тестирования") << QDate();
    QTest::newRow("tomorrow")      << tomorrow.toString(str("ddMMyyyy")) << str("позже сегодняшней") << QDate();
    // 09.09.9999 exists in the calendar, so it gets past the check that stops 99.99.9999 and is
    // refused as later than today.
    QTest::newRow("9999")          << str("09099999")   << str("позже сегодняшней") << QDate();
    // clang-format on
}

// The date as the keys type it, or refused with a message: never a date the operator did not
// type. One Tab from the code reaches the date, one more the note.
void SaveJournalTest::datesAsTyped()
{
    QFETCH(QString, keys);
    QFETCH(QString, refusal);
    QFETCH(QDate, saved);
    ResultsWindow *results = score(2);
    QVERIFY(results);
    auto *dialog = openSaveDialog(results);
    // The offscreen platform leaves the results window active under the dialog it opened.
    QApplication::setActiveWindow(dialog);
    QVERIFY(focusOn(dialog->codeEdit()));
    QVERIFY(typeText(str("D-1")));
    if (keys.startsWith(str("click "))) {
        // Six characters make up the prefix "click ", so "click 05" leaves "05". The focus is then
        // put on the date directly, where the other rows come by Tab.
        keys = keys.mid(6);
        QVERIFY(focusOn(dialog->dateEdit()));
    } else {
        QVERIFY(pressKey(Qt::Key_Tab));
    }
    // Both ways of arriving must end in the date field before any digit is typed.
    QCOMPARE(focusName(), str("TestedOn"));
    QVERIFY(typeText(keys));
    // Tab leaves the field even when the date in it is wrong: the refusal comes from the save
    // button, not from the field holding the focus.
    QVERIFY(pressKey(Qt::Key_Tab));
    QCOMPARE(focusName(), str("Note"));
    QVERIFY(typeText(str("заметка")));
    dialog->findChild<QPushButton *>(QStringLiteral("SaveButton"))->click();
    flushDeletions();
    if (refusal.isEmpty()) {
        QVERIFY2(m_fake.messages.isEmpty(), qPrintable(m_fake.messages.join(QLatin1Char('\n'))));
        const auto list = records();
        QCOMPARE(int(list.size()), 1);
        // The journal keeps the day as ISO text, so 02012026 typed is stored as 2026-01-02.
        QCOMPARE(list.front().testedOn, saved.toString(Qt::ISODate));
        QCOMPARE(openJournal()->record(list.front().id)->note, str("заметка"));
        return;
    }
    QCOMPARE(m_fake.messages.size(), 1);
    QVERIFY2(m_fake.messages.front().contains(refusal), qPrintable(m_fake.messages.front()));
    QCOMPARE(results->findChild<tala::shell::SaveDialog *>(), dialog);
    QVERIFY(records().empty());
}

void SaveJournalTest::failedSaveKeepsTheDialogToTryAgain()
{
    // The journal's folder cannot be made: a file stands where it would be.
    const QString blocker = m_dir.filePath(QStringLiteral("blocker"));
    // A plain file in the place of a folder stops the folder's creation for every user.
    // Permissions would not do, since root passes over them.
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // Both the helpers' path and the program's variable move to the blocked place, replacing those
    // set by init().
    m_path = blocker + QStringLiteral("/journal.sqlite");
    qputenv("TALA_DATABASE", m_path.toUtf8());

    ResultsWindow *results = score(0);
    QVERIFY(results);
    auto *dialog = openSaveDialog(results);
    QVERIFY(dialog);
    dialog->codeEdit()->setText(str("K-1"));
    auto *save = dialog->findChild<QPushButton *>(QStringLiteral("SaveButton"));
    save->click();
    flushDeletions();
    QCOMPARE(m_fake.messages.size(), 1);
    QVERIFY2(m_fake.messages.front().startsWith(str("Лист не сохранён: ")),
             qPrintable(m_fake.messages.front()));
    // The message has to name the path, so that the operator can tell what stands in the way.
    QVERIFY2(m_fake.messages.front().contains(blocker), qPrintable(m_fake.messages.front()));
    QCOMPARE(results->findChild<tala::shell::SaveDialog *>(), dialog);
    QCOMPARE(dialog->codeEdit()->text(), str("K-1"));

    // The cause mended, the same press saves.
    QVERIFY(QFile::remove(blocker));
    // The button is still valid because the dialog was not destroyed. The number of messages must
    // stay at 1 after this press, showing that the second attempt went through silently.
    save->click();
    flushDeletions();
    QCOMPARE(m_fake.messages.size(), 1);
    QVERIFY(!results->findChild<tala::shell::SaveDialog *>());
    QCOMPARE(int(records().size()), 1);
    QCOMPARE(records().front().code, str("K-1"));
}

void SaveJournalTest::firstEnterSaves_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("chooseFirst"); // the first suggestion chosen with the arrow key
    QTest::addColumn<QString>("saved");
    // clang-format off
    QTest::newRow("an existing code in full") << str("S-001") << false << str("S-001");
    // Three codes in the journal begin so, and Enter must still save the four characters typed,
    // not the first of the suggestions.
    QTest::newRow("the beginning of codes")   << str("S-00")  << false << str("S-00");
    // S-002 exists in capitals; the typed spelling is kept and makes a code of its own.
    QTest::newRow("in the other case")        << str("s-002") << false << str("s-002");
    QTest::newRow("a new code")               << str("Q-7")   << false << str("Q-7");
    // Typed in lower case and still offered S-001, so suggestions ignore case. Once chosen with
    // the arrow, the suggestion's own spelling is saved.
    QTest::newRow("a suggestion chosen")      << str("s-00")  << true  << str("S-001");
    // clang-format on
}

void SaveJournalTest::firstEnterSaves()
{
    QFETCH(QString, typed);
    QFETCH(bool, chooseFirst);
    QFETCH(QString, saved);
    ResultsWindow *results = score(0);
    QVERIFY(results);
    {
        // Filled before the save dialog opens, so the codes are there for it to suggest. No file
        // exists yet, hence CreateIfMissing.
        auto j = openJournal(journal::Journal::Open::CreateIfMissing);
        QVERIFY(j);
        std::optional<journal::Sheet> shown = shownSheet(results);
        QVERIFY(shown);
        journal::Sheet &sheet = *shown;
        // S-0010 begins with S-001, so even a code typed in full leaves the suggestions open, and
        // Enter has to deal with the list.
        for (const char *code : {"S-001", "S-002", "S-0010", "T-1"}) {
            sheet.code = str(code);
            QVERIFY2(j->save(sheet), qPrintable(j->error()));
        }
    }
    auto *dialog = openSaveDialog(results);
    QVERIFY(dialog);
    // The dialog's native window must exist and be exposed before key events are sent to it;
    // windowHandle() is read only after that.
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    // Typed as a scanner types, every key through the window system with no pause between them
    // and the Enter right after, to whichever window takes keys then (the suggestions' list, while
    // it is open).
    const QPointer<QWindow> window = dialog->windowHandle();
    // The press of Enter can close the dialog and destroy its window before the release is sent.
    // The QPointer turns null then, and the release is dropped instead of going to a dead object.
    const auto press = [&](Qt::Key key, const QString &text) {
        QTest::sendKeyEvent(QTest::Press, window, key, text, Qt::NoModifier);
        if (window) // the Enter that saved closed it
            QTest::sendKeyEvent(QTest::Release, window, key, text, Qt::NoModifier);
    };
    // Qt's key codes for letters, digits and the hyphen equal the character codes of their
    // capitals, so "s" goes out as Key_S while its text stays "s".
    for (const QChar c : typed)
        press(Qt::Key(c.toUpper().unicode()), QString(c));
    QCOMPARE(dialog->suggestions()->popup()->isVisible(), typed != str("Q-7")); // no code begins so
    if (chooseFirst)
        press(Qt::Key_Down, QString());
    press(Qt::Key_Return, QStringLiteral("\r"));
    flushDeletions();
    QVERIFY2(m_fake.messages.isEmpty(), qPrintable(m_fake.messages.join(QLatin1Char('\n'))));
    QVERIFY(!results->findChild<tala::shell::SaveDialog *>());
    journal::Filter filter;
    filter.code = saved;
    const std::vector<journal::RecordSummary> found = records(filter);
    // The filter takes the whole code in its exact case: S-001 gives 2, the record stored
    // beforehand and the new one, and S-0010 is not counted. S-00 and s-002 give 1 each, although
    // similar codes exist.
    QCOMPARE(int(found.size()), saved == str("S-001") ? 2 : 1);
}

void SaveJournalTest::secondSaveAsks()
{
    ResultsWindow *results = score(2);
    QVERIFY(results);
    QVERIFY(saveAs(results, str("S-1")));
    // A first save asks nothing, so every question counted below belongs to a repeated one.
    QVERIFY(m_fake.questions.isEmpty());

    // The answer waits in the fake platform before the shortcut is sent, because the question is
    // put and answered within that key click. After "no" no dialog opens.
    m_fake.answers = {false};
    QVERIFY(!openSaveDialog(results));
    QCOMPARE(m_fake.questions.size(), 1);
    QVERIFY2(m_fake.questions.front().contains(str("уже сохранён")), qPrintable(m_fake.questions.front()));

    m_fake.answers = {true};
    // After "yes" the same code is stored a second time: two records may share a code, and the
    // question is the only guard against doing it by accident.
    QVERIFY(saveAs(results, str("S-1")));
    QCOMPARE(m_fake.questions.size(), 2);
    QCOMPARE(int(records().size()), 2);
    // "OK!" still closes the window.
    results->okButton()->click();
    QVERIFY(!windows::isLoaded(results->objectName()));
}

// Saved from its results window, the sheet is that record's: its page, printed next, names the
// code, the day tested, the record and its note; its profile window names the code.
void SaveJournalTest::savedSheetIsItsRecords()
{
    ResultsWindow *results = score(0);
    QVERIFY(results && activate(results));
    // The profile window is opened before the save, so the title checked below has to change on a
    // window already on screen.
    QTest::keyClick(focused(), Qt::Key_G, Qt::ControlModifier);
    auto *profile = results->findChild<tala::ProfileWindow *>();
    QVERIFY(profile);
    auto *dialog = openSaveDialog(results);
    QVERIFY(dialog);
    dialog->codeEdit()->setText(str("DATE-1"));
    dialog->dateEdit()->setText(str("02.01.2027"));
    dialog->noteEdit()->setText(str("повтор через месяц"));
    dialog->findChild<QPushButton *>(QStringLiteral("SaveButton"))->click();
    flushDeletions();
    QVERIFY2(m_fake.messages.isEmpty(), qPrintable(m_fake.messages.join(QLatin1Char('\n'))));
    const auto list = records();
    QCOMPARE(int(list.size()), 1);
    QCOMPARE(profile->windowTitle(), str("Профиль Т.Лири — Самооценка — DATE-1"));

    const QString pdf = m_dir.filePath(QStringLiteral("saved.pdf"));
    // The sheet is taken from the results window after the save and written to a PDF, whose text
    // is read back: the check covers the printed page, not the data behind it.
    QVERIFY(reporttest::writePdf(pdf, {results->reportSheet()}));
    QString error;
    const QStringList lines = reporttest::pdfLines(pdf, 0, 0, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // QStringList::contains() compares whole lines, so a label with a cut or extended value does
    // not pass. On failure the missing line is shown with all those found.
    for (const QString &line :
         {str("Код испытуемого: DATE-1"), str("Дата тестирования: 02.01.2027"), str("Оценка: Самооценка"),
          str("Оператор: ") + journal::currentActor().login, str("Запись журнала: %1").arg(list.front().id),
          str("Примечание: повтор через месяц"), str("Проверена: нет"), str("Страница 1 из 1")})
        QVERIFY2(lines.contains(line), qPrintable(line + u'\n' + lines.join(u'\n')));
}

namespace {

tala::shell::JournalWindow *journalWindow()
{
    // Windows that are hidden, or closed and awaiting deletion, are passed over. Null therefore
    // means that no journal window is on screen, which one test relies on after Escape.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *j = qobject_cast<tala::shell::JournalWindow *>(w); j && j->isVisible())
            return j;
    return nullptr;
}

} // namespace

// Ctrl+J from an entry window and from a results window, the menu hidden behind them; a sheet
// saved while the journal window is open is listed there at once, and the window says how to see
// other workstations' saves.
void SaveJournalTest::journalReachedAndListingAtOnce()
{
    ResultsWindow *first = score(2);
    QVERIFY(first && saveAs(first, str("ПС-1")));
    QVERIFY(activate(first));
    QTest::keyClick(focused(), Qt::Key_J, Qt::ControlModifier);
    tala::shell::JournalWindow *window = journalWindow();
    QVERIFY2(window, "Ctrl+J in a results window");
    QCOMPARE(window->model()->totalCount(), 1);
    // Closed and flushed, so that the window found after the second Ctrl+J cannot be this one.
    window->close();
    flushDeletions();
    // Leaves the results but not the entry window, which the next step looks up and uses.
    first->okButton()->click();

    // The entry window, before its results are asked for.
    auto *entry = windows::find<EntryWindow>(str(allMethods()[2].window));
    QVERIFY(entry && activate(entry));
    QTest::keyClick(focused(), Qt::Key_J, Qt::ControlModifier);
    window = journalWindow();
    QVERIFY2(window, "Ctrl+J in an entry window");
    auto *status = window->findChild<QLabel *>(QStringLiteral("Status"));
    QVERIFY2(status->text().contains(str("F5")), qPrintable(status->text()));

    // Saved while the journal window is open: listed at once.
    entry->resultPressed();
    // The same entry window gives its results again, and they are saved as a second sheet while
    // the journal window stays open behind.
    auto *second = windows::find<ResultsWindow>(str(allMethods()[2].results));
    QVERIFY(second && saveAs(second, str("ПС-2")));
    // totalCount() covers all matching records, where rowCount() covers those read so far.
    QCOMPARE(window->model()->totalCount(), 2);
    QCOMPARE(window->model()->index(0, tala::shell::RecordModel::Code).data().toString(), str("ПС-2"));
    // The code filter in any case.
    QVERIFY(activate(window) && focusOn(window->findChild<QLineEdit *>(QStringLiteral("CodeFilter"))));
    // Cyrillic on purpose: SQLite's built-in case folding knows only ASCII letters, so lower-case
    // "пс" finding ПС-1 and ПС-2 needs more than its plain comparison.
    QVERIFY(typeText(str("пс")));
    QCOMPARE(window->model()->totalCount(), 2);

    // With TALA_SCREENSHOTS naming a folder, the window is saved there to be looked at.
    if (const QString shots = qEnvironmentVariable("TALA_SCREENSHOTS"); !shots.isEmpty()) {
        QDir().mkpath(shots);
        QVERIFY(window->grab().save(QDir(shots).filePath(QStringLiteral("journal.png"))));
    }
}

// The journal window's Alt+letter shortcuts with the Latin layout active: the key of "К" (R)
// reaches the code filter, that of "М" (V) the method filter, that of "О" (J) opens the record.
void SaveJournalTest::latinLayoutShortcuts()
{
    ResultsWindow *results = score(2);
    QVERIFY(results && saveAs(results, str("L-1")));
    // The results are closed first, so the results window awaited at the end can only be the one
    // opened from the journal.
    results->okButton()->click();
    tala::shell::JournalWindow *window = tala::shell::showJournal();
    QVERIFY(activate(window));
    // The table has the focus at the start, so the first shortcut is seen to move it. No row is
    // chosen by the test; the window must have a current one for the last shortcut to open.
    QVERIFY(focusOn(window->table()));
    QTest::keyClick(focused(), Qt::Key_R, Qt::AltModifier);
    QCOMPARE(focused(), window->findChild<QWidget *>(QStringLiteral("CodeFilter")));
    QTest::keyClick(focused(), Qt::Key_V, Qt::AltModifier);
    QCOMPARE(focused(), window->findChild<QWidget *>(QStringLiteral("MethodFilter")));
    QTest::keyClick(focused(), Qt::Key_J, Qt::AltModifier);
    // Opening a record may finish after the key event returns, so this check waits up to kWaitMs.
    QTRY_VERIFY_WITH_TIMEOUT(windows::isLoaded(str(allMethods()[2].results)), kWaitMs);
}

// 600 records, more than the window reads at once: End and Ctrl+End go to the last of all.
void SaveJournalTest::endReachesTheLastRecordOfAll()
{
    {
        journal::Location location;
        QString error;
        QVERIFY(journal::parseLocation(m_path, location).isEmpty());
        auto j = journal::Journal::open(location, journal::Journal::Open::CreateIfMissing, error);
        QVERIFY2(j, qPrintable(error));
        const tala::Method &lsi = tala::methods()[2];
        // The answers alternate between 0 and 1 by item number; what matters here is the number of
        // records, not their values.
        const tala::AnswerSheet answers =
            reporttest::sheetOf(tala::entryDeclaration(lsi), [](int k) { return QString::number(k % 2); });
        // One transaction holds all 600 adds, so the file is not committed once for each record.
        QVERIFY(j->begin());
        for (int i = 1; i <= 600; ++i) {
            journal::Sheet sheet = journal::makeSheet(lsi, answers, lsi.score(answers, u','), u',');
            sheet.code = str("E-%1").arg(i);
            sheet.testedOn = QDate::currentDate();
            QVERIFY2(j->add(sheet), qPrintable(j->error()));
        }
        QVERIFY2(j->commit(), qPrintable(j->error()));
    }
    tala::shell::JournalWindow *window = tala::shell::showJournal();
    QVERIFY(activate(window) && focusOn(window->table()));
    // Guards the test itself: if all 600 rows were read at the start, End would reach the last
    // without reading on, and nothing would be shown.
    QVERIFY(window->model()->rowCount() < 600); // read a page at a time
    for (const Qt::KeyboardModifiers mods :
         {Qt::KeyboardModifiers(Qt::ControlModifier), Qt::KeyboardModifiers()}) {
        // Back to the first row before each round, so that both Ctrl+End and End have to move.
        window->table()->setCurrentIndex(window->model()->index(0, 0));
        QTest::keyClick(focused(), Qt::Key_End, mods);
        const journal::RecordSummary *r = window->model()->record(window->table()->currentIndex().row());
        QVERIFY(r);
        // Newest first puts E-600 in row 0 and E-1 in row 599. Had the key stopped at the last row
        // read so far, a higher number would stand here.
        QCOMPARE(r->code, str("E-1")); // the newest first: the first saved last
        QCOMPARE(window->model()->rowCount(), 600);
    }
}

// The window opens at four fifths of the screen, then at the size and column widths it had
// when last closed; the settings hold nothing of the records.
void SaveJournalTest::windowUsesTheScreenAndKeepsItsSize()
{
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("tala"),
                       QStringLiteral("tala"));
    // A size kept by an earlier test of this run would hide the default one, so the group is
    // removed and the removal written out before the window opens.
    settings.remove(QStringLiteral("journalWindow"));
    settings.sync();
    ResultsWindow *results = score(2);
    QVERIFY(results && saveAs(results, str("SECRET-7")));
    results->okButton()->click();
    tala::shell::JournalWindow *window = tala::shell::showJournal();
    const QRect screen = window->screen()->geometry();
    // In whole pixels: on a screen 800 wide the window must be at least 640 wide, and the check
    // after this one keeps it within the screen.
    QVERIFY2(window->width() >= screen.width() * 4 / 5 && window->height() >= screen.height() * 4 / 5,
             qPrintable(QStringLiteral("%1x%2 on %3x%4")
                            .arg(window->width())
                            .arg(window->height())
                            .arg(screen.width())
                            .arg(screen.height())));
    QVERIFY(window->width() <= screen.width() && window->height() <= screen.height());
    // Half the screen lies well below the opening size, so a window that forgot its size could not
    // pass the comparison later.
    window->resize(screen.width() / 2, screen.height() / 2);
    window->table()->setColumnWidth(tala::shell::RecordModel::Code, 321);
    // Read back from the window, not computed, because layouts and minimum sizes may have changed
    // what was asked for.
    const QSize kept = window->size();
    QVERIFY(activate(window));
    QTest::keyClick(focused(), Qt::Key_Escape);
    // The closed window must be destroyed before showJournal() is called again, so the size below
    // comes from the settings and not from the same object.
    flushDeletions();
    QVERIFY(!journalWindow());

    window = tala::shell::showJournal();
    QCOMPARE(window->size(), kept);
    QCOMPARE(window->table()->columnWidth(tala::shell::RecordModel::Code), 321);
    settings.sync();
    QFile file(settings.fileName());
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(settings.fileName()));
    const QByteArray text = file.readAll();
    // Finding the group's name proves that this is the right file and that it was written; without
    // it the absence of the code would prove nothing.
    QVERIFY(text.contains("journalWindow"));
    QVERIFY(!text.contains("SECRET"));
}

// Ctrl with a column's number sorts by it, again the other way round.
void SaveJournalTest::sortsByKeys()
{
    // Saved in an order that is neither ascending nor descending by code, so each of the orders
    // checked below differs from the others.
    for (const char *code : {"B-2", "C-3", "A-1"}) {
        ResultsWindow *results = score(2);
        QVERIFY(results && saveAs(results, str(code)));
        results->okButton()->click();
    }
    tala::shell::JournalWindow *window = tala::shell::showJournal();
    QVERIFY(activate(window) && focusOn(window->table()));
    const auto codes = [window] {
        QStringList list;
        for (int r = 0; r < window->model()->rowCount(); ++r)
            list << window->model()->record(r)->code;
        return list.join(u' ');
    };
    QCOMPARE(codes(), str("A-1 C-3 B-2")); // the newest save first
    // The first press on a column sorts ascending and the second turns it round.
    QTest::keyClick(focused(), Qt::Key_2, Qt::ControlModifier);
    QCOMPARE(codes(), str("A-1 B-2 C-3"));
    QTest::keyClick(focused(), Qt::Key_2, Qt::ControlModifier);
    QCOMPARE(codes(), str("C-3 B-2 A-1"));
    // Another column starts ascending again although the last sort was descending; the result is
    // the order in which the loop saved the codes.
    QTest::keyClick(focused(), Qt::Key_5, Qt::ControlModifier); // saved, oldest first
    QCOMPARE(codes(), str("B-2 C-3 A-1"));
}

namespace {

// The process's resident memory, in kB.
long residentKb()
{
    // The second number in statm is the resident size in pages. With pages of 4096 bytes the
    // factor is 4, so 2500 pages make 10000 kB. Where the file cannot be read the result is -1,
    // which the caller's check for a positive number catches.
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    return f.readAll().split(' ').value(1).toLong() * (sysconf(_SC_PAGESIZE) / 1024);
}

} // namespace

// The code filter typed over 100,000 records, the window closed: the process holds no more
// memory than before the window opened.
void SaveJournalTest::closingGivesBackTheFilterMemory()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("the sanitizer's allocator keeps memory its own way");
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    // This condition stands on a line of its own because a preprocessor without __has_feature
    // could not parse its call, even behind a test for its being defined.
    QSKIP("the sanitizer's allocator keeps memory its own way");
#endif
#endif
    {
        journal::Location location;
        QString error;
        QVERIFY(journal::parseLocation(m_path, location).isEmpty());
        auto j = journal::Journal::open(location, journal::Journal::Open::CreateIfMissing, error);
        const tala::Method &lsi = tala::methods()[2];
        const tala::AnswerSheet answers =
            reporttest::sheetOf(tala::entryDeclaration(lsi), [](int k) { return QString::number(k % 2); });
        // All 100,000 records go in as one transaction; a commit for each would make the test many
        // times slower.
        QVERIFY(j->begin());
        for (int i = 1; i <= 100000; ++i) {
            journal::Sheet sheet = journal::makeSheet(lsi, answers, lsi.score(answers, u','), u',');
            sheet.code = str("ПС-%1").arg(i);
            sheet.testedOn = QDate::currentDate();
            QVERIFY(j->add(sheet));
        }
        QVERIFY(j->commit());
    }
    // Measured after the block above has released the journal handle, so what filling it needed is
    // not charged to the window.
    const long before = residentKb();
    QVERIFY(before > 0);
    tala::shell::JournalWindow *window = tala::shell::showJournal();
    QVERIFY(activate(window) && focusOn(window->findChild<QLineEdit *>(QStringLiteral("CodeFilter"))));
    QVERIFY(typeText(str("пс-9")));
    // Numbers up to 100000 that begin with 9: 1 of one digit, 10 of two, 100 of three, 1000 of
    // four and 10000 of five, 11111 together.
    QCOMPARE(window->model()->totalCount(), 11111);
    window->close();
    // The window's memory goes only when its deferred deletion runs, so the second measurement has
    // to follow this.
    flushDeletions();
    const long after = residentKb();
    // One megabyte is allowed for what the toolkit and the allocator keep for themselves.
    QVERIFY2(after <= before + 1024,
             qPrintable(QStringLiteral("%1 kB before, %2 kB after").arg(before).arg(after)));
}

void SaveJournalTest::erasedIsGoneWithTheWindowOpen()
{
    ResultsWindow *results = score(0);
    QVERIFY(results);
    // The note, the code and the corrected note share the beginning Zqvx, which no other text here
    // has, so one search of the raw bytes covers all three.
    const QString note = str("Zqvx-window-note");
    {
        auto j = openJournal(journal::Journal::Open::CreateIfMissing);
        QVERIFY(j);
        std::optional<journal::Sheet> shown = shownSheet(results);
        QVERIFY(shown);
        journal::Sheet &sheet = *shown;
        // Record 7 of 300 stands at row 292 with the newest first, far from the part of the list
        // the window reads at the start.
        for (int k = 0; k < 300; ++k) { // more than a page of the window
            sheet.code = k == 7 ? str("Zqvx-1") : str("K-%1").arg(k);
            sheet.note = k == 7 ? note : QString();
            const std::optional<qint64> id = j->save(sheet);
            QVERIFY2(id, qPrintable(j->error()));
            if (k == 7) // a note typed in a correction, which its audit line holds
                QVERIFY(j->correct(*id, journal::Field::Note, str("Zqvx-corrected-note")));
        }
    }
    results->okButton()->click();
    tala::Window *menu = windows::find(tala::shell::kMenu);
    QVERIFY(menu);
    windows::show(tala::shell::kMenu);
    activate(menu);
    QTest::keyClick(menu, Qt::Key_J, Qt::ControlModifier);
    tala::shell::JournalWindow *window = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *j = qobject_cast<tala::shell::JournalWindow *>(w))
            window = j;
    QVERIFY(window && window->isVisible());
    QVERIFY(window->model()->rowCount() > 0);
    // Lets the window finish what opening it queued, so that it is idle when the erasure comes.
    QCoreApplication::processEvents();

    // Erased from the command line while the window stays open and idle.
    auto j = openJournal();
    QVERIFY(j);
    // Done through a second handle while the window still has the journal open. A reader can keep
    // SQLite from emptying its write-ahead log, which is the case this test is about.
    QCOMPARE(j->erase(str("Zqvx-1")), std::optional<int>(1));
    QByteArray bytes;
    // Pages not yet moved into the main file, or left after being moved, stand in the -wal file,
    // so the raw bytes of both are searched. If there is no such file, open() fails and it is
    // passed over.
    for (const QString &path : {m_path, m_path + str("-wal")}) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            bytes += f.readAll();
    }
    QVERIFY(!bytes.isEmpty());
    // Neither the note nor the code, which the audit trail's lines held.
    const qsizetype at = bytes.indexOf("Zqvx");
    QVERIFY2(at < 0, bytes.mid(at, 40).constData());
}

void SaveJournalTest::journalWindowListsAndFilters()
{
    const QDate today = QDate::currentDate();
    ResultsWindow *lsi = score(2);
    // The three sheets are saved in an order different from their days: ten days ago, today, three
    // days ago. Sorting by save and sorting by day can then be told apart.
    QVERIFY(lsi && saveAs(lsi, str("AB-1"), today.addDays(-10)));
    lsi->okButton()->click();
    ResultsWindow *leary = score(0);
    QVERIFY(leary && saveAs(leary, str("AB-2"), today));
    leary->okButton()->click();
    ResultsWindow *b5 = score(1);
    QVERIFY(b5 && saveAs(b5, str("CD-1"), today.addDays(-3)));
    b5->okButton()->click();

    tala::Window *menu = windows::find(tala::shell::kMenu);
    QVERIFY(menu);
    windows::show(tala::shell::kMenu);
    activate(menu);
    QTest::keyClick(menu, Qt::Key_J, Qt::ControlModifier);
    // The new window need not be the active one on every platform plugin; when it is not, the loop
    // finds it among the top-level widgets.
    auto *window = qobject_cast<tala::shell::JournalWindow *>(QApplication::activeWindow());
    if (!window)
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *j = qobject_cast<tala::shell::JournalWindow *>(w))
                window = j;
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QVERIFY(activate(window));
    QCOMPARE(window->windowTitle(), str("Журнал"));
    QCOMPARE(window->model()->rowCount(), 3);
    // The newest save first.
    QCOMPARE(window->model()->index(0, tala::shell::RecordModel::Code).data().toString(), str("CD-1"));

    // By code as it is typed.
    auto *code = window->findChild<QLineEdit *>(QStringLiteral("CodeFilter"));
    QVERIFY(focusOn(code));
    typeText(str("AB"));
    QCOMPARE(window->model()->rowCount(), 2);
    // Added to what is already in the field, so the filter is now "AB-2". The row count is read
    // without a wait: the list must follow each key.
    typeText(str("-2"));
    QCOMPARE(window->model()->rowCount(), 1);
    QCOMPARE(window->model()
                 ->index(0, tala::shell::RecordModel::MethodColumn)
                 .data()
                 .toString()
                 .startsWith(tala::methods()[0].menuEntry),
             true);
    // Each filter is taken off before the next is tried, because they combine and a forgotten one
    // would lower the later counts.
    code->clear();
    QCOMPARE(window->model()->rowCount(), 3);

    // By method.
    auto *method = window->findChild<QComboBox *>(QStringLiteral("MethodFilter"));
    // The entries carry the methods' menu texts, so the choice is found by text and not by
    // position. Index 0, chosen afterwards, is no method and lists all of them again.
    method->setCurrentIndex(method->findText(tala::methods()[2].menuEntry));
    QCOMPARE(window->model()->rowCount(), 1);
    QCOMPARE(window->model()->index(0, tala::shell::RecordModel::Code).data().toString(), str("AB-1"));
    method->setCurrentIndex(0);

    // By the days tested.
    window->findChild<QDateEdit *>(QStringLiteral("From"))->setDate(today.addDays(-5));
    window->findChild<QCheckBox *>(QStringLiteral("FromOn"))->setChecked(true);
    QCOMPARE(window->model()->rowCount(), 2);
    window->findChild<QDateEdit *>(QStringLiteral("To"))->setDate(today.addDays(-1));
    window->findChild<QCheckBox *>(QStringLiteral("ToOn"))->setChecked(true);
    QCOMPARE(window->model()->rowCount(), 1);
    QCOMPARE(window->model()->index(0, tala::shell::RecordModel::Code).data().toString(), str("CD-1"));
    window->findChild<QCheckBox *>(QStringLiteral("FromOn"))->setChecked(false);
    window->findChild<QCheckBox *>(QStringLiteral("ToOn"))->setChecked(false);

    // Sorted by any column, both ways.
    window->table()->sortByColumn(tala::shell::RecordModel::Code, Qt::AscendingOrder);
    QStringList codes;
    for (int r = 0; r < 3; ++r)
        codes << window->model()->index(r, tala::shell::RecordModel::Code).data().toString();
    QCOMPARE(codes, (QStringList{str("AB-1"), str("AB-2"), str("CD-1")}));
    // By day, latest first: AB-2 of today, CD-1 of three days ago, AB-1 of ten days ago in the
    // last row.
    window->table()->sortByColumn(tala::shell::RecordModel::TestedOn, Qt::DescendingOrder);
    QCOMPARE(window->model()->index(0, tala::shell::RecordModel::TestedOn).data().toString(),
             today.toString(QStringLiteral("dd.MM.yyyy")));
    QCOMPARE(window->model()->index(2, tala::shell::RecordModel::Code).data().toString(), str("AB-1"));
}

void SaveJournalTest::openedRecordShowsTheSameValues()
{
    ResultsWindow *results = score(0); // Leary: its rating goes with the record
    QVERIFY(results && saveAs(results, str("R-1")));
    // Copies, since the window they come from is destroyed before the comparison.
    const tala::LabelTexts shown = results->valueTexts();
    const QString rating = results->rating();
    QVERIFY(!rating.isEmpty());
    results->okButton()->click();
    discardAllWindows();

    startProgram(); // as after a restart: nothing of the sheet but the journal
    auto *window = tala::shell::showJournal();
    QVERIFY(activate(window));
    QCOMPARE(window->model()->rowCount(), 1);
    QVERIFY(focusOn(window->table()));
    window->table()->setCurrentIndex(window->model()->index(0, 0));
    QTest::keyClick(window->table(), Qt::Key_Return);
    auto *reopened = windows::find<ResultsWindow>(str(allMethods()[0].results));
    QVERIFY(reopened);
    QVERIFY(reopened->isVisible());
    QCOMPARE(reopened->valueTexts(), shown);
    QCOMPARE(reopened->rating(), rating);
    // Silence is part of the result: the values worked out again agree with those stored, so there
    // is no difference to report.
    QVERIFY2(m_fake.messages.isEmpty(), qPrintable(m_fake.messages.join(QLatin1Char('\n'))));

    // The same record opened again while its window is open is refused, the window untouched.
    QTest::keyClick(window->table(), Qt::Key_Return);
    // Checked against the earlier silence: this one message comes from the second Return alone.
    QCOMPARE(m_fake.messages.size(), 1);
    QVERIFY(m_fake.messages.front().contains(str("уже открыто")));

    // Saving the reopened sheet is a second record of it: asked first.
    m_fake.answers = {false};
    // The sheet came from the journal and was not saved in this session, and it still counts as
    // stored already.
    QVERIFY(!openSaveDialog(reopened));
    QCOMPARE(m_fake.questions.size(), 1);
}

void SaveJournalTest::openedRecordSaysWhereTodaysKeyDiffers()
{
    ResultsWindow *results = score(2);
    QVERIFY(results && saveAs(results, str("K-2")));
    const tala::LabelTexts shown = results->valueTexts();
    results->okButton()->click();
    {
        // A value as an earlier key gave it.
        auto db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("tamper"));
        // A connection under its own name, so the default connection and those of the program are
        // left alone.
        db.setDatabaseName(m_path);
        QVERIFY(db.open());
        tala::LabelTexts old = shown;
        // One value is changed and the rest stay, so exactly one difference is to be reported.
        old.front().text = str("99");
        QSqlQuery q(db);
        // No WHERE clause is needed, as the journal holds a single record.
        QVERIFY(q.prepare(QStringLiteral("UPDATE journal_record SET value_texts = ?")));
        q.addBindValue(journal::valuesText(old));
        QVERIFY(q.exec());
        db.close();
    }
    // Stands outside the block because Qt wants the QSqlDatabase and QSqlQuery objects of a
    // connection gone before it is removed.
    QSqlDatabase::removeDatabase(QStringLiteral("tamper"));

    auto *window = tala::shell::showJournal();
    QCOMPARE(window->model()->rowCount(), 1);
    window->openCurrent();
    auto *reopened = windows::find<ResultsWindow>(str(allMethods()[2].results));
    QVERIFY(reopened);
    // The window shows values worked out from the stored answers; the 99 put into the record
    // appears in the message and not here.
    QCOMPARE(reopened->valueTexts(), shown); // today's key
    QCOMPARE(m_fake.messages.size(), 1);
    const QString expected =
        str("%1: сохранено «99», сейчас «%2»").arg(shown.front().label, shown.front().text);
    QVERIFY2(m_fake.messages.front().contains(expected), qPrintable(m_fake.messages.front()));
    // The phrase occurs once for each value that differs, so values that agree are not listed.
    QCOMPARE(m_fake.messages.front().count(str("сохранено «")), 1);
}

void SaveJournalTest::correctsAndDeletes()
{
    ResultsWindow *results = score(2);
    QVERIFY(results && saveAs(results, str("C-1")));
    results->okButton()->click();
    ResultsWindow *other = score(1);
    QVERIFY(other && saveAs(other, str("C-2")));
    other->okButton()->click();
    QCOMPARE(int(records().size()), 2);

    auto *window = tala::shell::showJournal();
    QVERIFY(activate(window));
    QVERIFY(focusOn(window->table()));
    window->table()->sortByColumn(tala::shell::RecordModel::Code, Qt::AscendingOrder);
    window->table()->setCurrentIndex(window->model()->index(0, 0));
    // The id is kept because the correction changes the code, and with it the record's row in a
    // table sorted by code.
    const qint64 id = window->model()->record(0)->id;
    window->correctCurrent();
    auto *dialog = window->findChild<QDialog *>(QStringLiteral("CorrectDialog"));
    QVERIFY(dialog);
    auto *code = dialog->findChild<QLineEdit *>(QStringLiteral("Code"));
    QCOMPARE(code->text(), str("C-1"));
    // The trailing tab is refused here just as in a new sheet, and the dialog stays open with its
    // fields.
    code->setText(str("C-1\t"));
    auto *ok = dialog->findChild<QPushButton *>(QStringLiteral("CorrectButton"));
    ok->click();
    QCOMPARE(m_fake.messages.size(), 1); // refused as on saving
    QVERIFY(dialog->isVisible());
    code->setText(str("C-9"));
    // One Tab from each field to the next; a day after today refused, as on saving.
    QApplication::setActiveWindow(dialog);
    // Key presses go to the focused widget of the active window, so the dialog was made active
    // before this.
    QVERIFY(focusOn(code));
    QVERIFY(pressKey(Qt::Key_Tab));
    QCOMPARE(focusName(), str("TestedOn"));
    QVERIFY(pressKey(Qt::Key_Tab));
    QCOMPARE(focusName(), str("Note"));
    auto *date = dialog->findChild<QLineEdit *>(QStringLiteral("TestedOn"));
    date->setText(QDate::currentDate().addDays(1).toString(QStringLiteral("dd.MM.yyyy")));
    ok->click();
    QCOMPARE(m_fake.messages.size(), 2);
    QVERIFY2(m_fake.messages.back().contains(str("позже сегодняшней")), qPrintable(m_fake.messages.back()));
    QVERIFY(dialog->isVisible());
    date->setText(str("29.02.2024"));
    dialog->findChild<QLineEdit *>(QStringLiteral("Note"))->setText(str("исправлено"));
    ok->click();
    flushDeletions();
    QVERIFY(!window->findChild<QDialog *>(QStringLiteral("CorrectDialog")));
    auto j = openJournal();
    const auto corrected = j->record(id);
    QVERIFY(corrected);
    QCOMPARE(corrected->code, str("C-9"));
    QCOMPARE(corrected->testedOn, str("2024-02-29"));
    QCOMPARE(corrected->note, str("исправлено"));
    const auto audit = j->audit();
    QVERIFY(audit);
    int corrections = 0;
    for (const journal::AuditEntry &a : *audit)
        if (a.what == QLatin1String("correct") && a.record == id)
            ++corrections;
    // One line in the audit trail for each field changed: code, day and note. The two refused
    // attempts left none, or the count would be higher.
    QCOMPARE(corrections, 3);
    // The list shows the corrected record.
    QCOMPARE(window->model()->index(1, tala::shell::RecordModel::Code).data().toString(), str("C-9"));

    // Deleted only when the operator says yes.
    QApplication::setActiveWindow(window);
    // C-9 sorts behind C-2, so the corrected record has moved from row 0 to row 1.
    window->table()->setCurrentIndex(window->model()->index(1, 0));
    m_fake.answers = {false};
    QTest::keyClick(window->table(), Qt::Key_Delete);
    QCOMPARE(m_fake.questions.size(), 1);
    QCOMPARE(int(records().size()), 2);
    m_fake.answers = {true};
    // The first time the Delete key asked and got "no"; here the same action is called directly,
    // with "yes" waiting as its answer.
    window->deleteCurrent();
    QCOMPARE(int(records().size()), 1);
    QCOMPARE(window->model()->rowCount(), 1);
    // The record is gone, while the audit trail read next still names its id.
    QVERIFY(!openJournal()->record(id));
    const auto after = openJournal()->audit();
    QVERIFY(after);
    int deletions = 0;
    for (const journal::AuditEntry &a : *after)
        if (a.what == QLatin1String("delete") && a.record == id)
            ++deletions;
    // One line and not two: the deletion that was declined left no trace.
    QCOMPARE(deletions, 1);
}

// A journal that cannot be opened is named in the status, path and all: a long path wraps, and
// the window is as wide as with a short one (before, the buttons' row took the whole line and
// pushed the window past the screen's edge).
void SaveJournalTest::longMessageWidensNoRow()
{
    // Gives -1 when the window cannot be activated, so the check for a positive width fails and
    // two failures cannot pass as two equal widths.
    const auto widthFor = [](const QString &path) {
        qputenv("TALA_DATABASE", path.toUtf8());
        auto *window = tala::shell::showJournal();
        if (!activate(window))
            return -1;
        const int width = window->width();
        // Destroyed at once, so the next call builds a new window that reads the changed variable.
        delete window;
        return width;
    };
    const int shortPath = widthFor(m_dir.filePath(QStringLiteral("none.sqlite")));
    // 200 letters and the suffix make a name of 207 characters, within the usual limit of 255
    // bytes for a file name, so it is the length of the message that is tested.
    const int longPath = widthFor(m_dir.filePath(QString(200, QLatin1Char('x')) + QStringLiteral(".sqlite")));
    QVERIFY(shortPath > 0);
    QCOMPARE(longPath, shortPath);
}

QTEST_MAIN(SaveJournalTest)
#include "savejournal_guitest.moc"
