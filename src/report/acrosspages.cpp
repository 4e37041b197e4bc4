// Across records as report pages: a comparison's and a summary's table and profiles, as PDF.
#include "report/acrosspages.h"

#include "core/message.h"
#include "core/outputfile.h"
#include "report/reportpage.h"

#include <QDate>
#include <QDateTime>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>

#include <cmath>
#include <optional>

namespace tala::report {

namespace {

using batch::DataColumn;

// Draws a comparison of records or a group's summary as rows of text, rules and overlaid profiles
// on any paged device, and writes the same into a PDF file. paintAcrossReport runs one paint
// function twice over a Pages: the first pass only moves the position down and counts pages, the
// second draws with the total known. Both passes must therefore break pages at the same places, so
// each step moves the position by the same height whether it draws or not. The profiles are built
// from the method's own declaration, filled with a record's texts, the group's figures or nothing.
ProfileDecl profileOf(const Method &method)
{
    return method.profile ? method.profile() : ProfileDecl{};
}

// Looks up each label among the texts in order, the first match winning; a label without a text
// gives an empty string, so passing no texts at all yields the method's values with nothing filled
// in.
ProfileValues valuesOf(const Method &method, const LabelTexts &texts, QChar separator)
{
    return profileValues(
        resultsDeclaration(method),
        [&](const QString &label) {
        for (const LabelText &v : texts)
            if (v.label == label)
                return v.text;
        return QString();
        },
        separator);
}

// The group's figures in the profile's terms: each value's mean moved by `sds` standard
// deviations (the mean alone where the deviation is undefined).
std::vector<SectionGeometry> figureProfile(const journal::AcrossReport &report, double sds)
{
    // Starts from no texts, so a value that the loop below passes over stays without a figure.
    ProfileValues values = valuesOf(*report.method, {}, QLatin1Char('.'));
    for (const journal::SummaryRow &row : report.summary->rows) {
        auto v = values.find(row.name);
        // Level rows have no mean to move, and a number nobody in the group has (n of 0) must not
        // be marked on its scale.
        if (v == values.end() || row.kind != DataColumn::Kind::Number || row.figures.n == 0)
            continue;
        // With a mean of 6 and a deviation of 1.5, `sds` -1 gives 4.5 and 1 gives 7.5. An
        // undefined deviation has to be tested even for `sds` 0, since 0 times NaN is NaN and
        // would lose the mean; both edges of the band then fall on the mean.
        const double x = row.figures.mean + (std::isnan(row.figures.sd) ? 0.0 : sds * row.figures.sd);
        v->number = x;
        // The text is written with a point because the geometry below is told that the separator
        // is a point.
        v->text = twoDecimalText(x, QLatin1Char('.'));
    }
    return profileGeometry(profileOf(*report.method), values, QLatin1Char('.'));
}

// A page's text laid out line by line from the top, a new page where the next line does not fit.
// Laid out once without drawing (`pageCount` unknown) to count the pages, then drawn, each page
// numbered at its foot.
class Pages {
public:
    Pages(QPainter &painter, QPagedPaintDevice &device, std::optional<int> pageCount)
        : m_p(painter)
        , m_device(device)
        , m_count(pageCount)
    {
        // Device dots in a millimetre: at 600 dots per inch, about 23.6. Lengths on the page are
        // given in millimetres and multiplied by this.
        m_mm = painter.device()->logicalDpiX() / 25.4;
        const QRectF page(0, 0, painter.device()->width(), painter.device()->height());
        // The margins are kept here, not by the device: on A4, 210 mm wide, 18 mm on the left and
        // 16 mm on the right leave 176 mm for the text.
        m_left = page.left() + 18 * m_mm;
        m_right = page.right() - 16 * m_mm;
        m_top = page.top() + 14 * m_mm;
        m_bottom = page.bottom() - 14 * m_mm;
        m_y = m_top;
    }
    double mm() const { return m_mm; }
    double left() const { return m_left; }
    double width() const { return m_right - m_left; }
    double y() const { return m_y; }
    double room() const { return m_bottom - m_y; }
    bool failed() const { return m_failed; }
    int page() const { return m_page; }
    void skip(double height) { m_y += height; }
    void newPage()
    {
        // The foot is drawn before the device moves on, as the finished page cannot be drawn on
        // afterwards.
        finishPage();
        // While counting, the device must stay on its first page; only the page number and
        // position change.
        if (drawing() && !m_device.newPage())
            m_failed = true;
        ++m_page;
        m_y = m_top;
        if (!m_heading.cells.isEmpty())
            drawRow(m_heading);
    }
    // The page's number at its foot; the last page's once the report is laid out.
    void finishPage()
    {
        // A report of one page carries no number.
        if (!drawing() || *m_count < 2)
            return;
        m_p.setFont(reportFont(8));
        m_p.setPen(Qt::black);
        // The number stands in the bottom margin, from 4 to 10 mm below the text area, so it takes
        // no room from the rows.
        m_p.drawText(QRectF(m_left, m_bottom + 4 * m_mm, width(), 6 * m_mm),
                     Qt::AlignRight | Qt::AlignVCenter | Qt::TextDontClip,
                     QStringLiteral("Страница %1 из %2").arg(m_page).arg(*m_count));
    }
    // The row each page the table goes on to begins with, from the next row on; none after an
    // empty one.
    void repeatRow(const QStringList &cells, const std::vector<double> &lefts,
                   const std::vector<double> &widths, const QFont &font)
    {
        m_heading = {cells, lefts, widths, font};
    }
    void ensure(double height)
    {
        // Something taller than a whole page, met at the top of one, is drawn there and runs over;
        // without the second test it would leave an empty page before it.
        if (m_y + height > m_bottom && m_y > m_top)
            newPage();
    }
    // One line of cells at the given lefts and widths (a negative width: right-aligned).
    void row(const QStringList &cells, const std::vector<double> &lefts, const std::vector<double> &widths,
             const QFont &font)
    {
        ensure(rowHeight(font));
        drawRow({cells, lefts, widths, font});
    }
    void text(const QString &line, const QFont &font) { row({line}, {0}, {width()}, font); }
    void rule()
    {
        // The line runs through the middle of a strip 2 mm high, and the strip is taken up in the
        // counting pass too.
        ensure(2 * m_mm);
        if (drawing()) {
            m_p.setPen(QPen(Qt::gray, 0));
            m_p.drawLine(QPointF(m_left, m_y + m_mm), QPointF(m_right, m_y + m_mm));
        }
        m_y += 2 * m_mm;
    }
    // The profiles, on this page if they fit, else on the next.
    void picture(const std::vector<SectionGeometry> &scales, const std::vector<Overlay> &overlays,
                 const std::optional<OverlayBand> &band)
    {
        const QFont font = reportFont(8.5);
        // Measured first with no painter, which gives the height alone. The second call makes its
        // rectangle anew, because `ensure` may have moved the position to the top of another page.
        const QRectF area(m_left, m_y, width(), 0);
        const double h = drawOverlaidProfiles(nullptr, area, scales, overlays, band, font, m_p.device());
        ensure(h);
        m_y += drawOverlaidProfiles(drawing() ? &m_p : nullptr, QRectF(m_left, m_y, width(), 0), scales,
                                    overlays, band, font, m_p.device());
    }

private:
    struct Row {
        QStringList cells;
        std::vector<double> lefts, widths; // a negative width: right-aligned
        QFont font;
    };
    bool drawing() const { return m_count.has_value(); }
    // Measured against the painter's device, so that heights match its resolution and are the same
    // in both passes; a quarter is added as spacing between lines.
    double rowHeight(const QFont &font) const { return QFontMetricsF(font, m_p.device()).height() * 1.25; }
    void drawRow(const Row &r)
    {
        const double h = rowHeight(r.font);
        if (drawing()) {
            m_p.setFont(r.font);
            m_p.setPen(Qt::black);
            // A row may have fewer cells than the table has columns, as the level rows of a
            // summary do; the columns left over stay blank. Each cell drawn needs its entry in
            // `widths`.
            for (qsizetype c = 0; c < r.cells.size() && size_t(c) < r.lefts.size(); ++c) {
                const double w = r.widths[size_t(c)];
                // The sign says only how to align; the cell reaches from its left edge over the
                // absolute width, and longer text runs on past it unclipped.
                m_p.drawText(QRectF(m_left + r.lefts[size_t(c)], m_y, std::abs(w), h),
                             (w < 0 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextDontClip,
                             r.cells.at(c));
            }
        }
        m_y += h;
    }

    QPainter &m_p;
    QPagedPaintDevice &m_device;
    std::optional<int> m_count;
    int m_page = 1;
    Row m_heading;
    double m_mm = 1, m_left = 0, m_right = 0, m_top = 0, m_bottom = 0, m_y = 0;
    bool m_failed = false;
};

QString methodTitle(const journal::AcrossReport &r)
{
    return r.rating.isEmpty() ? r.method->menuEntry
                              : QStringLiteral("%1 (%2)").arg(r.method->menuEntry, r.rating);
}

// Needs at least one record: the subject's code is taken from the first, and the column width
// below is divided by a count that starts from one record.
void paintComparison(Pages &pg, const journal::AcrossReport &r)
{
    const journal::Comparison &c = *r.comparison;
    pg.text(QStringLiteral("Сравнение записей"), reportFont(14, true));
    pg.text(QStringLiteral("Код испытуемого: %1").arg(c.records.front().code), reportFont(10));
    pg.text(QStringLiteral("Методика: %1").arg(methodTitle(r)), reportFont(10));
    pg.text(
        QStringLiteral("Напечатано: %1, %2")
            .arg(QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm")), programName()),
        reportFont(8));
    pg.rule();
    const double mm = pg.mm();
    const std::vector<double> recordLefts{0, 22 * mm, 50 * mm, 95 * mm};
    const std::vector<double> recordWidths{20 * mm, 26 * mm, 43 * mm, 60 * mm};
    pg.row({QStringLiteral("Запись"), QStringLiteral("Дата"), QStringLiteral("Оператор"),
            QStringLiteral("Проверена")},
           recordLefts, recordWidths, reportFont(9, true));
    for (const journal::RecordSummary &rec : c.records)
        pg.row({QString::number(rec.id), dayText(rec.testedOn), rec.savedBy,
                rec.verified ? QStringLiteral("да") : QStringLiteral("нет")},
               recordLefts, recordWidths, reportFont(9));
    pg.rule();
    pg.picture(profileScales(*r.method), comparisonOverlays(r), std::nullopt);
    pg.rule();
    // The values side by side: a column per record, the change beside every later one.
    const size_t n = c.records.size();
    const double captionW = 45 * mm;
    // After the caption come n value columns and n - 1 change columns. On A4 131 mm are left for
    // them: two records make three columns, held to 22 mm each, while four make seven of about
    // 18.7 mm.
    const double column = std::min(22 * mm, (pg.width() - captionW) / double(2 * n - 1));
    std::vector<double> lefts{0}, widths{captionW};
    for (size_t k = 0; k < n; ++k) {
        for (int part = 0; part < (k > 0 ? 2 : 1); ++part) {
            // `lefts` already holds the caption's entry, so its size less one is the number of
            // columns placed so far: for two records at 22 mm the lefts are 45, 67 and 89 mm. The
            // width is negative to right-align, and 1 mm short to part the columns.
            lefts.push_back(captionW + double(lefts.size() - 1) * column);
            widths.push_back(-(column - mm));
        }
    }
    QStringList ordered{QStringLiteral("Показатель")};
    // The headings must follow the order of the lefts above: a record's day, then its change,
    // which the first record does not have.
    for (size_t k = 0; k < n; ++k) {
        ordered << dayText(c.records[k].testedOn);
        if (k > 0)
            ordered << QStringLiteral("изм.");
    }
    pg.row(ordered, lefts, widths, reportFont(8, true));
    // Set only after the heading is drawn: if the heading itself had to go to a new page, setting
    // it earlier would print it there twice.
    pg.repeatRow(ordered, lefts, widths, reportFont(8, true));
    const QChar comma = QLatin1Char(',');
    for (const journal::ComparisonRow &row : c.rows) {
        const bool number = row.kind == DataColumn::Kind::Number;
        QStringList cells{row.caption};
        for (size_t k = 0; k < n; ++k) {
            const QString cell = QString::fromUtf8(row.cells[k]);
            // Only numbers get the decimal comma; a point within a level's words is left alone.
            cells << (number ? comparedNumber(cell, comma) : cell);
            if (k > 0)
                cells << changeText(row.changes[k], comma);
        }
        pg.row(cells, lefts, widths, reportFont(8));
    }
}

// The figures of a group on one page or more; the table has seven fixed columns, the last ending
// 166 mm from the left margin.
void paintSummary(Pages &pg, const journal::AcrossReport &r)
{
    const journal::GroupSummary &s = *r.summary;
    pg.text(QStringLiteral("Сводка группы"), reportFont(14, true));
    pg.text(QStringLiteral("Методика: %1").arg(methodTitle(r)), reportFont(10));
    pg.text(QStringLiteral("Группа: %1").arg(r.group), reportFont(10));
    pg.text(QStringLiteral("Записей: %1").arg(s.records), reportFont(10));
    pg.text(
        QStringLiteral("Напечатано: %1, %2")
            .arg(QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm")), programName()),
        reportFont(8));
    pg.rule();
    pg.picture(profileScales(*r.method), {meanOverlay(r)}, deviationBand(r));
    pg.rule();
    const double mm = pg.mm();
    const std::vector<double> lefts{0, 50 * mm, 68 * mm, 88 * mm, 108 * mm, 128 * mm, 148 * mm};
    const std::vector<double> widths{48 * mm, -16 * mm, -18 * mm, -18 * mm, -18 * mm, -18 * mm, -18 * mm};
    const QStringList heading{QStringLiteral("Показатель"), QStringLiteral("n"),    QStringLiteral("Среднее"),
                              QStringLiteral("Ст. откл."),  QStringLiteral("Мин."), QStringLiteral("Медиана"),
                              QStringLiteral("Макс.")};
    pg.row(heading, lefts, widths, reportFont(8, true));
    pg.repeatRow(heading, lefts, widths, reportFont(8, true));
    for (const journal::SummaryRow &row : s.rows) {
        // A level has no mean, so each of its words gets an indented row of its own with how many
        // records have it, under the n column. `counts` runs parallel to `levels`.
        if (row.kind == DataColumn::Kind::Level) {
            for (qsizetype w = 0; w < row.levels.size(); ++w)
                pg.row({QStringLiteral("    ") + row.levels.at(w), QString::number(row.counts[size_t(w)])},
                       lefts, widths, reportFont(8));
            continue;
        }
        const GroupFigures &f = row.figures;
        QStringList cells{row.caption, QString::number(f.n)};
        // The order must match the headings after n.
        for (double x : {f.mean, f.sd, f.min, f.median, f.max})
            cells << twoDecimalText(x, QLatin1Char(','));
        pg.row(cells, lefts, widths, reportFont(8));
    }
}

} // namespace

QString comparedNumber(const QString &number, QChar separator)
{
    return QString(number).replace(QLatin1Char('.'), separator);
}

QString changeText(const QString &change, QChar separator)
{
    // A plus is added only when some digit is not zero: "0.50" becomes "+0,50" with a comma, while
    // "0.00", "-1" and an empty change get no sign.
    const bool rise = !change.isEmpty() && !change.startsWith(QLatin1Char('-'))
        && change.contains(QRegularExpression(QStringLiteral("[1-9]")));
    return comparedNumber(rise ? QLatin1Char('+') + change : change, separator);
}

QString dayText(const QString &iso)
{
    const QDate d = QDate::fromString(iso, Qt::ISODate);
    // A text that is no ISO date is shown as it stands rather than as an empty cell.
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : iso;
}

std::vector<SectionGeometry> profileScales(const Method &method)
{
    std::vector<SectionGeometry> scales =
        profileGeometry(profileOf(method), valuesOf(method, {}, QLatin1Char('.')), QLatin1Char('.'));
    for (SectionGeometry &s : scales)
        s.valuesShown = false;
    return scales;
}

std::vector<Overlay> comparisonOverlays(const journal::AcrossReport &report)
{
    std::vector<Overlay> overlays;
    const ProfileDecl decl = profileOf(*report.method);
    // Stops at the shorter of the two lists. Each record's texts are read with that record's own
    // separator, so `separators` needs an entry for every record drawn.
    for (size_t k = 0; k < report.recordValues.size() && k < report.comparison->records.size(); ++k)
        overlays.push_back(
            {profileGeometry(decl, valuesOf(*report.method, report.recordValues[k], report.separators[k]),
                             report.separators[k]),
             dayText(report.comparison->records[k].testedOn)});
    return overlays;
}

Overlay meanOverlay(const journal::AcrossReport &report)
{
    return {figureProfile(report, 0), QStringLiteral("среднее")};
}

OverlayBand deviationBand(const journal::AcrossReport &report)
{
    return {figureProfile(report, -1), figureProfile(report, 1), QStringLiteral("± 1 ст. откл.")};
}

bool paintAcrossReport(QPagedPaintDevice &device, const journal::AcrossReport &report)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    // A comparison goes before a summary; a report with neither leaves the page blank.
    const auto paint = [&](Pages &pg) {
        if (report.comparison)
            paintComparison(pg, report);
        else if (report.summary)
            paintSummary(pg, report);
    };
    // Uses the same painter and device as the drawing pass, so fonts measure alike; the page it
    // ends on is the total.
    Pages counted(painter, device, std::nullopt);
    paint(counted);
    Pages pg(painter, device, counted.page());
    paint(pg);
    // No new page follows the last one, so its number has to be drawn here.
    pg.finishPage();
    // `end` stands first so that it runs even after a failed page.
    return painter.end() && !pg.failed();
}

QString writeAcrossPdf(const journal::AcrossReport &report, const QString &path)
{
    // Replaced whole, the user's only, or written through a device (core/outputfile.h).
    OutputFile file(path);
    if (!file.open())
        return file.errorString();
    {
        // The block destroys the writer before the file is committed, so that nothing can still
        // write to the device by then.
        QPdfWriter writer(&file.device());
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        // Set before painting starts, since Pages works out its millimetres from the device's
        // resolution.
        writer.setResolution(600);
        writer.setCreator(programName());
        writer.setTitle(report.comparison ? QStringLiteral("Сравнение записей")
                                          : QStringLiteral("Сводка группы"));
        if (!paintAcrossReport(writer, report)) {
            file.discard();
            return Message::tr("the report could not be drawn");
        }
    }
    if (!file.commit())
        return file.errorString();
    return {};
}

} // namespace tala::report
