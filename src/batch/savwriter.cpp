// The numeric form written as an SPSS file through ReadStat.
#include "batch/datatable.h"

#include "core/message.h"

#include <QDateTime>
#include <QIODevice>
#include <QTimeZone>

#include <readstat.h>

#include <algorithm>
#include <climits>
#include <cmath>

namespace tala::batch {

namespace {

// Long strings are cut at a character's start so as to stay UTF-8.
QByteArray cut(const QByteArray &utf8, qsizetype bytes)
{
    if (utf8.size() <= bytes)
        return utf8;
    qsizetype n = bytes;
    // Steps back over continuation bytes to the start of the character the limit would split: with
    // a limit of 4, a one-byte letter and two two-byte letters are cut to 3 bytes. Reading at n is
    // in range, since the text is longer than the limit here.
    while (n > 0 && (static_cast<unsigned char>(utf8.at(n)) & 0xC0) == 0x80)
        --n;
    return utf8.left(n);
}

// SPSS counts days and moments in seconds from the start of the Gregorian calendar.
const QDateTime kGregorianStart(QDate(1582, 10, 14), QTime(0, 0), QTimeZone::utc());

// A day (YYYY-MM-DD) or a moment (ISO 8601, UTC) as SPSS holds it; NaN for none.
double spssTime(const QByteArray &text, DataColumn::Kind kind)
{
    const QString t = QString::fromLatin1(text);
    const QDateTime at = kind == DataColumn::Kind::Date
        ? QDateTime(QDate::fromString(t, Qt::ISODate), QTime(0, 0), QTimeZone::utc())
        : QDateTime::fromString(t, Qt::ISODateWithMs);
    return at.isValid() ? double(kGregorianStart.msecsTo(at)) / 1000.0 : std::nan("");
}

bool isText(DataColumn::Kind kind)
{
    return kind == DataColumn::Kind::Id || kind == DataColumn::Kind::Text || kind == DataColumn::Kind::Error;
}

// How SPSS shows a variable: a number with its declared decimals (two where none are
// declared), a code as a whole number, a day and a moment as such.
QByteArray printFormat(const DataColumn &col)
{
    switch (col.kind) {
    case DataColumn::Kind::Number:
        return "F8." + QByteArray::number(col.range ? col.range->decimals : 2);
    case DataColumn::Kind::Level:
        return "F8.0";
    case DataColumn::Kind::Date:
        return "DATE11";
    case DataColumn::Kind::DateTime:
        return "DATETIME23.2";
    default:
        return {};
    }
}

class SavWriter : public DataWriter {
public:
    SavWriter(QIODevice &out, qint64 rows, qsizetype idBytes)
        : m_file(out)
        , m_rows(rows)
        , m_idWidth(std::max<qsizetype>(idBytes, 1))
    {
    }
    ~SavWriter() override
    {
        if (m_writer)
            readstat_writer_free(m_writer);
    }

    bool begin(const std::vector<DataColumn> &columns, const QString &method) override
    {
        m_columns = columns;
        m_writer = readstat_writer_init();
        readstat_set_data_writer(m_writer, &SavWriter::put);
        readstat_writer_set_file_label(m_writer, cut(method.toUtf8(), 64).constData());
        // Rows compressed: the wide identifier and error variables of a scored row are mostly blanks.
        readstat_writer_set_compression(m_writer, READSTAT_COMPRESS_ROWS);
        for (const DataColumn &col : columns) {
            const bool text = isText(col.kind);
            readstat_variable_t *v = readstat_add_variable(m_writer, col.name.toUtf8().constData(),
                                                           text ? READSTAT_TYPE_STRING : READSTAT_TYPE_DOUBLE,
                                                           text ? size_t(width(col.kind)) : 0);
            if (const QByteArray format = printFormat(col); !format.isEmpty())
                readstat_variable_set_format(v, format.constData());
            if (!col.caption.isEmpty())
                readstat_variable_set_label(v, col.caption.toUtf8().constData());
            if (col.kind == DataColumn::Kind::Level) {
                // Its codes labelled with the words its value declares.
                readstat_label_set_t *levels =
                    readstat_add_label_set(m_writer, READSTAT_TYPE_INT32, col.name.toUtf8().constData());
                for (qsizetype w = 0; w < col.levels.size(); ++w)
                    readstat_label_int32_value(levels, int32_t(w + 1), col.levels.at(w).toUtf8().constData());
                readstat_variable_set_label_set(v, levels);
                readstat_variable_set_measure(v, READSTAT_MEASURE_ORDINAL);
            } else if (!text) {
                readstat_variable_set_measure(v, READSTAT_MEASURE_SCALE);
            }
            m_variables.push_back(v);
        }
        return check(readstat_begin_writing_sav(m_writer, this, long(m_rows)));
    }

    bool write(const DataRow &row) override
    {
        if (!check(readstat_begin_row(m_writer)))
            return false;
        for (size_t c = 0; c < m_columns.size(); ++c) {
            const DataColumn::Kind kind = m_columns[c].kind;
            const double number = kind == DataColumn::Kind::Date || kind == DataColumn::Kind::DateTime
                ? spssTime(row.texts[c], kind)
                : row.numbers[c];
            readstat_error_t e;
            if (!isText(kind)) {
                e = std::isnan(number) ? readstat_insert_missing_value(m_writer, m_variables[c])
                                       : readstat_insert_double_value(m_writer, m_variables[c], number);
            } else {
                const QByteArray kept = cut(row.texts[c], width(kind));
                if (kind == DataColumn::Kind::Error && kept.size() < row.texts[c].size())
                    ++m_cut;
                e = readstat_insert_string_value(m_writer, m_variables[c], kept.constData());
            }
            if (!check(e))
                return false;
        }
        return check(readstat_end_row(m_writer));
    }

    bool finish() override
    {
        if (!check(readstat_end_writing(m_writer)))
            return false;
        // The library does not pass on every failure of its writes.
        if (m_failed) {
            m_error = m_file.errorString();
            return false;
        }
        if (m_cut > 0)
            m_notice =
                (m_cut == 1 ? Message::tr("1 error text cut to %1 bytes; the CSV form keeps it whole")
                            : Message::tr("%n error texts cut to %1 bytes; the CSV form keeps them whole",
                                          nullptr, int(std::min<qint64>(m_cut, INT_MAX))))
                    .arg(kSavErrorWidth);
        return true;
    }

private:
    // The identifier as wide as the widest, an error text as wide as kSavErrorWidth; a window's
    // text is short.
    qsizetype width(DataColumn::Kind kind) const
    {
        return kind == DataColumn::Kind::Id   ? m_idWidth
            : kind == DataColumn::Kind::Error ? kSavErrorWidth
                                              : 255;
    }

    static ssize_t put(const void *data, size_t length, void *self)
    {
        auto *w = static_cast<SavWriter *>(self);
        const qint64 n = w->m_file.write(static_cast<const char *>(data), qint64(length));
        if (n == qint64(length))
            return ssize_t(n);
        w->m_failed = true;
        return -1;
    }
    bool check(readstat_error_t e)
    {
        if (e == READSTAT_OK)
            return true;
        if (m_error.isEmpty())
            m_error = m_failed ? m_file.errorString() : QString::fromUtf8(readstat_error_message(e));
        return false;
    }

    QIODevice &m_file; // the file's device (core/outputfile.h), which ends it
    bool m_failed = false;
    qint64 m_rows;
    qsizetype m_idWidth;
    qint64 m_cut = 0; // error texts cut to the width
    std::vector<DataColumn> m_columns;
    readstat_writer_t *m_writer = nullptr;
    std::vector<readstat_variable_t *> m_variables;
};

} // namespace

std::unique_ptr<DataWriter> savWriter(QIODevice &out, qint64 rows, qsizetype idBytes)
{
    return std::make_unique<SavWriter>(out, rows, idBytes);
}

} // namespace tala::batch
