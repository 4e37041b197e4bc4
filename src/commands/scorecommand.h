// `tala score`, its console, and the export forms and codebook both commands write.
#pragma once

#include "batch/datatable.h"
#include "core/message.h"
#include "methods/method.h"

#include <QChar>
#include <QCoreApplication>
#include <QStringList>

#include <functional>
#include <memory>

class QIODevice;

namespace tala::journal {
struct AcrossReport;
}

namespace tala::batch {

struct CsvRecord;
class SheetScorer;

// Where --pdf sends the scored rows, a report page each. Drawing them needs Qt Gui, which this
// library does without: the program hands in what opens them (report/scorepdf.h).
class RowPages {
public:
    virtual ~RowPages() = default;
    // A row of the input, in input order; one that is not scored gets no page.
    virtual void add(const CsvRecord &record) = 0;
    // Ends the file; false with the reason when it could not be written whole.
    virtual bool finish(QString &error) = 0;
};
using RowPagesOpener =
    std::function<std::unique_ptr<RowPages>(const SheetScorer &scorer, const QString &path, QString &error)>;

// What `tala score` reads from and writes to: the process's standard streams, or buffers in a test.
// An output that is a file device is closed when the command ends, so that a failure to write its
// last bytes is seen too.
struct Console {
    QIODevice &in;
    QIODevice &out;
    QIODevice &err;
    QChar regionalSeparator;     // the decimal separator of the user's regional settings
    int threads = 0;             // scoring threads; 0: as many as the machine has, up to eight
    RowPagesOpener openPdf = {}; // --pdf; without it the option is refused
    // --pdf of `tala journal compare` and `summary`: the report written to the file; empty, or
    // why not. Without it the option is refused.
    std::function<QString(const journal::AcrossReport &, const QString &path)> writeAcrossPdf = {};
};

// Exit statuses.
constexpr int kAllScored = 0;
constexpr int kSomeRowFailed = 1;
constexpr int kUsageError = 2;

// `tala score` with the arguments that follow "score": scores the answer sheets of a CSV file
// (or standard input) for one method and writes the results as CSV. See helpText().
int scoreCommand(const QStringList &arguments, Console &console);

QString helpText();

// How the data of an export is written, as --format, --values and --excel name it; shared by
// `tala score` and `tala journal export`.
struct ExportForm {
    enum class Format { Csv, Xlsx, Sav } format = Format::Csv;
    bool numbers = false; // the numeric form (datatable.h); otherwise the window texts, in CSV
    bool excel = false;   // CSV as a spreadsheet opens it by a double click
};
// The form the options' values name (null: the option not given), or why they name none.
QString exportForm(const QString *format, const QString *values, bool excel, ExportForm &form);
// The writer of the form to `path`, or for CSV to `out`; `rows`: how many a .sav file will hold.
// CSV of the window texts is written by it too where its columns are all texts.
// `idBytes`: the widest identifier a .sav file will hold.
std::unique_ptr<DataWriter> dataWriter(const ExportForm &form, const QString &path, QIODevice &out,
                                       QChar regionalSeparator, bool headerByCaption, qint64 rows,
                                       qsizetype idBytes = 0);
// The columns of the window texts: "id", a column per value label headed by its caption (or by
// the label's name, and so where it has no caption), "error".
class SheetScorer;
std::vector<DataColumn> windowTextColumns(const SheetScorer &scorer, bool byLabelName);
// The file a codebook describes: its form, how its columns are headed, and whether a time above
// the time box's limit was refused (as `tala score` refuses it; the journal keeps what a window
// let through).
struct CodebookFor {
    ExportForm form;
    bool headerByCaption = false;
    bool minutesWithinLimit = false;
};
// The codebook of an export (--codebook): every column of the file beside it, by the name its
// header gives, and what its cells hold there, in the manner of a phenotype sidecar, as JSON.
QByteArray codebook(const Method &method, const std::vector<DataColumn> &columns, const CodebookFor &file);
// Writes the whole file or leaves what was there; false with the reason.
bool writeFile(const QString &path, const QByteArray &bytes, QString &error);

} // namespace tala::batch
