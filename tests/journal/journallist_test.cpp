// `tala journal list`: every record as the journal keeps it, whatever its texts hold, read back
// from the CSV it writes. On SQLite and, as journallist_test_postgresql, on PostgreSQL.
#include "batch/csv.h"
#include "commands/journalcommand.h"
#include "commands/scorecommand.h"
#include "journalfixture.h"

#include <QBuffer>
#include <QFile>

#include <csignal>

#include <unistd.h>

using namespace tala;
using namespace tala::journal;
using journaltest::Backend;

namespace {

struct Outcome {
    int status = -1;
    QByteArray out;
    QString err;
};

// `tala journal list` in this process; its standard output `to` where given.
Outcome list(const Location &l, QStringList arguments = {}, QIODevice *to = nullptr)
{
    arguments.prepend(QStringLiteral("list"));
    arguments << QStringLiteral("--database") << l.display();
    QBuffer in, out, err;
    in.open(QIODevice::ReadOnly);
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    batch::Console console{in, to ? *to : out, err, QLatin1Char(',')};
    Outcome o;
    o.status = journalCommand(arguments, console);
    o.out = out.data();
    o.err = QString::fromUtf8(err.data());
    return o;
}

// Saves `n` sheets of LSI in one transaction.
void fill(Journal &j, int n)
{
    const Method &lsi = journaltest::methodOf(QStringLiteral("lsi"));
    QVERIFY(j.begin());
    for (int i = 0; i < n; ++i) {
        Sheet s = journaltest::sampleSheet(lsi, i);
        s.code = QStringLiteral("S-%1").arg(i);
        QVERIFY2(j.add(s), qPrintable(j.error()));
    }
    QVERIFY2(j.commit(), qPrintable(j.error()));
}

// The rows of the CSV, each cell as its text; the quoting undone by the program's own reader.
std::vector<QStringList> rowsOf(const QByteArray &csv)
{
    QBuffer device;
    device.setData(csv);
    device.open(QIODevice::ReadOnly);
    batch::CsvReader reader(device);
    std::vector<QStringList> rows;
    batch::CsvRecord r;
    while (reader.next(r)) {
        QStringList cells;
        for (size_t i = 0; i < r.size(); ++i)
            cells << batch::utf8Text(r.cell(i));
        rows.push_back(cells);
    }
    return rows;
}

QStringList cellsOf(const RecordSummary &r)
{
    return {QString::number(r.id),
            r.testedOn,
            r.savedAt,
            r.code,
            r.method,
            r.rating,
            r.savedBy,
            r.verified ? QStringLiteral("yes") : QStringLiteral("no")};
}

} // namespace

class JournalListTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { JOURNAL_TEST_REQUIRE_BACKEND(); }
    void everyTextAsStored();
    void textThatIsNotUtf8();
    void outputThatFails();
};

// Codes that need quoting, Cyrillic, astral and right-to-left text, an operator's name with a
// comma and quotes, a rating and none, a verified record, days out of the order of saving, and
// more rows than standard output is written in at once: each row read back is the record the
// journal holds, in the list's order, with and without a filter.
void JournalListTest::everyTextAsStored()
{
    Backend backend;
    const Location l = backend.fresh();
    const Actor typist{QStringLiteral("Оператор \"Иванова\", смена 2"), QStringLiteral("ws-3")};
    QString error;
    std::unique_ptr<Journal> j = Journal::open(l, Journal::Open::CreateIfMissing, error, typist);
    QVERIFY2(j, qPrintable(error));
    const QStringList codes{
        QStringLiteral("S-001"),
        QStringLiteral("a,b"),
        QStringLiteral("\"quoted\""),
        QStringLiteral("{\"a\\\", NULL}"),
        QStringLiteral("'a'; DROP TABLE journal_record; --"),
        QStringLiteral("Ивнв-1 \U0001F600 ü"),
        QStringLiteral("שלום e\u0301"),
        QStringLiteral("\U0001D49C").repeated(190),
        QStringLiteral("end,"),
    };
    const Method &leary = journaltest::methodOf(QStringLiteral("leary"));
    const Method &lsi = journaltest::methodOf(QStringLiteral("lsi"));
    QVERIFY(j->begin());
    for (int i = 0; i < 1200; ++i) {
        Sheet s = journaltest::sampleSheet(i % 3 ? leary : lsi, i);
        s.code = codes.at(i % codes.size());
        s.testedOn = QDate(2026, 5, 1).addDays((i * 7) % 5);
        QVERIFY2(j->add(s), qPrintable(j->error()));
    }
    QVERIFY2(j->commit(), qPrintable(j->error()));
    {
        std::unique_ptr<Journal> second =
            Journal::open(l, Journal::Open::Existing, error, journaltest::kActor);
        QVERIFY2(second, qPrintable(error));
        const std::optional<Record> r = second->record(2);
        QVERIFY(r);
        QVERIFY2(second->enterAgain(2, r->rating, r->entries.at(0).answers), qPrintable(second->error()));
    }

    Filter byCode, byMethod;
    byCode.code = codes.at(3);
    byMethod.method = QStringLiteral("lsi");
    for (const auto &[arguments, filter] : std::vector<std::pair<QStringList, Filter>>{
             {{}, Filter()},
             {{QStringLiteral("--code"), byCode.code}, byCode},
             {{QStringLiteral("--method"), byMethod.method}, byMethod},
         }) {
        const Outcome o = list(l, arguments);
        QVERIFY2(o.status == 0 && o.err.isEmpty(), qPrintable(o.err));
        const std::optional<std::vector<RecordSummary>> records = j->list(filter);
        QVERIFY2(records, qPrintable(j->error()));
        QVERIFY(records->size() > 1);
        const std::vector<QStringList> rows = rowsOf(o.out);
        QCOMPARE(rows.size(), records->size() + 1);
        QCOMPARE(rows[0].join(u','),
                 QStringLiteral("record,tested_on,saved_at,code,method,rating,operator,verified"));
        for (size_t k = 0; k < records->size(); ++k)
            QCOMPARE(rows[k + 1], cellsOf((*records)[k]));
        if (filter.code.isEmpty() && filter.method.isEmpty()) {
            QVERIFY(o.out.size() > 2 * (1 << 16));
            QCOMPARE(std::count_if(rows.begin(), rows.end(),
                                   [](const QStringList &r) { return r.last() == QLatin1String("yes"); }),
                     1);
        }
    }
}

// A text another program wrote into a SQLite journal that is not UTF-8 is listed as the text
// it decodes to, U+FFFD in place of each fault, so that the list stays UTF-8 text.
void JournalListTest::textThatIsNotUtf8()
{
    if (journaltest::onPostgreSQL())
        QSKIP("PostgreSQL keeps only well-formed text");
    Backend backend;
    Location l;
    std::unique_ptr<Journal> j = journaltest::openFresh(backend, &l);
    QVERIFY(j);
    Sheet s = journaltest::sampleSheet(journaltest::methodOf(QStringLiteral("lsi")));
    s.code = QStringLiteral("S-001");
    QVERIFY2(j->save(s), qPrintable(j->error()));
    j.reset();
    {
        QSqlDatabase db = Backend::raw(l, QStringLiteral("not-utf8"));
        QSqlQuery q(db);
        QVERIFY2(q.exec(QStringLiteral("UPDATE journal_record SET code = CAST(x'41ff42' AS TEXT), "
                                       "saved_by = CAST(x'c3a9ff' AS TEXT)")),
                 qPrintable(q.lastError().text()));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("not-utf8"));
    const Outcome o = list(l);
    QVERIFY2(o.status == 0, qPrintable(o.err));
    QVERIFY(o.out.isValidUtf8());
    const std::vector<QStringList> rows = rowsOf(o.out);
    QCOMPARE(rows.size(), size_t(2));
    QCOMPARE(rows[1].at(3), QStringLiteral("A\uFFFDB"));
    QCOMPARE(rows[1].at(6), QStringLiteral("é\uFFFD"));
}

// Standard output that fails after the first rows (a pipe nobody reads any more): the list stops
// reading there and says so in one line, and the journal is left as it was, to be read and
// written again.
void JournalListTest::outputThatFails()
{
    Backend backend;
    Location l;
    std::unique_ptr<Journal> j = journaltest::openFresh(backend, &l);
    QVERIFY(j);
    fill(*j, 3000);
    int ends[2];
    QCOMPARE(::pipe(ends), 0);
    ::close(ends[0]);
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    QFile out;
    QVERIFY(out.open(ends[1], QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle));
    const Outcome o = list(l, {}, &out);
    std::signal(SIGPIPE, previous);
    QCOMPARE(o.status, 2);
    QVERIFY2(o.err.startsWith(QStringLiteral("tala journal: writing to standard output failed: ")),
             qPrintable(o.err));
    QCOMPARE(o.err.count(u'\n'), 1);

    fill(*j, 1);
    const Outcome again = list(l);
    QVERIFY2(again.status == 0, qPrintable(again.err));
    QCOMPARE(again.out.count('\n'), 3002);
}

QTEST_GUILESS_MAIN(JournalListTest)
#include "journallist_test.moc"
