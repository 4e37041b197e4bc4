// The file every output is written through.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <memory>

class QTemporaryFile;

namespace tala {

// A file Tala writes: the results and data of `tala score` and `tala journal export`, codebooks,
// report PDFs, journal backups. Every one holds a subject's code, answers or values, so:
// - a regular file at the path (or none yet) is replaced whole at commit(): the bytes go to a
//   temporary file beside it, its user's only (0600), renamed over the path once written whole
//   and on disk; until then, and whenever writing fails, what was at the path stays;
// - a device or a FIFO is written through, as is whatever a symbolic link leads to: a regular
//   file behind a link is replaced whole the same way, the link kept; a descriptor named by
//   number (/dev/stdout, /dev/fd/N) is written as it is;
// - a failure leaves no temporary file behind: what commit() did not take is removed, also when
//   the program is interrupted (SIGINT, SIGTERM, SIGHUP left to their default).
class OutputFile {
public:
    explicit OutputFile(const QString &path);
    ~OutputFile();
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    // Makes the file to write: false with errorString() when the path cannot be written.
    bool open();
    // What the bytes are written to. Every write's failure is kept by it and fails commit().
    QIODevice &device() { return m_file; }
    // For a library that writes by name: the file whose bytes commit() takes instead of the
    // device's (an empty file, the user's only; through a device, one in the temporary folder).
    QString writtenPath();
    // Ends the file; false with errorString() when it could not be written whole.
    bool commit();
    // Drops what was written; a regular file at the path stays as it was.
    void discard();

    QString path() const { return m_path; }
    QString errorString() const { return m_error; }

private:
    // The descriptor as a device: each failure of the system's write kept with its reason (a full
    // disk, the size limit), where a short write would leave the toolkit's file without one.
    class File : public QIODevice {
    public:
        void begin(int fd);
        bool flush();
        bool end(); // false when the descriptor's last bytes or its closing failed
        void drop() { m_buffer.clear(); }
        int handle() const { return m_fd; }
        bool failed() const { return m_failed; }

    protected:
        qint64 readData(char *, qint64) override { return -1; }
        qint64 writeData(const char *data, qint64 length) override;

    private:
        bool fail();
        int m_fd = -1;
        QByteArray
            m_buffer; // the report writer writes a few bytes at a time: a system call each would be slow
        bool m_failed = false;
    };

    bool fail(const QString &why);
    bool copySpool();

    QString m_path;   // as given
    QString m_target; // where a regular file is replaced (a link's target); empty: written through
    QString m_temp;   // the temporary file beside the target
    int m_slot = -1;  // its place among those removed when the program is interrupted
    File m_file;
    std::unique_ptr<QTemporaryFile> m_spool; // writtenPath() of a device
    QString m_error;
    bool m_open = false;
};

// Whether the path and the open descriptor name one file, by device and inode (a link followed).
bool sameFile(const QString &path, int fd);

// Makes the folder and those above it that are missing, each its user's only (0700) whatever the
// umask; false with the reason.
bool makeFolders(const QString &folder, QString &error);

} // namespace tala
