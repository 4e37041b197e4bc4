#include "batch/datatable.h"

#include <QIODevice>

#include <readstat.h>

#include <cmath>

namespace tala::batch {

namespace {

// Long strings are cut at a character's start so as to stay UTF-8.
QByteArray cut(const QByteArray &utf8, qsizetype bytes)
{
    if (utf8.size() <= bytes)
        return utf8;
    qsizetype n = bytes;
    while (n > 0 && (static_cast<unsigned char>(utf8.at(n)) & 0xC0) == 0x80)
        --n;
    return utf8.left(n);
}

constexpr qsizetype kIdWidth = 255;
constexpr qsizetype kErrorWidth = 1024;

class SavWriter : public DataWriter {
public:
    SavWriter(QIODevice &out, qint64 rows)
        : m_file(out)
        , m_rows(rows)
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
            const bool text = col.kind == DataColumn::Kind::Id || col.kind == DataColumn::Kind::Text
                || col.kind == DataColumn::Kind::Error;
            const size_t width = col.kind == DataColumn::Kind::Error ? kErrorWidth : kIdWidth;
            readstat_variable_t *v =
                readstat_add_variable(m_writer, col.name.toUtf8().constData(),
                                      text ? READSTAT_TYPE_STRING : READSTAT_TYPE_DOUBLE, text ? width : 0);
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
            } else if (col.kind == DataColumn::Kind::Number) {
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
            readstat_error_t e;
            if (kind == DataColumn::Kind::Number || kind == DataColumn::Kind::Level)
                e = std::isnan(row.numbers[c])
                    ? readstat_insert_missing_value(m_writer, m_variables[c])
                    : readstat_insert_double_value(m_writer, m_variables[c], row.numbers[c]);
            else
                e = readstat_insert_string_value(
                    m_writer, m_variables[c],
                    cut(row.texts[c], kind == DataColumn::Kind::Error ? kErrorWidth : kIdWidth).constData());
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
        if (m_failed)
            m_error = m_file.errorString();
        return !m_failed;
    }

private:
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
    std::vector<DataColumn> m_columns;
    readstat_writer_t *m_writer = nullptr;
    std::vector<readstat_variable_t *> m_variables;
};

} // namespace

std::unique_ptr<DataWriter> savWriter(QIODevice &out, qint64 rows)
{
    return std::make_unique<SavWriter>(out, rows);
}

} // namespace tala::batch
