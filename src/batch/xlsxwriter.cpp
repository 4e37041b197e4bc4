/*
 * Writes tables to an .xlsx workbook through libxlsxwriter. The first begin() creates the book and
 * later ones add sheets to it; write() then fills the current sheet row by row, reading each cell
 * by the column kinds begin() kept. finish() closes the book, which is when the file is put
 * together. A step that fails returns false and leaves its reason in m_error.
 */
#include "batch/datatable.h"

#include <xlsxwriter.h>

#include <cmath>

namespace tala::batch {

namespace {

class XlsxWriter : public DataWriter {
public:
    XlsxWriter(const QString &path, bool headerByCaption)
        : m_path(path.toLocal8Bit())
        , m_byCaption(headerByCaption)
    {
    }
    ~XlsxWriter() override
    {
        // The book is still open here when finish() did not run; closing it also frees the
        // library's memory.
        if (m_book)
            workbook_close(m_book);
    }

    bool begin(const std::vector<DataColumn> &columns, const QString &method) override
    {
        m_columns = columns;
        m_row = 1;
        if (!m_book) {
            // Constant memory: each row goes to a temporary file as soon as the next one starts.
            lxw_workbook_options options = {};
            // This mode cannot go back to an earlier row, so the header is written before the data
            // and m_row only grows within a sheet.
            options.constant_memory = LXW_TRUE;
            options.use_zip64 = LXW_TRUE;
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
        // The library refuses a name the book already has, so two methods that agree in their
        // first 31 characters end in the error below.
        m_sheet = workbook_add_worksheet(m_book, name.toUtf8().constData());
        if (!m_sheet) {
            m_error = QStringLiteral("cannot add a sheet");
            return false;
        }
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
        // Row 0 is the header, so data rows run from 1 to kXlsxMaxRows inclusive.
        if (m_row > kXlsxMaxRows) {
            m_error = QStringLiteral("a sheet holds at most %1 rows under its header").arg(kXlsxMaxRows);
            return false;
        }
        for (size_t c = 0; c < m_columns.size(); ++c) {
            const DataColumn::Kind kind = m_columns[c].kind;
            lxw_error e = LXW_NO_ERROR;
            if (kind == DataColumn::Kind::Number) {
                // NaN stands for no value: the cell is skipped and stays empty.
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
        // workbook_close() frees the book even when it reports an error, so the member is cleared
        // first; otherwise the destructor would close it again.
        lxw_workbook *book = m_book;
        m_book = nullptr;
        return check(workbook_close(book));
    }

private:
    bool check(lxw_error e)
    {
        if (e == LXW_NO_ERROR)
            return true;
        m_error = QString::fromUtf8(lxw_strerror(e));
        return false;
    }

    QByteArray m_path;
    bool m_byCaption;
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
