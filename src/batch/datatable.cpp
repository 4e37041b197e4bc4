// The results as data: the numeric form's columns and rows, written as CSV.
#include "batch/datatable.h"

#include "batch/csv.h"

#include <QIODevice>

#include <cmath>

namespace tala::batch {

// Builds CSV lines in a memory buffer and hands them to the device in blocks. begin() fixes the
// columns and writes the header, write() adds a line for each row, and finish() sends what is
// left, so without it the last rows stay in the buffer.
CsvDataWriter::CsvDataWriter(QIODevice &out, CsvDataOptions options)
    : m_out(out)
    , m_options(options)
{
}

bool CsvDataWriter::flush()
{
    if (m_out.write(m_pending) != m_pending.size()) {
        m_error = m_out.errorString();
        return false;
    }
    m_pending.truncate(0);
    return true;
}

bool CsvDataWriter::begin(const std::vector<DataColumn> &columns, const QString &)
{
    m_columns = columns;
    if (m_options.byteOrderMark)
        m_pending += "\xEF\xBB\xBF";
    for (size_t c = 0; c < columns.size(); ++c) {
        if (c > 0)
            m_pending += m_options.separator;
        const DataColumn &col = columns[c];
        const bool caption = m_options.headerByCaption && !col.caption.isEmpty();
        appendCsvCell(m_pending, QStringView(caption ? col.caption : col.name), m_options.separator);
    }
    m_pending += '\n';
    return flush();
}

bool CsvDataWriter::write(const DataRow &row)
{
    // The row needs a text for each column given to begin().
    for (size_t c = 0; c < m_columns.size(); ++c) {
        if (c > 0)
            m_pending += m_options.separator;
        const QByteArray &text = row.texts[c];
        if (m_columns[c].kind == DataColumn::Kind::Number && m_options.decimalComma) {
            QByteArray comma = text;
            // 66.66 becomes 66,66, which appendCsvCell then quotes if the separator is a comma.
            comma.replace('.', ',');
            appendCsvCell(m_pending, QByteArrayView(comma), m_options.separator);
        } else if (m_options.formulasAsText && m_columns[c].kind != DataColumn::Kind::Number
                   && !text.isEmpty() && QByteArrayView("=+-@\t\r").contains(text.front())) {
            // The text =A1 goes out as '=A1, while a Number cell such as -5 never gets here and
            // stays a number.
            appendCsvCell(m_pending, QByteArrayView('\'' + text), m_options.separator);
        } else {
            appendCsvCell(m_pending, QByteArrayView(text), m_options.separator);
        }
    }
    m_pending += '\n';
    // Below 65536 bytes the device is not touched, so its failure may show only at a later row or
    // in finish().
    return m_pending.size() < (1 << 16) || flush();
}

bool CsvDataWriter::finish()
{
    return flush();
}

} // namespace tala::batch
