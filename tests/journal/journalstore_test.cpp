// What the journal keeps and what it gives back, on a real database: codes suggested by their
// beginning, records read in one stream. Run on SQLite, and on PostgreSQL as
// journalstore_test_postgresql (tests/journal/journalfixture.h).
#include "journalfixture.h"

#include <QFile>

using namespace tala;
using namespace tala::journal;
using journaltest::Backend;
using journaltest::kActor;
using journaltest::openFresh;

namespace {

bool saveCodes(Journal &j, const QStringList &codes)
{
    Sheet s = journaltest::sampleSheet(methods().front());
    for (const QString &code : codes) {
        s.code = code;
        if (!j.save(s)) {
            qWarning("%s", qPrintable(j.error()));
            return false;
        }
    }
    return true;
}

} // namespace

class JournalStoreTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { JOURNAL_TEST_REQUIRE_BACKEND(); }
    void suggestsCodesByTheirBeginning_data();
    void suggestsCodesByTheirBeginning();
    void streamsRecordsInTheListsOrder();
    void erasedIsInNoPage();
    void opensOnlyItsOwnDatabase_data();
    void opensOnlyItsOwnDatabase();
    void urlValuesAddNoKeyword();
};

void JournalStoreTest::suggestsCodesByTheirBeginning_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QStringList>("suggested");
    // clang-format off
    QTest::newRow("as typed")           << QStringLiteral("S-00") << 8 << QStringList{QStringLiteral("S-001"), QStringLiteral("S-0010"), QStringLiteral("s-002")};
    QTest::newRow("in the other case")  << QStringLiteral("s-00") << 8 << QStringList{QStringLiteral("S-001"), QStringLiteral("S-0010"), QStringLiteral("s-002")};
    QTest::newRow("a few at a time")    << QStringLiteral("s")    << 2 << QStringList{QStringLiteral("S-001"), QStringLiteral("S-0010")};
    QTest::newRow("mixed case")         << QStringLiteral("ab")   << 8 << QStringList{QStringLiteral("AB-1"), QStringLiteral("Ab-2"), QStringLiteral("aB-3")};
    QTest::newRow("Cyrillic")           << QStringLiteral("ив")   << 8 << QStringList{QStringLiteral("ИВ-1"), QStringLiteral("Ив-3"), QStringLiteral("ив-2")};
    QTest::newRow("a code in full")     << QStringLiteral("T-1")  << 8 << QStringList{QStringLiteral("T-1")};
    QTest::newRow("no code begins so")  << QStringLiteral("S-1")  << 8 << QStringList{};
    QTest::newRow("nothing typed")      << QString()              << 8 << QStringList{};
    QTest::newRow("a pattern's sign")   << QStringLiteral("%")    << 8 << QStringList{};
    QTest::newRow("an underscore")      << QStringLiteral("_")    << 8 << QStringList{QStringLiteral("_x")};
    QTest::newRow("beyond the BMP")     << QStringLiteral("\U0001F600") << 8 << QStringList{QStringLiteral("\U0001F600-1")};
    // clang-format on
}

void JournalStoreTest::suggestsCodesByTheirBeginning()
{
    QFETCH(QString, typed);
    QFETCH(int, limit);
    QFETCH(QStringList, suggested);
    Backend backend;
    std::unique_ptr<Journal> j = openFresh(backend);
    QVERIFY(j);
    QVERIFY(saveCodes(*j,
                      {QStringLiteral("S-001"), QStringLiteral("s-002"), QStringLiteral("S-0010"),
                       QStringLiteral("S-001"), QStringLiteral("T-1"), QStringLiteral("AB-1"),
                       QStringLiteral("Ab-2"), QStringLiteral("aB-3"), QStringLiteral("ИВ-1"),
                       QStringLiteral("ив-2"), QStringLiteral("Ив-3"), QStringLiteral("_x"),
                       QStringLiteral("\U0001F600-1"), QStringLiteral("X%")}));
    const std::optional<QStringList> codes = j->codesBeginning(typed, limit);
    QVERIFY2(codes, qPrintable(j->error()));
    QCOMPARE(*codes, suggested);
}

void JournalStoreTest::streamsRecordsInTheListsOrder()
{
    Backend backend;
    std::unique_ptr<Journal> j = openFresh(backend);
    QVERIFY(j);
    int seed = 0;
    for (const QDate day : {QDate(2026, 5, 6), QDate(2026, 5, 4), QDate(2026, 5, 5), QDate(2026, 5, 4)})
        for (const Method &m : methods()) {
            if (!m.score)
                continue;
            Sheet s = journaltest::sampleSheet(m, ++seed);
            s.testedOn = day;
            QVERIFY2(j->save(s), qPrintable(j->error()));
        }
    const Method &lsi = journaltest::methodOf(QStringLiteral("lsi"));
    Filter f;
    f.method = methodKey(lsi);
    const std::optional<std::vector<RecordSummary>> listed = j->list(f);
    QVERIFY(listed);
    QCOMPARE(int(listed->size()), 4);
    const std::optional<Extent> e = j->extent(f);
    QVERIFY(e);
    QCOMPARE(e->count, 4);
    // Every record of the method up to the last counted, in the list's order, with its values.
    std::vector<ExportedRecord> read;
    QVERIFY(j->forEachExported(f, e->last, [&](const ExportedRecord &r) {
        read.push_back(r);
        return true;
    }));
    QCOMPARE(read.size(), listed->size());
    for (size_t k = 0; k < read.size(); ++k) {
        QCOMPARE(read[k].id, (*listed)[k].id);
        const std::optional<Record> whole = j->record(read[k].id);
        QVERIFY(whole);
        QCOMPARE(read[k].code, whole->code);
        QCOMPARE(read[k].testedOn, whole->testedOn);
        QCOMPARE(QString::fromUtf8(read[k].values), whole->values);
        QCOMPARE(read[k].decimalSeparator, whole->decimalSeparator);
    }
    // A record saved after the count is not among them; a stop is no fault.
    QVERIFY(j->save(journaltest::sampleSheet(lsi, 99)));
    int taken = 0;
    QVERIFY(j->forEachExported(f, e->last, [&](const ExportedRecord &) { return ++taken < 100; }));
    QCOMPARE(taken, 4);
    taken = 0;
    QVERIFY(j->forEach(f, [&](const StoredSummary &) { return ++taken < 2; }));
    QCOMPARE(taken, 2);
}

namespace {

// The journal's file and its log as bytes, as anyone who can read them sees them.
QByteArray fileBytes(const Location &l)
{
    QByteArray bytes;
    for (const QString &path : {l.path, l.path + QStringLiteral("-wal")}) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            bytes += f.readAll();
    }
    return bytes;
}

} // namespace

// The subject is erased from every page: its records, and its code, notes and values in the
// audit trail's lines, a code mistyped and corrected and a note typed in a correction too, with
// other connections open; the check holds after it, and the other subject keeps its lines whole.
void JournalStoreTest::erasedIsInNoPage()
{
    Backend backend;
    Location l;
    std::unique_ptr<Journal> j = openFresh(backend, &l);
    QVERIFY(j);
    const QByteArray subject = "Zqvx"; // begins every text of the subject's
    Sheet s = journaltest::sampleSheet(methods().front());
    s.code = QStringLiteral("Keep-1");
    QVERIFY(j->save(s));
    s.code = QStringLiteral("Zqvx-typo");
    s.note = QStringLiteral("Zqvx-erase-me-note");
    const qint64 first = *j->save(s);
    QVERIFY(j->correct(first, Field::Code, QStringLiteral("Zqvx-777")));
    QVERIFY(j->correct(first, Field::Note, QStringLiteral("Zqvx-corrected-note")));
    s.code = QStringLiteral("Zqvx-777");
    QVERIFY(j->save(s));
    // Other connections open and idle, having read the journal: another of the program's, and one
    // of another client's.
    QString error;
    std::unique_ptr<Journal> other = Journal::open(l, Journal::Open::Existing, error, kActor);
    QVERIFY2(other, qPrintable(error));
    QCOMPARE(other->list({})->size(), size_t(3));
    {
        QSqlDatabase raw = Backend::raw(l, QStringLiteral("reader"));
        QSqlQuery q(raw);
        QVERIFY(q.exec(QStringLiteral("SELECT note FROM journal_record")) && q.next());
    }
    // The digests of the subject's records as its lines bound them: of its answers, note and code.
    QByteArrayList digests;
    {
        QSqlDatabase raw = Backend::raw(l, QStringLiteral("reader"));
        QSqlQuery q(raw);
        QVERIFY(q.exec(QStringLiteral("SELECT record_digest FROM journal_audit WHERE record_id > 1 AND "
                                      "record_digest IS NOT NULL")));
        while (q.next())
            digests << q.value(0).toString().toLatin1();
    }
    QCOMPARE(digests.size(), 4); // two saves, two corrections
    if (l.kind == Location::SQLite) {
        QVERIFY(fileBytes(l).contains("Zqvx-777"));
        QVERIFY(fileBytes(l).contains(digests.front()));
    }

    QCOMPARE(j->erase(s.code), std::optional<int>(2));
    QCOMPARE(other->list({})->size(), size_t(1));
    if (l.kind == Location::SQLite) {
        const QByteArray bytes = fileBytes(l);
        QVERIFY(!bytes.isEmpty());
        const qsizetype at = bytes.indexOf(subject);
        QVERIFY2(at < 0, bytes.mid(at, 40).constData());
        for (const QByteArray &digest : digests)
            QVERIFY2(!bytes.contains(digest), digest.constData());
    }
    // What the database answers, on either engine.
    {
        QSqlDatabase raw = Backend::raw(l, QStringLiteral("reader"));
        QSqlQuery q(raw);
        QVERIFY(q.exec(QStringLiteral("SELECT count(*) FROM journal_audit WHERE coalesce(code, '') || "
                                      "coalesce(old_value, '') || coalesce(new_value, '') LIKE '%Zqvx%'"))
                && q.next());
        QCOMPARE(q.value(0).toInt(), 0);
        QVERIFY(q.exec(QStringLiteral("SELECT count(*) FROM journal_audit WHERE record_id > 1 AND "
                                      "(record_digest IS NOT NULL OR salt IS NOT NULL)"))
                && q.next());
        QCOMPARE(q.value(0).toInt(), 0);
    }
    QCOMPARE(*j->check(), QStringList());
    const std::vector<AuditEntry> audit = *j->audit();
    QCOMPARE(audit.front().code, QStringLiteral("Keep-1"));
    QCOMPARE(audit.back().after, QStringLiteral("2 records: %1, %2").arg(first).arg(first + 1));
    // Saving goes on as before.
    s.code = QStringLiteral("Keep-2");
    s.note.clear();
    QVERIFY(other->save(s));
    QCOMPARE(*other->check(), QStringList());
    QSqlDatabase::removeDatabase(QStringLiteral("reader"));
}

namespace {

// The tables of the database (SQLite: every object of its schema), and the file's bytes with any
// log beside it.
QString contents(const Location &l)
{
    QStringList names;
    {
        QSqlDatabase db = Backend::raw(l, QStringLiteral("look"));
        QSqlQuery q(db);
        q.exec(l.kind == Location::SQLite
                   ? QStringLiteral("SELECT name FROM sqlite_master ORDER BY name")
                   : QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = "
                                    "current_schema() ORDER BY table_name"));
        while (q.next())
            names << q.value(0).toString();
        if (l.kind == Location::SQLite && q.exec(QStringLiteral("PRAGMA journal_mode")) && q.next())
            names << QStringLiteral("mode ") + q.value(0).toString();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("look"));
    if (l.kind == Location::SQLite) {
        QFile f(l.path);
        if (f.open(QIODevice::ReadOnly))
            names << QString::fromLatin1(f.readAll().toHex());
        names << QStringLiteral("log %1").arg(QFile::exists(l.path + QStringLiteral("-wal")));
    }
    return names.join(QLatin1Char('\n'));
}

} // namespace

void JournalStoreTest::opensOnlyItsOwnDatabase_data()
{
    QTest::addColumn<bool>("foreign"); // another program's tables in it, or nothing
    QTest::addColumn<bool>("forSaving");
    QTest::addColumn<QString>("refusal"); // the error's end; empty where it opens
    const QString foreign = QStringLiteral("the database holds tables but no journal; it is left as it is");
    // clang-format off
    QTest::newRow("another program's, to read") << true  << false << foreign;
    QTest::newRow("another program's, to save") << true  << true  << foreign;
    QTest::newRow("empty, to read")             << false << false << QStringLiteral("nothing has been saved yet");
    QTest::newRow("empty, to save")             << false << true  << QString();
    // clang-format on
}

void JournalStoreTest::opensOnlyItsOwnDatabase()
{
    QFETCH(bool, foreign);
    QFETCH(bool, forSaving);
    QFETCH(QString, refusal);
    Backend backend;
    const Location l = backend.fresh();
    if (l.kind == Location::SQLite) {
        QFile f(l.path);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    if (foreign) {
        {
            QSqlDatabase db = Backend::raw(l, QStringLiteral("other"));
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("CREATE TABLE invoices (id INTEGER PRIMARY KEY, total TEXT)")));
            QVERIFY(q.exec(QStringLiteral("INSERT INTO invoices (id, total) VALUES (1, '12.50')")));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
    }
    const QString before = contents(l);
    QString error;
    std::unique_ptr<Journal> j =
        Journal::open(l, forSaving ? Journal::Open::CreateIfMissing : Journal::Open::Existing, error, kActor);
    if (refusal.isEmpty()) {
        QVERIFY2(j, qPrintable(error));
        QVERIFY(j->save(journaltest::sampleSheet(methods().front())));
        return;
    }
    QVERIFY(!j);
    QVERIFY2(error.endsWith(refusal) && !error.contains(QLatin1Char('\n')), qPrintable(error));
    QVERIFY2(error.contains(l.display()), qPrintable(error));
    QCOMPARE(contents(l), before);
}

// A parameter's value holding a blank and another keyword is that value, on a real server: the
// database connected to is the URL's, the application's name the whole text.
void JournalStoreTest::urlValuesAddNoKeyword()
{
    if (!journaltest::onPostgreSQL())
        QSKIP("a PostgreSQL server");
    Backend backend;
    const Location fresh = backend.fresh();
    Location l;
    QCOMPARE(parseLocation(fresh.display() + QStringLiteral("?application_name=x%20dbname%3Dpostgres"), l),
             QString());
    {
        QSqlDatabase db = Backend::raw(l, QStringLiteral("url"));
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("SELECT current_database(), current_setting('application_name')")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), fresh.database);
        QCOMPARE(q.value(1).toString(), QStringLiteral("x dbname=postgres"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("url"));
}

QTEST_GUILESS_MAIN(JournalStoreTest)
#include "journalstore_test.moc"
