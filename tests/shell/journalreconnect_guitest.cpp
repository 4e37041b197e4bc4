// The journal window on PostgreSQL when the server drops its connection (a restart, an
// administrator ending the session): F5 connects again and reads the records, and "Открыть" opens
// the current one, without the window being closed and opened again. The server is the one
// TALA_TEST_POSTGRESQL names (scripts/test starts one); the test is skipped without it.
#include "journal/journalfixture.h"
#include "shell/journalwindow.h"
#include "support/guifixture.h"
#include "windows/resultswindow.h"

#include <QLabel>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

using namespace guitest;
namespace journal = tala::journal;
namespace windows = tala::windows;

class JournalReconnectTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void f5ConnectsAgain();

private:
    FakePlatform m_fake;
};

void JournalReconnectTest::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("TALA_TEST_POSTGRESQL"))
        QSKIP("TALA_TEST_POSTGRESQL is not set: no PostgreSQL server to test on");
    qputenv("TALA_TEST_BACKEND", "postgresql");
    setUpProgram();
}

void JournalReconnectTest::cleanup()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("Journal"))
            delete w;
    discardAllWindows();
}

void JournalReconnectTest::f5ConnectsAgain()
{
    journaltest::Backend backend;
    const journal::Location location = backend.fresh();
    const tala::Method &method = tala::methods().front();
    {
        QString error;
        auto j = journal::Journal::open(location, journal::Journal::Open::CreateIfMissing, error);
        QVERIFY2(j, qPrintable(error));
        QVERIFY(j->save(journaltest::sampleSheet(method)));
    }
    qputenv("TALA_DATABASE", location.display().toUtf8());
    startProgram();
    tala::shell::JournalWindow *w = tala::shell::showJournal();
    QVERIFY(activate(w));
    auto *status = w->findChild<QLabel *>(QStringLiteral("Status"));
    QVERIFY2(status->text().startsWith(str("Записей: 1.")), qPrintable(status->text()));

    // The server ends the window's session, as a restart does.
    QSqlDatabase admin = journaltest::Backend::raw(location, QStringLiteral("reconnect-admin"));
    QSqlQuery end(admin);
    QVERIFY2(end.exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                     "WHERE datname = current_database() AND pid <> pg_backend_pid()")),
             qPrintable(end.lastError().text()));
    QVERIFY(end.next() && end.value(0).toBool());
    end.finish();

    QTest::keyClick(w->table(), Qt::Key_F5);
    QVERIFY2(status->text().startsWith(str("Записей: 1.")), qPrintable(status->text()));
    QCOMPARE(w->model()->rowCount(), 1);
    w->table()->setCurrentIndex(w->model()->index(0, 0));
    w->findChild<QPushButton *>(QStringLiteral("OpenButton"))->click();
    QVERIFY2(m_fake.messages.isEmpty(), qPrintable(m_fake.messages.join(QLatin1Char('\n'))));
    QVERIFY(windows::find<tala::ResultsWindow>(method.resultsWindowName()));

    admin.close();
    admin = {};
    QSqlDatabase::removeDatabase(QStringLiteral("reconnect-admin"));
    // The window's journal goes before the test's database is dropped.
    cleanup();
}

QTEST_MAIN(JournalReconnectTest)
#include "journalreconnect_guitest.moc"
