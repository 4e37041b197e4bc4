#include "batch/datatable.h"

#include "batch/csv.h"

#include <QIODevice>

#include <cmath>

namespace tala::batch {

bool valueNumber(QStringView text, QByteArray &number, QString &word)
{
    number.clear();
    word.clear();
    QStringView t = text.trimmed();
    if (t.endsWith(QLatin1Char(')'))) {
        const qsizetype open = t.lastIndexOf(QLatin1Char('('));
        if (open < 0)
            return false;
        word = t.mid(open + 1, t.size() - open - 2).trimmed().toString();
        t = t.left(open).trimmed();
    }
    if (t.endsWith(QLatin1Char('%')))
        t = t.chopped(1).trimmed();
    // A sign, digits, at most one decimal separator with digits on both sides.
    qsizetype i = 0;
    if (i < t.size() && t.at(i) == QLatin1Char('-'))
        ++i;
    bool digits = false;
    bool point = false;
    bool afterPoint = true;
    for (; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            digits = true;
            afterPoint = true;
        } else if ((c == QLatin1Char('.') || c == QLatin1Char(',')) && digits && !point) {
            point = true;
            afterPoint = false;
        } else {
            return false;
        }
    }
    if (!digits || !afterPoint)
        return false;
    number = t.toLatin1();
    number.replace(',', '.');
    return true;
}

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
    for (size_t c = 0; c < m_columns.size(); ++c) {
        if (c > 0)
            m_pending += m_options.separator;
        const QByteArray &text = row.texts[c];
        if (m_columns[c].kind == DataColumn::Kind::Number && m_options.decimalComma) {
            QByteArray comma = text;
            comma.replace('.', ',');
            appendCsvCell(m_pending, QByteArrayView(comma), m_options.separator);
        } else {
            appendCsvCell(m_pending, QByteArrayView(text), m_options.separator);
        }
    }
    m_pending += '\n';
    return m_pending.size() < (1 << 16) || flush();
}

bool CsvDataWriter::finish()
{
    return flush();
}

} // namespace tala::batch
