// The file every output is written through: replaced whole or not at all, its user's only.
#include "core/outputfile.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tala {

namespace {

QString systemError(int error = errno)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The temporary files under way, so that an interrupted program (Ctrl+C, a kill) removes them
// rather than leaving a part of a subject's data beside the file it was to replace. A slot is
// taken by its path and freed when its file is renamed or removed; the signal handler only reads.
constexpr int kTemporaries = 16;
enum Slot : int { Free, Claimed, Named }; // a slot is claimed, then its path written, then named
char g_temporaries[kTemporaries][PATH_MAX];
std::atomic<int> g_slots[kTemporaries];

void removeTemporaries(int signal)
{
    for (int i = 0; i < kTemporaries; ++i)
        if (g_slots[i].load() == Named)
            ::unlink(g_temporaries[i]);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Where the program leaves a signal to its default (the end of it), the temporaries go first.
void removeTemporariesOnSignals()
{
    static const bool installed = [] {
        for (const int s : {SIGINT, SIGTERM, SIGHUP}) {
            struct sigaction old = {};
            if (::sigaction(s, nullptr, &old) == 0 && old.sa_handler == SIG_DFL)
                std::signal(s, removeTemporaries);
        }
        return true;
    }();
    (void)installed;
}

int takeSlot(const QByteArray &path)
{
    removeTemporariesOnSignals();
    if (size_t(path.size()) >= sizeof g_temporaries[0])
        return -1;
    for (int i = 0; i < kTemporaries; ++i) {
        int expected = Free;
        if (g_slots[i].compare_exchange_strong(expected, Claimed)) {
            std::memcpy(g_temporaries[i], path.constData(), size_t(path.size()) + 1);
            g_slots[i].store(Named);
            return i;
        }
    }
    return -1; // more files under way than slots: this one is not removed on a signal
}

void freeSlot(int slot)
{
    if (slot >= 0)
        g_slots[slot].store(Free);
}

// The descriptor a path names by number (/dev/stdout, /dev/fd/3, /proc/self/fd/3): written as it
// is, whatever it leads to, as the shell that opened it meant; -1 for any other path.
int namedDescriptor(const QString &path)
{
    if (path == QLatin1String("/dev/stdout"))
        return STDOUT_FILENO;
    if (path == QLatin1String("/dev/stderr"))
        return STDERR_FILENO;
    for (const QLatin1String prefix : {QLatin1String("/dev/fd/"), QLatin1String("/proc/self/fd/")})
        if (path.startsWith(prefix)) {
            bool number = false;
            const int fd = path.mid(prefix.size()).toInt(&number);
            return number && fd >= 0 ? fd : -1;
        }
    return -1;
}

} // namespace

void OutputFile::File::begin(int fd)
{
    m_fd = fd;
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

bool OutputFile::File::fail()
{
    m_failed = true;
    setErrorString(systemError());
    return false;
}

bool OutputFile::File::flush()
{
    qsizetype done = 0;
    while (!m_failed && done < m_buffer.size()) {
        const ssize_t n = ::write(m_fd, m_buffer.constData() + done, size_t(m_buffer.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return fail();
        done += n;
    }
    m_buffer.clear();
    return !m_failed;
}

qint64 OutputFile::File::writeData(const char *data, qint64 length)
{
    if (m_failed)
        return -1;
    m_buffer.append(data, qsizetype(length));
    if (m_buffer.size() >= (1 << 16) && !flush())
        return -1;
    return length;
}

bool OutputFile::File::end()
{
    if (m_fd < 0)
        return !m_failed;
    bool ok = flush();
    if (::close(m_fd) != 0 && ok)
        ok = fail();
    m_fd = -1;
    QIODevice::close();
    return ok;
}

OutputFile::OutputFile(const QString &path)
    : m_path(path)
{
}

OutputFile::~OutputFile()
{
    discard();
}

bool OutputFile::fail(const QString &why)
{
    m_error = why;
    discard();
    return false;
}

bool OutputFile::open()
{
    if (const int named = namedDescriptor(m_path); named >= 0) {
        const int fd = ::fcntl(named, F_DUPFD_CLOEXEC, 0);
        if (fd < 0)
            return fail(systemError());
        m_target.clear();
        m_file.begin(fd);
        m_open = true;
        return true;
    }
    const QByteArray name = QFile::encodeName(m_path);
    struct stat st;
    const bool exists = ::lstat(name.constData(), &st) == 0;
    if (!exists && errno != ENOENT)
        return fail(systemError());
    if (exists && S_ISDIR(st.st_mode))
        return fail(systemError(EISDIR));
    m_target = exists && !S_ISREG(st.st_mode) ? QString() : m_path;
    if (exists && S_ISLNK(st.st_mode)) {
        // A link to a regular file: that file is replaced whole, in its own folder.
        struct stat behind;
        if (::stat(name.constData(), &behind) == 0 && S_ISREG(behind.st_mode)) {
            char resolved[PATH_MAX];
            if (::realpath(name.constData(), resolved))
                m_target = QFile::decodeName(resolved);
        }
    }
    int fd = -1;
    if (m_target.isEmpty()) {
        fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_NOCTTY | O_CLOEXEC, 0600);
    } else {
        // A file its user may not write is not replaced either.
        if (::access(QFile::encodeName(m_target).constData(), F_OK) == 0
            && ::access(QFile::encodeName(m_target).constData(), W_OK) != 0)
            return fail(systemError());
        const QFileInfo target(m_target);
        QByteArray temp = QFile::encodeName(target.absolutePath() + QStringLiteral("/.") + target.fileName()
                                            + QStringLiteral(".XXXXXX"));
        fd = ::mkostemp(temp.data(), O_CLOEXEC);
        if (fd >= 0) {
            m_temp = QFile::decodeName(temp);
            m_slot = takeSlot(temp);
            // Its user's only whatever the umask, before a byte is in it.
            ::fchmod(fd, 0600);
        }
    }
    if (fd < 0)
        return fail(systemError());
    m_file.begin(fd);
    m_open = true;
    return true;
}

QString OutputFile::writtenPath()
{
    if (!m_target.isEmpty())
        return m_temp;
    if (!m_spool) {
        m_spool = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/tala-XXXXXX"));
        if (!m_spool->open())
            return {};
        m_spool->close(); // the library opens it by name
    }
    return m_spool->fileName();
}

bool OutputFile::copySpool()
{
    QFile spool(m_spool->fileName());
    if (!spool.open(QIODevice::ReadOnly))
        return fail(spool.errorString());
    for (;;) {
        const QByteArray block = spool.read(1 << 16);
        if (block.isEmpty())
            break;
        if (m_file.write(block) != block.size())
            return fail(m_file.errorString());
    }
    if (spool.error() != QFileDevice::NoError)
        return fail(spool.errorString());
    return true;
}

bool OutputFile::commit()
{
    if (!m_open)
        return fail(m_error.isEmpty() ? systemError(EBADF) : m_error);
    if (m_spool && !copySpool())
        return false;
    if (!m_file.flush())
        return fail(m_file.errorString());
    // On disk before it takes the name: after a power cut the path holds the old file or the new
    // one, never a part. A device or a FIFO has nothing to sync.
    if (!m_target.isEmpty() && ::fsync(m_file.handle()) != 0)
        return fail(systemError());
    if (!m_file.end())
        return fail(m_file.errorString());
    m_open = false;
    if (!m_target.isEmpty()) {
        if (::rename(QFile::encodeName(m_temp).constData(), QFile::encodeName(m_target).constData()) != 0)
            return fail(systemError());
        m_temp.clear();
        freeSlot(std::exchange(m_slot, -1));
        const int folder = ::open(QFile::encodeName(QFileInfo(m_target).absolutePath()).constData(),
                                  O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0) {
            ::fsync(folder);
            ::close(folder);
        }
    }
    m_spool.reset();
    return true;
}

void OutputFile::discard()
{
    m_file.drop();
    m_file.end();
    m_open = false;
    if (!m_temp.isEmpty())
        ::unlink(QFile::encodeName(m_temp).constData());
    m_temp.clear();
    freeSlot(std::exchange(m_slot, -1));
    m_spool.reset();
}

bool sameFile(const QString &path, int fd)
{
    struct stat a;
    struct stat b;
    return fd >= 0 && ::stat(QFile::encodeName(path).constData(), &a) == 0 && ::fstat(fd, &b) == 0
        && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool makeFolders(const QString &folder, QString &error)
{
    const QString path = QDir::cleanPath(QDir(folder).absolutePath());
    qsizetype from = 1;
    for (;;) {
        const qsizetype slash = path.indexOf(QLatin1Char('/'), from);
        const QString part = slash < 0 ? path : path.left(slash);
        const QByteArray name = QFile::encodeName(part);
        struct stat st;
        if (::stat(name.constData(), &st) == 0) {
            // there already, left as it is
        } else if (::mkdir(name.constData(), 0700) == 0) {
            ::chmod(name.constData(), 0700); // whatever the umask took away or let through
        } else if (errno != EEXIST) {
            error = QStringLiteral("%1: %2").arg(part, systemError());
            return false;
        }
        if (slash < 0)
            break;
        from = slash + 1;
    }
    if (!QFileInfo(path).isDir()) {
        error = QStringLiteral("%1: %2").arg(path, systemError(ENOTDIR));
        return false;
    }
    return true;
}

} // namespace tala
