// The report page of one sheet, painted and printed.
#pragma once

#include "core/profiledecl.h"
#include "core/scoring.h"
#include "core/windowdecl.h"

#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QFont;
class QIODevice;
class QPagedPaintDevice;
class QPainter;
class QPdfWriter;
class QRectF;

namespace tala::report {

// Whose sheet a report page is of, and when.
struct ReportHeader {
    QString code;         // the subject's code; empty for none
    QDate tested;         // the date the sheet was tested
    QString method;       // the method's menu entry
    QString rating;       // the rating the results are of (a window with a rating switch), or empty
    QString operatorName; // who typed the sheet
    QDateTime printed;    // when the page is made
    // A sheet kept in the journal: its record's number (0 for a sheet not kept), note, and who
    // verified it by a second entry and when (UTC; empty for a record not verified).
    qint64 record = 0;
    QString note;
    QString verifiedBy;
    QDateTime verifiedAt;
};

// One sheet as a report page shows it: the results window's values as it shows them, its profile,
// the answers as typed.
struct ReportSheet {
    ReportHeader header;
    const EntryWindowDecl *entry = nullptr;
    const ResultsWindowDecl *results = nullptr;
    const ProfileDecl *profile = nullptr;
    QHash<QString, QString> values; // value label → its text
    AnswerSheet answers;
    QChar decimalSeparator = QLatin1Char(',');
};

// "Tala 1.0".
QString programName();
// The report pages' sans-serif in that size.
QFont reportFont(double points, bool bold = false);
// The user's login name, for the operator of a sheet not yet recorded.
QString loginName();

// The answers of a sheet in rows for a compact grid: where every grid of the window is filled
// in one run (subtests), a group per grid headed by its first item's name up to the comma, the
// items numbered within it; otherwise one group numbered along the entry order.
struct AnswerGroup {
    QString heading;
    QStringList numbers;
    QStringList answers;
};
std::vector<AnswerGroup> answerGroups(const EntryWindowDecl &entry, const AnswerSheet &answers);

// Paints one page of the report into the page rectangle (device units) of the painter's device:
// page `number` of the `count` of its file or print.
void paintReportPage(QPainter &painter, const QRectF &page, const ReportSheet &sheet, int number, int count);

// A report of one page per sheet, written as PDF into a device (a file): A4, vector graphics,
// fonts embedded, its text extractable. Each page says its number of `pageCount`.
class PdfReport {
public:
    PdfReport(QIODevice &out, int pageCount, const QString &title = {});
    ~PdfReport();
    PdfReport(const PdfReport &) = delete;
    PdfReport &operator=(const PdfReport &) = delete;

    // False once the device has refused to be drawn on.
    bool addPage(const ReportSheet &sheet);
    // Ends the document; false if it could not be written whole.
    bool finish();
    int pages() const { return m_pages; }

private:
    std::unique_ptr<QPdfWriter> m_writer;
    std::unique_ptr<QPainter> m_painter;
    int m_pages = 0;
    int m_pageCount = 0;
    bool m_failed = false;
};

// Prints the sheets, a page each, on a paged device set up by the caller (a printer).
bool printReport(QPagedPaintDevice &device, const std::vector<const ReportSheet *> &sheets);
// The same for `count` pages, each page's sheet made by `sheetOf` as it is drawn: nullptr stops
// the printing as failed.
bool printReport(QPagedPaintDevice &device, size_t count,
                 const std::function<const ReportSheet *(size_t page)> &sheetOf);

} // namespace tala::report
