// The results as data for a spreadsheet or a statistics package, and the writers of its formats.
#pragma once

#include "core/windowdecl.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class QIODevice;

namespace tala::batch {

// The results of a method as data for a spreadsheet or a statistics package: numbers as
// numbers, a level word in a column of its own, an undefined value empty. The window texts
// themselves stay as the window shows them; this is their numeric form.
struct DataColumn {
    enum class Kind {
        Id,       // the row's identifier, text
        Number,   // a value of the results window as a number (" 66.66 %" is 66.66)
        Level,    // the level word in brackets after the value before it, coded by its place, from 1
        Text,     // a value that is no number
        Error,    // why the row was not scored, text
        Date,     // a day, YYYY-MM-DD; a date variable in a sav file
        DateTime, // a moment in UTC, ISO 8601 with milliseconds; a date-time variable in a sav file
    };
    Kind kind = Kind::Number;
    QString name;    // the value's stable name ("lsi_a"); "id", "error"; "<name>_level"
    QString caption; // the caption beside it in the results window
    QString label;   // the value label it comes from
    // What the codebook says of it where the kind's own words do not fit (the journal's columns).
    QString description = {};
    std::optional<ValueRange> range = {}; // what its value's key allows, as its method declares
    // A Level column: the value's declared level words, lowest first (ValueDecl::levels); the
    // column codes a word by its place here, counting from 1.
    QStringList levels = {};
    // A Number column of the time box's minutes as typed (ValueDecl::typedMinutes).
    bool typedMinutes = false;
};

// One row: a cell per column. texts: the identifier, a number with a full stop as the decimal
// separator, a level word, a text, the error; empty for an undefined value. numbers: the number
// of a Number column, the code of a Level column; NaN where undefined.
struct DataRow {
    std::vector<QByteArray> texts;
    std::vector<double> numbers;
    bool scored = false;
};

// What the data goes to, a row at a time in order: a CSV stream, a workbook, a data file.
class DataWriter {
public:
    virtual ~DataWriter() = default;
    // False with the reason in error() on a failure; nothing more is written after one. A
    // workbook takes begin() again for each further table, on a sheet of its own; the other
    // formats hold one table.
    virtual bool begin(const std::vector<DataColumn> &columns, const QString &method) = 0;
    virtual bool write(const DataRow &row) = 0;
    virtual bool finish() = 0;
    QString error() const { return m_error; }
    // After finish(): what the format could not hold whole and was cut, in one line; empty when
    // nothing was.
    QString notice() const { return m_notice; }
    // Why the row last given to write() was refused, its error cell saying so instead; empty when
    // it was written.
    QString refusal() const { return m_refusal; }

protected:
    QString m_error;
    QString m_notice;
    QString m_refusal;
};

struct CsvDataOptions {
    char separator = ',';
    bool decimalComma = false;
    bool byteOrderMark = false;
    bool headerByCaption = false;
    // For a spreadsheet: a text that it would take for a formula ('=', '+', '-', '@' first) is
    // written after an apostrophe, which keeps it text.
    bool formulasAsText = false;
};

// CSV of the numeric form, on a device.
class CsvDataWriter : public DataWriter {
public:
    CsvDataWriter(QIODevice &out, CsvDataOptions options);
    bool begin(const std::vector<DataColumn> &columns, const QString &method) override;
    bool write(const DataRow &row) override;
    bool finish() override;

private:
    bool flush();
    QIODevice &m_out;
    CsvDataOptions m_options;
    std::vector<DataColumn> m_columns;
    QByteArray m_pending;
};

// An .xlsx workbook, written row after row in constant memory: a sheet named after the method,
// its header row frozen. Null when the program is built without it. A row with a text longer than
// a cell holds is refused (refusal()).
std::unique_ptr<DataWriter> xlsxWriter(const QString &path, bool headerByCaption);
// At most as many rows of data as a sheet holds under its header.
constexpr qint64 kXlsxMaxRows = 1048575;

// An SPSS .sav data file: variables named by the stable names, labelled by the captions, the
// levels with value labels, undefined values system-missing, numbers shown with their declared
// decimals, days and moments as SPSS dates. It needs the number of rows first, and the widest
// identifier in bytes.
std::unique_ptr<DataWriter> savWriter(QIODevice &out, qint64 rows, qsizetype idBytes = 0);
// The widest error text a sav file holds, in bytes; a longer one is cut and the writer says so.
constexpr qsizetype kSavErrorWidth = 4096;

} // namespace tala::batch
