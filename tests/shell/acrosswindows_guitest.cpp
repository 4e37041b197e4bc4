// The journal window's "Сравнить" and "Сводка" through their keys, over a SQLite journal of the
// test's own; the figures worked out here from `tala journal export --values numbers`.
#include "commands/journalcommand.h"
#include "commands/scorecommand.h"
#include "journal/journal.h"
#include "journal/journalfixture.h"
#include "shell/acrosswindows.h"
#include "shell/journalwindow.h"
#include "support/guifixture.h"

#include <QBuffer>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <map>

using namespace guitest;
namespace journal = tala::journal;

namespace {

// The export of a method in the numeric form: a map per record from column names to cells.
std::vector<std::map<QString, QString>> exported(const QString &method)
{
    // The command runs inside the test process over three memory buffers. The input stays empty,
    // so the export has to manage without reading anything.
    QBuffer in, out, err;
    in.open(QIODevice::ReadOnly);
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    tala::batch::Console console{in, out, err, QLatin1Char(',')};
    // No journal path is passed here: the command relies on TALA_DATABASE, which init() sets for
    // each test. A failure ends the program through qFatal, because QVERIFY needs a function that
    // returns void.
    if (journal::journalCommand({str("export"), str("--method"), method, str("--values"), str("numbers")},
                                console)
        != 0)
        qFatal("export failed: %s", err.data().constData());
    // Skipping empty parts drops the piece after the last newline. The first line must exist and
    // names the columns.
    const QStringList lines = QString::fromUtf8(out.data()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QStringList header = lines.front().split(QLatin1Char(','));
    std::vector<std::map<QString, QString>> records;
    for (qsizetype l = 1; l < lines.size(); ++l) {
        // Splitting at every comma holds only while no cell and no column name contains a comma.
        // Numbers therefore have to come with a decimal point.
        const QStringList cells = lines.at(l).split(QLatin1Char(','));
        std::map<QString, QString> r;
        // The header decides the keys. value() gives an empty string where a line is shorter than
        // the header, so such a cell reads as empty, while at() on a column the header lacks
        // throws in the tests.
        for (qsizetype c = 0; c < header.size(); ++c)
            r[header.at(c)] = cells.value(c);
        records.push_back(r);
    }
    return records;
}

// Turns the export's decimal point into the comma the windows show: "12.5" becomes "12,5". The
// parameter is a copy because replace() changes the string in place.
QString shown(QString number)
{
    return number.replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace

// Each test saves records through save(), works out the expected figures from exported(), then
// drives the windows by keys and compares their tables. The tests share m_location and m_fake,
// which init() renews, so none depends on the records or messages of another.
class AcrossWindowsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Test mode has to be on before the program is set up, so that standard locations asked
        // for from then on are the test ones and not the user's own.
        QStandardPaths::setTestModeEnabled(true);
        setUpProgram();
        QVERIFY(m_dir.isValid());
    }

    void init()
    {
        // init() runs before every test function and every data row, so each gets a new file:
        // journal1.sqlite, then journal2.sqlite, and so on.
        static int n = 0;
        m_location.kind = journal::Location::SQLite;
        m_location.path = m_dir.filePath(QStringLiteral("journal%1.sqlite").arg(++n));
        // save() reaches the file through m_location, while the export and the journal window are
        // given no path. The variable keeps them all on one journal.
        qputenv("TALA_DATABASE", m_location.path.toUtf8());
        // Tests expect no messages or exactly one, so those recorded by an earlier test must not
        // remain.
        m_fake.reset();
    }

    // Qt Test calls this after a failed check too, so windows left open by a test that returned
    // early do not reach the next one.
    void cleanup()
    {
        // One journal window; deleting it deletes the windows it opened, top-level widgets too.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("Journal")) {
                // The loop must stop here. The list was taken before the deletion and may still
                // hold pointers to windows that were deleted along with the journal, so reading
                // another entry could touch freed memory.
                delete w;
                break;
            }
        flushDeletions();
    }

    // Three records of a code saved out of order, compared oldest first with the change beside
    // each later column; a selection of two codes refused.
    void compareThroughKeys()
    {
        // The seeds 2, 0 and 5 must give at least one differing figure, or the check on `changes`
        // further down fails.
        const tala::Method &m = journaltest::methodOf(str("lsi"));
        save(m, 2, str("C-1"), QDate(2026, 6, 1));
        save(m, 0, str("C-1"), QDate(2026, 3, 1));
        save(m, 5, str("C-1"), QDate(2026, 9, 1));
        // A record of another code: the filter "C-" has to leave it out, giving 3 rows, and
        // clearing the filter brings the count to 4.
        save(m, 1, str("D-1"), QDate(2026, 3, 1));
        std::vector<std::map<QString, QString>> course;
        for (const auto &r : exported(str("lsi")))
            if (r.at(str("code")) == str("C-1"))
                course.push_back(r);
        // Comparing text follows the calendar when the year comes first, as 2026-03-01 before
        // 2026-06-01. Afterwards course[0], course[1] and course[2] are the sheets of seeds 0, 2
        // and 5.
        std::sort(course.begin(), course.end(), [](const auto &a, const auto &b) {
            return a.at(str("tested_on")) < b.at(str("tested_on"));
        });

        auto *window = tala::shell::showJournal();
        QVERIFY(activate(window));
        QVERIFY(focusOn(window->findChild<QLineEdit *>(str("CodeFilter"))));
        QVERIFY(typeText(str("C-")));
        QCOMPARE(window->model()->rowCount(), 3);
        // The focus has to leave the filter first: Ctrl+A in the line edit would select its text
        // and not the records.
        QVERIFY(focusOn(window->table()));
        QVERIFY(pressKey(Qt::Key_A, Qt::ControlModifier));
        QVERIFY(pressKey(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier));
        // A refusal would be recorded as a message, so this check comes before the search for the
        // window and prints the reason on failure.
        QVERIFY2(m_fake.messages.isEmpty(), qPrintable(m_fake.messages.join(QLatin1Char('\n'))));
        auto *comparison = window->findChild<tala::shell::ComparisonWindow *>(str("Comparison"));
        QVERIFY(comparison);
        QVERIFY(comparison->isVisible());
        QTableWidget *t = comparison->table();
        // Показатель, three days, a change beside the second and the third.
        QCOMPARE(t->columnCount(), 6);
        const QStringList days{str("01.03.2026"), str("01.06.2026"), str("01.09.2026")};
        QCOMPARE(t->horizontalHeaderItem(1)->text(), days[0]);
        QCOMPARE(t->horizontalHeaderItem(2)->text(), days[1]);
        QCOMPARE(t->horizontalHeaderItem(3)->text(), str("Изменение"));
        QCOMPARE(t->horizontalHeaderItem(4)->text(), days[2]);
        const tala::batch::SheetScorer scorer = tala::batch::SheetScorer::forMethod(m, QLatin1Char('.'));
        // `row` advances only for columns that are compared, so the table must list the scorer's
        // columns in the same order, without those of kind Id and Error.
        int row = 0, changes = 0;
        for (const tala::batch::DataColumn &c : scorer.dataColumns()) {
            if (c.kind == tala::batch::DataColumn::Kind::Id || c.kind == tala::batch::DataColumn::Kind::Error)
                continue;
            QCOMPARE(t->item(row, 0)->text(), c.caption);
            // Table columns of the three days. The change sits one to the right of its day: 2 + 1
            // = 3 for the second and 4 + 1 = 5 for the third. The first day has none.
            const int cellColumn[] = {1, 2, 4};
            for (int k = 0; k < 3; ++k)
                QCOMPARE(t->item(row, cellColumn[k])->text(), shown(course[size_t(k)].at(c.name)));
            for (int k = 1; k < 3; ++k) {
                // Text that is no number converts to 0, so for such a column both values are 0 and
                // the change cell must read as 0 without a plus.
                const double before = course[size_t(k - 1)].at(c.name).toDouble();
                const double after = course[size_t(k)].at(c.name).toDouble();
                const QString text = t->item(row, cellColumn[k] + 1)->text();
                // For example, going from 4 to 6.5 the cell "+2,5" is read back as 2.5. QCOMPARE
                // on doubles allows for tiny rounding differences, and the copy is needed because
                // replace() would alter `text`.
                QCOMPARE(QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(),
                         after - before);
                // Only a rise carries a plus sign. A fall and an unchanged value must both start
                // with something else.
                QCOMPARE(text.startsWith(QLatin1Char('+')), after > before);
                changes += after != before;
            }
            ++row;
        }
        QCOMPARE(row, t->rowCount());
        // Without at least one real change the loop would have tested nothing but zeros.
        QVERIFY(changes > 0);
        comparison->close();

        // Two codes selected together: refused, nothing opened.
        QVERIFY(focusOn(window->findChild<QLineEdit *>(str("CodeFilter"))));
        QVERIFY(pressKey(Qt::Key_A, Qt::ControlModifier));
        QVERIFY(pressKey(Qt::Key_Backspace));
        QCOMPARE(window->model()->rowCount(), 4);
        QVERIFY(focusOn(window->table()));
        QVERIFY(pressKey(Qt::Key_A, Qt::ControlModifier));
        // The closed comparison remains a child of the journal window until it is really deleted.
        // It must be gone before the last check, which looks for any child named "Comparison".
        flushDeletions();
        QVERIFY(pressKey(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier));
        QCOMPARE(m_fake.messages.size(), 1);
        QVERIFY(m_fake.messages.front().startsWith(str("Сравнить можно")));
        QVERIFY(!window->findChild<tala::shell::ComparisonWindow *>(str("Comparison")));
    }

    // Everything the filter shows, its levels counted; "только проверенные" through its key.
    void summaryThroughKeys()
    {
        const tala::Method &m = journaltest::methodOf(str("thomas"));
        // This handle stays open while save() opens handles of its own on the same file, so
        // records saved there must be visible through this one.
        std::unique_ptr<journal::Journal> j = open();
        for (int k = 0; k < 5; ++k) {
            const qint64 id = save(m, k, str("G-%1").arg(k), QDate(2026, 5, 1 + k));
            // Records 0, 2 and 4 are entered a second time with the answers of their first entry,
            // which makes them verified: 3 of the 5, the size expected below.
            if (k % 2 == 0) {
                const journal::Record r = *j->record(id);
                QVERIFY(j->enterAgain(id, r.rating, r.entries.front().answers));
            }
        }
        save(m, 7, str("H-1"), QDate(2026, 5, 1)); // not of the group's codes
        auto *window = tala::shell::showJournal();
        QVERIFY(activate(window));
        QVERIFY(focusOn(window->findChild<QLineEdit *>(str("CodeFilter"))));
        QVERIFY(typeText(str("G-")));
        QCOMPARE(window->model()->rowCount(), 5);
        QVERIFY(focusOn(window->table()));
        QVERIFY(pressKey(Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier));
        QVERIFY2(m_fake.messages.isEmpty(), qPrintable(m_fake.messages.join(QLatin1Char('\n'))));
        auto *summary = window->findChild<tala::shell::SummaryWindow *>(str("Summary"));
        QVERIFY(summary);
        // The order matters: the first pass reads the summary as opened and ends by checking the
        // box, and the second reads the same window again with the box checked.
        for (const bool verifiedOnly : {false, true}) {
            std::vector<std::map<QString, QString>> group;
            for (const auto &r : exported(str("thomas")))
                if (r.at(str("code")).startsWith(str("G-"))
                    && (!verifiedOnly || r.at(str("verified")) == str("yes")))
                    group.push_back(r);
            QCOMPARE(group.size(), verifiedOnly ? size_t(3) : size_t(5));
            QCOMPARE(summary->findChild<QLabel *>(str("Count"))->text(),
                     str("Записей: %1").arg(group.size()));
            QTableWidget *t = summary->table();
            const tala::batch::SheetScorer scorer = tala::batch::SheetScorer::forMethod(m, QLatin1Char('.'));
            int row = 0;
            for (const tala::batch::DataColumn &c : scorer.dataColumns()) {
                if (c.kind == tala::batch::DataColumn::Kind::Level) {
                    // Every level has its own row, even when no record reached it and the count is
                    // "0". The label is trimmed because only its word is compared.
                    for (const QString &word : c.levels) {
                        const auto n = std::count_if(group.begin(), group.end(),
                                                     [&](const auto &r) { return r.at(c.name) == word; });
                        QCOMPARE(t->item(row, 0)->text().trimmed(), word);
                        QCOMPARE(t->item(row, 1)->text(), QString::number(n));
                        ++row;
                    }
                    continue;
                }
                if (c.kind != tala::batch::DataColumn::Kind::Number)
                    continue;
                // An empty cell would add 0 and still count in the divisor, so the expected mean
                // is right only if every record of the group has a number here.
                double sum = 0;
                for (const auto &r : group)
                    sum += r.at(c.name).toDouble();
                const double mean = sum / double(group.size());
                QCOMPARE(t->item(row, 0)->text(), c.caption);
                QCOMPARE(t->item(row, 1)->text(), QString::number(group.size()));
                // The window shows the mean to two decimals, so the expected value is rounded
                // alike: a sum of 10 over 3 records is 3.333..., then 333 / 100 = 3.33.
                QCOMPARE(
                    QString(t->item(row, 2)->text()).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(),
                    std::round(mean * 100) / 100);
                ++row;
            }
            QCOMPARE(row, t->rowCount());
            if (!verifiedOnly) {
                QVERIFY(activate(summary));
                // The activation reaches the application with the events after it.
                QTRY_VERIFY(summary->isActiveWindow());
                QVERIFY2(focusOn(summary->verifiedOnly()), qPrintable(focusName()));
                QVERIFY(pressKey(Qt::Key_Space));
                QVERIFY(summary->verifiedOnly()->isChecked());
            }
        }
    }

    // The journal window's "только проверенные", set through its Alt shortcut in either keyboard
    // layout before "Сводка" opens: the summary counts the verified records alone, of those the
    // filter shows or of those selected, and its own box says so.
    void verifiedOnlyFromTheJournalWindow_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("select");
        // For a Cyrillic letter Qt's key code is the Unicode value of the capital, while the text
        // carries the small letter. Both rows stand for the same physical key, N on a Latin
        // layout.
        QTest::addRow("Russian layout, the records shown") << 0x0422 << str("т") << false;
        QTest::addRow("Latin layout, the records selected") << int(Qt::Key_N) << str("n") << true;
    }

    void verifiedOnlyFromTheJournalWindow()
    {
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(bool, select);
        // Alt with the key, giving the letter of the layout active.
        const auto altKey = [&] {
            // sendKeyEvent needs a widget to send to. Without a focused one the lambda returns
            // false and the caller's QVERIFY reports it.
            if (!focused())
                return false;
            QTest::sendKeyEvent(QTest::Click, focused(), Qt::Key(key), text, Qt::AltModifier);
            return true;
        };
        const tala::Method &m = journaltest::methodOf(str("lsi"));
        std::unique_ptr<journal::Journal> j = open();
        for (int k = 0; k < 5; ++k) {
            const qint64 id = save(m, k, str("V-%1").arg(k), QDate(2026, 4, 1 + k));
            // V-1 and V-4 become verified, so both data rows expect 2 records: the shown and the
            // selected sets are each all five.
            if (k == 1 || k == 4) {
                const journal::Record r = *j->record(id);
                QVERIFY(j->enterAgain(id, r.rating, r.entries.front().answers));
            }
        }
        std::vector<std::map<QString, QString>> verified;
        for (const auto &r : exported(str("lsi")))
            if (r.at(str("verified")) == str("yes"))
                verified.push_back(r);
        QCOMPARE(verified.size(), size_t(2));

        auto *window = tala::shell::showJournal();
        QVERIFY(activate(window));
        QCOMPARE(window->model()->rowCount(), 5);
        QVERIFY(focusOn(window->table()));
        if (select)
            QVERIFY(pressKey(Qt::Key_A, Qt::ControlModifier));
        auto *box = window->findChild<QCheckBox *>(str("VerifiedOnly"));
        QVERIFY(box);
        // The shortcut toggles the box, so it checks it only when starting from unchecked.
        QVERIFY(!box->isChecked());
        QVERIFY(altKey());
        QTRY_VERIFY(box->isChecked());
        // The shortcut may have moved the focus to the box. The summary's key is sent from the
        // table, as in the other tests.
        QVERIFY(focusOn(window->table()));
        QVERIFY(pressKey(Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier));
        QVERIFY2(m_fake.messages.isEmpty(), qPrintable(m_fake.messages.join(QLatin1Char('\n'))));
        auto *summary = window->findChild<tala::shell::SummaryWindow *>(str("Summary"));
        QVERIFY(summary);
        QVERIFY(summary->verifiedOnly()->isChecked());
        QCOMPARE(summary->findChild<QLabel *>(str("Count"))->text(), str("Записей: 2"));
        QVERIFY2(summary->report().group.endsWith(str("только проверенные")),
                 qPrintable(summary->report().group));
        // Each value's n and mean over the two verified records.
        QTableWidget *t = summary->table();
        const tala::batch::SheetScorer scorer = tala::batch::SheetScorer::forMethod(m, QLatin1Char('.'));
        int row = 0;
        for (const tala::batch::DataColumn &c : scorer.dataColumns()) {
            // Level columns are skipped without advancing `row`, so the final row count agrees
            // only for a method whose summary consists of number rows.
            if (c.kind != tala::batch::DataColumn::Kind::Number)
                continue;
            // With 30 and 41, for example, the mean is 35.5 and the cell must read as that number.
            const double mean = (verified[0].at(c.name).toDouble() + verified[1].at(c.name).toDouble()) / 2;
            QCOMPARE(t->item(row, 0)->text(), c.caption);
            QCOMPARE(t->item(row, 1)->text(), str("2"));
            QCOMPARE(QString(t->item(row, 2)->text()).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(),
                     std::round(mean * 100) / 100);
            ++row;
        }
        QCOMPARE(row, t->rowCount());
        // The summary's own box, through its shortcut of the same key: every record again.
        QVERIFY(activate(summary));
        QTRY_VERIFY(summary->isActiveWindow());
        QVERIFY(altKey());
        // The same key now unchecks the summary's box, and the count goes from 2 back to 5.
        QTRY_VERIFY(!summary->verifiedOnly()->isChecked());
        QCOMPARE(summary->findChild<QLabel *>(str("Count"))->text(), str("Записей: 5"));
    }

    // A group of several ratings is refused: its figures would mix them.
    void summaryRefusesRatingsTogether()
    {
        // Takes the first method that has a rating switch. The pointer is used after the loop, so
        // methods() must hand out objects that outlive it.
        const tala::Method *rated = nullptr;
        for (const tala::Method &m : tala::methods())
            if (tala::entryDeclaration(m).ratingSwitch && !rated)
                rated = &m;
        QVERIFY(rated);
        // The refusal depends on seeds 0 and 1 giving sheets of different ratings, since both
        // records belong to one method.
        save(*rated, 0, str("R-1"), QDate(2026, 1, 1));
        save(*rated, 1, str("R-2"), QDate(2026, 1, 2));
        auto *window = tala::shell::showJournal();
        QVERIFY(activate(window));
        QVERIFY(focusOn(window->table()));
        QVERIFY(pressKey(Qt::Key_A, Qt::ControlModifier));
        QVERIFY(pressKey(Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier));
        QCOMPARE(m_fake.messages.size(), 1);
        QVERIFY(m_fake.messages.front().startsWith(str("Сводка — по записям одной методики")));
        QVERIFY(!window->findChild<tala::shell::SummaryWindow *>(str("Summary")));
    }

private:
    // Each call opens a new handle on the current test's file, and the first call in a test
    // creates it. Failure is fatal, so callers may use the result without checking for null.
    std::unique_ptr<journal::Journal> open()
    {
        QString why;
        std::unique_ptr<journal::Journal> j =
            journal::Journal::open(m_location, journal::Journal::Open::CreateIfMissing, why);
        if (!j)
            qFatal("%s", qPrintable(why));
        return j;
    }

    // Code and date replace those of the sample sheet, and the seed alone varies the rest. The
    // journal opened here is a temporary, closed at the end of the statement that saves.
    qint64 save(const tala::Method &m, int seed, const QString &code, QDate day)
    {
        journal::Sheet s = journaltest::sampleSheet(m, seed);
        s.code = code;
        s.testedOn = day;
        const std::optional<qint64> id = open()->save(s);
        if (!id)
            qFatal("not saved");
        return *id;
    }

    // Holds the journals of all the tests and is removed with its contents when the test object is
    // destroyed.
    QTemporaryDir m_dir;
    journal::Location m_location;
    FakePlatform m_fake;
};

QTEST_MAIN(AcrossWindowsTest)
#include "acrosswindows_guitest.moc"
