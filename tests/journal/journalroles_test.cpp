// A journal on a shared PostgreSQL server: its tables the administrator's, the operators' role
// given what its work needs and nothing that rewrites history. Roles of the test's own on a real
// server; on SQLite there is nothing to test.
#include "journalfixture.h"

#include "core/doubleentry.h"
#include "journal/schema.h"

using namespace tala;
using namespace tala::journal;
using journaltest::Backend;

namespace {

// The test's own role names, one pair a process.
QString roleName(const char *what)
{
    return QStringLiteral("tala_test_%1_%2").arg(QLatin1String(what)).arg(::getpid());
}

Location as(Location l, const QString &role)
{
    l.user = role;
    return l;
}

// The statement run as the role; the server's refusal, or empty when it ran.
QString refusal(const Location &l, const QString &statement)
{
    QString why;
    {
        QSqlDatabase db = Backend::raw(l, QStringLiteral("role"));
        QSqlQuery q(db);
        if (!q.exec(statement))
            why = q.lastError().databaseText();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("role"));
    return why;
}

} // namespace

class JournalRolesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void operatorsCannotRewriteHistory();

private:
    Location m_server; // as the server's superuser
};

void JournalRolesTest::initTestCase()
{
    JOURNAL_TEST_REQUIRE_BACKEND();
    if (!journaltest::onPostgreSQL())
        QSKIP("roles are the PostgreSQL server's");
    const QString why = parseLocation(qEnvironmentVariable("TALA_TEST_POSTGRESQL"), m_server);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    // Whatever password the server asks of the superuser (PGPASSWORD), the roles get too.
    const QString password =
        qEnvironmentVariable("PGPASSWORD").replace(QLatin1Char('\''), QStringLiteral("''"));
    for (const char *role : {"admin", "operator"})
        QCOMPARE(refusal(m_server,
                         QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(roleName(role), password)),
                 QString());
}

void JournalRolesTest::cleanupTestCase()
{
    if (!journaltest::onPostgreSQL() || m_server.host.isEmpty())
        return;
    for (const char *role : {"operator", "admin"})
        refusal(m_server, QStringLiteral("DROP ROLE IF EXISTS %1").arg(roleName(role)));
}

void JournalRolesTest::operatorsCannotRewriteHistory()
{
    Backend backend;
    const Location fresh = backend.fresh();
    const QString admin = roleName("admin"), operators = roleName("operator");
    // The database the administrator's, as a practice's would be.
    QCOMPARE(refusal(as(fresh, m_server.user),
                     QStringLiteral("ALTER DATABASE %1 OWNER TO %2").arg(fresh.database, admin)),
             QString());
    const Actor actor{QStringLiteral("operator1"), QStringLiteral("ws-3")};
    const Location asOperator = as(fresh, operators), asAdmin = as(fresh, admin);

    // The operators' first connection makes nothing, and says what the administrator runs.
    QString error;
    QVERIFY(!Journal::open(asOperator, Journal::Open::CreateIfMissing, error, actor));
    QVERIFY2(
        error.contains(QStringLiteral("the database holds no journal yet, and this role may not make its "
                                      "tables: the administrator makes them with 'tala journal setup "
                                      "OPERATORS'")),
        qPrintable(error));
    QCOMPARE(refusal(asOperator, QStringLiteral("SELECT 1 FROM journal_schema")).isEmpty(), false);

    // A journal of the version before, the administrator's: the operators do not bring it up to
    // date, and are told who does.
    {
        QSqlDatabase db = Backend::raw(asAdmin, QStringLiteral("old"));
        QVERIFY2(migrate(db, kSchemaVersion - 1, error), qPrintable(error));
        QSqlQuery(db).exec(QStringLiteral("GRANT SELECT ON journal_schema TO %1").arg(operators));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("old"));
    QVERIFY(!Journal::open(asOperator, Journal::Open::Existing, error, actor));
    QVERIFY2(
        error.contains(QStringLiteral("the journal's schema is version %1 and this program's %2, and only "
                                      "the tables' owner may bring it up to date")
                           .arg(kSchemaVersion - 1)
                           .arg(kSchemaVersion)),
        qPrintable(error));

    {
        std::unique_ptr<Journal> j = Journal::open(asAdmin, Journal::Open::CreateIfMissing, error, actor);
        QVERIFY2(j, qPrintable(error));
        QVERIFY2(j->setUpOperators(operators), qPrintable(j->error()));
    }

    // Their work: saving, reading, correcting, double entry both ways, export.
    std::unique_ptr<Journal> j = Journal::open(asOperator, Journal::Open::Existing, error, actor);
    QVERIFY2(j, qPrintable(error));
    const Method &lsi = journaltest::methodOf(QStringLiteral("lsi"));
    const Sheet first = journaltest::sampleSheet(lsi, 1);
    const std::optional<qint64> a = j->save(first);
    QVERIFY2(a, qPrintable(j->error()));
    const std::optional<qint64> b = j->save(journaltest::sampleSheet(lsi, 2));
    QVERIFY2(b, qPrintable(j->error()));
    QVERIFY(j->begin(QStringLiteral("sheets.csv")));
    QVERIFY(j->add(journaltest::sampleSheet(lsi, 3)));
    QVERIFY2(j->commit(), qPrintable(j->error()));
    QVERIFY2(j->correct(*a, Field::Note, QStringLiteral("повтор")), qPrintable(j->error()));
    QVERIFY2(j->correct(*a, Field::Code, QStringLiteral("S-10")), qPrintable(j->error()));
    const std::optional<EntryComparison> agreed = j->enterAgain(*a, first.rating, first.answers);
    QVERIFY2(agreed && agreed->agrees(), qPrintable(j->error()));
    const std::optional<EntryComparison> differing =
        j->enterAgain(*b, first.rating, first.answers); // sheet 1's answers against sheet 2's
    QVERIFY2(differing && !differing->agrees(), qPrintable(j->error()));
    std::map<QString, QString> paper;
    for (const EntryDifference &d : differing->differences)
        paper[d.box] = d.first;
    QVERIFY2(j->settle(*b, paper), qPrintable(j->error()));
    QVERIFY(j->record(*b)->verified);
    QCOMPARE(j->list({})->size(), size_t(3));
    QVERIFY2(j->noteExport(QStringLiteral("lsi"), 3, QStringLiteral("out.csv")), qPrintable(j->error()));
    QCOMPARE(*j->check(), QStringList());

    // What rewrites history, or deletes, is the administrator's alone.
    const QString statements[] = {
        QStringLiteral("UPDATE journal_audit SET actor = 'someone'"),
        // An erasure's redaction too, which the triggers would let through for a deleted record.
        QStringLiteral(
            "UPDATE journal_audit SET code = NULL, old_value = NULL, new_value = NULL, record_digest = NULL, "
            "salt = NULL"),
        QStringLiteral("DELETE FROM journal_audit"),
        QStringLiteral("TRUNCATE journal_audit"),
        QStringLiteral("ALTER TABLE journal_audit DISABLE TRIGGER journal_audit_append_only"),
        QStringLiteral("DROP TRIGGER journal_audit_append_only ON journal_audit"),
        QStringLiteral("DROP TABLE journal_audit"),
        QStringLiteral("DELETE FROM journal_record"),
        QStringLiteral("TRUNCATE journal_record CASCADE"),
        QStringLiteral("UPDATE journal_record SET saved_by = 'someone'"),
        QStringLiteral("CREATE TABLE journal_other (x INTEGER)"),
    };
    for (const QString &statement : statements) {
        const QString why = refusal(asOperator, statement);
        QVERIFY2(why.contains(QStringLiteral("permission denied"))
                     || why.contains(QStringLiteral("must be owner")),
                 qPrintable(statement + QStringLiteral(": ") + why));
    }
    QVERIFY(!j->erase(QStringLiteral("S-2")));
    QVERIFY2(j->error().contains(QStringLiteral("permission denied")), qPrintable(j->error()));
    QVERIFY(!j->remove(*b));
    QCOMPARE(j->list({})->size(), size_t(3));
    QCOMPARE(*j->check(), QStringList());
    j.reset();

    // The administrator still may.
    j = Journal::open(asAdmin, Journal::Open::Existing, error, actor);
    QVERIFY2(j, qPrintable(error));
    QCOMPARE(j->erase(QStringLiteral("S-2")), 1);
    QCOMPARE(*j->check(), QStringList());
}

QTEST_GUILESS_MAIN(JournalRolesTest)
#include "journalroles_test.moc"
