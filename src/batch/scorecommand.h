#pragma once

#include <QChar>
#include <QStringList>

#include <functional>
#include <memory>

class QIODevice;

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
};

// Exit statuses.
constexpr int kAllScored = 0;
constexpr int kSomeRowFailed = 1;
constexpr int kUsageError = 2;

// `tala score` with the arguments that follow "score": scores the answer sheets of a CSV file
// (or standard input) for one method and writes the results as CSV. See helpText().
int scoreCommand(const QStringList &arguments, Console &console);

QString helpText();

} // namespace tala::batch
