// The file every output of Tala goes through: what stands at the path before, during and after
// writing, on a regular file, a link, a FIFO and device nodes made here, whole or failed.
#include "core/outputfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

void put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

struct stat statOf(const QString &path, bool follow = true)
{
    struct stat st = {};
    const QByteArray name = QFile::encodeName(path);
    if ((follow ? ::stat(name.constData(), &st) : ::lstat(name.constData(), &st)) != 0)
        st.st_mode = 0;
    return st;
}

// What the folder holds besides the names given: a temporary file left behind shows here.
QStringList others(const QString &folder, const QStringList &known)
{
    QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &k : known)
        names.removeAll(k);
    return names;
}

// A device node of its own in the folder (null: 1,3; full: 1,7), when the test may make one.
bool makeDevice(const QString &path, unsigned minor)
{
    return ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0600, makedev(1, minor)) == 0;
}

// The file size limit for the rest of the scope; a write past it fails with EFBIG.
class SizeLimit {
public:
    explicit SizeLimit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        struct rlimit limit = m_old;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~SizeLimit() { ::setrlimit(RLIMIT_FSIZE, &m_old); }

private:
    struct rlimit m_old;
};

// A umask for the rest of the scope.
class Umask {
public:
    explicit Umask(mode_t mask)
        : m_old(::umask(mask))
    {
    }
    ~Umask() { ::umask(m_old); }

private:
    mode_t m_old;
};

const QByteArray kBig = QByteArray(200000, 'x'); // past any buffer of the file

} // namespace

class OutputFileTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void regularFileReplacedWhole_data();
    void regularFileReplacedWhole();
    void failedWriteLeavesTheOldFile_data();
    void failedWriteLeavesTheOldFile();
    void fifoWrittenThrough();
    void deviceWrittenThrough();
    void fullDeviceFails();
    void linkKeptItsTargetReplaced();
    void writtenPathThroughADevice();
    void readOnlyFileKept();
    void folderRefused();
    void foldersAreTheUsersOnly_data();
    void foldersAreTheUsersOnly();
    void sameFileByInode();
};

void OutputFileTest::regularFileReplacedWhole_data()
{
    QTest::addColumn<bool>("existing");
    QTest::addColumn<int>("umask");
    QTest::newRow("new, umask 022") << false << 022;
    QTest::newRow("new, umask 000") << false << 0;
    QTest::newRow("existing 0644, umask 022") << true << 022;
    QTest::newRow("existing 0644, umask 000") << true << 0;
}

// Until commit() the path holds what it held; after it, the new bytes, the user's only.
void OutputFileTest::regularFileReplacedWhole()
{
    QFETCH(bool, existing);
    QFETCH(int, umask);
    const Umask mask(mode_t(umask & 0777));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.csv"));
    if (existing) {
        put(path, "old\n");
        QFile::setPermissions(path,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                  | QFileDevice::ReadOther);
    }
    tala::OutputFile out(path);
    QVERIFY2(out.open(), qPrintable(out.errorString()));
    QCOMPARE(out.device().write(kBig), kBig.size());
    QCOMPARE(QFile::exists(path), existing);
    if (existing)
        QCOMPARE(contents(path), QByteArray("old\n"));
    QVERIFY2(out.commit(), qPrintable(out.errorString()));
    QCOMPARE(contents(path), kBig);
    QCOMPARE(statOf(path).st_mode & 07777, mode_t(0600));
    QCOMPARE(others(dir.path(), {QStringLiteral("out.csv")}), QStringList());
}

void OutputFileTest::failedWriteLeavesTheOldFile_data()
{
    QTest::addColumn<bool>("existing");
    QTest::addColumn<bool>("discarded"); // dropped by the caller instead of a failing write
    QTest::newRow("new, size limit") << false << false;
    QTest::newRow("existing, size limit") << true << false;
    QTest::newRow("new, discarded") << false << true;
    QTest::newRow("existing, discarded") << true << true;
}

// A write past the size limit (as a full disk) fails commit() with its reason; the old file stays,
// and nothing of the new one is left.
void OutputFileTest::failedWriteLeavesTheOldFile()
{
    QFETCH(bool, existing);
    QFETCH(bool, discarded);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.sav"));
    if (existing)
        put(path, "old\n");
    {
        tala::OutputFile out(path);
        QVERIFY(out.open());
        if (discarded) {
            out.device().write(kBig);
            out.discard();
        } else {
            const SizeLimit limit(10000);
            out.device().write(kBig);
            QVERIFY(!out.commit());
            QCOMPARE(out.errorString(), QString::fromLocal8Bit(std::strerror(EFBIG)));
        }
    }
    QCOMPARE(QFile::exists(path), existing);
    if (existing)
        QCOMPARE(contents(path), QByteArray("old\n"));
    QCOMPARE(others(dir.path(), existing ? QStringList{QStringLiteral("out.sav")} : QStringList()),
             QStringList());
}

// A FIFO stays a FIFO and its reader gets every byte.
void OutputFileTest::fifoWrittenThrough()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fifo"));
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    QByteArray read;
    std::thread reader([&] {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            read = f.readAll();
    });
    {
        tala::OutputFile out(path);
        QVERIFY(out.open());
        out.device().write(kBig);
        QVERIFY2(out.commit(), qPrintable(out.errorString()));
    }
    reader.join();
    QCOMPARE(read.size(), kBig.size());
    QVERIFY(S_ISFIFO(statOf(path).st_mode));
    QCOMPARE(others(dir.path(), {QStringLiteral("fifo")}), QStringList());
}

// A character device stays one: a node made here, never the machine's own.
void OutputFileTest::deviceWrittenThrough()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("null"));
    if (!makeDevice(path, 3))
        QSKIP("making a device node needs root (CAP_MKNOD); the tests run as root in CI");
    tala::OutputFile out(path);
    QVERIFY(out.open());
    out.device().write(kBig);
    QVERIFY2(out.commit(), qPrintable(out.errorString()));
    const struct stat st = statOf(path, false);
    QVERIFY(S_ISCHR(st.st_mode));
    QCOMPARE(st.st_rdev, makedev(1, 3));
    QCOMPARE(others(dir.path(), {QStringLiteral("null")}), QStringList());
}

// A device that refuses the bytes (a full disk's): commit() fails with the reason.
void OutputFileTest::fullDeviceFails()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("full"));
    if (!makeDevice(path, 7))
        QSKIP("making a device node needs root (CAP_MKNOD); the tests run as root in CI");
    tala::OutputFile out(path);
    QVERIFY(out.open());
    out.device().write("a few bytes, left in the buffer until the end");
    QVERIFY(!out.commit());
    QCOMPARE(out.errorString(), QString::fromLocal8Bit(std::strerror(ENOSPC)));
    QVERIFY(S_ISCHR(statOf(path, false).st_mode));
}

// A link is kept; the regular file it leads to is replaced whole, in its own folder.
void OutputFileTest::linkKeptItsTargetReplaced()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("real")));
    const QString target = dir.filePath(QStringLiteral("real/report.pdf"));
    const QString link = dir.filePath(QStringLiteral("report.pdf"));
    put(target, "old\n");
    QVERIFY(QFile::link(target, link));
    tala::OutputFile out(link);
    QVERIFY(out.open());
    out.device().write(kBig);
    QCOMPARE(contents(target), QByteArray("old\n"));
    QVERIFY(out.commit());
    QVERIFY(S_ISLNK(statOf(link, false).st_mode));
    QCOMPARE(contents(target), kBig);
    QCOMPARE(others(dir.filePath(QStringLiteral("real")), {QStringLiteral("report.pdf")}), QStringList());
}

// A library that writes by name writes a file of its own, whose bytes go through at the end.
void OutputFileTest::writtenPathThroughADevice()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fifo"));
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    QByteArray read;
    std::thread reader([&] {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            read = f.readAll();
    });
    QString spool;
    {
        tala::OutputFile out(path);
        QVERIFY(out.open());
        spool = out.writtenPath();
        QVERIFY(!spool.isEmpty() && !spool.startsWith(dir.path()));
        QCOMPARE(statOf(spool).st_mode & 0777, mode_t(0600));
        put(spool, kBig);
        QVERIFY2(out.commit(), qPrintable(out.errorString()));
    }
    reader.join();
    QCOMPARE(read, kBig);
    QVERIFY(!QFile::exists(spool));
}

// A file its user may not write stays as it is (root may write any).
void OutputFileTest::readOnlyFileKept()
{
    if (::geteuid() == 0)
        QSKIP("root may write any file");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kept.csv"));
    put(path, "old\n");
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
    tala::OutputFile out(path);
    QVERIFY(!out.open());
    QCOMPARE(out.errorString(), QString::fromLocal8Bit(std::strerror(EACCES)));
    QCOMPARE(contents(path), QByteArray("old\n"));
}

void OutputFileTest::folderRefused()
{
    QTemporaryDir dir;
    tala::OutputFile out(dir.path());
    QVERIFY(!out.open());
    QCOMPARE(out.errorString(), QString::fromLocal8Bit(std::strerror(EISDIR)));
    QCOMPARE(others(dir.path(), {}), QStringList());
}

void OutputFileTest::foldersAreTheUsersOnly_data()
{
    QTest::addColumn<int>("umask");
    QTest::newRow("umask 000") << 0;
    QTest::newRow("umask 022") << 022;
    QTest::newRow("umask 077") << 077;
}

// Every folder made on the way is 0700; one already there is left as it is.
void OutputFileTest::foldersAreTheUsersOnly()
{
    QFETCH(int, umask);
    const Umask mask{mode_t(umask)};
    QTemporaryDir dir;
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    QString why;
    QVERIFY2(tala::makeFolders(dir.filePath(QStringLiteral(".local/share/tala")), why), qPrintable(why));
    for (const char *folder : {".local", ".local/share", ".local/share/tala"})
        QCOMPARE(statOf(dir.filePath(QString::fromLatin1(folder))).st_mode & 07777, mode_t(0700));
    QCOMPARE(statOf(dir.path()).st_mode & 07777, mode_t(0755));
    put(dir.filePath(QStringLiteral("file")), "x");
    QVERIFY(!tala::makeFolders(dir.filePath(QStringLiteral("file/below")), why));
}

void OutputFileTest::sameFileByInode()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("in.csv"));
    put(path, "id\n");
    QVERIFY(QFile::link(path, dir.filePath(QStringLiteral("link.csv"))));
    QFile in(path);
    QVERIFY(in.open(QIODevice::ReadOnly));
    QVERIFY(tala::sameFile(path, in.handle()));
    QVERIFY(tala::sameFile(dir.filePath(QStringLiteral("link.csv")), in.handle()));
    QVERIFY(tala::sameFile(dir.filePath(QStringLiteral("./in.csv")), in.handle()));
    QVERIFY(!tala::sameFile(dir.filePath(QStringLiteral("other.csv")), in.handle()));
    put(dir.filePath(QStringLiteral("copy.csv")), "id\n");
    QVERIFY(!tala::sameFile(dir.filePath(QStringLiteral("copy.csv")), in.handle()));
}

QTEST_GUILESS_MAIN(OutputFileTest)
#include "outputfile_test.moc"
