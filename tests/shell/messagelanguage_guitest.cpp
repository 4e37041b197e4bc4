// The journal's faults in the desktop program's message boxes, in the user's language: run under
// LANG=ru_RU.UTF-8 (tests/CMakeLists.txt), the journal's own words in "Лист не сохранён: …" are
// Russian too, as the box around them is, each one sentence naming its file or folder once, with
// none of the database's or the system's English words.

#include "journal/journal.h"
#include "journal/journalfixture.h"
#include "journal/location.h"
#include "journal/schema.h"
#include "report/reportfixture.h"
#include "shell/journalwindow.h"
#include "shell/savedialog.h"
#include "shell/shell.h"
#include "support/guifixture.h"
#include "windows/resultswindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <optional>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace guitest;
using tala::EntryWindow;
using tala::ResultsWindow;

class MessageLanguageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase() { discardAllWindows(); }
    void cleanup()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<tala::shell::JournalWindow *>(w))
                delete w;
        discardAllWindows();
        m_fake.messages.clear();
    }
    void journalFaultInTheSaveDialog();
    void journalCauses_data();
    void journalCauses();
    void readOnlyJournalSavedByKeys();
    void readOnlyJournalDeleteByKeys();
    void journalWindowOnAFileForAFolder();
    void journalOnTheServer();

private:
    QTemporaryDir m_dir;
    FakePlatform m_fake;
};

namespace {

// One sentence naming `path` once, in Russian: no Latin letter outside the path, no line break,
// no sentence ending before its last character.
QString notOneRussianSentence(const QString &text, const QString &path)
{
    if (text.count(path) != 1)
        return QStringLiteral("names %1 %2 times").arg(path).arg(text.count(path));
    QString rest = text;
    rest.remove(path);
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    if (rest.contains(latin))
        return QStringLiteral("holds Latin letters besides the path");
    static const QRegularExpression end(QStringLiteral("[.!?](\\s|$)"));
    if (rest.contains(QLatin1Char('\n'))
        || rest.chopped(rest.endsWith(QLatin1Char('.')) ? 1 : 0).contains(end))
        return QStringLiteral("is more than one sentence");
    return {};
}

// The process's user for as long as the object lives: a user other than root, for whom the
// permissions of files hold (root's processes write whatever they like).
class AsOtherUser {
public:
    AsOtherUser()
    {
        if (::geteuid() == 0 && ::setegid(65534) == 0 && ::seteuid(65534) == 0)
            m_switched = true;
    }
    ~AsOtherUser()
    {
        if (m_switched && ::seteuid(0) == 0)
            (void)::setegid(0);
    }
    AsOtherUser(const AsOtherUser &) = delete;
    uid_t uid() const { return ::geteuid(); }

private:
    bool m_switched = false;
};

// A folder of the test's own that the other user may enter and write.
QString sharedFolder(const QTemporaryDir &dir, const QString &name)
{
    const QString path = dir.filePath(name);
    QDir().mkpath(path);
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    ::chmod(QFile::encodeName(path).constData(), 0777);
    return path;
}

tala::journal::Location sqlite(const QString &path)
{
    tala::journal::Location l;
    tala::journal::parseLocation(path, l);
    return l;
}

bool saveOne(const tala::journal::Location &l, QString &error)
{
    auto j = tala::journal::Journal::open(l, tala::journal::Journal::Open::CreateIfMissing, error);
    if (!j)
        return false;
    const tala::Method &m = tala::methods().front();
    const tala::EntryWindowDecl &decl = tala::entryDeclaration(m);
    const tala::AnswerSheet answers = reporttest::randomSheet(decl, 1);
    tala::journal::Sheet sheet =
        tala::journal::makeSheet(m, answers, m.score(answers, QLatin1Char(',')), QLatin1Char(','));
    sheet.code = QStringLiteral("K-1");
    if (decl.ratingSwitch)
        sheet.rating = decl.ratingSwitch->cycle.front();
    if (j->save(sheet))
        return true;
    error = j->error();
    return false;
}

// A journal of one record, in a folder of its own, that the other user may read and not write;
// empty where it cannot be made.
QString readOnlyJournal(const QTemporaryDir &dir, const QString &name)
{
    const QString path = sharedFolder(dir, name) + QStringLiteral("/journal.sqlite");
    {
        AsOtherUser other;
        if (QString error; !saveOne(sqlite(path), error))
            return {};
    }
    return ::chmod(QFile::encodeName(path).constData(), 0444) == 0 ? path : QString();
}

// The journal window as Ctrl+J on the method menu opens it; null where it does not show.
tala::shell::JournalWindow *journalWindowByKeys()
{
    startProgram();
    tala::Window *menu = tala::windows::find(tala::shell::kMenu);
    if (!menu || !activate(menu))
        return nullptr;
    QTest::keyClick(menu, Qt::Key_J, Qt::ControlModifier);
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *j = qobject_cast<tala::shell::JournalWindow *>(w); j && j->isVisible())
            return j;
    return nullptr;
}

} // namespace

void MessageLanguageTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    setUpProgram();
    QVERIFY(m_dir.isValid());
    QVERIFY2(QLocale().language() == QLocale::Russian, "the test runs under LANG=ru_RU.UTF-8");
}

void MessageLanguageTest::journalFaultInTheSaveDialog()
{
    // The journal's file cannot be made: a file stands where its folder would be.
    const QString blocker = m_dir.filePath(QStringLiteral("blocker"));
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const QString path = blocker + QStringLiteral("/journal.sqlite");
    qputenv("TALA_DATABASE", path.toUtf8());

    const MethodFacts &m = allMethods().front();
    startProgram();
    EntryWindow *entry = openMethod(m.name(), str(m.window));
    QVERIFY(entry);
    for (int i = 0; i < m.items; ++i)
        QVERIFY(qobject_cast<tala::AnswerBox *>(focused()) && typeText(str(m.answer)));
    entry->resultPressed();
    auto *results = tala::windows::find<ResultsWindow>(str(m.results));
    QVERIFY(results && activate(results));
    QTest::keyClick(focused(), Qt::Key_S, Qt::ControlModifier);
    auto *dialog = results->findChild<tala::shell::SaveDialog *>();
    QVERIFY(dialog);
    dialog->codeEdit()->setText(str("K-1"));
    dialog->findChild<QPushButton *>(QStringLiteral("SaveButton"))->click();
    flushDeletions();

    QCOMPARE(m_fake.messages.size(), 1);
    // The file in the way named, not the journal beneath it.
    const QString &message = m_fake.messages.front();
    QCOMPARE(message,
             str("Лист не сохранён: не удалось создать журнал: на месте папки %1 — файл.").arg(blocker));
    QVERIFY2(notOneRussianSentence(message, blocker).isEmpty(), qPrintable(message));
}

// What the journal says for each cause it can tell, as the desktop's message boxes show it; the
// path in the message is the one the user is to act on.
void MessageLanguageTest::journalCauses_data()
{
    QTest::addColumn<std::function<QString(const QTemporaryDir &)>>("make"); // the journal's location
    QTest::addColumn<bool>("create");                                        // a save, else reading
    QTest::addColumn<bool>("asOther");     // tried by a user other than root, for whom permissions hold
    QTest::addColumn<QString>("expected"); // %1 the location, %2 the folder made
    QTest::addColumn<QString>("named");    // which of them the message names: "%1" or "%2"
    using Make = std::function<QString(const QTemporaryDir &)>;
    const Make readOnlyFile = [](const QTemporaryDir &d) { return readOnlyJournal(d, QStringLiteral("ro")); };
    const Make readOnlyFolder = [](const QTemporaryDir &d) {
        const QString folder = sharedFolder(d, QStringLiteral("rofolder"));
        const QString path = folder + QStringLiteral("/journal.sqlite");
        {
            AsOtherUser other;
            QString error;
            saveOne(sqlite(path), error);
        }
        // Closed: its log and shared memory are gone, and are made anew as it is opened.
        ::chmod(QFile::encodeName(folder).constData(), 0555);
        return path;
    };
    const Make fileForFolder = [](const QTemporaryDir &d) {
        QFile f(d.filePath(QStringLiteral("blocker")));
        f.open(QIODevice::WriteOnly);
        return f.fileName() + QStringLiteral("/inside/journal.sqlite");
    };
    const Make folderNotMade = [](const QTemporaryDir &d) {
        const QString closed = sharedFolder(d, QStringLiteral("closed"));
        ::chmod(QFile::encodeName(closed).constData(), 0555);
        return closed + QStringLiteral("/a/b/journal.sqlite");
    };
    const Make bytes = [](const QTemporaryDir &d) {
        QFile f(d.filePath(QStringLiteral("notes.sqlite")));
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(4096, 'x'));
        return f.fileName();
    };
    const auto tablesOf = [](const QTemporaryDir &d, const QString &name, const QStringList &statements) {
        const QString path = d.filePath(name);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(path);
            db.open();
            for (const QString &s : statements)
                QSqlQuery(db).exec(s);
        }
        QSqlDatabase::removeDatabase(name);
        return path;
    };
    const Make foreign = [tablesOf](const QTemporaryDir &d) {
        return tablesOf(d, QStringLiteral("invoices.sqlite"),
                        {QStringLiteral("CREATE TABLE invoices (id INTEGER PRIMARY KEY)")});
    };
    const Make newer = [tablesOf](const QTemporaryDir &d) {
        QString error;
        const QString path = d.filePath(QStringLiteral("newer.sqlite"));
        saveOne(sqlite(path), error);
        return tablesOf(d, QStringLiteral("newer.sqlite"),
                        {QStringLiteral("UPDATE journal_schema SET version = 99")});
    };
    const Make noServer = [](const QTemporaryDir &) {
        // A port on this machine that nothing listens on: one the system hands out, given back.
        const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        ::bind(probe, reinterpret_cast<sockaddr *>(&address), size);
        ::getsockname(probe, reinterpret_cast<sockaddr *>(&address), &size);
        ::close(probe);
        return QStringLiteral("postgresql://tala@127.0.0.1:%1/journal").arg(ntohs(address.sin_port));
    };
    const Make nothing = [](const QTemporaryDir &d) { return d.filePath(QStringLiteral("none.sqlite")); };
    // clang-format off
    QTest::newRow("read-only file")        << readOnlyFile   << true  << true << str("не удалось сохранить в журнал %1: файл доступен только для чтения") << str("%1");
    QTest::newRow("read-only folder")      << readOnlyFolder << false << true << str("не удалось открыть журнал %1: его папка доступна только для чтения, а журнал держит рядом с собой свои файлы") << str("%1");
    QTest::newRow("a file for the folder, saving")  << fileForFolder << true  << false << str("не удалось создать журнал: на месте папки %2 — файл") << str("%2");
    QTest::newRow("a file for the folder, reading") << fileForFolder << false << false << str("не удалось открыть журнал: на месте папки %2 — файл") << str("%2");
    QTest::newRow("a folder not to be made") << folderNotMade << true  << true << str("не удалось создать журнал: папку %2 создать нельзя (у этого пользователя нет на это прав)") << str("%2");
    QTest::newRow("no database")           << bytes          << false << false << str("не удалось открыть журнал %1: файл — не журнал и вообще не база данных") << str("%1");
    QTest::newRow("another program's")     << foreign        << true  << false << str("не удалось открыть журнал %1: в базе данных есть таблицы, но нет журнала; она оставлена как есть") << str("%1");
    QTest::newRow("a later schema")        << newer          << false << false << str("не удалось открыть журнал %1: версия схемы журнала 99 новее версии этой программы (%3): журнал создан более новой версией программы").replace(QLatin1String("%3"), QString::number(tala::journal::kSchemaVersion)) << str("%1");
    QTest::newRow("no server")             << noServer       << false << false << str("не удалось открыть журнал %1: по этому адресу сервер не отвечает") << str("%1");
    QTest::newRow("nothing saved yet")     << nothing        << false << false << str("журнала %1 нет: ещё ничего не сохранено") << str("%1");
    // clang-format on
}

void MessageLanguageTest::journalCauses()
{
    QFETCH(std::function<QString(const QTemporaryDir &)>, make);
    QFETCH(bool, create);
    QFETCH(bool, asOther);
    QFETCH(QString, expected);
    QFETCH(QString, named);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString where = make(dir);
    tala::journal::Location l;
    QVERIFY(tala::journal::parseLocation(where, l).isEmpty());
    // What the message names where a folder is in the way: the file standing for the folder,
    // or the journal's own folder that cannot be made.
    QString folder = QFileInfo(l.path).absolutePath();
    for (QString above = folder; QFileInfo(above).absolutePath() != above;
         above = QFileInfo(above).absolutePath())
        if (QFileInfo(above).isFile())
            folder = above;
    QString error;
    {
        std::optional<AsOtherUser> other;
        if (asOther)
            other.emplace();
        if (create)
            QVERIFY(!saveOne(l, error));
        else
            QVERIFY(!tala::journal::Journal::open(l, tala::journal::Journal::Open::Existing, error));
    }
    const QString path = named == QLatin1String("%1") ? l.display() : folder;
    // Either path alone may be named, which one .arg(a, b) would not tell.
    QCOMPARE(
        error,
        QString(expected).replace(QLatin1String("%1"), l.display()).replace(QLatin1String("%2"), folder));
    const QString shown = tala::shell::faultSentence({}, error);
    QVERIFY2(notOneRussianSentence(shown, path).isEmpty(),
             qPrintable(shown + QStringLiteral(": ") + notOneRussianSentence(shown, path)));
}

// Ctrl+S into a journal its user may only read: the box says so in one sentence, the file once.
void MessageLanguageTest::readOnlyJournalSavedByKeys()
{
    const QString path = readOnlyJournal(m_dir, QStringLiteral("readonly"));
    QVERIFY(!path.isEmpty());
    qputenv("TALA_DATABASE", path.toUtf8());
    AsOtherUser other;
    if (other.uid() == 0)
        QSKIP("no user other than root to be");

    const MethodFacts &m = allMethods().front();
    startProgram();
    EntryWindow *entry = openMethod(m.name(), str(m.window));
    QVERIFY(entry);
    for (int i = 0; i < m.items; ++i)
        QVERIFY(qobject_cast<tala::AnswerBox *>(focused()) && typeText(str(m.answer)));
    entry->resultPressed();
    auto *results = tala::windows::find<ResultsWindow>(str(m.results));
    QVERIFY(results && activate(results));
    m_fake.messages.clear();
    QTest::keyClick(focused(), Qt::Key_S, Qt::ControlModifier);
    auto *dialog = results->findChild<tala::shell::SaveDialog *>();
    QVERIFY(dialog && activate(dialog));
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QVERIFY2(focused() == dialog->codeEdit(), qPrintable(focusName()));
    QVERIFY(typeText(str("K-2")));
    QTest::keyClick(focused(), Qt::Key_Return);
    flushDeletions();
    QCOMPARE(m_fake.messages.size(), 1);
    const QString &message = m_fake.messages.front();
    QCOMPARE(message,
             str("Лист не сохранён: не удалось сохранить в журнал %1: файл доступен только для чтения.")
                 .arg(path));
    QVERIFY2(notOneRussianSentence(message, path).isEmpty(), qPrintable(message));
    // The sheet stays in the dialog for another try.
    QCOMPARE(results->findChild<tala::shell::SaveDialog *>(), dialog);
    dialog->reject();
    flushDeletions();
}

// Delete in the journal window over a journal its user may only read: the record stays, and the
// box says why in one sentence, the file once.
void MessageLanguageTest::readOnlyJournalDeleteByKeys()
{
    const QString path = readOnlyJournal(m_dir, QStringLiteral("readonly-delete"));
    QVERIFY(!path.isEmpty());
    qputenv("TALA_DATABASE", path.toUtf8());
    AsOtherUser other;
    if (other.uid() == 0)
        QSKIP("no user other than root to be");
    tala::shell::JournalWindow *window = journalWindowByKeys();
    QVERIFY(window);
    QTRY_COMPARE(window->model()->rowCount(), 1);
    QVERIFY(activate(window) && focusOn(window->table()));
    m_fake.answers = {true};
    QTest::keyClick(window->table(), Qt::Key_Delete);
    QCOMPARE(m_fake.messages.size(), 1);
    const QString &message = m_fake.messages.front();
    QCOMPARE(
        message,
        str("Запись не удалена: не удалось удалить запись из журнала %1: файл доступен только для чтения.")
            .arg(path));
    QVERIFY2(notOneRussianSentence(message, path).isEmpty(), qPrintable(message));
    QCOMPARE(window->model()->rowCount(), 1);
    delete window;
}

// Ctrl+J with a file standing where the journal's folder should be: the window's status line
// names that file, once, in one Russian sentence.
void MessageLanguageTest::journalWindowOnAFileForAFolder()
{
    QFile file(m_dir.filePath(QStringLiteral("standing")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    qputenv("TALA_DATABASE", (file.fileName() + QStringLiteral("/journal.sqlite")).toUtf8());
    tala::shell::JournalWindow *window = journalWindowByKeys();
    QVERIFY(window);
    const QString status = window->findChild<QLabel *>(QStringLiteral("Status"))->text();
    QCOMPARE(status, str("Не удалось открыть журнал: на месте папки %1 — файл.").arg(file.fileName()));
    QVERIFY2(notOneRussianSentence(status, file.fileName()).isEmpty(), qPrintable(status));
    delete window;
}

// A PostgreSQL database with no journal yet: the journal window says so, and an operator's role
// that may not make the tables is told who does, both in Russian, the database named once.
void MessageLanguageTest::journalOnTheServer()
{
    if (qEnvironmentVariableIsEmpty("TALA_TEST_POSTGRESQL"))
        QSKIP("TALA_TEST_POSTGRESQL is not set: no PostgreSQL server to test on");
    qputenv("TALA_TEST_BACKEND", "postgresql");
    const QString role = QStringLiteral("tala_message_operator_%1").arg(::getpid());
    tala::journal::Location server;
    QVERIFY(tala::journal::parseLocation(qEnvironmentVariable("TALA_TEST_POSTGRESQL"), server).isEmpty());
    {
        journaltest::Backend backend;
        const tala::journal::Location fresh = backend.fresh();
        const QString url = fresh.display();
        qputenv("TALA_DATABASE", url.toUtf8());
        tala::shell::JournalWindow *window = journalWindowByKeys();
        QVERIFY(window);
        const QString status = window->findChild<QLabel *>(QStringLiteral("Status"))->text();
        QCOMPARE(status, str("Журнала %1 нет: ещё ничего не сохранено.").arg(url));
        QVERIFY2(notOneRussianSentence(status, url).isEmpty(), qPrintable(status));
        delete window;

        // The operators' role, with the password the server asks of the test's own.
        {
            QSqlDatabase db = journaltest::Backend::raw(fresh, QStringLiteral("roles"));
            const QString password =
                qEnvironmentVariable("PGPASSWORD").replace(QLatin1Char('\''), QStringLiteral("''"));
            QVERIFY(
                QSqlQuery(db).exec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(role, password)));
            QVERIFY(QSqlQuery(db).exec(QStringLiteral("REVOKE CREATE ON SCHEMA public FROM PUBLIC")));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("roles"));
        tala::journal::Location asOperator = fresh;
        asOperator.user = role;
        QString error;
        QVERIFY(!saveOne(asOperator, error));
        // The administrator's command is the one text in Latin letters besides the database.
        QCOMPARE(error,
                 str("не удалось открыть журнал %1: в базе ещё нет журнала, а эта роль не может создать "
                     "его таблицы: их создаёт администратор командой 'tala journal setup OPERATORS', "
                     "подключившись от имени роли, которой они будут принадлежать")
                     .arg(asOperator.display()));
    }
    QSqlDatabase admin = journaltest::Backend::raw(server, QStringLiteral("drop"));
    QSqlQuery(admin).exec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(role));
    admin = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("drop"));
}

QTEST_MAIN(MessageLanguageTest)
#include "messagelanguage_guitest.moc"
