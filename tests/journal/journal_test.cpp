// The journal on a real database: what a save keeps, the filters, corrections and the audit trail,
// the check, transactions that leave nothing half done. Run on SQLite, and on PostgreSQL as
// journal_test_postgresql (tests/journal/journalfixture.h).
#include "journalfixture.h"

#include "journal/chain.h"
#include "journal/schema.h"
#include "version.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>

#include <sys/stat.h>

using namespace tala;
using namespace tala::journal;
using journaltest::Backend;
using journaltest::kActor;
using journaltest::openFresh;

namespace {

// Drives a Journal on a database of its own in each test, then looks at what it left from two
// sides: through the journal's own reading methods, and through separate SQL connections that
// count rows or change them behind its back. The helpers here open those connections by name and
// drop them again. Writes go through save, or through begin, add and commit, and leave records and
// audit lines; check() then compares the two, and an empty list from it closes many of the tests.
// Several expectations rely on a fresh journal numbering its records and audit lines from 1. Later
// tests build older schemas by hand and open them, or damage the file itself.
int count(const Location &l, const QString &table)
{
    // Stays -1 when the query fails, which no caller expects, so a broken query cannot pass for an
    // empty table. The table's name goes into the statement as it is, so a caller may add a
    // condition: "journal_audit WHERE salt IS NULL" counts the redacted lines.
    int n = -1;
    {
        // The inner block ends the life of the query and of this handle before removeDatabase is
        // called. Qt wants no copy of a connection in use at that moment; it warns otherwise, and
        // queries still open on it stop working.
        QSqlDatabase db = Backend::raw(l, QStringLiteral("count"));
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)) && q.next())
            n = q.value(0).toInt();
    }
    // Frees the name, so that the next call can add a connection under it again.
    QSqlDatabase::removeDatabase(QStringLiteral("count"));
    return n;
}

// Runs one statement as an outside tool would, on a connection apart from the journal's. The
// result says whether the database took it, which lets a test expect a refusal; error is written
// on a refusal and otherwise left as it was.
bool rawExec(const Location &l, const QString &statement, QString *error = nullptr)
{
    bool ok = false;
    {
        QSqlDatabase db = Backend::raw(l, QStringLiteral("raw"));
        QSqlQuery q(db);
        ok = q.exec(statement);
        // The words must be taken while the query lives: the error belongs to it and is gone after
        // the block.
        if (!ok && error)
            *error = q.lastError().text();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    return ok;
}

// Statements in order on one connection of the test's own; the first refused one's words.
QString rawExecAll(const Location &l, const QStringList &statements)
{
    // Empty means that every statement passed. Those before a refused one stay done, as no
    // transaction surrounds them here.
    QString error;
    {
        // One connection for the whole list, which matters to the rows that create a temporary
        // table and read it in the next statement: such a table is seen by its own connection
        // alone.
        QSqlDatabase db = Backend::raw(l, QStringLiteral("raw"));
        for (const QString &statement : statements) {
            QSqlQuery q(db);
            if (!q.exec(statement)) {
                // The statement goes before the database's words, since the caller has a list and
                // could not tell which one was refused.
                error = statement + QStringLiteral(": ") + q.lastError().text();
                break;
            }
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    return error;
}

} // namespace

// The tests share no fields: each sets up its own database or folder and can be run alone by name.
// A slot whose name ends in _data fills the rows for the slot of the same name without it, and Qt
// Test runs that slot once for each row.
class JournalTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before the first test; if it fails or skips, the tests below are not run.
    void initTestCase() { JOURNAL_TEST_REQUIRE_BACKEND(); }
    void everyMethodKeptExactly();
    void codesAndNotes_data();
    void codesAndNotes();
    void filters();
    void codeStartInAnyCase();
    void pagesInEveryOrder_data();
    void pagesInEveryOrder();
    void correctionsDeletionsAndTheAudit();
    void auditOnlyAppended_data();
    void auditOnlyAppended();
    void manyInOneTransaction();
    void checkFindsWhatIsWrong();
    void refusesDaysAfterToday();
    void checkFindsTampering_data();
    void checkFindsTampering();
    void migratesFromEveryEarlierVersion();
    void oldFaultOutlivesTheNewChain_data();
    void oldFaultOutlivesTheNewChain();
    void refusesANewerJournal();
    void faultsNameTheirPathOnce_data();
    void faultsNameTheirPathOnce();
    void sqliteFileAndBackup();
    void postgresqlBackupNamesPgDump();
};

// A sheet of every method goes in and comes back as it was: every box text, every value text,
// the rating, the code in any script, who saved it where and when, the program's version.
void JournalTest::everyMethodKeptExactly()
{
    Backend backend;
    std::unique_ptr<Journal> j = openFresh(backend);
    QVERIFY(j);
    int seed = 0;
    for (const Method &m : methods()) {
        // Methods without a scoring function are passed over: there would be no values to keep or
        // to score again.
        if (!m.score)
            continue;
        // A different seed for each method, which also goes into the code, so a record read back
        // under the wrong number would show.
        Sheet s = journaltest::sampleSheet(m, ++seed);
        s.code = QStringLiteral("Ивнв-%1 \U0001F600 ü").arg(seed);
        s.note = QStringLiteral("повтор через месяц; \"кавычки\" и \\");
        // Taken as text before the save, so that it can be compared with savedAt as text: ISO
        // times in UTC, with milliseconds and of equal width, sort in the order of time.
        const QString before = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
        const std::optional<qint64> id = j->save(s);
        QVERIFY2(id, qPrintable(j->error()));
        const std::optional<Record> r = j->record(*id);
        QVERIFY(r);
        QCOMPARE(r->method, methodKey(m));
        QCOMPARE(r->rating, s.rating);
        QCOMPARE(r->code, s.code);
        QCOMPARE(r->note, s.note);
        QCOMPARE(r->testedOn, QStringLiteral("2026-05-04"));
        QCOMPARE(r->savedBy, kActor.login);
        QCOMPARE(r->host, kActor.host);
        QCOMPARE(r->programVersion, QStringLiteral(TALA_VERSION));
        QCOMPARE(r->decimalSeparator, QLatin1Char(','));
        QVERIFY(!r->verified);
        // A lower bound alone would let other forms through, so the ending Z and the parse on the
        // next line also hold the stamp to UTC and to a real date and time.
        QVERIFY2(r->savedAt >= before && r->savedAt.endsWith(QLatin1Char('Z')), qPrintable(r->savedAt));
        QVERIFY(QDateTime::fromString(r->savedAt, Qt::ISODateWithMs).isValid());
        QCOMPARE(r->values, s.values);
        // A plain save gives one entry, whose answers and rating repeat the sheet's. A second
        // entry appears in the migration test, where the fixture puts it in.
        QCOMPARE(r->entries.size(), size_t(1));
        QCOMPARE(r->entries[0].answers, s.answers);
        QCOMPARE(r->entries[0].rating, s.rating);
        // Back to the boxes: the same texts the window held, the same values scored again.
        const std::optional<AnswerSheet> answers =
            answersFromText(entryDeclaration(m), r->entries[0].answers);
        QVERIFY(answers);
        // The stored text is read into answers and written out again; the same text must result,
        // so nothing is lost or reordered on the way.
        QCOMPARE(answersText(entryDeclaration(m), *answers), s.answers);
        // Both sides go through valuesFromText, so parsed labels and texts are compared, not the
        // way they are written. The comma is the separator the record says it was saved with;
        // scoring with another would give other texts for fractions.
        QCOMPARE(valuesFromText(r->values), valuesFromText(valuesText(m.score(*answers, QLatin1Char(',')))));
        // Every value label of the results window has its text, so a label left out at the save is
        // noticed even if scoring again left it out too.
        QCOMPARE(valuesFromText(r->values)->size(), resultsDeclaration(m).valueLabels().size());
    }
    const std::optional<QStringList> faults = j->check();
    // Two outcomes are kept apart: no result means that the check itself could not be done, an
    // empty list that it found nothing.
    QVERIFY(faults);
    QCOMPARE(*faults, QStringList());
}

void JournalTest::codesAndNotes_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("refusal");                // empty: saved
    // With this character 200 characters are 400 UTF-16 units. The row below is saved, which shows
    // that the limit of 200 counts characters and not units.
    const QString astral = QStringLiteral("\U0001D49C"); // one character, two UTF-16 units
    QTest::newRow("200 characters") << QString(200, QLatin1Char('a')) << QString() << QString();
    QTest::newRow("200 astral characters") << astral.repeated(200) << astral.repeated(200) << QString();
    QTest::newRow("201 characters")
        << QString(201, QLatin1Char('a')) << QString()
        << QStringLiteral("not saved: the code is 201 characters long; at most 200 are kept");
    // The letter takes two bytes in UTF-8, yet the message says 201: bytes are not what is counted
    // either.
    QTest::newRow("note of 201") << QStringLiteral("A1") << QString(201, QChar(0x0416))
                                 << QStringLiteral(
                                        "not saved: the note is 201 characters long; at most 200 are kept");
    QTest::newRow("empty code") << QString() << QString() << QStringLiteral("not saved: the code is empty");
    QTest::newRow("tab in the code") << QStringLiteral(
        "A\t1") << QString() << QStringLiteral("not saved: the code holds a control character (U+0009)");
    QTest::newRow("line feed in the note")
        << QStringLiteral("A1") << QStringLiteral("a\nb")
        << QStringLiteral("not saved: the note holds a control character (U+000A)");
    // The zero is put in as a QChar of its own. A QString carries it as one more character, and
    // the refusal has to come before it reaches a database or anything that ends a text at the
    // first zero.
    QTest::newRow("NUL") << QStringLiteral("A") + QChar(0) << QString()
                         << QStringLiteral("not saved: the code holds a control character (U+0000)");
    QTest::newRow("DEL") << QStringLiteral("A\x7f") << QString()
                         << QStringLiteral("not saved: the code holds a control character (U+007F)");
    QTest::newRow("C1 control") << QStringLiteral("A") + QChar(0x85) << QString()
                                << QStringLiteral("not saved: the code holds a control character (U+0085)");
    // Half of a surrogate pair has no valid UTF-8 form and could not be read back as it was, so it
    // is refused instead of being replaced by another character.
    QTest::newRow("lone surrogate") << QStringLiteral("A") + QChar(0xD800) << QString()
                                    << QStringLiteral("not saved: the code is not valid Unicode text");
    // The code holds a quote and a whole statement, which must be stored as plain text. The note
    // is two blanks and is kept: the rule about blanks at the ends is one for codes.
    QTest::newRow("quotes kept, blanks in a note")
        << QStringLiteral("'a'; DROP TABLE journal_record; --") << QStringLiteral("  ") << QString();
    // Codes that look like another: refused, never a second subject.
    QTest::newRow("a blank code") << QStringLiteral(" ") << QString()
                                  << QStringLiteral("not saved: the code begins or ends with a space");
    QTest::newRow("blanks around") << QStringLiteral("  S-001 ") << QString()
                                   << QStringLiteral("not saved: the code begins or ends with a space");
    QTest::newRow("zero width space")
        << QStringLiteral("S\u200b001") << QString()
        << QStringLiteral("not saved: the code holds an invisible character (U+200B)");
    // This space stands at the end of the code, yet the message is about the kind of space and not
    // about the end: the rule on blanks around a code speaks of the plain one.
    QTest::newRow("no-break space")
        << QStringLiteral("S-001\u00a0") << QString()
        << QStringLiteral("not saved: the code holds a space other than the plain one (U+00A0)");
    QTest::newRow("byte order mark") << QStringLiteral("\ufeffS-001") << QString()
                                     << QStringLiteral(
                                            "not saved: the code holds an invisible character (U+FEFF)");
    // A note may consist of an invisible mark, here U+200F, where a code with U+200B is refused.
    // The combining accent is kept apart from its letter, so the text must not be normalised on
    // the way.
    QTest::newRow("right-to-left and combining")
        << QStringLiteral("שלום e\u0301") << QStringLiteral("\u200F") << QString();
    // Characters that mean something in PostgreSQL's own text forms: braces, commas, quotes and
    // NULL in an array literal, \N in COPY. Each must arrive as itself, whichever way many sheets
    // are sent.
    QTest::newRow("quotes, backslashes, braces, commas")
        << QStringLiteral("{\"a\\\", NULL}") << QStringLiteral("\\N,{}\"\"") << QString();
}

// Any Unicode is kept exactly, quotes and SQL included, saved alone or in a transaction of many;
// a control character or a text too long is refused with a message, and nothing is stored.
void JournalTest::codesAndNotes()
{
    QFETCH(QString, code);
    QFETCH(QString, note);
    QFETCH(QString, refusal);
    Backend backend;
    Location l;
    std::unique_ptr<Journal> j = openFresh(backend, &l);
    QVERIFY(j);
    Sheet s = journaltest::sampleSheet(journaltest::methodOf(QStringLiteral("lsi")));
    s.code = code;
    s.note = note;
    const std::optional<qint64> id = j->save(s);
    if (!refusal.isEmpty()) {
        QVERIFY(!id);
        QCOMPARE(j->error(), refusal);
        // The same sheet by the other route, inside a transaction, has to be refused in the same
        // words.
        QVERIFY(j->begin());
        QVERIFY(!j->add(s));
        QCOMPARE(j->error(), refusal);
        // Counted from a second connection, after both attempts. The audit must be empty as well,
        // since a line about a save that never took place would be a fault in itself.
        QCOMPARE(count(l, QStringLiteral("journal_record")), 0);
        QCOMPARE(count(l, QStringLiteral("journal_audit")), 0);
        return;
    }
    QVERIFY2(id, qPrintable(j->error()));
    // The second copy goes through begin, add and commit, so both routes of writing are compared
    // on the same text.
    QVERIFY(j->begin());
    QVERIFY(j->add(s));
    QVERIFY2(j->commit(), qPrintable(j->error()));
    Filter f;
    // The exact filter must find both copies, so the text has to survive as a search value too,
    // with its quotes and backslashes.
    f.code = code;
    const std::vector<RecordSummary> both = j->list(f).value();
    QCOMPARE(both.size(), size_t(2));
    for (const RecordSummary &r : both) {
        QCOMPARE(j->record(r.id)->code, code);
        QCOMPARE(j->record(r.id)->note, note);
        QCOMPARE(j->record(r.id)->values, s.values);
    }
    QCOMPARE(count(l, QStringLiteral("journal_record")), 2);
}

// The start of a code in any case, Cyrillic and Latin alike, on both databases: "пс" finds the
// four "ПС…" however typed, and no other.
void JournalTest::codeStartInAnyCase()
{
    Backend backend;
    std::unique_ptr<Journal> j = openFresh(backend);
    QVERIFY(j);
    // The Cyrillic "ПС" and the Latin "PS" look alike but are different letters: the first four
    // codes and the two Latin ones must never answer for each other. "ПР-5" shares one letter and
    // shows that the whole beginning is compared.
    const QStringList codes{QStringLiteral("ПС-1"), QStringLiteral("пс-2"), QStringLiteral("Пс-3"),
                            QStringLiteral("пС-4"), QStringLiteral("ПР-5"), QStringLiteral("PS-6"),
                            QStringLiteral("ps-7"), QStringLiteral("Ё-8")};
    for (const QString &code : codes) {
        Sheet s = journaltest::sampleSheet(journaltest::methodOf(QStringLiteral("lsi")));
        s.code = code;
        // The same day for all of them, so the date plays no part in what is found.
        s.testedOn = QDate(2026, 1, 1);
        QVERIFY(j->save(s));
    }
    // Asks list, count and page the same question and gives the codes only if the three agree on
    // how many there are. Otherwise it returns a sentence that matches no expectation, so a prefix
    // rule that differs in one of them fails the test.
    const auto found = [&](const QString &prefix) {
        Filter f;
        f.codePrefix = prefix;
        QStringList list;
        const std::optional<std::vector<RecordSummary>> listed = j->list(f);
        for (const RecordSummary &r : listed.value_or(std::vector<RecordSummary>{}))
            list << r.code;
        // Sorted by character number, which puts capitals first. That is why "пС-4" comes before
        // "пс-2" in the expected text, whatever order the journal gives.
        list.sort();
        const std::optional<qint64> counted = j->count(f);
        // The limit of 100 is above the eight codes saved, so one page holds the full answer.
        const std::optional<std::vector<RecordSummary>> page = j->page(f, {}, nullptr, 100);
        return counted && page && *counted == list.size() && qsizetype(page->size()) == list.size()
            ? list.join(u' ')
            : QStringLiteral("count or page differ");
    };
    QCOMPARE(found(QStringLiteral("пс")), QStringLiteral("ПС-1 Пс-3 пС-4 пс-2"));
    QCOMPARE(found(QStringLiteral("ПС")), QStringLiteral("ПС-1 Пс-3 пС-4 пс-2"));
    QCOMPARE(found(QStringLiteral("Ps")), QStringLiteral("PS-6 ps-7"));
    // Ё lies apart from the other Cyrillic capitals: its small letter is 80 places further on,
    // while theirs is 32. Folding case by one fixed distance would miss it.
    QCOMPARE(found(QStringLiteral("ё")), QStringLiteral("Ё-8"));
    QCOMPARE(found(QStringLiteral("пс-2")), QStringLiteral("пс-2"));
}

void JournalTest::filters()
{
    Backend backend;
    std::unique_ptr<Journal> j = openFresh(backend);
    QVERIFY(j);
    struct Row {
        const char *method;
        const char *code;
        QDate day;
    };
    // Saved in an order that is not that of the days, so a list given by record number would not
    // pass for one given by date. "a1" differs from "A1" in case alone.
    const Row rows[] = {
        {"lsi", "A1", {2026, 1, 10}},    {"b5", "A1", {2026, 2, 1}},  {"lsi", "A2", {2026, 1, 31}},
        {"leary", "B1", {2025, 12, 31}}, {"lsi", "a1", {2026, 3, 1}},
    };
    std::vector<qint64> ids;
    for (const Row &r : rows) {
        Sheet s = journaltest::sampleSheet(journaltest::methodOf(QString::fromLatin1(r.method)));
        s.code = QString::fromLatin1(r.code);
        s.testedOn = r.day;
        ids.push_back(*j->save(s));
    }
    const auto idsOf = [&](const Filter &f) {
        std::vector<qint64> found;
        const std::optional<std::vector<RecordSummary>> records = j->list(f);
        for (const RecordSummary &r : *records)
            found.push_back(r.id);
        return found;
    };
    // The days run 2025-12-31, 2026-01-10, 01-31, 02-01 and 03-01, which are the rows 3, 0, 2, 1
    // and 4.
    QCOMPARE(idsOf({}), (std::vector<qint64>{ids[3], ids[0], ids[2], ids[1], ids[4]})); // by date tested
    Filter byCode;
    byCode.code = QStringLiteral("A1");
    QCOMPARE(idsOf(byCode), (std::vector<qint64>{ids[0], ids[1]})); // exactly, case and all
    Filter byPrefix;
    byPrefix.codePrefix = QStringLiteral("A");
    QCOMPARE(idsOf(byPrefix), (std::vector<qint64>{ids[0], ids[2], ids[1], ids[4]})); // in any case
    Filter byMethod;
    byMethod.method = QStringLiteral("lsi");
    QCOMPARE(idsOf(byMethod), (std::vector<qint64>{ids[0], ids[2], ids[4]}));
    Filter byDates;
    // The limits are the very days of rows 0 and 2, so a bound that left out its own day would
    // lose one of them. Row 1, a day after the end, must stay out.
    byDates.from = QDate(2026, 1, 10);
    byDates.to = QDate(2026, 1, 31);
    QCOMPARE(idsOf(byDates), (std::vector<qint64>{ids[0], ids[2]})); // both days included
    // The conditions narrow one another. Row 0 fails on its day, one before the start; row 1 on
    // its method; row 3 on both method and code; rows 2 and 4 remain, the last with its small "a"
    // accepted by the prefix.
    Filter all;
    all.method = QStringLiteral("lsi");
    all.codePrefix = QStringLiteral("A");
    all.from = QDate(2026, 1, 11);
    QCOMPARE(idsOf(all), (std::vector<qint64>{ids[2], ids[4]}));
    const RecordSummary leary = j->list(Filter{QStringLiteral("B1"), {}, {}, {}, {}, false})->at(0);
    QCOMPARE(leary.rating, QStringLiteral("Самооценка"));
    QCOMPARE(leary.method, QStringLiteral("leary"));
    // Each code once, though "A1" has two records. Capitals come before small letters, so "a1"
    // stands after "B1".
    QCOMPARE(*j->codes(),
             (QStringList{QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("B1"),
                          QStringLiteral("a1")}));
}

// Every change keeps its line in the audit: who, what, the value before and after.
void JournalTest::pagesInEveryOrder_data()
{
    // Five orders, two directions and six filters make 60 rows. The order is carried as an int and
    // cast back in the test.
    QTest::addColumn<int>("order");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<QString>("filter");
    const std::pair<const char *, Order> orders[] = {{"tested on", Order::TestedOn},
                                                     {"code", Order::Code},
                                                     {"method", Order::Method},
                                                     {"operator", Order::Operator},
                                                     {"saved at", Order::SavedAt}};
    // Two filters aim at ways of matching a prefix in SQL. In "A%" the percent sign is a wildcard
    // of LIKE and must match itself alone. "Z" with U+10FFFF ends in the highest character there
    // is, so no upper bound can be made by raising the last character by one.
    for (const auto &[name, order] : orders)
        for (bool down : {false, true})
            for (const char *filter :
                 {"", "prefix A", "prefix A%", "prefix Z\U0010FFFF", "method leary", "days"})
                QTest::addRow("%s%s, %s", name, down ? " descending" : "", *filter ? filter : "all")
                    << int(order) << down << QString::fromUtf8(filter);
}

// Every record that passes the filter, each once, in the order asked for, read three at a time;
// the count says as many. A code's beginning is matched case by case, its characters as they are.
void JournalTest::pagesInEveryOrder()
{
    QFETCH(int, order);
    QFETCH(bool, descending);
    QFETCH(QString, filter);
    Backend backend;
    Location l;
    std::unique_ptr<Journal> j = openFresh(backend, &l);
    QVERIFY(j);
    QString error;
    // A second journal on the same database with another operator, so that sorting by operator has
    // two names to sort.
    std::unique_ptr<Journal> other = Journal::open(l, Journal::Open::Existing, error,
                                                   Actor{QStringLiteral("another"), QStringLiteral("ws-1")});
    QVERIFY2(other, qPrintable(error));
    std::vector<const Method *> scored;
    for (const Method &m : methods())
        if (m.score)
            scored.push_back(&m);
    // Fifteen codes with characters that patterns treat as special: the percent sign, the
    // underscore and the square bracket. There are also letters of both cases and characters
    // beyond the first 65536.
    const QStringList codes{QStringLiteral("A1"),
                            QStringLiteral("a1"),
                            QStringLiteral("A2"),
                            QStringLiteral("A%1"),
                            QStringLiteral("A_1"),
                            QStringLiteral("Ab"),
                            QStringLiteral("A"),
                            QStringLiteral("B"),
                            QStringLiteral("Ю-1"),
                            QStringLiteral("Я"),
                            QStringLiteral("😀1"),
                            QStringLiteral("Z\U0010FFFF"),
                            QStringLiteral("Z\U0010FFFFx"),
                            QStringLiteral("Zz"),
                            QStringLiteral("[")};
    // Ties are made on purpose: 40 sheets over 15 codes repeat each code two or three times, and
    // (i * 7) % 5 spreads them over five days, eight to a day. With pages of three, equal keys
    // fall across the ends of pages.
    for (int i = 0; i < 40; ++i) {
        Sheet s = journaltest::sampleSheet(*scored[size_t(i) % scored.size()], i);
        s.code = codes[i % codes.size()];
        s.testedOn = QDate(2026, 1, 1).addDays((i * 7) % 5);
        // Every third sheet, starting with the first, is saved by the other operator, so the two
        // alternate through the record numbers.
        QVERIFY2((i % 3 ? j : other)->save(s), qPrintable(j->error()));
    }
    // A record of a method this program does not know comes after the known ones.
    QVERIFY(
        rawExec(l,
                QStringLiteral("INSERT INTO journal_record (method, rating, code, tested_on, note, answers, "
                               "value_texts, decimal_separator, program_version, saved_at, saved_by, host) "
                               "SELECT 'later', rating, code, tested_on, note, answers, value_texts, "
                               "decimal_separator, program_version, saved_at, saved_by, host "
                               "FROM journal_record WHERE id = 2")));

    // The names of the rows are read back into a Filter. mid(7) drops the seven characters of
    // "prefix " and keeps the rest as it is; the empty name leaves the filter open.
    Filter f;
    if (filter.startsWith(QLatin1String("prefix ")))
        f.codePrefix = filter.mid(7);
    else if (filter == QLatin1String("method leary"))
        f.method = QStringLiteral("leary");
    else if (filter == QLatin1String("days")) {
        f.from = QDate(2026, 1, 2);
        f.to = QDate(2026, 1, 3);
    }
    // The expected set is worked out here in plain C++ from the unfiltered list, apart from the
    // conditions the database applies. For "A%" it is three records, those of "A%1"; a percent
    // sign taken as a wildcard would bring in the other codes with an A.
    std::vector<RecordSummary> expected;
    const std::vector<RecordSummary> all = j->list({}).value();
    for (const RecordSummary &r : all)
        if (r.code.startsWith(f.codePrefix, Qt::CaseInsensitive)
            && (f.method.isEmpty() || r.method == f.method)
            && (!f.from.isValid()
                || (r.testedOn >= f.from.toString(Qt::ISODate) && r.testedOn <= f.to.toString(Qt::ISODate))))
            expected.push_back(r);
    // Guards against a row that passes by comparing nothing with nothing.
    QVERIFY(!expected.empty());
    const auto rank = [](const RecordSummary &r) -> std::pair<int, QString> {
        // the method's menu entry, then the rating; unknown methods last
        const Method *m = methodByKey(r.method);
        if (!m)
            return {1, r.method + QLatin1Char('\n') + r.rating};
        return {0, m->menuEntry + QLatin1Char('\n') + r.rating};
    };
    // The text to sort by. Saving order and method give an empty one: the first falls through to
    // the record numbers as equal keys, the second is compared by rank instead.
    const auto key = [&](const RecordSummary &r) -> QString {
        switch (Order(order)) {
        case Order::TestedOn:
            return r.testedOn;
        case Order::Code:
            return r.code;
        case Order::Operator:
            return r.savedBy;
        case Order::SavedAt: // the order of saving, the records' numbers
        case Order::Method:
            break;
        }
        return {};
    };
    const auto less = [&](const RecordSummary &a, const RecordSummary &b) {
        int c;
        if (Order(order) == Order::Method) {
            const auto [ka, ta] = rank(a);
            const auto [kb, tb] = rank(b);
            // Known methods come first, sorted by their menu entries as the locale sorts words.
            // Two unknown ones are compared plainly, as they have no entry in a menu.
            c = ka != kb ? ka - kb : ka ? ta.compare(tb) : QString::localeAwareCompare(ta, tb);
        } else {
            // Compared character by character and not by UTF-16 units. In UTF-16 a surrogate pair
            // sorts before U+E000 to U+FFFF although its character is higher.
            const QList<uint> x = key(a).toUcs4(), y = key(b).toUcs4();
            c = std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end()) ? -1 : x == y ? 0 : 1;
        }
        // Equal keys are settled by the record number, which makes the order total. Without that a
        // page could not say where the next one begins.
        return c != 0 ? c < 0 : a.id < b.id;
    };
    // Descending swaps the two arguments, so ties are turned round as well: the result is the
    // exact reverse of the ascending order, numbers included.
    std::sort(expected.begin(), expected.end(),
              [&](const auto &a, const auto &b) { return descending ? less(b, a) : less(a, b); });

    QCOMPARE(j->count(f).value(), qint64(expected.size()));
    std::vector<qint64> read;
    std::optional<RecordSummary> last;
    // Each page starts after the last record of the one before. At most 41 records in threes need
    // 14 pages; the limit of 100 ends the loop if a page kept giving the same records.
    for (int pages = 0; pages < 100; ++pages) {
        const std::optional<std::vector<RecordSummary>> page =
            j->page(f, Sorting{Order(order), descending}, last ? &*last : nullptr, 3);
        QVERIFY2(page, qPrintable(j->error()));
        for (const RecordSummary &r : *page)
            read.push_back(r.id);
        // A short page is the last. If the number of records is a multiple of three, one more page
        // is asked for and comes back empty.
        if (page->size() < 3)
            break;
        // A copy, since the page it comes from is gone at the end of this round while the next
        // call still needs the record.
        last = page->back();
    }
    std::vector<qint64> ids;
    for (const RecordSummary &r : expected)
        ids.push_back(r.id);
    // Comparing the list of numbers shows a record left out, one read twice and one out of place
    // alike.
    QCOMPARE(read, ids);
}

void JournalTest::correctionsDeletionsAndTheAudit()
{
    Backend backend;
    Location l;
    std::unique_ptr<Journal> j = openFresh(backend, &l);
    QVERIFY(j);
    Sheet s = journaltest::sampleSheet(journaltest::methodOf(QStringLiteral("leary")));
    s.code = QStringLiteral("K7");
    // Three records, of K7, K8 and K8. Correcting the first to K8 and deleting the second leaves
    // the first and third for the erasure, with lines of all three to be redacted.
    const qint64 a = *j->save(s);
    s.code = QStringLiteral("K8");
    const qint64 b = *j->save(s);
    const qint64 c = *j->save(s);
    QVERIFY2(j->correct(a, Field::Code, QStringLiteral("K8")), qPrintable(j->error()));
    QVERIFY(j->correct(a, Field::TestedOn, QStringLiteral("2026-05-05")));
    QVERIFY(j->correct(a, Field::Note, QStringLiteral("перепутан код")));
    // The form is right but February has no 30th day, so the date has to be checked against the
    // calendar and not by its pattern alone.
    QVERIFY(!j->correct(a, Field::TestedOn, QStringLiteral("2026-02-30")));
    QCOMPARE(j->error(), QStringLiteral("not corrected: '2026-02-30' is not a date of the form YYYY-MM-DD"));
    QVERIFY(!j->correct(a, Field::Code, QStringLiteral("a\rb")));
    QVERIFY(!j->correct(999, Field::Note, QStringLiteral("x")));
    QVERIFY(j->error().startsWith(QStringLiteral("there is no record 999 in the journal at ")));
    // The last accepted texts are still there, so the refused corrections above changed nothing.
    QCOMPARE(j->record(a)->code, QStringLiteral("K8"));
    QCOMPARE(j->record(a)->testedOn, QStringLiteral("2026-05-05"));
    QVERIFY(j->remove(b));
    // A record that is not there gives no result and an empty error, which tells it from a failed
    // read. Deleting it once more, two lines down, is a failure.
    QVERIFY(!j->record(b));
    QVERIFY(j->error().isEmpty());
    QVERIFY(!j->remove(b));
    // The number counts records erased, here the first and the third. The second went before and
    // is not counted, though its lines lose their code too.
    QCOMPARE(*j->erase(QStringLiteral("K8")), 2);
    QCOMPARE(*j->erase(QStringLiteral("K8")), 0); // and no line more: nothing of K8 is left
    // A subject whose one record was deleted before: no record to erase, its lines redacted.
    s.code = QStringLiteral("K9");
    const qint64 d = *j->save(s);
    QVERIFY(j->remove(d));
    // Again no record to erase, but unlike the second erasure of K8 this one finds lines still
    // naming the subject. It redacts them and leaves a line of its own, "0 records".
    QCOMPARE(*j->erase(QStringLiteral("K9")), 0);
    QCOMPARE(count(l, QStringLiteral("journal_record")), 0);
    QCOMPARE(count(l, QStringLiteral("journal_entry")), 0); // a record's answers go with it
    QVERIFY(j->noteExport(QStringLiteral("leary"), 0, QStringLiteral("standard output")));

    const std::vector<AuditEntry> audit = j->audit().value();
    // Each line becomes one text with its fields between bars, a missing record as nothing. Empty
    // fields then show as "||", so a code or value left behind is seen at its place.
    QStringList lines;
    for (const AuditEntry &e : audit) {
        QCOMPARE(e.actor, kActor.login);
        QCOMPARE(e.host, kActor.host);
        QVERIFY(e.at.endsWith(QLatin1Char('Z')));
        lines << QStringList{e.what,   e.record ? QString::number(e.record) : QString(),
                             e.code,   e.field,
                             e.before, e.after}
                     .join(QLatin1Char('|'));
    }
    // With the numbers 1, 2 and 3, the erasure's line reads "2 records: 1, 3". It gives the
    // records and not the code, or the erasure would itself keep what it was to remove.
    const QString A = QString::number(a), B = QString::number(b), C = QString::number(c);
    // K8's lines keep when, who, what and which record, and nothing that names or describes the
    // subject: those of the records erased, and those of the record deleted before under the code.
    QCOMPARE(lines,
             (QStringList{
                 QStringLiteral("save|%1||||").arg(A),
                 QStringLiteral("save|%1||||").arg(B),
                 QStringLiteral("save|%1||||").arg(C),
                 QStringLiteral("correct|%1||code||").arg(A),
                 QStringLiteral("correct|%1||tested_on||").arg(A),
                 QStringLiteral("correct|%1||note||").arg(A),
                 QStringLiteral("delete|%1||||").arg(B),
                 QStringLiteral("erase|||||2 records: %1, %2").arg(A, C),
                 QStringLiteral("save|%1||||").arg(d),
                 QStringLiteral("delete|%1||||").arg(d),
                 QStringLiteral("erase|||||0 records"),
                 QStringLiteral("export|||method||leary: 0 records to standard output"),
             }));
    // Redacted lines must still hold: the chain has to stand without the texts that were taken
    // out.
    QCOMPARE(*j->check(), QStringList());
}

// The program only appends to the audit trail, and the database holds it to that; the one change
// it lets through is an erasure's: a line of a record no longer in the journal, its code, values,
// record's digest and salt set to null and nothing else changed. Record 1 is in the journal, record 2
// deleted; line 2 is record 2's save, line 3 its deletion, line 4 an export.
void JournalTest::auditOnlyAppended_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("passes");
    // The five columns an erasure clears, in one statement. Rows below add a condition, a further
    // column, or leave some of the five out.
    const QString redaction = QStringLiteral("UPDATE journal_audit SET code = NULL, old_value = NULL, "
                                             "new_value = NULL, record_digest = NULL, salt = NULL");
    // clang-format off
    QTest::newRow("a line rewritten")          << QStringLiteral("UPDATE journal_audit SET actor = 'x' WHERE id = 2") << false;
    // Record 1 is still in the journal, so its line must keep what binds it.
    QTest::newRow("a kept record's redacted")  << redaction + QStringLiteral(" WHERE id = 1") << false;
    QTest::newRow("a line of none redacted")   << redaction + QStringLiteral(" WHERE id = 4") << false;
    QTest::newRow("redacted and rewritten")    << redaction + QStringLiteral(", actor = 'x' WHERE id = 2") << false;
    // The private digest is what stays behind in place of the cleared texts, and the line's own
    // digest is made over it; clearing it would break the chain at this line.
    QTest::newRow("redacted, digest kept")     << redaction + QStringLiteral(", private_digest = NULL WHERE id = 2") << false;
    // A redaction goes all the way or not at all. This row and the next two each clear some of the
    // columns and leave others, and are refused.
    QTest::newRow("the code alone")            << QStringLiteral("UPDATE journal_audit SET code = NULL WHERE id = 2") << false;
    QTest::newRow("the record's digest kept")  << QStringLiteral("UPDATE journal_audit SET code = NULL, old_value = NULL, new_value = NULL, salt = NULL WHERE id = 2") << false;
    QTest::newRow("values, salt kept")         << QStringLiteral("UPDATE journal_audit SET code = NULL, old_value = NULL, new_value = NULL WHERE id = 2") << false;
    QTest::newRow("a line deleted")            << QStringLiteral("DELETE FROM journal_audit WHERE id = 2") << false;
    // One statement over both lines of record 2. Its acceptance shows that the refusals above come
    // from what each asks for and not from a ban on updates as such.
    QTest::newRow("a deleted record's lines")  << redaction + QStringLiteral(" WHERE id IN (2, 3)") << true;
    // clang-format on
}

void JournalTest::auditOnlyAppended()
{
    QFETCH(QString, statement);
    QFETCH(bool, passes);
    Backend backend;
    Location l;
    std::unique_ptr<Journal> j = openFresh(backend, &l);
    QVERIFY(j);
    const Method &b5 = journaltest::methodOf(QStringLiteral("b5"));
    QVERIFY(j->save(journaltest::sampleSheet(b5, 1)));
    QVERIFY(j->save(journaltest::sampleSheet(b5, 2)));
    QVERIFY(j->remove(2));
    QVERIFY(j->noteExport(QStringLiteral("b5"), 1, QStringLiteral("standard output")));
    QString error;
    QCOMPARE(rawExec(l, statement, &error), passes);
    // The words are checked too, so that a mistake in the statement's own SQL cannot count as the
    // refusal.
    if (!passes)
        QVERIFY2(error.contains(QStringLiteral("the audit trail is only appended to")), qPrintable(error));
    QCOMPARE(count(l, QStringLiteral("journal_audit")), 4);
    // Before any redaction each of the four lines has a salt, the export's included. Afterwards
    // exactly the two lines of record 2 are without one.
    QCOMPARE(count(l, QStringLiteral("journal_audit WHERE salt IS NULL")), passes ? 2 : 0);
    // Holds in both cases: a refused statement left nothing half done, and a permitted one did not
    // touch what the chain is made over.
    QCOMPARE(*j->check(), QStringList());
}

// A transaction of many saves leaves all of them or none.
void JournalTest::manyInOneTransaction()
{
    Backend backend;
    Location l;
    std::unique_ptr<Journal> j = openFresh(backend, &l);
    QVERIFY(j);
    const Method &lsi = journaltest::methodOf(QStringLiteral("lsi"));
    QVERIFY(j->begin());
    // Dropped by the caller, before anything has gone wrong; the next transaction is dropped by a
    // refusal.
    for (int i = 0; i < 3; ++i)
        QVERIFY(j->add(journaltest::sampleSheet(lsi, i)));
    j->rollback();
    QCOMPARE(count(l, QStringLiteral("journal_record")), 0);

    // A sheet refused halfway drops the whole transaction.
    QVERIFY(j->begin());
    QVERIFY(j->add(journaltest::sampleSheet(lsi, 1)));
    Sheet bad = journaltest::sampleSheet(lsi, 2);
    // A control character in the code is enough for a refusal, after one good sheet has already
    // been added.
    bad.code = QStringLiteral("x\x01");
    QVERIFY(!j->add(bad));
    // The failed add has ended the transaction, so commit must say no. A caller that overlooked
    // the refusal would otherwise take the first sheet as saved.
    QVERIFY(!j->commit()); // nothing left to commit
    QCOMPARE(count(l, QStringLiteral("journal_record")), 0);
    QCOMPARE(count(l, QStringLiteral("journal_entry")), 0);
    QCOMPARE(count(l, QStringLiteral("journal_audit")), 0);

    // Each record has its own audit line, on both engines: who saved it, when, under which code,
    // and from where.
    QVERIFY(j->begin(QStringLiteral("/data/sheets.csv")));
    for (int i = 0; i < 3; ++i)
        QVERIFY(j->add(journaltest::sampleSheet(lsi, i)));
    QVERIFY(j->commit());
    QCOMPARE(count(l, QStringLiteral("journal_record")), 3);
    QCOMPARE(count(l, QStringLiteral("journal_audit")), 3);
    {
        const std::vector<AuditEntry> lines = j->audit().value();
        // The records are numbered 1 to 3 although sheets were added and dropped twice before: the
        // dropped ones used up no numbers.
        for (int i = 0; i < 3; ++i) {
            const AuditEntry &line = lines.at(size_t(i));
            QCOMPARE(line.what, QStringLiteral("save"));
            QCOMPARE(line.record, i + 1);
            QCOMPARE(line.code, QStringLiteral("S-%1").arg(i));
            QCOMPARE(line.actor, kActor.login);
            QCOMPARE(line.after, QStringLiteral("lsi, from /data/sheets.csv"));
            // The line and its record carry the same moment, so the two can be matched by time as
            // well as by number.
            QCOMPARE(line.at, j->record(line.record)->savedAt);
        }
    }
    // And the journal goes on saving after all that.
    QVERIFY(j->save(journaltest::sampleSheet(lsi, 4)));

    // More sheets than go to a server in one statement; one refused past the first statement
    // drops those already sent too.
    QVERIFY(j->begin());
    // Far more sheets than the transactions above, with the refused one at the very end. The count
    // of 4, three from the file and one saved alone, must not move.
    for (int i = 0; i < 300; ++i)
        QVERIFY(j->add(journaltest::sampleSheet(lsi, i)));
    QVERIFY(!j->add(bad));
    QVERIFY(!j->commit());
    QCOMPARE(count(l, QStringLiteral("journal_record")), 4);
    QVERIFY(j->begin());
    const Method &leary = journaltest::methodOf(QStringLiteral("leary"));
    // Even numbers are Leary sheets and odd ones LSI, so the last, 599, is LSI and the one before
    // it Leary. Mixed methods in one transaction show whether each line gets the data of its own
    // sheet.
    for (int i = 0; i < 600; ++i)
        QVERIFY(j->add(journaltest::sampleSheet(i % 2 ? lsi : leary, i)));
    QVERIFY2(j->commit(), qPrintable(j->error()));
    // Three, one and six hundred; the 300 dropped ones left nothing in either table.
    QCOMPARE(count(l, QStringLiteral("journal_record")), 604);
    QCOMPARE(count(l, QStringLiteral("journal_audit")), 604);
    QCOMPARE(*j->check(), QStringList());
    const std::vector<AuditEntry> audit = j->audit().value();
    QCOMPARE(audit.back().what, QStringLiteral("save"));
    // No source after the method's name: begin was called without one this time, and the one given
    // earlier must not carry over to this transaction.
    QCOMPARE(audit.back().after, QStringLiteral("lsi"));
    QCOMPARE(audit[audit.size() - 2].after, QStringLiteral("leary БПС")); // sheet 598: the second rating
    QCOMPARE(audit.back().code, QStringLiteral("S-599"));
    QCOMPARE(j->record(audit.back().record)->code, QStringLiteral("S-599"));
    // A record past the last one a line names has no save in the audit.
    QVERIFY(
        rawExec(l,
                QStringLiteral("INSERT INTO journal_record (method, rating, code, tested_on, note, answers, "
                               "value_texts, decimal_separator, program_version, saved_at, saved_by, host) "
                               "SELECT method, rating, code, tested_on, note, answers, value_texts, "
                               "decimal_separator, program_version, saved_at, saved_by, host "
                               "FROM journal_record WHERE id = 1")));
    // The copy's number is looked up as the highest in the journal instead of being taken for 605,
    // so the test does not depend on how numbers are handed out after dropped transactions.
    qint64 copied = 0;
    const std::vector<RecordSummary> all = j->list({}).value();
    for (const RecordSummary &r : all)
        copied = std::max(copied, r.id);
    // The missing line is the one fault named: the copied answers and values still agree with each
    // other.
    QCOMPARE(*j->check(),
             QStringList{QStringLiteral("record %1: its save is not in the audit trail").arg(copied)});
}

void JournalTest::checkFindsWhatIsWrong()
{
    Backend backend;
    Location l;
    std::unique_ptr<Journal> j = openFresh(backend, &l);
    QVERIFY(j);
    // Four methods, each saved once, so in a fresh journal the record number is also the number of
    // its save's line. The third is left as it is and serves as the source of a copy further down.
    const qint64 a = *j->save(journaltest::sampleSheet(journaltest::methodOf(QStringLiteral("lsi")), 1));
    const qint64 b = *j->save(journaltest::sampleSheet(journaltest::methodOf(QStringLiteral("d44")), 2));
    const qint64 c = *j->save(journaltest::sampleSheet(journaltest::methodOf(QStringLiteral("thomas")), 3));
    const qint64 e = *j->save(journaltest::sampleSheet(journaltest::methodOf(QStringLiteral("b5")), 3));
    QCOMPARE(*j->check(), QStringList());
    // A value that the key would not give, answers of no such window, a record without answers.
    const QString stored = j->record(a)->values;
    const std::optional<LabelTexts> values = valuesFromText(stored);
    QVERIFY(values && !values->empty());
    // Changed in a copy, so that the label and its old text can be quoted in the expected fault.
    LabelTexts changed = *values;
    const QString label = changed[0].label, was = changed[0].text;
    // One value alone is altered and the answers are left, so scoring them again gives the old
    // text and the two disagree.
    changed[0].text = QStringLiteral("99");
    QVERIFY(rawExec(l,
                    QStringLiteral("UPDATE journal_record SET value_texts = '%1' WHERE id = %2")
                        .arg(valuesText(changed))
                        .arg(a)));
    // Well-formed JSON, but one box with one answer, which does not fit the window of d44. The
    // fault has to come from the method's declaration and not from the parser.
    QVERIFY(rawExec(
        l, QStringLiteral("UPDATE journal_record SET answers = '{\"Text1\":[\"1\"]}' WHERE id = %1").arg(b)));
    QVERIFY(rawExec(l, QStringLiteral("UPDATE journal_record SET method = 'nope' WHERE id = %1").arg(e)));
    // A record that came in without its audit line, as no save of the program's makes one.
    QVERIFY(
        rawExec(l,
                QStringLiteral("INSERT INTO journal_record (method, rating, code, tested_on, note, answers, "
                               "value_texts, decimal_separator, program_version, saved_at, saved_by, host) "
                               "SELECT method, rating, code, tested_on, note, answers, value_texts, "
                               "decimal_separator, program_version, saved_at, saved_by, host "
                               "FROM journal_record WHERE id = %1")
                    .arg(c)));
    // The copy is the fifth record. Its source was not altered, so the absent audit line is the
    // one fault expected of it.
    const qint64 half = e + 1;
    // Each changed record differs from what its save's line (its number, in a fresh journal) bound.
    const auto changedSince = [](qint64 record) {
        // arg() fills both places of %1 with the one number, as record and line agree here.
        return QStringLiteral("record %1: it is not as audit line %1 left it: changed outside the program")
            .arg(record);
    };
    // The order is part of what is expected: first the faults found by comparing records with the
    // audit trail, then those found by scoring each record again. A record can appear in both
    // groups, as all three altered ones do; the untouched third appears in neither.
    QCOMPARE(*j->check(),
             (QStringList{
                 changedSince(a),
                 changedSince(b),
                 changedSince(e),
                 QStringLiteral("record %1: its save is not in the audit trail").arg(half),
                 QStringLiteral("record %1: %2 is '99', scored again '%3'").arg(a).arg(label, was),
                 QStringLiteral("record %1: its answers are not those of the method d44").arg(b),
                 QStringLiteral("record %1: 'nope' is no method this program scores").arg(e),
             }));
}

// A day of testing after today is refused wherever it comes from: a save, a save of many, a
// correction.
void JournalTest::refusesDaysAfterToday()
{
    Backend backend;
    std::unique_ptr<Journal> j = openFresh(backend);
    QVERIFY(j);
    const QDate today = QDate::currentDate();
    Sheet s = journaltest::sampleSheet(journaltest::methodOf(QStringLiteral("lsi")));
    // Tomorrow is the first day refused, and the far one shows that a large date is refused in the
    // same words.
    for (const QDate &day : {today.addDays(1), QDate(9999, 9, 9)}) {
        s.testedOn = day;
        QVERIFY(!j->save(s));
        QCOMPARE(j->error(),
                 QStringLiteral("not saved: the date of testing %1 is after today, %2")
                     .arg(day.toString(Qt::ISODate), today.toString(Qt::ISODate)));
        // The failed add ends this transaction, which leaves the journal ready for the save and
        // the begin of the next round.
        QVERIFY(j->begin());
        QVERIFY(!j->add(s));
    }
    // Today itself is accepted, so the limit is "after today" and not "today or later".
    s.testedOn = today;
    const std::optional<qint64> id = j->save(s);
    QVERIFY2(id, qPrintable(j->error()));
    QVERIFY(!j->correct(*id, Field::TestedOn, today.addDays(1).toString(Qt::ISODate)));
    QVERIFY2(j->error().startsWith(QStringLiteral("not corrected: the date of testing")),
             qPrintable(j->error()));
    // A correction to an earlier day passes, so the refusal just before came from the date and not
    // from the field.
    QVERIFY(j->correct(*id, Field::TestedOn, today.addDays(-1).toString(Qt::ISODate)));
    // One record, the accepted one: none of the refused saves left anything.
    QCOMPARE(j->list({})->size(), size_t(1));
    QCOMPARE(*j->check(), QStringList());
}

// What someone with the database's own tools may do behind the program's back, each found by the
// check and named: the audit trail's chain, and every record against the line that last wrote it.
// Records 1 and 2 are LSI sheets (record 1's note corrected by line 5), 3 a D-44, 4 a B-5.
void JournalTest::checkFindsTampering_data()
{
    // The statements are given for each engine, as the triggers differ. SQLite has one trigger
    // against updates and one against deletions; PostgreSQL has a single one for both, which is
    // disabled or dropped.
    QTest::addColumn<QStringList>("sqlite");
    QTest::addColumn<QStringList>("postgresql");
    QTest::addColumn<QStringList>("faults");
    const auto changed = [](int record, int line) {
        return QStringLiteral("record %1: it is not as audit line %2 left it: changed outside the program")
            .arg(record)
            .arg(line);
    };
    // clang-format off
    QTest::newRow("an audit line rewritten")
        << QStringList{QStringLiteral("DROP TRIGGER journal_audit_no_update"),
                       QStringLiteral("UPDATE journal_audit SET actor = 'someone' WHERE id = 2")}
        << QStringList{QStringLiteral("ALTER TABLE journal_audit DISABLE TRIGGER journal_audit_append_only"),
                       QStringLiteral("UPDATE journal_audit SET actor = 'someone' WHERE id = 2")}
        << QStringList{QStringLiteral("audit line 2 does not hold: it was changed, or a line before it "
                                            "was taken out or put in")};
    // The code is not in the line's digest directly but in its private digest. So the line still
    // holds in the chain, and the fault is about what it says of its record, unlike the actor's
    // name in the row above.
    QTest::newRow("an audit line's code changed")
        << QStringList{QStringLiteral("DROP TRIGGER journal_audit_no_update"),
                       QStringLiteral("UPDATE journal_audit SET code = 'S-9' WHERE id = 2")}
        << QStringList{QStringLiteral("ALTER TABLE journal_audit DISABLE TRIGGER journal_audit_append_only"),
                       QStringLiteral("UPDATE journal_audit SET code = 'S-9' WHERE id = 2")}
        << QStringList{QStringLiteral("audit line 2 does not hold: what it says of its record was changed")};
    const QString redaction = QStringLiteral(
        "UPDATE journal_audit SET code = NULL, old_value = NULL, new_value = NULL, record_digest = NULL, "
        "salt = NULL WHERE id = 5");
    QTest::newRow("a kept record's line redacted")
        << QStringList{QStringLiteral("DROP TRIGGER journal_audit_no_update"), redaction}
        << QStringList{QStringLiteral("ALTER TABLE journal_audit DISABLE TRIGGER journal_audit_append_only"),
                       redaction}
        << QStringList{changed(1, 1), // the line that bound it last has no digest of it now
                       QStringLiteral("audit line 5: its code and values were erased, yet record 1 is in the "
                                      "journal")};
    QTest::newRow("an audit line taken out")
        << QStringList{QStringLiteral("DROP TRIGGER journal_audit_no_delete"),
                       QStringLiteral("DELETE FROM journal_audit WHERE id = 5")}
        << QStringList{QStringLiteral("DROP TRIGGER journal_audit_append_only ON journal_audit"),
                       QStringLiteral("DELETE FROM journal_audit WHERE id = 5")}
        << QStringList{QStringLiteral("audit line 6 does not hold: it was changed, or a line before it "
                                            "was taken out or put in"),
                       changed(1, 1)};
    // No trigger is touched: records may be deleted in the database, and the audit line left
    // behind is what tells.
    QTest::newRow("a record deleted")
        << QStringList{QStringLiteral("DELETE FROM journal_record WHERE id = 3")}
        << QStringList{QStringLiteral("DELETE FROM journal_record WHERE id = 3")}
        << QStringList{QStringLiteral("record 3: written by audit line 3, missing from the journal: deleted "
                                      "outside the program")};
    QTest::newRow("a code changed")
        << QStringList{QStringLiteral("UPDATE journal_record SET code = 'S-9' WHERE id = 2")}
        << QStringList{QStringLiteral("UPDATE journal_record SET code = 'S-9' WHERE id = 2")}
        << QStringList{changed(2, 2)};
    // Answers and values together: scored again, each record still agrees with itself.
    const QStringList swap{
        QStringLiteral("CREATE TEMPORARY TABLE t AS SELECT id, answers, value_texts FROM journal_record "
                       "WHERE id IN (1, 2)"),
        QStringLiteral("UPDATE journal_record SET answers = (SELECT t.answers FROM t WHERE t.id = 3 - "
                       "journal_record.id), value_texts = (SELECT t.value_texts FROM t WHERE t.id = 3 - "
                       "journal_record.id) WHERE id IN (1, 2)")};
    // 3 - id turns 1 into 2 and 2 into 1. The texts are first copied to a temporary table, so the
    // second record does not receive what the first has just been given.
    QTest::newRow("answers and values swapped") << swap << swap << QStringList{changed(1, 5), changed(2, 2)};
    // TRUNCATE does not fire PostgreSQL's row triggers, so nothing has to be disabled first;
    // SQLite needs its trigger dropped. Records 1 to 4 are named, and record 5, deleted before,
    // has nothing left to be named by.
    QTest::newRow("the audit trail emptied")
        << QStringList{QStringLiteral("DROP TRIGGER journal_audit_no_delete"),
                       QStringLiteral("DELETE FROM journal_audit")}
        << QStringList{QStringLiteral("TRUNCATE journal_audit")}
        << QStringList{QStringLiteral("record 1: its save is not in the audit trail"),
                       QStringLiteral("record 2: its save is not in the audit trail"),
                       QStringLiteral("record 3: its save is not in the audit trail"),
                       QStringLiteral("record 4: its save is not in the audit trail")};
    // clang-format on
}

void JournalTest::checkFindsTampering()
{
    QFETCH(QStringList, sqlite);
    QFETCH(QStringList, postgresql);
    QFETCH(QStringList, faults);
    Backend backend;
    Location l;
    std::unique_ptr<Journal> j = openFresh(backend, &l);
    QVERIFY(j);
    const Method &lsi = journaltest::methodOf(QStringLiteral("lsi"));
    QVERIFY(j->save(journaltest::sampleSheet(lsi, 1)));
    QVERIFY(j->save(journaltest::sampleSheet(lsi, 2)));
    QVERIFY(j->save(journaltest::sampleSheet(journaltest::methodOf(QStringLiteral("d44")), 3)));
    QVERIFY(j->save(journaltest::sampleSheet(journaltest::methodOf(QStringLiteral("b5")), 4)));
    QVERIFY(j->correct(1, Field::Note, QStringLiteral("повтор")));
    QVERIFY(j->save(journaltest::sampleSheet(lsi, 5))); // record 5, line 6
    QVERIFY(j->remove(5));                              // line 7
    // Clean before the tampering, so whatever is found afterwards comes from the row's statements.
    QCOMPARE(*j->check(), QStringList());
    const bool onSqlite = l.kind == Location::SQLite;
    const QString refused = rawExecAll(l, onSqlite ? sqlite : postgresql);
    // If the database refused a statement, the tampering would not be complete and the comparison
    // below would mean nothing.
    QVERIFY2(refused.isEmpty(), qPrintable(refused));
    // Triggers dropped or disabled are named first; TRUNCATE passes them by and leaves them.
    QStringList expected = faults;
    // Looks for the word in the statements of the engine in use. The same row can differ: emptying
    // the trail drops a trigger on SQLite but not on PostgreSQL, so the extra fault is expected on
    // SQLite alone.
    if ((onSqlite ? sqlite : postgresql).join(QLatin1Char(' ')).contains(QStringLiteral("TRIGGER")))
        expected.prepend(
            QStringLiteral("the audit trail's triggers that refuse changes to it are gone or disabled"));
    QCOMPARE(*j->check(), expected);
}

namespace {

// Records as each version stored them, in that version's own SQL: a Leary sheet of all "1".
QStringList fixtureOf(int version)
{
    // Versions 1 to 4 share the record and its second entry; they part at the audit lines. Any
    // other version, such as 0, falls through to the empty list at the end.
    switch (version) {
    // Version 2 kept them the same way: it added indexes and a column only the audit line of
    // many saves at once fills. Its second entry, like version 1's, was compared with nothing.
    // Version 3 too, whose audit trail was not yet a chain: its lines are chained as found, and
    // the record bound as it is, when the journal is opened.
    case 1:
    case 2:
    case 3:
    case 4: {
        // Builds the JSON by hand: eight boxes, Text1 to Text8, each with sixteen answers "1", a
        // comma going before each box but the first.
        QString answers = QStringLiteral("{");
        for (int g = 1; g <= 8; ++g)
            answers += QStringLiteral("%1\"Text%2\":[%3]")
                           .arg(g > 1 ? QStringLiteral(",") : QString())
                           .arg(g)
                           .arg(QStringList(16, QStringLiteral("\"1\"")).join(QLatin1Char(',')));
        answers += QLatin1Char('}');
        const Method &leary = journaltest::methodOf(QStringLiteral("leary"));
        const std::optional<AnswerSheet> sheet = answersFromText(entryDeclaration(leary), answers);
        // Scored with the full stop, the separator the record below is stored with. The check
        // scores the answers again with that separator, so another one here could give texts that
        // differ.
        const QString values = valuesText(leary.score(*sheet, QLatin1Char('.')));
        QStringList statements{
            QStringLiteral(
                "INSERT INTO journal_record (id, method, rating, code, tested_on, note, answers, "
                "value_texts, "
                "decimal_separator, program_version, saved_at, saved_by, host) VALUES (5, 'leary', "
                "'МПС', "
                "'V1', '2026-01-02', '', '%1', '%2', '.', '1.0', '2026-01-02T10:00:00.000Z', 'u', 'h')")
                .arg(answers, values),
            QStringLiteral("INSERT INTO journal_entry (record_id, entry, rating, answers, entered_by, "
                           "host, entered_at) "
                           "VALUES (5, 2, 'МПС', '%1', 'v', 'h', '2026-01-03T10:00:00.000Z')")
                .arg(answers),
        };
        // Up to version 3 a line had no digest, so one plain line is enough; opening the journal
        // has to bind the record and chain the line.
        if (version < 4) {
            statements << QStringLiteral(
                "INSERT INTO journal_audit (happened_at, actor, host, what, record_id, code, field, "
                "old_value, new_value) VALUES ('2026-01-02T10:00:00.000Z', 'u', 'h', 'save', 5, 'V1', "
                "NULL, NULL, 'leary МПС')");
            return statements;
        }
        // Version 4 chained its lines over their codes and values. Besides the record, a subject
        // erased then, whose code and note its lines kept.
        const QVariant none;
        // The values must be those of the INSERT above, in this order and with these types, with
        // two nulls at the end. The digest is taken over them, and any difference would make the
        // check call the record changed.
        const QVariant record[] = {qint64(5),
                                   QStringLiteral("leary"),
                                   QStringLiteral("МПС"),
                                   QStringLiteral("V1"),
                                   QStringLiteral("2026-01-02"),
                                   QStringLiteral(""),
                                   answers,
                                   values,
                                   QStringLiteral("."),
                                   QStringLiteral("1.0"),
                                   QStringLiteral("2026-01-02T10:00:00.000Z"),
                                   QStringLiteral("u"),
                                   QStringLiteral("h"),
                                   none,
                                   none};
        const QString bound = contentDigest(record);
        // Record 4 is no longer in the journal, so nothing is compared with this digest; it has
        // only to be there, as a line of that version would have it.
        const QString gone = contentDigest(std::vector<QVariant>{qint64(4)});
        // Eleven values a line, in the order of the INSERT's first eleven columns. A null and an
        // empty text are different things in a digest: the old note in the third line is empty,
        // not null, and has to be written so.
        const std::vector<std::vector<QVariant>> lines = {
            {QStringLiteral("2026-01-02T10:00:00.000Z"), QStringLiteral("u"), QStringLiteral("h"),
             QStringLiteral("save"), qint64(5), QStringLiteral("V1"), none, none, QStringLiteral("leary МПС"),
             none, bound},
            {QStringLiteral("2026-01-02T10:01:00.000Z"), QStringLiteral("u"), QStringLiteral("h"),
             QStringLiteral("save"), qint64(4), QStringLiteral("Gone-1"), none, none,
             QStringLiteral("leary МПС"), none, gone},
            {QStringLiteral("2026-01-02T10:02:00.000Z"), QStringLiteral("u"), QStringLiteral("h"),
             QStringLiteral("correct"), qint64(4), QStringLiteral("Gone-1"), QStringLiteral("note"),
             QStringLiteral(""), QStringLiteral("Gone-note"), none, gone},
            {QStringLiteral("2026-01-02T10:03:00.000Z"), QStringLiteral("u"), QStringLiteral("h"),
             QStringLiteral("erase"), none, QStringLiteral("Gone-1"), none, none,
             QStringLiteral("1 record: 4"), none, none},
        };
        QString previous;
        for (const std::vector<QVariant> &line : lines) {
            // The first line is made over a null, and each later one over the digest before it.
            // The loop therefore has to follow the order in which the lines are inserted.
            previous = lineDigest(previous, line);
            QStringList sql;
            // Nulls unquoted, whole numbers bare and the rest between quotes. The texts above hold
            // no quote of their own, so none is doubled here.
            for (const QVariant &v : line)
                sql << (v.isNull() ? QStringLiteral("NULL")
                            : v.metaType().id() == QMetaType::LongLong
                            ? v.toString()
                            : QLatin1Char('\'') + v.toString() + QLatin1Char('\''));
            statements << QStringLiteral("INSERT INTO journal_audit (happened_at, actor, host, what, "
                                         "record_id, code, field, old_value, new_value, last_record_id, "
                                         "record_digest, digest) VALUES (%1, '%2')")
                              .arg(sql.join(QStringLiteral(", ")), previous);
        }
        return statements;
    }
    }
    return {};
}

} // namespace

// A journal of every earlier schema version, with the data that version kept, opens in this
// program: brought to the current version, its records read back and checked. Version 0 is the
// empty database. A new version adds its step in journal/schema.cpp and, here, the fixture of
// the version before it.
void JournalTest::migratesFromEveryEarlierVersion()
{
    // The bound is kSchemaVersion itself, so a new version is tried from its predecessor as soon
    // as the constant is raised.
    for (int version = 0; version < kSchemaVersion; ++version) {
        Backend backend;
        const Location l = backend.fresh();
        // An empty file is a valid empty SQLite database, and the older schema is built in it.
        if (l.kind == Location::SQLite)
            QVERIFY(QFile(l.path).open(QIODevice::WriteOnly));
        {
            QSqlDatabase db = Backend::raw(l, QStringLiteral("old"));
            QString error;
            // migrate is told where to stop, so the old schema comes from the program's own steps
            // and not from a copy kept in the test.
            QVERIFY2(migrate(db, version, error), qPrintable(error));
            QCOMPARE(schemaVersion(db, error), version);
            for (const QString &statement : fixtureOf(version)) {
                QSqlQuery q(db);
                QVERIFY2(q.exec(statement), qPrintable(q.lastError().text()));
            }
        }
        // The connection has to be gone before the journal is opened on the same database, and its
        // handle went out of scope with the block above.
        QSqlDatabase::removeDatabase(QStringLiteral("old"));
        QString error;
        // An empty database becomes a journal only for a save.
        std::unique_ptr<Journal> j = Journal::open(
            l, version == 0 ? Journal::Open::CreateIfMissing : Journal::Open::Existing, error, kActor);
        QVERIFY2(j, qPrintable(error));
        QCOMPARE(*j->check(), QStringList());
        if (version > 0) {
            const std::optional<Record> r = j->record(5);
            QVERIFY2(r, qPrintable(j->error()));
            QCOMPARE(r->code, QStringLiteral("V1"));
            QCOMPARE(r->rating, QStringLiteral("МПС"));
            // The record's own answers and the one entry the fixture put in, in that order.
            QCOMPARE(r->entries.size(), size_t(2));
            QCOMPARE(r->entries[1].enteredBy, QStringLiteral("v"));
            // A second entry from before comparisons were kept counts in no agreement rate.
            QCOMPARE(j->agreement()->front().compared, 0);
            // The last line made the chain again, over lines that all held.
            const std::vector<AuditEntry> audit = *j->audit();
            QCOMPARE(audit.back().what, QStringLiteral("rechain"));
            QCOMPARE(audit.back().before, QString());
            if (version < 4) {
                // The line before the last. From version 3 and earlier two lines are added on
                // opening: a seal that binds record 5 as it was found, then the new chain over
                // everything.
                const AuditEntry seal = audit.end()[-2];
                QCOMPARE(seal.what, QStringLiteral("seal"));
                QCOMPARE(seal.record, 5);
                QCOMPARE(seal.code, QStringLiteral("V1"));
            } else {
                // The erasure before is completed: its subject's code and note are in no line.
                QStringList lines;
                for (const AuditEntry &e : audit)
                    lines << QStringList{e.what, QString::number(e.record), e.code, e.field, e.before,
                                         e.after}
                                 .join(QLatin1Char('|'));
                // The line about the new chain goes, and the four lines of the fixture remain to
                // be compared. A missing record is printed as 0 here, as in "erase|0".
                lines.removeLast();
                QCOMPARE(lines,
                         (QStringList{QStringLiteral("save|5|V1|||leary МПС"), QStringLiteral("save|4||||"),
                                      QStringLiteral("correct|4||note||"),
                                      QStringLiteral("erase|0||||1 record: 4")}));
                // The two lines of record 4 have lost their salt. The erasure's own line has lost
                // its code but keeps a salt, as it belongs to no record.
                QCOMPARE(count(l, QStringLiteral("journal_audit WHERE salt IS NULL")), 2);
            }
        }
        QVERIFY(j->save(journaltest::sampleSheet(journaltest::methodOf(QStringLiteral("leary")))));
        // Closes the journal before the version is read over a connection of the test's own.
        j.reset();
        QSqlDatabase db = Backend::raw(l, QStringLiteral("new"));
        QCOMPARE(schemaVersion(db, error), kSchemaVersion);
        // This handle is not in a block of its own, so it is closed and then replaced by an empty
        // one: removeDatabase must find no copy still holding the connection.
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("new"));
    }
}

// A line of version 4 that did not hold when its chain was made again over the private digests
// stays a fault: the new chain holds, and the line that made it says which lines did not, for
// good (the first hundred by number). Triggers dropped before are there again. The fixture has
// four lines.
void JournalTest::oldFaultOutlivesTheNewChain_data()
{
    QTest::addColumn<QString>("tampering");
    QTest::addColumn<QString>("fault");
    // Four lines come from the fixture and version 4 needs no seal, so the line that makes the new
    // chain is number 5.
    QTest::newRow("a line changed") << QStringLiteral(
        "UPDATE journal_audit SET actor = 'someone' WHERE id = 2")
                                    << QStringLiteral(
                                           "audit line 5: when it made the chain again, these lines "
                                           "did not hold: 2");
    QStringList many;
    for (int line = 5; line <= 104; ++line)
        many << QString::number(line);
    // The recursive query counts from 1 to 102 in a form that both engines accept. Each added line
    // has the word 'none' for its digest, which no real digest equals.
    QTest::newRow("102 lines put in")
        << QStringLiteral("INSERT INTO journal_audit (happened_at, actor, host, what, digest) WITH RECURSIVE "
                          "n (i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 102) SELECT "
                          "'2026-01-03T10:00:00.000Z', 'u', 'h', 'export', 'none' FROM n")
        << QStringLiteral("audit line 107: when it made the chain again, these lines did not hold: %1 and 2 "
                          "more")
               .arg(many.join(QStringLiteral(", ")));
}

void JournalTest::oldFaultOutlivesTheNewChain()
{
    QFETCH(QString, tampering);
    QFETCH(QString, fault);
    Backend backend;
    const Location l = backend.fresh();
    if (l.kind == Location::SQLite)
        QVERIFY(QFile(l.path).open(QIODevice::WriteOnly));
    {
        QSqlDatabase db = Backend::raw(l, QStringLiteral("old"));
        QString error;
        QVERIFY2(migrate(db, 4, error), qPrintable(error));
        QStringList statements = fixtureOf(4);
        // The order matters: the fixture first, then the trigger dropped, then the tampering,
        // which as an update the trigger would refuse.
        statements << (l.kind == Location::SQLite
                           ? QStringLiteral("DROP TRIGGER journal_audit_no_update")
                           : QStringLiteral("DROP TRIGGER journal_audit_append_only ON journal_audit"))
                   << tampering;
        for (const QString &statement : statements) {
            QSqlQuery q(db);
            QVERIFY2(q.exec(statement), qPrintable(q.lastError().text()));
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("old"));
    QString error;
    std::unique_ptr<Journal> j = Journal::open(l, Journal::Open::Existing, error, kActor);
    QVERIFY2(j, qPrintable(error));
    // Exactly one fault: the new chain itself holds and the dropped trigger is back, so neither
    // adds a fault of its own.
    QCOMPARE(*j->check(), QStringList{fault});
    // Later saves build on the new chain and must not hide what was found before it.
    QVERIFY(j->save(journaltest::sampleSheet(journaltest::methodOf(QStringLiteral("leary")))));
    QCOMPARE(*j->check(), QStringList{fault});
    // Tried directly too: the same kind of update that passed before the journal was opened is
    // refused now.
    QVERIFY(!rawExec(l, QStringLiteral("UPDATE journal_audit SET actor = 'x' WHERE id = 1"), &error));
    QVERIFY2(error.contains(QStringLiteral("the audit trail is only appended to")), qPrintable(error));
}

void JournalTest::refusesANewerJournal()
{
    Backend backend;
    Location l;
    // The journal is not kept, so it is closed at the end of this statement; its location and
    // database stay for the next ones.
    QVERIFY(openFresh(backend, &l));
    // One above the program's own version, the smallest difference that has to be refused.
    QVERIFY(rawExec(l, QStringLiteral("UPDATE journal_schema SET version = %1").arg(kSchemaVersion + 1)));
    QString error;
    QVERIFY(!Journal::open(l, Journal::Open::Existing, error, kActor));
    QCOMPARE(
        error,
        QStringLiteral("cannot open the journal at %1: the journal has schema version %2, newer than this "
                       "program's %3: it was made by a later Tala")
            .arg(l.display())
            .arg(kSchemaVersion + 1)
            .arg(kSchemaVersion));
}

// A fault of the journal's file on one line, in the journal's words, naming once the path to act
// on: the journal, or the file that stands where its folder should be.
void JournalTest::faultsNameTheirPathOnce_data()
{
    QTest::addColumn<QString>("name");     // in the test's folder; "blocker/…" below a plain file
    QTest::addColumn<QByteArray>("bytes"); // the file's, where there is one
    QTest::addColumn<bool>("create");
    QTest::addColumn<QString>("expected"); // %1 the journal, %2 the file for a folder
    // Made here from a real journal, so that the damaged file is right in all respects but one
    // byte.
    QByteArray damaged;
    {
        // A journal whose first page, the catalogue's, is no page of a table any more.
        QTemporaryDir dir;
        Location l;
        l.path = dir.filePath(QStringLiteral("j.sqlite"));
        QString error;
        // The journal lives for this statement alone. When its last connection closes, SQLite
        // moves the write-ahead log into the main file, so the bytes read below hold everything.
        Journal::open(l, Journal::Open::CreateIfMissing, error, kActor)
            ->save(journaltest::sampleSheet(journaltest::methodOf(QStringLiteral("mlv"))));
        QFile f(l.path);
        f.open(QIODevice::ReadOnly);
        damaged = f.readAll();
        // SQLite's file header takes the first 100 bytes, so this is the first byte of the first
        // page proper, which gives the page's kind. The header is left intact and the file is
        // still known as a database, unlike the row of 'x' below.
        damaged[100] = '\x01';
    }
    // clang-format off
    QTest::newRow("a file for the folder, saving")  << QStringLiteral("blocker/in/journal.sqlite") << QByteArray() << true  << QStringLiteral("cannot make the journal: %2 is a file, where a folder should be");
    QTest::newRow("a file for the folder, reading") << QStringLiteral("blocker/in/journal.sqlite") << QByteArray() << false << QStringLiteral("cannot open the journal: %2 is a file, where a folder should be");
    // Two kinds of unusable file, told apart in the message: this one lacks the header of a
    // database, the damaged one has it.
    QTest::newRow("no database")   << QStringLiteral("notes.sqlite") << QByteArray(8192, 'x') << false << QStringLiteral("cannot open the journal at %1: the file is no journal, nor any database");
    QTest::newRow("damaged")       << QStringLiteral("damaged.sqlite") << damaged             << false << QStringLiteral("cannot open the journal at %1: the file is damaged");
    QTest::newRow("a folder")      << QStringLiteral("folder.sqlite") << QByteArray()         << true  << QStringLiteral("the journal %1 is a folder");
    // clang-format on
}

void JournalTest::faultsNameTheirPathOnce()
{
    if (journaltest::onPostgreSQL())
        QSKIP("a SQLite file");
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, create);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    // Made for every row, though just two have it in their path. A plain file cannot have
    // "in/journal.sqlite" below it, so making the folder must fail.
    const QString blocker = dir.filePath(QStringLiteral("blocker"));
    QFile(blocker).open(QIODevice::WriteOnly);
    Location l;
    // An empty result means that the name was understood; the path used from here on is the one
    // put in l.
    QVERIFY(parseLocation(dir.filePath(name), l).isEmpty());
    // A folder of the journal's own name, for the row where the place is already taken.
    if (name == QLatin1String("folder.sqlite"))
        QVERIFY(QDir().mkpath(l.path));
    if (!bytes.isEmpty()) {
        QFile f(l.path);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
    }
    QString error;
    QVERIFY(
        !Journal::open(l, create ? Journal::Open::CreateIfMissing : Journal::Open::Existing, error, kActor));
    // Either path alone is named, which one .arg(a, b) would not tell.
    QCOMPARE(error,
             QString(expected).replace(QLatin1String("%1"), l.path).replace(QLatin1String("%2"), blocker));
    // Counted because an error passed up through several layers easily gathers the path again. A
    // journal below the plain file has that file's path at its beginning, so naming both would
    // raise the count as well.
    QCOMPARE(error.count(expected.contains(QLatin1String("%2")) ? blocker : l.path), 1);
}

// The file and its folder are made readable by their owner only, before the database is in them;
// the backup likewise, and it is a journal of its own.
void JournalTest::sqliteFileAndBackup()
{
    if (journaltest::onPostgreSQL())
        QSKIP("a SQLite file");
    Backend backend;
    Location l;
    // Neither the folder nor the file exists yet, so both have to be made on opening; the blank in
    // the name has to survive on the way.
    l.path = backend.folder() + QStringLiteral("/new folder/journal.sqlite");
    QString error;
    // Opening an existing journal must not make one: the file is looked for again after the
    // refusal.
    QVERIFY(!Journal::open(l, Journal::Open::Existing, error, kActor));
    QCOMPARE(error, QStringLiteral("there is no journal at %1: nothing has been saved yet").arg(l.path));
    QVERIFY(!QFileInfo::exists(l.path));
    std::unique_ptr<Journal> j = Journal::open(l, Journal::Open::CreateIfMissing, error, kActor);
    QVERIFY2(j, qPrintable(error));
    const qint64 id = *j->save(journaltest::sampleSheet(journaltest::methodOf(QStringLiteral("mlv"))));
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(l.path).constData(), &st), 0);
    // The mask leaves the permission bits, as st_mode also holds the kind of file.
    QCOMPARE(st.st_mode & 0777, 0600u);
    // The folder needs the execute bit as well, without which its owner could not reach the file
    // inside.
    QCOMPARE(::stat(QFile::encodeName(backend.folder() + QStringLiteral("/new folder")).constData(), &st), 0);
    QCOMPARE(st.st_mode & 0777, 0700u);
    // The write-ahead log holds saved data that is not yet in the main file, so it needs the same
    // permissions. It is there to be looked at because the journal is still open.
    QCOMPARE(::stat(QFile::encodeName(l.path + QStringLiteral("-wal")).constData(), &st), 0);
    QCOMPARE(st.st_mode & 0777, 0600u);
    {
        QSqlDatabase db = Backend::raw(l, QStringLiteral("mode"));
        QSqlQuery q(db);
        // The mode is kept in the database file, so a second connection sees what the journal has
        // set.
        QVERIFY(q.exec(QStringLiteral("PRAGMA journal_mode")) && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("wal"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("mode"));

    // The apostrophe is deliberate: put into an SQL text as it is, it would end the text early.
    const QString copy = backend.folder() + QStringLiteral("/copy's name.sqlite");
    QVERIFY2(j->backup(copy), qPrintable(j->error()));
    QCOMPARE(::stat(QFile::encodeName(copy).constData(), &st), 0);
    QCOMPARE(st.st_mode & 0777, 0600u);
    // The refusal leaves the first copy as it was, and that copy is opened below.
    QVERIFY(!j->backup(copy)); // never over a file
    QVERIFY(j->error().startsWith(QStringLiteral("cannot make ")));
    Location c;
    c.path = copy;
    std::unique_ptr<Journal> restored = Journal::open(c, Journal::Open::Existing, error, kActor);
    QVERIFY2(restored, qPrintable(error));
    // The copy is opened while the original is still open, so the two can be compared directly.
    QCOMPARE(restored->record(id)->values, j->record(id)->values);
    // The copied chain holds in its new place: nothing in it depends on where the file lies.
    QCOMPARE(*restored->check(), QStringList());
    // The backup is a line in the original's audit trail and names the full path the copy went to.
    QCOMPARE(j->audit()->back().what, QStringLiteral("backup"));
    QCOMPARE(j->audit()->back().after, copy);
}

void JournalTest::postgresqlBackupNamesPgDump()
{
    if (!journaltest::onPostgreSQL())
        QSKIP("a PostgreSQL server");
    Backend backend;
    std::unique_ptr<Journal> j = openFresh(backend);
    QVERIFY(j);
    // On a server the program makes no copy itself; the refusal has to tell the user which tool to
    // use instead.
    QVERIFY(!j->backup(backend.folder() + QStringLiteral("/x")));
    QVERIFY2(j->error().contains(QStringLiteral("back it up with pg_dump")), qPrintable(j->error()));
}

// Gives the tests a QCoreApplication, which Qt needs to find its database drivers, and no window
// system.
QTEST_GUILESS_MAIN(JournalTest)
#include "journal_test.moc"
