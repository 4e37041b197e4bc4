// Every file the built program writes, run as `tala score` and `tala journal`: a FIFO and device
// nodes made here are written through, /dev/stdout too; a regular file is replaced whole or not
// at all; a failed write (a full device, the file size limit) says so in one line, exits 2 and
// leaves nothing; created files are the user's only whatever the umask; an output that is the
// input is refused.
#include "support/programrun.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

using programrun::Run;

// One row a subject; every row scored.
QByteArray rows(int count)
{
    QByteArray text = "id,answers\n";
    for (int i = 0; i < count; ++i)
        text += "s" + QByteArray::number(i) + "," + QByteArray(97, i % 2 ? '1' : '0') + "\n";
    return text;
}

void put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

mode_t modeOf(const QString &path, bool follow = false)
{
    struct stat st = {};
    const QByteArray name = QFile::encodeName(path);
    if ((follow ? ::stat(name.constData(), &st) : ::lstat(name.constData(), &st)) != 0)
        return 0;
    return st.st_mode;
}

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

bool makeDevice(const QString &path, unsigned minor)
{
    const QByteArray name = QFile::encodeName(path);
    return ::mknod(name.constData(), S_IFCHR | 0666, makedev(1, minor)) == 0
        && ::chmod(name.constData(), 0666) == 0;
}

// Reads a FIFO to its end while the program writes it. It holds the FIFO open from the start,
// so that a program that never opens it (or replaces it) cannot leave the reader waiting.
class FifoReader {
public:
    explicit FifoReader(const QString &path)
    {
        const QByteArray name = QFile::encodeName(path);
        m_fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        m_keep = ::open(name.constData(), O_WRONLY | O_CLOEXEC);
        ::fcntl(m_fd, F_SETFL, 0);
        m_thread = std::thread([this] {
            char block[1 << 16];
            for (ssize_t n; (n = ::read(m_fd, block, sizeof block)) > 0;)
                m_read.append(block, n);
        });
    }
    // Everything written, once the program has ended.
    QByteArray finish()
    {
        ::close(m_keep);
        m_thread.join();
        ::close(m_fd);
        return m_read;
    }

private:
    int m_fd = -1;
    int m_keep = -1;
    std::thread m_thread;
    QByteArray m_read;
};

// How the program is run.
struct How {
    rlim_t sizeLimit = RLIM_INFINITY; // ulimit -f, in bytes
    int umask = 022;
    bool asNobody = false; // as root: as the user nobody, to see what a normal user gets
    QString tmpdir;        // TMPDIR; the system's when empty
    bool session = true;   // XDG_RUNTIME_DIR as the caller has it; otherwise unset
};

constexpr uid_t kNobody = 65534;

Run runTala(const QStringList &arguments, const How &how = {})
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    if (!how.tmpdir.isEmpty())
        env.insert(QStringLiteral("TMPDIR"), how.tmpdir);
    if (!how.session)
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    p.setProcessEnvironment(env);
    const How h = how;
    p.setChildProcessModifier([h] {
        ::umask(mode_t(h.umask));
        if (h.sizeLimit != RLIM_INFINITY) {
            struct rlimit limit;
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = h.sizeLimit;
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (h.asNobody && ::geteuid() == 0) {
            const gid_t none[] = {kNobody};
            if (::setgroups(1, none) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
                ::_exit(99);
        }
    });
    return programrun::run(p, programrun::tala(), arguments);
}

// Why the program cannot be run as nobody here, as root: a folder on its way that others may not
// enter (a clone under /root); empty where it can.
QString unreachableToNobody()
{
    if (::geteuid() != 0)
        return {};
    for (QString dir = QFileInfo(programrun::tala()).absolutePath();; dir = QFileInfo(dir).absolutePath()) {
        struct stat st;
        if (::stat(QFile::encodeName(dir).constData(), &st) != 0 || !(st.st_mode & S_IXOTH))
            return QStringLiteral("the user nobody may not enter %1, on the way to the program").arg(dir);
        if (dir == QLatin1String("/"))
            return {};
    }
}

// A folder the program run as nobody may write in.
void openToNobody(const QTemporaryDir &dir)
{
    if (::geteuid() == 0)
        QVERIFY(::chown(QFile::encodeName(dir.path()).constData(), kNobody, kNobody) == 0);
}

// What each output is asked by, and how its file begins.
struct Output {
    QStringList arguments; // OUT stands for the output's path
    QByteArray magic;
};

QMap<QString, Output> outputs()
{
    const QString out = QStringLiteral("OUT");
    return {
        {QStringLiteral("--output csv"), {{QStringLiteral("--output"), out}, "id,"}},
        {QStringLiteral("--output xlsx"),
         {{QStringLiteral("--format"), QStringLiteral("xlsx"), QStringLiteral("--output"), out}, "PK"}},
        {QStringLiteral("--output sav"),
         {{QStringLiteral("--format"), QStringLiteral("sav"), QStringLiteral("--output"), out}, "$FL2"}},
        {QStringLiteral("--codebook"),
         {{QStringLiteral("--values"), QStringLiteral("numbers"), QStringLiteral("--codebook"), out}, "{"}},
        {QStringLiteral("--pdf"), {{QStringLiteral("--pdf"), out}, "%PDF"}},
    };
}

QStringList withPath(QStringList arguments, const QString &path)
{
    arguments.replaceInStrings(QStringLiteral("OUT"), path);
    return arguments;
}

// The outputs of `tala score lsi FILE`, by name.
QStringList scoreArguments(const QString &input, const Output &output, const QString &path)
{
    return QStringList{QStringLiteral("score"), QStringLiteral("lsi"), input}
    + withPath(output.arguments, path);
}

// A single line on standard error, ending in a newline.
void oneLine(const Run &r, const QString &begins)
{
    QVERIFY2(r.err.count(QLatin1Char('\n')) == 1 && r.err.endsWith(QLatin1Char('\n')), qPrintable(r.err));
    QVERIFY2(r.err.startsWith(begins), qPrintable(r.err));
}

} // namespace

class OutputFilesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(QFileInfo(programrun::tala()).isExecutable(), "TALA_EXECUTABLE names no program");
    }
    void writtenThrough_data();
    void writtenThrough();
    void replacedWhole_data();
    void replacedWhole();
    void failedWrite_data();
    void failedWrite();
    void modes_data();
    void modes();
    void inputIsOutput_data();
    void inputIsOutput();
    void interruptedLeavesTheOldFile();
    void workbookFaults();
    void noRuntimeWarning();
    void journalOutputs();

private:
    QTemporaryDir m_dir;
};

void OutputFilesTest::writtenThrough_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("asNobody");
    for (const QString &output : outputs().keys())
        for (const char *target : {"fifo", "device", "/dev/stdout"})
            for (bool nobody : {false, true})
                QTest::addRow("%s to %s%s", qPrintable(output), target, nobody ? ", as nobody" : "")
                    << output << QString::fromLatin1(target) << nobody;
}

// A FIFO or a device node stays what it is and gets the file; /dev/stdout is the standard output,
// for root and for a normal user alike.
void OutputFilesTest::writtenThrough()
{
    QFETCH(QString, output);
    QFETCH(QString, target);
    QFETCH(bool, asNobody);
    if (asNobody && ::geteuid() != 0)
        QSKIP("running as another user needs root; this run is a normal user's already");
    if (const QString why = unreachableToNobody(); asNobody && !why.isEmpty())
        QSKIP(qPrintable(why));
    const Output o = outputs().value(output);
    QTemporaryDir dir;
    openToNobody(dir);
    const QString input = dir.filePath(QStringLiteral("in.csv"));
    put(input, rows(2));
    QString path = target;
    std::unique_ptr<FifoReader> reader;
    if (target == QLatin1String("fifo")) {
        path = dir.filePath(QStringLiteral("fifo"));
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0666), 0);
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0666), 0); // whatever the umask
        reader = std::make_unique<FifoReader>(path);
    } else if (target == QLatin1String("device")) {
        path = dir.filePath(QStringLiteral("null"));
        if (!makeDevice(path, 3))
            QSKIP("making a device node needs root (CAP_MKNOD); the tests run as root in CI");
    }
    How how;
    how.asNobody = asNobody;
    const Run r = runTala(scoreArguments(input, o, path), how);
    const QByteArray read = reader ? reader->finish() : QByteArray();
    QVERIFY2(r.status == 0, qPrintable(r.err));
    if (target == QLatin1String("fifo")) {
        QVERIFY(S_ISFIFO(modeOf(path)));
        QVERIFY2(read.startsWith(o.magic), read.left(40).constData());
    } else if (target == QLatin1String("device")) {
        QVERIFY(S_ISCHR(modeOf(path)));
    } else {
        QVERIFY2(r.out.toLatin1().contains(o.magic), qPrintable(r.out.left(80)));
    }
    QCOMPARE(entries(dir.path()).size(), target == QLatin1String("/dev/stdout") ? 1 : 2);
}

void OutputFilesTest::replacedWhole_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<bool>("throughALink");
    for (const QString &output : outputs().keys())
        for (bool link : {false, true})
            QTest::addRow("%s%s", qPrintable(output), link ? ", through a link" : "") << output << link;
}

// A regular file is replaced by a new one (another inode), the user's only; a link stays a link.
void OutputFilesTest::replacedWhole()
{
    QFETCH(QString, output);
    QFETCH(bool, throughALink);
    const Output o = outputs().value(output);
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("in.csv"));
    put(input, rows(2));
    const QString file = dir.filePath(QStringLiteral("old"));
    put(file, "what was there\n");
    QVERIFY(QFile::setPermissions(file,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
    const QString path = throughALink ? dir.filePath(QStringLiteral("link")) : file;
    if (throughALink)
        QVERIFY(QFile::link(file, path));
    struct stat before;
    QCOMPARE(::stat(QFile::encodeName(file).constData(), &before), 0);
    const Run r = runTala(scoreArguments(input, o, path));
    QVERIFY2(r.status == 0, qPrintable(r.err));
    struct stat after;
    QCOMPARE(::stat(QFile::encodeName(file).constData(), &after), 0);
    QVERIFY(after.st_ino != before.st_ino);
    QCOMPARE(after.st_mode & 07777, mode_t(0600));
    QVERIFY(contents(file).startsWith(o.magic));
    if (throughALink)
        QVERIFY(S_ISLNK(modeOf(path)));
    QCOMPARE(entries(dir.path()).size(), throughALink ? 3 : 2);
}

void OutputFilesTest::failedWrite_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<bool>("existing");
    for (const QString &output : outputs().keys()) {
        QTest::addRow("%s, full device", qPrintable(output)) << output << QStringLiteral("full") << false;
        QTest::addRow("%s, size limit", qPrintable(output)) << output << QStringLiteral("limit") << false;
        QTest::addRow("%s, size limit, over a file", qPrintable(output))
            << output << QStringLiteral("limit") << true;
    }
}

// A write that fails ends the command with status 2 and one line naming the file; a regular file
// is left as it was (or not made), and nothing else is left in its folder or the temporary one.
void OutputFilesTest::failedWrite()
{
    QFETCH(QString, output);
    QFETCH(QString, failure);
    QFETCH(bool, existing);
    const Output o = outputs().value(output);
    QTemporaryDir dir;
    QTemporaryDir tmp; // the program's temporary folder, to see it left empty
    const QString input = tmp.filePath(QStringLiteral("in.csv"));
    QString path = dir.filePath(QStringLiteral("out"));
    How how;
    how.tmpdir = tmp.path();
    const bool data = o.arguments.contains(QStringLiteral("--output"));
    if (failure == QLatin1String("full")) {
        path = dir.filePath(QStringLiteral("full"));
        if (!makeDevice(path, 7))
            QSKIP("making a device node needs root (CAP_MKNOD); the tests run as root in CI");
        put(input, rows(2));
    } else {
        // Past the limit for every output of these rows (a codebook and report pages are
        // larger than it from the first row).
        put(input, rows(data ? 3000 : 2));
        how.sizeLimit = 1500;
    }
    if (existing)
        put(path, "what was there\n");
    const Run r = runTala(scoreArguments(input, o, path), how);
    QCOMPARE(r.status, 2);
    oneLine(r,
            QStringLiteral("tala score: writing %1%2 failed: ")
                .arg(data ? QStringLiteral("to ") : QString(), path));
    if (failure == QLatin1String("full")) {
        QVERIFY(S_ISCHR(modeOf(path)));
        QVERIFY(r.err.endsWith(QString::fromLocal8Bit(std::strerror(ENOSPC)) + QLatin1Char('\n')));
    } else {
        QCOMPARE(QFile::exists(path), existing);
        if (existing)
            QCOMPARE(contents(path), QByteArray("what was there\n"));
        QVERIFY2(r.err.endsWith(QString::fromLocal8Bit(std::strerror(EFBIG)) + QLatin1Char('\n')),
                 qPrintable(r.err));
    }
    QCOMPARE(entries(dir.path()),
             existing || failure == QLatin1String("full") ? QStringList{QFileInfo(path).fileName()}
                                                          : QStringList());
    QCOMPARE(entries(tmp.path()), QStringList{QStringLiteral("in.csv")});
}

void OutputFilesTest::modes_data()
{
    QTest::addColumn<int>("umask");
    QTest::addColumn<bool>("asNobody");
    for (int mask : {0, 022})
        for (bool nobody : {false, true})
            QTest::addRow("umask %03o%s", mask, nobody ? ", as nobody" : "") << mask << nobody;
}

// Every file made is 0600, the journal's folders 0700, whatever the umask.
void OutputFilesTest::modes()
{
    QFETCH(int, umask);
    QFETCH(bool, asNobody);
    if (asNobody && ::geteuid() != 0)
        QSKIP("running as another user needs root; this run is a normal user's already");
    if (const QString why = unreachableToNobody(); asNobody && !why.isEmpty())
        QSKIP(qPrintable(why));
    QTemporaryDir dir;
    openToNobody(dir);
    const QString input = dir.filePath(QStringLiteral("in.csv"));
    put(input, rows(2));
    How how;
    how.umask = umask;
    how.asNobody = asNobody;
    const QMap<QString, Output> all = outputs();
    for (auto o = all.begin(); o != all.end(); ++o) {
        const QString path = dir.filePath(QStringLiteral("out"));
        QFile::remove(path);
        const Run r = runTala(scoreArguments(input, *o, path), how);
        QVERIFY2(r.status == 0, qPrintable(o.key() + QLatin1Char(' ') + r.err));
        QCOMPARE(modeOf(path) & 07777, mode_t(0600));
    }
    // The journal in its usual place, under a home of its own.
    const QString home = dir.filePath(QStringLiteral("home"));
    QVERIFY(QDir().mkdir(home));
    if (::geteuid() == 0)
        QVERIFY(::chown(QFile::encodeName(home).constData(), kNobody, kNobody) == 0);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.remove(QStringLiteral("XDG_DATA_HOME"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    p.setProcessEnvironment(env);
    p.setChildProcessModifier([how] {
        ::umask(mode_t(how.umask));
        if (how.asNobody && ::geteuid() == 0) {
            const gid_t none[] = {kNobody};
            if (::setgroups(1, none) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
                ::_exit(99);
        }
    });
    const Run r =
        programrun::run(p, programrun::tala(),
                        {QStringLiteral("score"), QStringLiteral("lsi"), input, QStringLiteral("--save")});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    for (const char *folder : {".local", ".local/share", ".local/share/tala"})
        QCOMPARE(modeOf(QDir(home).filePath(QString::fromLatin1(folder))) & 07777, mode_t(0700));
}

void OutputFilesTest::inputIsOutput_data()
{
    QTest::addColumn<QStringList>("arguments"); // IN stands for the input's path, LINK for a link to it
    QTest::addColumn<bool>("fromStandardInput");
    const QString in = QStringLiteral("IN");
    QTest::newRow("--output") << QStringList{in, QStringLiteral("--output"), in} << false;
    QTest::newRow("--output, sav") << QStringList{in, QStringLiteral("--format"), QStringLiteral("sav"),
                                                  QStringLiteral("--output"), in}
                                   << false;
    QTest::newRow("--output through a link")
        << QStringList{in, QStringLiteral("--output"), QStringLiteral("LINK")} << false;
    QTest::newRow("--pdf") << QStringList{in, QStringLiteral("--pdf"), in} << false;
    QTest::newRow("--codebook") << QStringList{in, QStringLiteral("--values"), QStringLiteral("numbers"),
                                               QStringLiteral("--codebook"), in}
                                << false;
    QTest::newRow("standard input is the output") << QStringList{QStringLiteral("--output"), in} << true;
}

// An output that is the input is refused before anything is read or written.
void OutputFilesTest::inputIsOutput()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, fromStandardInput);
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("x.csv"));
    const QByteArray text = rows(2);
    put(input, text);
    QVERIFY(QFile::link(input, dir.filePath(QStringLiteral("link.csv"))));
    const QString named =
        arguments.last() == QLatin1String("LINK") ? dir.filePath(QStringLiteral("link.csv")) : input;
    arguments.replaceInStrings(QStringLiteral("LINK"), dir.filePath(QStringLiteral("link.csv")));
    arguments.replaceInStrings(QStringLiteral("IN"), input);
    QProcess p;
    if (fromStandardInput)
        p.setStandardInputFile(input);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    p.setProcessEnvironment(env);
    p.start(programrun::tala(), QStringList{QStringLiteral("score"), QStringLiteral("lsi")} + arguments);
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 2);
    QCOMPARE(QString::fromUtf8(p.readAllStandardError()),
             QStringLiteral("tala score: cannot write %1: it is the input\nTry 'tala score --help'.\n")
                 .arg(named));
    QCOMPARE(contents(input), text);
}

// Ended by a signal halfway (the input still coming): the old file stays, and the new one's
// temporary file goes.
void OutputFilesTest::interruptedLeavesTheOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.csv"));
    put(path, "what was there\n");
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    p.setProcessEnvironment(env);
    p.start(programrun::tala(),
            {QStringLiteral("score"), QStringLiteral("lsi"), QStringLiteral("--output"), path});
    QVERIFY(p.waitForStarted());
    p.write(rows(2000));
    QTRY_COMPARE(entries(dir.path()).size(), 2); // the temporary file beside the old one
    p.terminate();
    QVERIFY(p.waitForFinished());
    QCOMPARE(p.exitStatus(), QProcess::CrashExit);
    QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("out.csv")});
    QCOMPARE(contents(path), QByteArray("what was there\n"));
}

// The workbook's own faults: its temporary files past the size limit, and a text longer than a
// cell holds, a row fault like any other.
void OutputFilesTest::workbookFaults()
{
    QTemporaryDir dir;
    QTemporaryDir tmp;
    const QString input = dir.filePath(QStringLiteral("in.csv"));
    put(input, rows(20000));
    const QString book = dir.filePath(QStringLiteral("out.xlsx"));
    How how;
    how.tmpdir = tmp.path();
    how.sizeLimit = 2000000; // the input fits; the sheet's rows do not
    Run r = runTala({QStringLiteral("score"), QStringLiteral("lsi"), input, QStringLiteral("--format"),
                     QStringLiteral("xlsx"), QStringLiteral("--output"), book},
                    how);
    QCOMPARE(r.status, 2);
    oneLine(r, QStringLiteral("tala score: writing to %1 failed: ").arg(book));
    QVERIFY(!QFile::exists(book));
    QCOMPARE(entries(tmp.path()), QStringList());

    put(input,
        "id,answers\n" + QByteArray(40000, 'x') + "," + QByteArray(97, '1') + "\nb," + QByteArray(97, '0')
            + "\n");
    r = runTala({QStringLiteral("score"), QStringLiteral("lsi"), input, QStringLiteral("--format"),
                 QStringLiteral("xlsx"), QStringLiteral("--output"), book});
    QCOMPARE(r.status, 1);
    QCOMPARE(r.err,
             QStringLiteral(
                 "line 2: not written: id is longer than the 32767 characters a cell of a sheet holds\n"));
    // The sheet read back: its header, the refused row saying why, the next row scored.
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral(
                      "import re, sys, zipfile\n"
                      "x = zipfile.ZipFile(sys.argv[1]).read('xl/worksheets/sheet1.xml').decode()\n"
                      "print(len(re.findall('<row ', x)), 'longer than' in x, '>b<' in x or '>b</t>' in x)"),
                  book});
    QVERIFY(python.waitForFinished(60000));
    QCOMPARE(python.readAllStandardOutput(), QByteArray("3 True True\n"));
}

// Without a session the report pages are made without a word of the toolkit's, and leave nothing
// in the temporary folder.
void OutputFilesTest::noRuntimeWarning()
{
    QTemporaryDir dir;
    QTemporaryDir tmp;
    const QString input = dir.filePath(QStringLiteral("in.csv"));
    put(input, rows(2));
    How how;
    how.session = false;
    how.tmpdir = tmp.path();
    const Run r = runTala({QStringLiteral("score"), QStringLiteral("lsi"), input, QStringLiteral("--pdf"),
                           dir.filePath(QStringLiteral("out.pdf"))},
                          how);
    QCOMPARE(r.err, QString());
    QCOMPARE(r.status, 0);
    QCOMPARE(entries(tmp.path()), QStringList());
}

// `tala journal`: an export over a full device and past the size limit, a backup to a FIFO, and
// one of a journal its user may only read.
void OutputFilesTest::journalOutputs()
{
    if (const QString why = unreachableToNobody(); !why.isEmpty())
        QSKIP(qPrintable(why));
    QTemporaryDir dir;
    openToNobody(dir);
    const QString input = dir.filePath(QStringLiteral("in.csv"));
    put(input, rows(20));
    const QString journal = dir.filePath(QStringLiteral("j.sqlite"));
    const QString database = QStringLiteral("--database=") + journal;
    How nobody;
    nobody.asNobody = true;
    Run r = runTala(
        {QStringLiteral("score"), QStringLiteral("lsi"), input, QStringLiteral("--save"), database}, nobody);
    QVERIFY2(r.status == 0, qPrintable(r.err));

    // Every export and report to a full device: status 2, one line, the node left as it is and
    // nothing left in the temporary folder. (The size limit cannot show it here: the journal's
    // own writes are past it first.)
    QTemporaryDir tmp;
    How how;
    how.tmpdir = tmp.path();
    const QString full = dir.filePath(QStringLiteral("full"));
    if (makeDevice(full, 7)) {
        const QStringList exportLsi{QStringLiteral("journal"), QStringLiteral("export"), database,
                                    QStringLiteral("--method"), QStringLiteral("lsi")};
        for (const QStringList &arguments : {QStringList{QStringLiteral("--output"), full},
                                             QStringList{QStringLiteral("--format"), QStringLiteral("xlsx"),
                                                         QStringLiteral("--output"), full},
                                             QStringList{QStringLiteral("--format"), QStringLiteral("sav"),
                                                         QStringLiteral("--output"), full}}) {
            r = runTala(exportLsi + arguments, how);
            QCOMPARE(r.status, 2);
            oneLine(r, QStringLiteral("tala journal: writing to %1 failed: ").arg(full));
        }
        r = runTala(exportLsi
                        + QStringList{QStringLiteral("--output"), dir.filePath(QStringLiteral("out.csv")),
                                      QStringLiteral("--codebook"), full},
                    how);
        QCOMPARE(r.status, 2);
        oneLine(r, QStringLiteral("tala journal: writing %1 failed: ").arg(full));
        r = runTala({QStringLiteral("journal"), QStringLiteral("report"), QStringLiteral("1"), database,
                     QStringLiteral("--pdf"), full},
                    how);
        QCOMPARE(r.status, 2);
        oneLine(r, QStringLiteral("tala journal report: writing %1 failed: ").arg(full));
        QVERIFY(S_ISCHR(modeOf(full)));
        QCOMPARE(entries(tmp.path()), QStringList());
    }

    const QString fifo = dir.filePath(QStringLiteral("backup.fifo"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    FifoReader reader(fifo);
    r = runTala({QStringLiteral("journal"), QStringLiteral("backup"), fifo, database});
    const QByteArray copied = reader.finish();
    QVERIFY2(r.status == 0, qPrintable(r.err));
    QVERIFY(copied.startsWith("SQLite format 3"));
    QVERIFY(S_ISFIFO(modeOf(fifo)));

    // Read only to its user (nobody, when the test runs as root): the backup cannot be noted in the
    // audit trail, so it is not made.
    QVERIFY(QFile::setPermissions(journal, QFileDevice::ReadOwner | QFileDevice::ReadOther));
    const QString copy = dir.filePath(QStringLiteral("copy.sqlite"));
    r = runTala({QStringLiteral("journal"), QStringLiteral("backup"), copy, database}, nobody);
    QVERIFY(r.status != 0);
    QVERIFY2(!QFile::exists(copy), qPrintable(r.err));
}

QTEST_GUILESS_MAIN(OutputFilesTest)
#include "outputfiles_test.moc"
