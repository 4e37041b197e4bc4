// The report page of one sheet: its heading, answers, results and profile, painted and printed.
#include "report/reportpage.h"

#include "core/resultstext.h"
#include "report/profilegeometry.h"
#include "report/profilepainter.h"
#include "version.h"

#include <QFontMetricsF>
#include <QIODevice>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

#include <pwd.h>
#include <unistd.h>

namespace tala::report {

namespace {

// Draws a sheet as one A4 page and carries such pages to a PDF or a printer. PdfReport::addPage
// and printReport both end in paintReportPage, so file and print look alike. That function sets up
// a Page with its margins and works downwards: header, values with the profile beside them, then
// the answers. The header, values and answers steps take the y they start at and return the y
// below what they drew, so a change in one moves what follows. Lengths are in device units, made
// from millimetres through the device's resolution.
const QColor kInk(0x10, 0x10, 0x10);
const QColor kFaint(0x66, 0x66, 0x66);
const QColor kRule(0xa0, 0xa0, 0xa0);
const QString kNone = QStringLiteral("—");

// The page's sans-serif: the family the windows use first, the toolkit's after it.
QFont pageFont(double points, bool bold = false)
{
    QFont f;
    f.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// What the drawing steps share: the painter, the device units in a millimetre, and the edges of
// the area inside the margins. It holds the painter by reference, so its const methods still
// change the painter's pen and font, and it must not outlive the painter.
struct Page {
    QPainter &p;
    double mm;
    double left, right, top, bottom;

    double width() const { return right - left; }
    // Measured for the painter's own device: the same font is many more units wide at 600 dpi than
    // on a screen, and columns sized from screen metrics would not fit their text.
    QFontMetricsF metrics(const QFont &f) const { return QFontMetricsF(f, p.device()); }

    // One line of text from (x, y) down; returns its height.
    double text(double x, double y, double w, const QString &s, const QFont &f, const QColor &c = kInk,
                int align = Qt::AlignLeft) const
    {
        const double h = metrics(f).height();
        p.setFont(f);
        p.setPen(c);
        // TextDontClip lets a text wider than w run on past it instead of being cut; w then serves
        // only to align it.
        p.drawText(QRectF(x, y, w, h), align | Qt::AlignVCenter | Qt::TextDontClip, s);
        return h;
    }
    // A text wrapped to the width, at blanks where it has them, anywhere in a word longer than
    // the width (a code may be 200 characters without one); returns its height.
    double paragraph(double x, double y, double w, const QString &s, const QFont &f,
                     const QColor &c = kInk) const
    {
        QTextLayout layout(s, f, p.device());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        const double lineHeight = metrics(f).height();
        double h = 0;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width decides how much text the line takes, and so where the next createLine()
            // goes on; it has to be set before the loop asks for another line.
            line.setLineWidth(w);
            line.setPosition(QPointF(0, h));
            h += lineHeight;
        }
        layout.endLayout();
        p.setPen(c);
        layout.draw(&p, QPointF(x, y));
        // At least one line high, so that an empty value still keeps its row.
        return std::max(h, lineHeight);
    }
    void rule(double y) const
    {
        p.setPen(QPen(kRule, 0.25 * mm));
        p.drawLine(QPointF(left, y), QPointF(right, y));
    }
};

double drawHeader(const Page &pg, double y, const ReportSheet &s)
{
    const QFont small = pageFont(8);
    const QString printed =
        QStringLiteral("Напечатано: ") + s.header.printed.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
    // The program's name and the time of printing share one line, left and right, so only the
    // second call moves y.
    pg.text(pg.left, y, pg.width(), programName(), small, kFaint);
    y += pg.text(pg.left, y, pg.width(), printed, small, kFaint, Qt::AlignRight);
    y += 1.5 * pg.mm;
    pg.rule(y);
    y += 3 * pg.mm;
    QString title = QStringLiteral("Методика ") + s.header.method;
    y += pg.text(pg.left, y, pg.width(), title, pageFont(15, true));
    y += 2.5 * pg.mm;

    // The subject, the date tested, the rating, the operator, and of a sheet kept in the journal
    // its record: captions in a column, values beside, a long one wrapped in its column.
    struct Field {
        QString caption;
        QString value;
    };
    // An invalid date formats to an empty string, so a missing date shows the dash just as a
    // missing code does.
    const auto orNone = [](const QString &text) { return text.isEmpty() ? kNone : text; };
    const QString dateFormat = QStringLiteral("dd.MM.yyyy");
    std::vector<Field> fields = {
        {QStringLiteral("Код испытуемого:"), orNone(s.header.code)},
        {QStringLiteral("Дата тестирования:"), orNone(s.header.tested.toString(dateFormat))},
    };
    // Left out when empty, unlike the code and the operator, which keep their row with a dash.
    if (!s.header.rating.isEmpty())
        fields.push_back({QStringLiteral("Оценка:"), s.header.rating});
    fields.push_back({QStringLiteral("Оператор:"), orNone(s.header.operatorName)});
    if (s.header.record > 0) {
        fields.push_back({QStringLiteral("Запись журнала:"), QString::number(s.header.record)});
        fields.push_back({QStringLiteral("Примечание:"), orNone(s.header.note)});
        QString verified = QStringLiteral("нет");
        // The time of verification is held in UTC, so it is turned to local time before it is
        // shown.
        if (!s.header.verifiedBy.isEmpty())
            verified = QStringLiteral("да, ") + s.header.verifiedBy + QStringLiteral(", ")
                + s.header.verifiedAt.toLocalTime().toString(dateFormat + QStringLiteral(" HH:mm"));
        fields.push_back({QStringLiteral("Проверена:"), verified});
    }
    const QFont caption = pageFont(10), value = pageFont(10, true);
    // The widest caption plus 3 mm sets one column width, so that all values start at the same x.
    double captionWidth = 0;
    for (const Field &f : fields)
        captionWidth = std::max(captionWidth, pg.metrics(caption).horizontalAdvance(f.caption));
    captionWidth += 3 * pg.mm;
    for (const Field &f : fields) {
        const double h = pg.metrics(value).height();
        pg.text(pg.left, y, captionWidth, f.caption, caption, kFaint);
        // The row advances by the height of the wrapped value, since a long one may take several
        // lines while its caption stays beside the first.
        y += pg.paragraph(pg.left + captionWidth, y, pg.width() - captionWidth, f.value, value) + h * 0.15;
    }
    y += 2 * pg.mm;
    pg.rule(y);
    return y + 4 * pg.mm;
}

// The values as the results window's copy gives them: its blocks, a line each caption and values,
// a table's headings over its columns.
double drawValues(const Page &pg, double x, double y, double w, const ReportSheet &s)
{
    const QFont heading = pageFont(11, true), text = pageFont(9.5), bold = pageFont(9.5, true);
    y += pg.text(x, y, w, QStringLiteral("Результаты"), heading) * 1.3;
    const QString copy = resultsText(
        *s.results, [&s](const QString &label) { return s.values.value(label); }, s.header.rating);
    QStringList lines = copy.split(QLatin1Char('\n'));
    lines.removeFirst(); // the window's caption: the page's title says it
    // Two passes: a column's width is known only after every row has been measured, so the cells
    // are kept here and drawn afterwards. Widths are taken in bold, the face of the values and
    // headings.
    std::vector<QStringList> rows;
    std::vector<double> widths;
    const QFontMetricsF m = pg.metrics(bold);
    for (const QString &line : lines) {
        QStringList cells = line.split(QLatin1Char('\t'));
        for (QString &c : cells)
            c = c.trimmed();
        for (qsizetype c = 0; c < cells.size(); ++c) {
            if (size_t(c) >= widths.size())
                widths.push_back(0);
            widths[size_t(c)] = std::max(widths[size_t(c)], m.horizontalAdvance(cells.at(c)));
        }
        rows.push_back(cells);
    }
    const double lineHeight = pg.metrics(text).height() * 1.12;
    for (size_t r = 0; r < rows.size(); ++r) {
        const QStringList &cells = rows[r];
        // An empty line splits into one empty cell. It must be caught before the test for column
        // headings below, which it would pass as well.
        if (cells.size() == 1 && cells.front().isEmpty()) {
            // Between two blocks; the copy ends with a line feed too.
            if (r + 2 < rows.size())
                y += lineHeight * 0.5;
            continue;
        }
        // A heading row begins with a tab, as there is no heading over the captions, so its first
        // cell is empty.
        const bool headings = cells.front().isEmpty(); // a table's column headings
        double cx = x;
        for (qsizetype c = 0; c < cells.size(); ++c) {
            const double cw = widths[size_t(c)] + 3 * pg.mm;
            // Captions plain, values bold, a table's headings bold and grey.
            const QFont &font = headings || c > 0 ? bold : text;
            pg.text(cx, y, cw, cells.at(c), font, headings ? kFaint : kInk);
            cx += cw;
        }
        y += lineHeight;
    }
    return y;
}

double drawAnswers(const Page &pg, double y, const ReportSheet &s)
{
    const QFont heading = pageFont(11, true), number = pageFont(6), answer = pageFont(9, true),
                text = pageFont(9);
    y += pg.text(pg.left, y, pg.width(), QStringLiteral("Ответы"), heading) * 1.3;
    const std::vector<AnswerGroup> groups = answerGroups(*s.entry, s.answers);
    const QFontMetricsF mn = pg.metrics(number), ma = pg.metrics(answer), mt = pg.metrics(text);
    // No cell is narrower than two bold digits. The widest answer or number of any group may widen
    // it, and that one width serves all groups, so that their columns line up.
    double cellWidth = ma.horizontalAdvance(QStringLiteral("00"));
    // Stays 0 when no group has a heading, and the cells then get the full width of the page.
    double headingWidth = 0;
    for (const AnswerGroup &g : groups) {
        for (const QString &a : g.answers)
            cellWidth = std::max(cellWidth, ma.horizontalAdvance(a));
        for (const QString &n : g.numbers)
            cellWidth = std::max(cellWidth, mn.horizontalAdvance(n));
        if (!g.heading.isEmpty())
            headingWidth = std::max(headingWidth, mt.horizontalAdvance(g.heading) + 3 * pg.mm);
    }
    cellWidth += 1.6 * pg.mm;
    const double available = pg.width() - headingWidth;
    // At least one cell a row, or the loop below, which steps by perRow, would not advance.
    int perRow = std::max(1, int(available / cellWidth));
    perRow = std::min(perRow, 32);
    // With room for 27 cells a row takes 25, and at the cap of 32 it takes 30; below 10 the count
    // stays as it is.
    if (perRow >= 10)
        perRow -= perRow % 5; // rows of whole fives are easier to follow on paper
    const double numberHeight = mn.height(), answerHeight = ma.height() * 1.25;
    for (const AnswerGroup &g : groups) {
        for (qsizetype first = 0; first < g.answers.size(); first += perRow) {
            // The heading stands beside the group's first row only, level with the boxes rather
            // than the small numbers; further rows keep the same indent.
            if (first == 0 && !g.heading.isEmpty())
                pg.text(pg.left, y + numberHeight, headingWidth, g.heading, text);
            double cx = pg.left + headingWidth;
            for (qsizetype k = first; k < std::min(g.answers.size(), first + perRow); ++k) {
                pg.text(cx, y, cellWidth, g.numbers.at(k), number, kFaint, Qt::AlignHCenter);
                const QRectF box(cx, y + numberHeight, cellWidth, answerHeight);
                pg.p.setPen(QPen(kRule, 0.15 * pg.mm));
                pg.p.setBrush(Qt::NoBrush);
                pg.p.drawRect(box);
                // The box is 1.25 times the text's height, so half the difference above the text
                // centres it.
                pg.text(cx, y + numberHeight + (answerHeight - ma.height()) / 2, cellWidth, g.answers.at(k),
                        answer, kInk, Qt::AlignHCenter);
                cx += cellWidth;
            }
            y += numberHeight + answerHeight + 1.2 * pg.mm;
        }
    }
    if (s.entry->minutesBox) {
        const MinutesBoxDecl &t = *s.entry->minutesBox;
        // The accessible name is preferred as the caption, but the answer is looked up by the
        // box's own name.
        const QString caption =
            (t.accessibleName.isEmpty() ? t.name : t.accessibleName) + QStringLiteral(": ");
        const QString value = s.answers.field(t.name);
        const double cw = mt.horizontalAdvance(caption);
        pg.text(pg.left, y, cw + 1, caption, text, kFaint);
        y += pg.text(pg.left + cw, y, pg.width() - cw, value.isEmpty() ? kNone : value, answer);
    }
    return y;
}

} // namespace

QFont reportFont(double points, bool bold)
{
    return pageFont(points, bold);
}

QString programName()
{
    return QStringLiteral("Tala ") + QStringLiteral(TALA_VERSION);
}

// Looks up the effective user id in the system's user database, then falls back to USER, and to
// LOGNAME when USER is empty. The result may still be empty, which the page header shows as a
// dash.
QString loginName()
{
    if (const passwd *pw = getpwuid(geteuid()); pw && pw->pw_name && *pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    const QString user = qEnvironmentVariable("USER");
    return user.isEmpty() ? qEnvironmentVariable("LOGNAME") : user;
}

std::vector<AnswerGroup> answerGroups(const EntryWindowDecl &entry, const AnswerSheet &answers)
{
    // Whether each grid is entered in one run, the grids one after another.
    std::vector<int> runs;
    // Collapses the entry order to the grids as they are visited: boxes in grids 0, 0, 1, 1 give
    // the runs 0, 1.
    for (const BoxRef &b : entry.entryOrder)
        if (runs.empty() || runs.back() != b.grid)
            runs.push_back(b.grid);
    std::vector<int> sorted = runs;
    std::sort(sorted.begin(), sorted.end());
    // A grid that appears twice among the sorted runs was left and come back to. Runs 0, 1
    // therefore make a group per grid, while 0, 1, 0 sort to 0, 0, 1 and make a single group; so
    // does a window with one grid.
    const bool byGrid = runs.size() > 1 && std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();

    std::vector<AnswerGroup> groups;
    for (size_t k = 0; k < entry.entryOrder.size(); ++k) {
        const BoxRef b = entry.entryOrder[k];
        // The test for no groups comes first and always holds at k = 0, which keeps k - 1 from
        // being evaluated there.
        if (groups.empty() || (byGrid && entry.entryOrder[k - 1].grid != b.grid)) {
            AnswerGroup g;
            if (byGrid) {
                // Item names run parallel to the entry order; where the list is shorter the
                // heading stays empty.
                const QString name = k < entry.itemNames.size() ? entry.itemNames[k] : QString();
                g.heading = name.section(QLatin1Char(','), 0, 0).trimmed();
            }
            groups.push_back(g);
        }
        AnswerGroup &g = groups.back();
        // Numbered by the count so far, so each group starts at 1. Number and answer are added in
        // pairs, and drawAnswers relies on the two lists being equally long.
        g.numbers << QString::number(g.numbers.size() + 1);
        g.answers << answers.text(b);
    }
    return groups;
}

// The sheet's results must be set, as they are read unconditionally; the profile and the entry
// window may be null, and their parts are then left out.
void paintReportPage(QPainter &painter, const QRectF &page, const ReportSheet &sheet, int number, int count)
{
    // Units per millimetre: at 600 dpi about 23.6. An A4 page of 210 mm keeps 176 mm between its
    // side margins.
    const double mm = painter.device()->logicalDpiX() / 25.4;
    const Page pg{painter,
                  mm,
                  page.left() + 18 * mm,
                  page.right() - 16 * mm,
                  page.top() + 14 * mm,
                  page.bottom() - 14 * mm};
    // The page's place in its file, in the foot margin, so that a loose page is put back in order.
    pg.text(pg.left, pg.bottom + 4 * mm, pg.width(),
            QStringLiteral("Страница %1 из %2").arg(number).arg(std::max(number, count)), pageFont(8), kInk,
            Qt::AlignRight);
    double y = drawHeader(pg, pg.top, sheet);

    // Values on the left, the profile beside them.
    const double valuesWidth = 66 * mm;
    const double valuesBottom = drawValues(pg, pg.left, y, valuesWidth, sheet);
    // Starts level with the values, so without a profile the larger of the two bottoms is that of
    // the values.
    double profileBottom = y;
    if (sheet.profile && !sheet.profile->empty()) {
        // On A4 the profile starts 90 mm from the page's left edge and has 104 mm to the right
        // margin.
        const double x = pg.left + valuesWidth + 6 * mm;
        const double w = pg.right - x;
        profileBottom += pg.text(x, y, w, QStringLiteral("Профиль"), pageFont(11, true)) * 1.3;
        const ProfileValues values = profileValues(
            *sheet.results, [&sheet](const QString &label) { return sheet.values.value(label); },
            sheet.decimalSeparator);
        const std::vector<SectionGeometry> geometry =
            profileGeometry(*sheet.profile, values, sheet.decimalSeparator);
        const QFont font = pageFont(8.5);
        // The rectangle gives only place and width, its height being 0; the height drawn comes
        // back and is added.
        profileBottom +=
            drawProfile(&painter, QRectF(x, profileBottom, w, 0), geometry, font, painter.device());
    }
    y = std::max(valuesBottom, profileBottom) + 4 * mm;
    if (!sheet.entry)
        return;
    pg.rule(y);
    y += 4 * mm;
    drawAnswers(pg, y, sheet);
}

PdfReport::PdfReport(QIODevice &out, int pageCount, const QString &title)
    : m_writer(std::make_unique<QPdfWriter>(&out))
    , m_pageCount(pageCount)
{
    // The writer's margins are zero because paintReportPage leaves its own; margins here would be
    // added to those. The layout and resolution are set before the painter begins, since they fix
    // the size of the page it draws on.
    m_writer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    m_writer->setResolution(600);
    m_writer->setCreator(programName());
    m_writer->setTitle(title);
}

PdfReport::~PdfReport()
{
    // For a report dropped without finish(): the painter has to end while the writer it draws on
    // still exists.
    if (m_painter && m_painter->isActive())
        m_painter->end();
}

bool PdfReport::addPage(const ReportSheet &sheet)
{
    // A failure is final: later pages are refused and finish() reports it.
    if (m_failed)
        return false;
    // The painter is made with the first page, because begin() already opens that page; newPage()
    // is called from the second on, or the file would start with a blank one.
    if (!m_painter) {
        m_painter = std::make_unique<QPainter>();
        if (!m_painter->begin(m_writer.get())) {
            m_failed = true;
            return false;
        }
    } else if (!m_writer->newPage()) {
        m_failed = true;
        return false;
    }
    ++m_pages;
    paintReportPage(*m_painter, QRectF(QPointF(0, 0), QSizeF(m_writer->width(), m_writer->height())), sheet,
                    m_pages, m_pageCount);
    return true;
}

bool PdfReport::finish()
{
    // Ending the painter completes the document, so this must come before the caller commits the
    // file. A report without pages counts as failed.
    if (m_painter && m_painter->isActive() && !m_painter->end())
        m_failed = true;
    return !m_failed && m_pages > 0;
}

bool printReport(QPagedPaintDevice &device, const std::vector<const ReportSheet *> &sheets)
{
    return printReport(device, sheets.size(), [&sheets](size_t k) { return sheets[k]; });
}

bool printReport(QPagedPaintDevice &device, size_t count,
                 const std::function<const ReportSheet *(size_t page)> &sheetOf)
{
    // Replaces the caller's page layout with portrait A4 without margins, as paintReportPage
    // leaves its own.
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    bool ok = true;
    for (size_t i = 0; i < count && ok; ++i) {
        if (i > 0)
            ok = device.newPage();
        // Asked for only once its page is there, and used before the next call, so sheetOf may
        // reuse one sheet for all pages.
        const ReportSheet *sheet = ok ? sheetOf(i) : nullptr;
        ok = sheet != nullptr;
        if (ok)
            paintReportPage(painter, QRectF(QPointF(0, 0), QSizeF(device.width(), device.height())), *sheet,
                            int(i) + 1, int(count));
    }
    // end() stands first so that the painter is ended even after a failed page.
    return painter.end() && ok;
}

} // namespace tala::report
