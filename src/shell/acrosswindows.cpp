// The journal window's "Сравнить" and "Сводка": records compared and a group summed up.
#include "shell/acrosswindows.h"

#include "batch/sheetscorer.h"
#include "journal/sheettext.h"
#include "report/acrosspages.h"
#include "shell/journalwindow.h"
#include "windows/platform.h"
#include "windows/window.h"

#include <QCheckBox>
#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>
#include <set>

namespace tala::shell {

namespace {

using batch::DataColumn;

// A number of the numeric form as the window shows it: the regional decimal separator.
QString shownNumber(const QString &number)
{
    return report::comparedNumber(number, platform().decimalSeparator());
}

// Makes a read-only table that selects whole rows. Its columns are fixed by the headings, while
// the row count stays zero until the caller sets it, which has to come before any setCell().
QTableWidget *makeTable(QWidget *parent, const QString &name, const QStringList &headings)
{
    auto *t = new QTableWidget(parent);
    t->setObjectName(name);
    t->setColumnCount(int(headings.size()));
    t->setHorizontalHeaderLabels(headings);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->verticalHeader()->hide();
    return t;
}

// The table owns the new item and deletes the one it replaces, so a cell may be written again at
// will. The row must already exist. Numbers are set to the right so that their digits line up.
void setCell(QTableWidget *t, int row, int column, const QString &text, bool number)
{
    auto *item = new QTableWidgetItem(text);
    if (number)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    t->setItem(row, column, item);
}

// "Закрыть" and Esc close the window; the table's columns fit their texts.
void finish(QWidget *w, QTableWidget *table, QVBoxLayout *layout, int pictureWidth,
            const std::function<void()> &print)
{
    // The widths are measured from the cells as they are now, so the table has to be filled before
    // finish() is called; the window's width below is summed from them.
    table->resizeColumnsToContents();
    auto *close = new QPushButton(QStringLiteral("&Закрыть"), w);
    close->setObjectName(QStringLiteral("CloseButton"));
    close->setAutoDefault(true);
    windows::onPress(close, [w] { w->close(); });
    new QShortcut(QKeySequence(Qt::Key_Escape), w, w, &QWidget::close);
    auto *printButton = new QPushButton(QStringLiteral("Печать…"), w);
    printButton->setObjectName(QStringLiteral("PrintButton"));
    printButton->setAutoDefault(true);
    printButton->setToolTip(QStringLiteral("На принтер (%1)")
                                .arg(QKeySequence(QKeySequence::Print).toString(QKeySequence::NativeText)));
    windows::onPress(printButton, print);
    // The shortcut and the button run the same function. Both belong to the window, so a function
    // that captures the window is not called after it is gone.
    new QShortcut(QKeySequence::Print, w, print);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(printButton);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    addLatinMnemonics(w);
    // The room the table wants: its frames, some slack and each column, with the picture's share
    // added so that both fit side by side.
    int width = table->verticalHeader()->width() + 4 * table->frameWidth() + 40 + pictureWidth;
    for (int c = 0; c < table->columnCount(); ++c)
        width += table->columnWidth(c);
    const QRect screen = platform().screen();
    // The figures whole where the screen has room for them (at twice the scale too), the picture
    // beside them scrolling: it keeps two fifths of the screen.
    table->setMinimumWidth(std::min(width - pictureWidth, screen.width() * 9 / 20));
    // The window is at most nine tenths of the screen wide and eight tenths high. On 1920 × 1080
    // that allows 1728 × 720, the height held by the 720; on 1366 × 768 it allows 1229 × 614, and
    // the table's minimum above is then at most 614.
    w->resize(std::min(width, screen.width() * 9 / 10), std::min(720, screen.height() * 8 / 10));
}

// An empty rating means the method has none to tell apart, and the title is then the menu entry
// alone, without empty brackets.
QString methodTitle(const Method &method, const QString &rating)
{
    return rating.isEmpty() ? method.menuEntry : QStringLiteral("%1 (%2)").arg(method.menuEntry, rating);
}

// The picture beside a table, scrolled where the screen is too small for it.
QScrollArea *pictureArea(QWidget *parent, OverlayPicture *picture)
{
    // The area takes the picture over and deletes it with itself. Being resizable, it stretches
    // the picture to its own width and starts scrolling once the picture's minimumSizeHint() no
    // longer fits.
    auto *area = new QScrollArea(parent);
    area->setObjectName(QStringLiteral("PictureArea"));
    area->setWidget(picture);
    area->setWidgetResizable(true);
    // On a small screen (or at twice the scale) the picture scrolls rather than squeeze the table.
    area->setMinimumWidth(std::min(picture->sizeHint().width() + 24, platform().screen().width() * 2 / 5));
    return area;
}

// The width the picture asks for. Both windows also reserve it, with 40 more for the area around
// it, when finish() works out their size.
constexpr int kPictureWidth = 520;

} // namespace

// Takes the scales, overlays and band over for good: there is no setter, so a picture of other
// figures is a new OverlayPicture, as in SummaryWindow::recompute().
OverlayPicture::OverlayPicture(QWidget *parent, std::vector<report::SectionGeometry> scales,
                               std::vector<report::Overlay> overlays, std::optional<report::OverlayBand> band)
    : QWidget(parent)
    , m_scales(std::move(scales))
    , m_overlays(std::move(overlays))
    , m_band(std::move(band))
{
    setObjectName(QStringLiteral("Profiles"));
    // As tall as its width makes it: the scroll area asks the policy, not hasHeightForWidth(),
    // and would otherwise cut the picture at the height of its room.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// The width is rounded up before the two margins of 8 are added, so the texts never lose a
// fraction of a pixel: a least width of 300.2 gives 301 + 16 = 317. The height is then the one
// that belongs to this width.
QSize OverlayPicture::minimumSizeHint() const
{
    const int least =
        int(std::ceil(report::overlaidMinimumWidth(m_scales, m_overlays, m_band, font(), this))) + 16;
    return {least, heightForWidth(least)};
}

// Without a painter the drawing routine is used only for the height it returns. Measuring and
// painting thus share one layout, provided the margins here and in paintEvent() stay the same: 8
// on each side, 16 in all.
int OverlayPicture::heightForWidth(int width) const
{
    return int(std::ceil(report::drawOverlaidProfiles(nullptr, QRectF(8, 8, width - 16, 0), m_scales,
                                                      m_overlays, m_band, font(), this)))
        + 16;
}

QSize OverlayPicture::sizeHint() const
{
    return {kPictureWidth, heightForWidth(kPictureWidth)};
}

void OverlayPicture::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The ground is white whatever the colours of the desktop, since the widget's palette is not
    // consulted.
    p.fillRect(rect(), Qt::white);
    report::drawOverlaidProfiles(&p, QRectF(8, 8, width() - 16, height() - 16), m_scales, m_overlays, m_band,
                                 font(), this);
}

// The report must carry a method and a comparison of at least one record: both are dereferenced
// and the first record is read without a test. The references are taken from m_report, because the
// parameter has been moved from. The contents are built once and do not change afterwards.
ComparisonWindow::ComparisonWindow(QWidget *parent, journal::AcrossReport report)
    : QWidget(parent, Qt::Window)
    , m_report(std::move(report))
{
    const Method &method = *m_report.method;
    const journal::Comparison &comparison = *m_report.comparison;
    setObjectName(QStringLiteral("Comparison"));
    // The window deletes itself when closed, so a pointer to it, such as the one openComparison()
    // returns, is good only until then.
    setAttribute(Qt::WA_DeleteOnClose);
    // The first record can speak for all in the title, as openComparison() lets through only
    // records of one code, method and rating.
    const journal::RecordSummary &first = comparison.records.front();
    setWindowTitle(QStringLiteral("Сравнение: %1, %2").arg(first.code, methodTitle(method, first.rating)));
    QStringList headings{QStringLiteral("Показатель")};
    // The first record gives one column and each later one two. Three records make 1 + 3 + 2 = 6
    // columns: the caption, day, day, change, day, change.
    for (size_t k = 0; k < comparison.records.size(); ++k) {
        headings << report::dayText(comparison.records[k].testedOn);
        if (k > 0)
            headings << QStringLiteral("Изменение");
    }
    m_table = makeTable(this, QStringLiteral("ComparisonTable"), headings);
    m_table->setRowCount(int(comparison.rows.size()));
    for (int r = 0; r < int(comparison.rows.size()); ++r) {
        const journal::ComparisonRow &row = comparison.rows[size_t(r)];
        const bool number = row.kind == DataColumn::Kind::Number;
        setCell(m_table, r, 0, row.caption, false);
        // The column counter follows the pattern of the headings: one cell for the first record,
        // then a value and its change for each later one. The changes are indexed like the cells,
        // and the entry at 0 is not shown.
        int c = 1;
        for (size_t k = 0; k < row.cells.size(); ++k) {
            const QString cell = QString::fromUtf8(row.cells[k]);
            // Only numbers get the regional separator; other values are shown as they are stored.
            setCell(m_table, r, c++, number ? shownNumber(cell) : cell, number);
            if (k > 0)
                setCell(m_table, r, c++, report::changeText(row.changes[k], platform().decimalSeparator()),
                        true);
        }
    }
    auto *records = new QLabel(this);
    records->setObjectName(QStringLiteral("Records"));
    QStringList lines;
    // The number fills %1 first, then the three texts go in together in a single pass. A name in
    // savedBy that happens to contain "%3" is therefore not mistaken for a place to fill.
    for (const journal::RecordSummary &r : comparison.records)
        lines << QStringLiteral("Запись %1 от %2: %3, %4")
                     .arg(r.id)
                     .arg(report::dayText(r.testedOn), r.savedBy,
                          r.verified ? QStringLiteral("проверена") : QStringLiteral("не проверена"));
    records->setText(lines.join(QLatin1Char('\n')));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(records);
    auto *body = new QHBoxLayout;
    body->addWidget(m_table, 1);
    // A method without a profile has no picture: m_picture stays null, which callers of picture()
    // must expect, and the table gets the whole width.
    if (method.profile) {
        m_picture =
            new OverlayPicture(this, report::profileScales(method), report::comparisonOverlays(m_report));
        body->addWidget(pictureArea(this, m_picture));
    }
    layout->addLayout(body, 1);
    finish(this, m_table, layout, m_picture ? kPictureWidth + 40 : 0,
           [this] { printAcrossReport(this, m_report); });
}

// Lays out the empty widgets, then lets recompute() fill them. The journal and the method are kept
// by reference and must outlive the window; the group and the chosen records are its own.
SummaryWindow::SummaryWindow(QWidget *parent, journal::Journal &journal, const Method &method,
                             journal::Group group, std::vector<journal::RecordSummary> chosen,
                             const QString &described)
    : QWidget(parent, Qt::Window)
    , m_journal(journal)
    , m_method(method)
    , m_group(std::move(group))
    , m_chosen(std::move(chosen))
    , m_described(described)
{
    setObjectName(QStringLiteral("Summary"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Сводка: %1").arg(methodTitle(method, m_group.rating.value_or(QString()))));
    auto *filter = new QLabel(QStringLiteral("Группа: %1.").arg(described), this);
    filter->setObjectName(QStringLiteral("Group"));
    filter->setWordWrap(true);
    m_verified = new QCheckBox(QStringLiteral("&только проверенные"), this);
    m_verified->setObjectName(QStringLiteral("VerifiedOnly"));
    // Set before toggled() is connected below, so that it does not start a reading while the table
    // and the count do not exist yet.
    m_verified->setChecked(m_group.verifiedOnly);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("Count"));
    m_table = makeTable(this, QStringLiteral("SummaryTable"),
                        {QStringLiteral("Показатель"), QStringLiteral("n"), QStringLiteral("Среднее"),
                         QStringLiteral("Ст. откл."), QStringLiteral("Мин."), QStringLiteral("Медиана"),
                         QStringLiteral("Макс.")});
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(filter);
    layout->addWidget(m_verified);
    layout->addWidget(m_count);
    auto *body = new QHBoxLayout;
    body->addWidget(m_table, 1);
    if (method.profile) {
        // The area stays empty here, because recompute() puts a new picture into it after each
        // successful reading.
        m_pictureArea = new QScrollArea(this);
        m_pictureArea->setObjectName(QStringLiteral("PictureArea"));
        m_pictureArea->setWidgetResizable(true);
        m_pictureArea->setMinimumWidth(std::min(kPictureWidth + 24, platform().screen().width() * 2 / 5));
        body->addWidget(m_pictureArea);
    }
    layout->addLayout(body, 1);
    connect(m_verified, &QCheckBox::toggled, this, &SummaryWindow::recompute);
    // Comes after all the widgets are made, since it writes to them, and before finish(), which
    // measures the filled columns. Later readings do not fit the columns again.
    recompute();
    finish(this, m_table, layout, m_pictureArea ? kPictureWidth + 40 : 0,
           [this] { printAcrossReport(this, m_report); });
}

// A report that holds a comparison is printed as one, any other as a summary; here this decides
// only the document's name. Cancelling the dialog ends quietly, while a failure to paint is told
// to the user.
void printAcrossReport(QWidget *parent, const journal::AcrossReport &report)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setDocName(report.comparison ? QStringLiteral("Сравнение записей")
                                         : QStringLiteral("Сводка группы"));
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Печать"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (!report::paintAcrossReport(printer, report))
        platform().message(parent, QStringLiteral("Отчёт не напечатан."));
}

// Reads the figures for the check box's present state, then rebuilds the report, the count, the
// table and the picture from them. If the reading fails it returns before any of these is touched,
// so the former figures stay.
bool SummaryWindow::recompute()
{
    m_group.verifiedOnly = m_verified->isChecked();
    QString error;
    std::vector<journal::RecordSummary> records;
    // The filter works on a copy: m_chosen keeps the unverified records, and clearing the box
    // brings them back.
    for (const journal::RecordSummary &r : m_chosen)
        if (r.verified || !m_group.verifiedOnly)
            records.push_back(r);
    // The test is on m_chosen, not on the filtered records. If two unverified records were chosen
    // and the box is checked, the filtered list is empty, yet the summary must still be of the
    // choice and not turn to everything the filter passes.
    std::optional<journal::GroupSummary> figures = m_chosen.empty()
        ? journal::groupSummary(m_journal, m_method, m_group, error)
        : journal::summaryOf(m_journal, m_method, records, error);
    if (!figures) {
        platform().message(this, QStringLiteral("Записи не прочитаны: %1").arg(error));
        return false;
    }
    m_report.method = &m_method;
    m_report.rating = m_group.rating.value_or(QString());
    m_report.summary = std::move(figures);
    m_report.group = m_described + QStringLiteral(", ")
        + (m_group.verifiedOnly ? QStringLiteral("только проверенные") : QStringLiteral("проверенные и нет"));
    // Taken from the report, as the local figures have just been moved into it.
    const journal::GroupSummary &summary = *m_report.summary;
    m_count->setText(QStringLiteral("Записей: %1").arg(summary.records));
    int rows = 0;
    // A value with level words takes a table row for each word, any other value a single row.
    // Three numbers and one value of four levels make 3 + 4 = 7 rows.
    for (const journal::SummaryRow &row : summary.rows)
        rows += row.kind == DataColumn::Kind::Level ? int(row.levels.size()) : 1;
    // The level rows below write only the first two columns, so figures of an earlier reading
    // would otherwise remain in the other five.
    m_table->clearContents();
    m_table->setRowCount(rows);
    const QChar separator = platform().decimalSeparator();
    int r = 0;
    for (const journal::SummaryRow &row : summary.rows) {
        if (row.kind == DataColumn::Kind::Level) {
            // The row number advances within this loop, once for each word, which is why the
            // branch ends in continue and skips the increment for plain rows.
            for (qsizetype w = 0; w < row.levels.size(); ++w, ++r) {
                setCell(m_table, r, 0, QStringLiteral("    %1").arg(row.levels.at(w)), false);
                setCell(m_table, r, 1, QString::number(row.counts[size_t(w)]), true);
            }
            continue;
        }
        const GroupFigures &f = row.figures;
        setCell(m_table, r, 0, row.caption, false);
        setCell(m_table, r, 1, QString::number(f.n), true);
        // In the order of the headings from the third on: the mean goes to column 2 and the
        // greatest to column 6. Changing one list means changing the other.
        const double figures[] = {f.mean, f.sd, f.min, f.median, f.max};
        for (int c = 0; c < 5; ++c)
            setCell(m_table, r, 2 + c, twoDecimalText(figures[c], separator), true);
        ++r;
    }
    // The pointer is renewed at each reading, so what picture() returned earlier must not be kept
    // across a call of recompute().
    if (m_pictureArea) {
        m_picture = new OverlayPicture(m_pictureArea, report::profileScales(m_method),
                                       {report::meanOverlay(m_report)}, report::deviationBand(m_report));
        m_pictureArea->setWidget(m_picture); // the picture before is deleted
    }
    return true;
}

ComparisonWindow *openComparison(QWidget *parent, journal::Journal &journal,
                                 std::vector<journal::RecordSummary> selected)
{
    // Each different combination of code, method and rating is one kind, and exactly one is
    // accepted. Two records of the same code and method but of different ratings make two kinds
    // and are refused; an empty selection makes none and is refused too.
    std::set<std::tuple<QString, QString, QString>> kinds;
    for (const journal::RecordSummary &r : selected)
        kinds.insert({r.code, r.method, r.rating});
    const Method *method = selected.empty() ? nullptr : journal::methodByKey(selected.front().method);
    if (kinds.size() != 1 || !method) {
        platform().message(parent,
                           QStringLiteral("Сравнить можно записи одного кода и одной методики "
                                          "(одной оценки), выбранные вместе."));
        return nullptr;
    }
    QString error;
    // The selection is moved away here, so it has to be checked before this call and not read
    // after it.
    std::optional<journal::AcrossReport> report =
        journal::comparisonReport(journal, *method, std::move(selected), error);
    if (!report) {
        platform().message(parent, QStringLiteral("Записи не прочитаны: %1").arg(error));
        return nullptr;
    }
    auto *w = new ComparisonWindow(parent, std::move(*report));
    w->show();
    w->activateWindow();
    return w;
}

// Finds the records the summary would cover, checks that they share one method and one rating, and
// only then opens the window. The window reads the figures itself.
SummaryWindow *openSummary(QWidget *parent, journal::Journal &journal, const journal::Filter &shown,
                           std::vector<journal::RecordSummary> selected, bool verifiedOnly)
{
    journal::Group group;
    group.filter = shown;
    std::vector<journal::RecordSummary> records = selected;
    // A single selected record does not count as a choice. Clearing the list also tells the window
    // to go by the filter, since it takes an empty list to mean just that.
    if (selected.size() < 2) {
        selected.clear();
        QString error;
        std::optional<std::vector<journal::RecordSummary>> listed =
            journal::groupKinds(journal, group, error);
        if (!listed) {
            platform().message(parent, QStringLiteral("Записи не прочитаны: %1").arg(error));
            return nullptr;
        }
        records = std::move(*listed);
    }
    std::set<QString> methods;
    for (const journal::RecordSummary &r : records)
        methods.insert(r.method);
    const QStringList ratings = journal::ratingsOf(records);
    // No records leave no method, so the message below can tell an empty group from a mixed one.
    const Method *method = methods.size() == 1 ? journal::methodByKey(*methods.begin()) : nullptr;
    if (!method || ratings.size() != 1) {
        platform().message(parent,
                           records.empty()
                               ? QStringLiteral("Для сводки нет записей.")
                               : QStringLiteral("Сводка — по записям одной методики (одной оценки): "
                                                "выберите их или задайте методику в фильтре."));
        return nullptr;
    }
    group.filter.method = journal::methodKey(*method);
    // Records without a rating leave group.rating unset, and the window's title then shows the
    // method alone.
    if (!ratings.front().isEmpty())
        group.rating = ratings.front();
    // The method and rating are those of every record shown or chosen; the window then counts
    // the verified among them alone where asked.
    group.verifiedOnly = verifiedOnly;
    // How the group was chosen; its verification the window's check box says.
    QString described = journal::groupDescription(group, qsizetype(selected.size()));
    // Cuts the last part, which recompute() adds again to suit the check box: "a, b, c" becomes
    // "a, b". This relies on the description ending in such a part; without any ", " the whole
    // text would be cut.
    described.truncate(described.lastIndexOf(QStringLiteral(", ")));
    auto *w = new SummaryWindow(parent, journal, *method, group, std::move(selected), described);
    w->show();
    w->activateWindow();
    return w;
}

} // namespace tala::shell
