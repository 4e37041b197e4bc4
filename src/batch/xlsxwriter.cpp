// The numeric form written as a workbook through libxlsxwriter.
#include "batch/datatable.h"
#include "core/message.h"

#include <QDir>
#include <QFile>

#include <xlsxwriter.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace tala::batch {

namespace {

// The library tells its failures on standard error as well as in its result: while it runs,
// its words go nowhere, so that the command's one line says what failed. Only the reading and
// writing thread calls the library; the scoring threads write nothing to standard error.
class QuietLibrary {
public:
    QuietLibrary()
        : m_saved(::dup(STDERR_FILENO))
    {
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (m_saved >= 0 && null >= 0)
            ::dup2(null, STDERR_FILENO);
        if (null >= 0)
            ::close(null);
    }
    ~QuietLibrary()
    {
        if (m_saved >= 0) {
            ::dup2(m_saved, STDERR_FILENO);
            ::close(m_saved);
        }
    }
    QuietLibrary(const QuietLibrary &) = delete;
    QuietLibrary &operator=(const QuietLibrary &) = delete;

private:
    int m_saved;
};

// The most characters a cell of a sheet holds.
constexpr qsizetype kCellCharacters = 32767;

// Characters of UTF-8 text, as the library counts them against a cell's limit.
qsizetype utf8Characters(const QByteArray &text)
{
    qsizetype n = 0;
    for (const char b : text)
        n += (static_cast<unsigned char>(b) & 0xC0) != 0x80;
    return n;
}

class XlsxWriter : public DataWriter {
public:
    XlsxWriter(const QString &path, bool headerByCaption)
        : m_path(path.toLocal8Bit())
        , m_byCaption(headerByCaption)
    {
    }
    ~XlsxWriter() override
    {
        // Unfinished: freed without writing a workbook that would look whole.
        if (m_book) {
            QuietLibrary quiet;
            lxw_workbook_free(m_book);
        }
    }

    bool begin(const std::vector<DataColumn> &columns, const QString &method) override
    {
        m_columns = columns;
        m_row = 1;
        if (!m_book) {
            // Constant memory: each row goes to a temporary file as soon as the next one starts.
            lxw_workbook_options options = {};
            options.constant_memory = LXW_TRUE;
            options.use_zip64 = LXW_TRUE;
            options.tmpdir = m_tmpdir.data();
            QuietLibrary quiet;
            m_book = workbook_new_opt(m_path.constData(), &options);
            if (!m_book) {
                m_error = QStringLiteral("cannot create the workbook");
                return false;
            }
            m_bold = workbook_add_format(m_book);
            format_set_bold(m_bold);
        }
        // A sheet's name: at most 31 characters, none of []:*?/\.
        QString name = method.left(31);
        for (QChar &c : name)
            if (QStringLiteral("[]:*?/\\").contains(c))
                c = QLatin1Char('_');
        {
            QuietLibrary quiet;
            errno = 0;
            m_sheet = workbook_add_worksheet(m_book, name.toUtf8().constData());
        }
        if (!m_sheet) {
            m_error = QStringLiteral("cannot add a sheet");
            if (errno != 0)
                m_error += QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        m_sheets.push_back(m_sheet);
        worksheet_freeze_panes(m_sheet, 1, 0);
        for (size_t c = 0; c < columns.size(); ++c) {
            const DataColumn &col = columns[c];
            const QString &text = m_byCaption && !col.caption.isEmpty() ? col.caption : col.name;
            if (!check(worksheet_write_string(m_sheet, 0, lxw_col_t(c), text.toUtf8().constData(), m_bold)))
                return false;
        }
        return true;
    }

    bool write(const DataRow &row) override
    {
        m_refusal.clear();
        if (m_row > kXlsxMaxRows) {
            m_error = QStringLiteral("a sheet holds at most %1 rows under its header").arg(kXlsxMaxRows);
            return false;
        }
        // A text longer than a cell holds: the row is refused, its error cell says why.
        for (size_t c = 0; c < m_columns.size(); ++c)
            if (m_columns[c].kind != DataColumn::Kind::Number
                && utf8Characters(row.texts[c]) > kCellCharacters) {
                m_refusal =
                    Message::tr("not written: %1 is longer than the %2 characters a cell of a sheet holds")
                        .arg(m_columns[c].name)
                        .arg(kCellCharacters);
                return writeRefusal();
            }
        for (size_t c = 0; c < m_columns.size(); ++c) {
            const DataColumn::Kind kind = m_columns[c].kind;
            lxw_error e = LXW_NO_ERROR;
            if (kind == DataColumn::Kind::Number) {
                if (!std::isnan(row.numbers[c]))
                    e = worksheet_write_number(m_sheet, m_row, lxw_col_t(c), row.numbers[c], nullptr);
            } else if (!row.texts[c].isEmpty()) {
                e = worksheet_write_string(m_sheet, m_row, lxw_col_t(c), row.texts[c].constData(), nullptr);
            }
            if (!check(e))
                return false;
        }
        ++m_row;
        return true;
    }

    bool finish() override
    {
        if (!rowsWritten() || !roomToClose())
            return false;
        lxw_workbook *book = m_book;
        m_book = nullptr;
        QuietLibrary quiet;
        errno = 0;
        const lxw_error e = workbook_close(book);
        if (e != LXW_NO_ERROR && errno != 0) {
            m_error = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        return check(e);
    }

private:
    bool writeRefusal()
    {
        for (size_t c = 0; c < m_columns.size(); ++c)
            if (m_columns[c].kind == DataColumn::Kind::Error
                && !check(worksheet_write_string(m_sheet, m_row, lxw_col_t(c), m_refusal.toUtf8().constData(),
                                                 nullptr)))
                return false;
        ++m_row;
        return true;
    }

    // The library writes the rows to a temporary file per sheet and checks none of those writes:
    // a full temporary folder or the file size limit would cut the sheet, and the workbook would
    // still look whole. So its rows are flushed and checked here, before it is closed.
    bool rowsWritten()
    {
        for (lxw_worksheet *sheet : m_sheets) {
            if (!sheet->optimize_tmpfile)
                continue;
            if (sheet->optimize_row)
                lxw_worksheet_write_single_row(sheet);
            errno = 0;
            if (std::fflush(sheet->optimize_tmpfile) != 0 || std::ferror(sheet->optimize_tmpfile)) {
                m_error = Message::tr("the sheet's temporary file could not be written: %1")
                              .arg(QString::fromLocal8Bit(std::strerror(errno ? errno : EIO)));
                return false;
            }
        }
        return true;
    }

    // Closing copies each sheet's rows into another temporary file, again unchecked, before they
    // go into the workbook: there must be room for the largest sheet, in the folder and under the
    // size limit.
    bool roomToClose()
    {
        qint64 largest = 0;
        for (lxw_worksheet *sheet : m_sheets)
            if (sheet->optimize_tmpfile)
                largest = std::max<qint64>(largest, qint64(::ftello(sheet->optimize_tmpfile)));
        const qint64 needed = largest + (qint64(1) << 16); // the sheet's own XML around its rows
        struct rlimit limit;
        if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
            && qint64(limit.rlim_cur) < needed) {
            m_error = Message::tr("the sheet's temporary file could not be written: %1")
                          .arg(QString::fromLocal8Bit(std::strerror(EFBIG)));
            return false;
        }
        struct statvfs room;
        if (::statvfs(m_tmpdir.constData(), &room) == 0
            && qint64(room.f_bavail) * qint64(room.f_frsize) < needed) {
            m_error = Message::tr("the sheet's temporary file could not be written: %1")
                          .arg(QString::fromLocal8Bit(std::strerror(ENOSPC)));
            return false;
        }
        return true;
    }

    bool check(lxw_error e)
    {
        if (e == LXW_NO_ERROR)
            return true;
        m_error = QString::fromUtf8(lxw_strerror(e));
        return false;
    }

    QByteArray m_path;
    QByteArray m_tmpdir = QFile::encodeName(QDir::tempPath());
    bool m_byCaption;
    std::vector<lxw_worksheet *> m_sheets;
    std::vector<DataColumn> m_columns;
    lxw_workbook *m_book = nullptr;
    lxw_worksheet *m_sheet = nullptr;
    lxw_format *m_bold = nullptr;
    lxw_row_t m_row = 1;
};

} // namespace

std::unique_ptr<DataWriter> xlsxWriter(const QString &path, bool headerByCaption)
{
    return std::make_unique<XlsxWriter>(path, headerByCaption);
}

} // namespace tala::batch
