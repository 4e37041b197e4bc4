// Saving a scored sheet through "Сохранить в журнал" into a SQLite journal of the test's own, and
// the journal window over it: listing, filters, a record opened, corrected and deleted.

#include "journal/journal.h"
#include "journal/sheettext.h"
#include "shell/journalwindow.h"
#include "shell/savedialog.h"
#include "support/guifixture.h"
#include "windows/resultswindow.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCompleter>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace guitest;
using tala::EntryWindow;
using tala::ResultsWindow;
namespace journal = tala::journal;
namespace windows = tala::windows;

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
    void failedSaveKeepsTheDialogToTryAgain();
    void firstEnterSaves_data();
    void firstEnterSaves();
    void secondSaveAsks();
    void journalWindowListsAndFilters();
    void erasedIsGoneWithTheWindowOpen();
    void openedRecordShowsTheSameValues();
    void openedRecordSaysWhereTodaysKeyDiffers();
    void correctsAndDeletes();
    void longMessageWidensNoRow();

private:
    // Opens the method from the menu, answers every item and scores; the results window.
    ResultsWindow *score(int method);
    tala::shell::SaveDialog *openSaveDialog(ResultsWindow *results);
    // Saves the results under the code through the dialog; whether the dialog closed.
    bool saveAs(ResultsWindow *results, const QString &code, QDate testedOn = QDate::currentDate());
    std::unique_ptr<journal::Journal> openJournal();
    std::vector<journal::RecordSummary> records(const journal::Filter &filter = {});

    QTemporaryDir m_dir;
    QString m_path;
    FakePlatform m_fake;
};

void SaveJournalTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    setUpProgram();
    QVERIFY(m_dir.isValid());
}

void SaveJournalTest::init()
{
    static int n = 0;
    m_path = m_dir.filePath(QStringLiteral("journal%1.sqlite").arg(++n));
    qputenv("TALA_DATABASE", m_path.toUtf8());
    m_fake.reset();
}

void SaveJournalTest::cleanup()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("Journal"))
            delete w;
    discardAllWindows();
}

ResultsWindow *SaveJournalTest::score(int method)
{
    const MethodFacts &m = allMethods()[size_t(method)];
    if (!windows::isLoaded(tala::shell::kMenu))
        startProgram();
    else
        windows::show(tala::shell::kMenu);
    EntryWindow *entry = openMethod(m.name(), str(m.window));
    if (!entry)
        return nullptr;
    for (int i = 0; i < m.items; ++i)
        if (!qobject_cast<tala::AnswerBox *>(focused()) || !typeText(str(m.answer)))
            return nullptr;
    entry->resultPressed();
    return windows::find<ResultsWindow>(str(m.results));
}

tala::shell::SaveDialog *SaveJournalTest::openSaveDialog(ResultsWindow *results)
{
    if (!activate(results))
        return nullptr;
    QTest::keyClick(focused(), Qt::Key_S, Qt::ControlModifier);
    return results->findChild<tala::shell::SaveDialog *>();
}

bool SaveJournalTest::saveAs(ResultsWindow *results, const QString &code, QDate testedOn)
{
    auto *dialog = openSaveDialog(results);
    if (!dialog)
        return false;
    dialog->codeEdit()->setText(code);
    dialog->dateEdit()->setDate(testedOn);
    dialog->findChild<QPushButton *>(QStringLiteral("SaveButton"))->click();
    flushDeletions();
    return !results->findChild<tala::shell::SaveDialog *>();
}

std::unique_ptr<journal::Journal> SaveJournalTest::openJournal()
{
    journal::Location location;
    QString error;
    if (!journal::parseLocation(m_path, location).isEmpty())
        return nullptr;
    return journal::Journal::open(location, journal::Journal::Open::Existing, error);
}

std::vector<journal::RecordSummary> SaveJournalTest::records(const journal::Filter &filter)
{
    auto j = openJournal();
    if (!j)
        return {};
    return j->list(filter).value_or(std::vector<journal::RecordSummary>{});
}

void SaveJournalTest::savesEverySheetAsShown_data()
{
    QTest::addColumn<int>("method");
    for (size_t i = 0; i < allMethods().size(); ++i)
        QTest::newRow(allMethods()[i].menuEntry) << int(i);
}

void SaveJournalTest::savesEverySheetAsShown()
{
    QFETCH(int, method);
    const tala::Method &m = tala::methods()[size_t(method)];
    ResultsWindow *results = score(method);
    QVERIFY2(results, qPrintable(focusName()));
    const QRect okBefore = results->okButton()->geometry();

    auto *dialog = openSaveDialog(results);
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), str("Сохранить в журнал"));
    QVERIFY(dialog->isModal());
    QCOMPARE(dialog->dateEdit()->date(), QDate::currentDate());
    QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("Operator"))->text(), journal::currentActor().login);
    QVERIFY(!QFile::exists(m_path)); // nothing is stored before the operator asks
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
    QCOMPARE(record->values, journal::valuesText(results->valueTexts()));
    auto *entry = windows::find<EntryWindow>(str(allMethods()[size_t(method)].window));
    QVERIFY(entry);
    QCOMPARE(record->entries.front().answers, journal::answersText(entry->decl(), entry->answers()));
    // Every value label as shown: none left out, none empty where the step wrote it.
    QCOMPARE(journal::valuesFromText(record->values)->size(),
             tala::resultsDeclaration(m).valueLabels().size());
}

void SaveJournalTest::refusesCodesAndNotes_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("refusal"); // part of the message; empty: saved

    const QString emoji = QString::fromUcs4(U"\U0001F600");
    // clang-format off
    QTest::newRow("empty code")        << QString()                     << QString()              << str("«Код испытуемого» не заполнено");
    QTest::newRow("tab in code")       << str("A\t1")                   << QString()              << str("«Код испытуемого» содержит управляющий или недопустимый знак (U+0009)");
    QTest::newRow("newline in code")   << str("A1\n")                   << QString()              << str("(U+000A)");
    QTest::newRow("DEL in code")       << str("A1\x7f")                 << QString()              << str("(U+007F)");
    QTest::newRow("lone surrogate")    << (str("A") + QChar(0xD800))    << QString()              << str("недопустимый знак (U+D800)");
    QTest::newRow("201 characters")    << QString(201, QLatin1Char('x')) << QString()             << str("«Код испытуемого» длиннее 200 знаков (201)");
    QTest::newRow("bell in note")      << str("A1")                     << str("x\ay")            << str("«Примечание» содержит управляющий");
    QTest::newRow("note too long")     << str("A1")                     << QString(250, QChar(0x44F)) << str("«Примечание» длиннее 200 знаков (250)");
    QTest::newRow("200 characters")    << QString(200, QLatin1Char('x')) << QString(200, QChar(0x44F)) << QString();
    QTest::newRow("200 emoji")         << emoji.repeated(200)           << QString()              << QString();
    QTest::newRow("blanks kept")       << str("  A 1  ")                << str(" ")               << QString();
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
    QCOMPARE(results->findChild<tala::shell::SaveDialog *>(), dialog); // still open, to be mended
    QVERIFY(records().empty());
}

void SaveJournalTest::failedSaveKeepsTheDialogToTryAgain()
{
    // The journal's folder cannot be made: a file stands where it would be.
    const QString blocker = m_dir.filePath(QStringLiteral("blocker"));
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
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
    QVERIFY2(m_fake.messages.front().startsWith(str("Лист не сохранён в журнал.")),
             qPrintable(m_fake.messages.front()));
    QVERIFY2(m_fake.messages.front().contains(m_path), qPrintable(m_fake.messages.front()));
    QCOMPARE(results->findChild<tala::shell::SaveDialog *>(), dialog);
    QCOMPARE(dialog->codeEdit()->text(), str("K-1"));

    // The cause mended, the same press saves.
    QVERIFY(QFile::remove(blocker));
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
    QTest::newRow("the beginning of codes")   << str("S-00")  << false << str("S-00");
    QTest::newRow("in the other case")        << str("s-002") << false << str("s-002");
    QTest::newRow("a new code")               << str("Q-7")   << false << str("Q-7");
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
        const tala::Method &m = tala::methods().front();
        auto *entry = windows::find<EntryWindow>(str(allMethods().front().window));
        QVERIFY(entry);
        journal::Location location;
        QVERIFY(journal::parseLocation(m_path, location).isEmpty());
        QString error;
        auto j = journal::Journal::open(location, journal::Journal::Open::CreateIfMissing, error);
        QVERIFY2(j, qPrintable(error));
        journal::Sheet sheet =
            journal::makeSheet(m, entry->answers(), results->valueTexts(), QLatin1Char(','));
        sheet.rating = results->rating();
        for (const char *code : {"S-001", "S-002", "S-0010", "T-1"}) {
            sheet.code = str(code);
            QVERIFY2(j->save(sheet), qPrintable(j->error()));
        }
    }
    auto *dialog = openSaveDialog(results);
    QVERIFY(dialog);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    // Typed as a scanner types, every key through the window system with no pause between them
    // and the Enter right after, to whichever window takes keys then (the suggestions' list, while
    // it is open).
    const QPointer<QWindow> window = dialog->windowHandle();
    const auto press = [&](Qt::Key key, const QString &text) {
        QTest::sendKeyEvent(QTest::Press, window, key, text, Qt::NoModifier);
        if (window) // the Enter that saved closed it
            QTest::sendKeyEvent(QTest::Release, window, key, text, Qt::NoModifier);
    };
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
    QCOMPARE(int(found.size()), saved == str("S-001") ? 2 : 1);
}

void SaveJournalTest::secondSaveAsks()
{
    ResultsWindow *results = score(2);
    QVERIFY(results);
    QVERIFY(saveAs(results, str("S-1")));
    QVERIFY(m_fake.questions.isEmpty());

    m_fake.answers = {false};
    QVERIFY(!openSaveDialog(results));
    QCOMPARE(m_fake.questions.size(), 1);
    QVERIFY2(m_fake.questions.front().contains(str("уже сохранён")), qPrintable(m_fake.questions.front()));

    m_fake.answers = {true};
    QVERIFY(saveAs(results, str("S-1")));
    QCOMPARE(m_fake.questions.size(), 2);
    QCOMPARE(int(records().size()), 2);
    // "OK!" still closes the window.
    results->okButton()->click();
    QVERIFY(!windows::isLoaded(results->objectName()));
}

void SaveJournalTest::erasedIsGoneWithTheWindowOpen()
{
    ResultsWindow *results = score(0);
    QVERIFY(results);
    const QString note = str("Zqvx-window-note");
    {
        const tala::Method &m = tala::methods().front();
        auto *entry = windows::find<EntryWindow>(str(allMethods().front().window));
        QVERIFY(entry);
        journal::Location location;
        QVERIFY(journal::parseLocation(m_path, location).isEmpty());
        QString error;
        auto j = journal::Journal::open(location, journal::Journal::Open::CreateIfMissing, error);
        QVERIFY2(j, qPrintable(error));
        journal::Sheet sheet =
            journal::makeSheet(m, entry->answers(), results->valueTexts(), QLatin1Char(','));
        sheet.rating = results->rating();
        for (int k = 0; k < 300; ++k) { // more than a page of the window
            sheet.code = k == 7 ? str("Zqvx-1") : str("K-%1").arg(k);
            sheet.note = k == 7 ? note : QString();
            QVERIFY2(j->save(sheet), qPrintable(j->error()));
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
    QCoreApplication::processEvents();

    // Erased from the command line while the window stays open and idle.
    auto j = openJournal();
    QVERIFY(j);
    QCOMPARE(j->erase(str("Zqvx-1")), std::optional<int>(1));
    QByteArray bytes;
    for (const QString &path : {m_path, m_path + str("-wal")}) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            bytes += f.readAll();
    }
    QVERIFY(!bytes.isEmpty());
    QVERIFY2(!bytes.contains(note.toUtf8()), "the erased note is still in the journal's file or log");
}

void SaveJournalTest::journalWindowListsAndFilters()
{
    const QDate today = QDate::currentDate();
    ResultsWindow *lsi = score(2);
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
    typeText(str("-2"));
    QCOMPARE(window->model()->rowCount(), 1);
    QCOMPARE(window->model()
                 ->index(0, tala::shell::RecordModel::MethodColumn)
                 .data()
                 .toString()
                 .startsWith(tala::methods()[0].menuEntry),
             true);
    code->clear();
    QCOMPARE(window->model()->rowCount(), 3);

    // By method.
    auto *method = window->findChild<QComboBox *>(QStringLiteral("MethodFilter"));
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
    window->table()->sortByColumn(tala::shell::RecordModel::TestedOn, Qt::DescendingOrder);
    QCOMPARE(window->model()->index(0, tala::shell::RecordModel::TestedOn).data().toString(),
             today.toString(QStringLiteral("dd.MM.yyyy")));
    QCOMPARE(window->model()->index(2, tala::shell::RecordModel::Code).data().toString(), str("AB-1"));
}

void SaveJournalTest::openedRecordShowsTheSameValues()
{
    ResultsWindow *results = score(0); // Leary: its rating goes with the record
    QVERIFY(results && saveAs(results, str("R-1")));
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
    QVERIFY2(m_fake.messages.isEmpty(), qPrintable(m_fake.messages.join(QLatin1Char('\n'))));

    // The same record opened again while its window is open is refused, the window untouched.
    QTest::keyClick(window->table(), Qt::Key_Return);
    QCOMPARE(m_fake.messages.size(), 1);
    QVERIFY(m_fake.messages.front().contains(str("уже открыто")));

    // Saving the reopened sheet is a second record of it: asked first.
    m_fake.answers = {false};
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
        db.setDatabaseName(m_path);
        QVERIFY(db.open());
        tala::LabelTexts old = shown;
        old.front().text = str("99");
        QSqlQuery q(db);
        QVERIFY(q.prepare(QStringLiteral("UPDATE journal_record SET value_texts = ?")));
        q.addBindValue(journal::valuesText(old));
        QVERIFY(q.exec());
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("tamper"));

    auto *window = tala::shell::showJournal();
    QCOMPARE(window->model()->rowCount(), 1);
    window->openCurrent();
    auto *reopened = windows::find<ResultsWindow>(str(allMethods()[2].results));
    QVERIFY(reopened);
    QCOMPARE(reopened->valueTexts(), shown); // today's key
    QCOMPARE(m_fake.messages.size(), 1);
    const QString expected =
        str("%1: сохранено «99», сейчас «%2»").arg(shown.front().label, shown.front().text);
    QVERIFY2(m_fake.messages.front().contains(expected), qPrintable(m_fake.messages.front()));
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
    const qint64 id = window->model()->record(0)->id;
    window->correctCurrent();
    auto *dialog = window->findChild<QDialog *>(QStringLiteral("CorrectDialog"));
    QVERIFY(dialog);
    auto *code = dialog->findChild<QLineEdit *>(QStringLiteral("Code"));
    QCOMPARE(code->text(), str("C-1"));
    code->setText(str("C-1\t"));
    auto *ok = dialog->findChild<QPushButton *>(QStringLiteral("CorrectButton"));
    ok->click();
    QCOMPARE(m_fake.messages.size(), 1); // refused as on saving
    QVERIFY(dialog->isVisible());
    code->setText(str("C-9"));
    dialog->findChild<QDateEdit *>(QStringLiteral("TestedOn"))->setDate(QDate(2024, 2, 29));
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
    QCOMPARE(corrections, 3);
    // The list shows the corrected record.
    QCOMPARE(window->model()->index(1, tala::shell::RecordModel::Code).data().toString(), str("C-9"));

    // Deleted only when the operator says yes.
    window->table()->setCurrentIndex(window->model()->index(1, 0));
    m_fake.answers = {false};
    QTest::keyClick(window->table(), Qt::Key_Delete);
    QCOMPARE(m_fake.questions.size(), 1);
    QCOMPARE(int(records().size()), 2);
    m_fake.answers = {true};
    window->deleteCurrent();
    QCOMPARE(int(records().size()), 1);
    QCOMPARE(window->model()->rowCount(), 1);
    QVERIFY(!openJournal()->record(id));
    const auto after = openJournal()->audit();
    QVERIFY(after);
    int deletions = 0;
    for (const journal::AuditEntry &a : *after)
        if (a.what == QLatin1String("delete") && a.record == id)
            ++deletions;
    QCOMPARE(deletions, 1);
}

// A journal that cannot be opened is named in the status, path and all: a long path wraps, and
// the window is as wide as with a short one (before, the buttons' row took the whole line and
// pushed the window past the screen's edge).
void SaveJournalTest::longMessageWidensNoRow()
{
    const auto widthFor = [](const QString &path) {
        qputenv("TALA_DATABASE", path.toUtf8());
        auto *window = tala::shell::showJournal();
        if (!activate(window))
            return -1;
        const int width = window->width();
        delete window;
        return width;
    };
    const int shortPath = widthFor(m_dir.filePath(QStringLiteral("none.sqlite")));
    const int longPath = widthFor(m_dir.filePath(QString(200, QLatin1Char('x')) + QStringLiteral(".sqlite")));
    QVERIFY(shortPath > 0);
    QCOMPARE(longPath, shortPath);
}

QTEST_MAIN(SaveJournalTest)
#include "savejournal_guitest.moc"
