#include "shell/acrosswindows.h"

#include "batch/sheetscorer.h"
#include "journal/sheettext.h"
#include "windows/platform.h"

#include <QCheckBox>
#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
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

QString dayText(const QString &iso)
{
    const QDate d = QDate::fromString(iso, Qt::ISODate);
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : iso;
}

// A number of the numeric form as the window shows it: the regional decimal separator.
QString shownNumber(const QString &number)
{
    return QString(number).replace(QLatin1Char('.'), platform().decimalSeparator());
}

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

void setCell(QTableWidget *t, int row, int column, const QString &text, bool number)
{
    auto *item = new QTableWidgetItem(text);
    if (number)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    t->setItem(row, column, item);
}

// "Закрыть" and Esc close the window; the table's columns fit their texts.
void finish(QWidget *w, QTableWidget *table, QVBoxLayout *layout, int pictureWidth)
{
    table->resizeColumnsToContents();
    auto *close = new QPushButton(QStringLiteral("&Закрыть"), w);
    close->setObjectName(QStringLiteral("CloseButton"));
    close->setAutoDefault(true);
    QObject::connect(close, &QPushButton::clicked, w, &QWidget::close);
    new QShortcut(QKeySequence(Qt::Key_Escape), w, w, &QWidget::close);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    int width = table->verticalHeader()->width() + 4 * table->frameWidth() + 40 + pictureWidth;
    for (int c = 0; c < table->columnCount(); ++c)
        width += table->columnWidth(c);
    const QRect screen = platform().screen();
    table->setMinimumWidth(std::min(width - pictureWidth, screen.width() / 3));
    w->resize(std::min(width, screen.width() * 9 / 10), std::min(720, screen.height() * 8 / 10));
}

QString methodTitle(const Method &method, const QString &rating)
{
    return rating.isEmpty() ? method.menuEntry : QStringLiteral("%1 (%2)").arg(method.menuEntry, rating);
}

ProfileDecl profileOf(const Method &method)
{
    return method.profile ? method.profile() : ProfileDecl{};
}

// The values of the method's results window with no number: its profile's scales alone.
report::ProfileValues noValues(const Method &method)
{
    return report::profileValues(
        resultsDeclaration(method), [](const QString &) { return QString(); }, QLatin1Char('.'));
}

// A record's stored values in the profile's terms.
report::ProfileValues recordProfile(const Method &method, const journal::Record &record)
{
    const std::optional<LabelTexts> stored = journal::valuesFromText(record.values);
    return report::profileValues(
        resultsDeclaration(method),
        [&](const QString &label) {
        if (stored)
            for (const LabelText &v : *stored)
                if (v.label == label)
                    return v.text;
        return QString();
        },
        record.decimalSeparator);
}

// The group's figures in the profile's terms: each value's mean, or its mean moved by `sds`
// standard deviations (the mean alone where the deviation is undefined).
report::ProfileValues figureProfile(const Method &method, const journal::GroupSummary &summary, double sds)
{
    report::ProfileValues values = noValues(method);
    for (const journal::SummaryRow &row : summary.rows) {
        auto v = values.find(row.name);
        if (v == values.end() || row.kind != DataColumn::Kind::Number || row.figures.n == 0)
            continue;
        const double x = row.figures.mean + (std::isnan(row.figures.sd) ? 0.0 : sds * row.figures.sd);
        v->number = x;
        v->text = twoDecimalText(x, QLatin1Char('.'));
    }
    return values;
}

// The picture beside a table, scrolled where the screen is too small for it.
QScrollArea *pictureArea(QWidget *parent, OverlayPicture *picture)
{
    auto *area = new QScrollArea(parent);
    area->setObjectName(QStringLiteral("PictureArea"));
    area->setWidget(picture);
    area->setWidgetResizable(true);
    area->setMinimumWidth(picture->sizeHint().width() + 24);
    return area;
}

constexpr int kPictureWidth = 520;

} // namespace

OverlayPicture::OverlayPicture(QWidget *parent, std::vector<report::SectionGeometry> scales,
                               std::vector<report::Overlay> overlays, std::optional<report::OverlayBand> band)
    : QWidget(parent)
    , m_scales(std::move(scales))
    , m_overlays(std::move(overlays))
    , m_band(std::move(band))
{
    setObjectName(QStringLiteral("Profiles"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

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
    p.fillRect(rect(), Qt::white);
    report::drawOverlaidProfiles(&p, QRectF(8, 8, width() - 16, height() - 16), m_scales, m_overlays, m_band,
                                 font(), this);
}

ComparisonWindow::ComparisonWindow(QWidget *parent, const Method &method, journal::Comparison comparison,
                                   const std::vector<report::ProfileValues> &profiles)
    : QWidget(parent, Qt::Window)
    , m_comparison(std::move(comparison))
{
    setObjectName(QStringLiteral("Comparison"));
    setAttribute(Qt::WA_DeleteOnClose);
    const journal::RecordSummary &first = m_comparison.records.front();
    setWindowTitle(QStringLiteral("Сравнение: %1, %2").arg(first.code, methodTitle(method, first.rating)));
    QStringList headings{QStringLiteral("Показатель")};
    for (size_t k = 0; k < m_comparison.records.size(); ++k) {
        headings << dayText(m_comparison.records[k].testedOn);
        if (k > 0)
            headings << QStringLiteral("Изменение");
    }
    m_table = makeTable(this, QStringLiteral("ComparisonTable"), headings);
    m_table->setRowCount(int(m_comparison.rows.size()));
    for (int r = 0; r < int(m_comparison.rows.size()); ++r) {
        const journal::ComparisonRow &row = m_comparison.rows[size_t(r)];
        const bool number = row.kind == DataColumn::Kind::Number;
        setCell(m_table, r, 0, row.caption, false);
        int c = 1;
        for (size_t k = 0; k < row.cells.size(); ++k) {
            const QString cell = QString::fromUtf8(row.cells[k]);
            setCell(m_table, r, c++, number ? shownNumber(cell) : cell, number);
            if (k > 0) {
                const QString &change = row.changes[k];
                const bool rise = !change.isEmpty() && !change.startsWith(QLatin1Char('-'))
                    && change.contains(QRegularExpression(QStringLiteral("[1-9]")));
                setCell(m_table, r, c++, shownNumber(rise ? QLatin1Char('+') + change : change), true);
            }
        }
    }
    auto *records = new QLabel(this);
    records->setObjectName(QStringLiteral("Records"));
    QStringList lines;
    for (const journal::RecordSummary &r : m_comparison.records)
        lines << QStringLiteral("Запись %1 от %2: %3, %4")
                     .arg(r.id)
                     .arg(dayText(r.testedOn), r.savedBy,
                          r.verified ? QStringLiteral("проверена") : QStringLiteral("не проверена"));
    records->setText(lines.join(QLatin1Char('\n')));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(records);
    auto *body = new QHBoxLayout;
    body->addWidget(m_table, 1);
    const ProfileDecl decl = profileOf(method);
    if (!decl.sections.empty()) {
        std::vector<report::Overlay> overlays;
        for (size_t k = 0; k < profiles.size() && k < m_comparison.records.size(); ++k)
            overlays.push_back({report::profileGeometry(decl, profiles[k], QLatin1Char('.')),
                                dayText(m_comparison.records[k].testedOn)});
        m_picture = new OverlayPicture(
            this, report::profileGeometry(decl, noValues(method), QLatin1Char('.')), std::move(overlays));
        body->addWidget(pictureArea(this, m_picture));
    }
    layout->addLayout(body, 1);
    finish(this, m_table, layout, m_picture ? kPictureWidth + 40 : 0);
}

SummaryWindow::SummaryWindow(QWidget *parent, journal::Journal &journal, const Method &method,
                             journal::Group group, std::vector<journal::RecordSummary> chosen,
                             const QString &described)
    : QWidget(parent, Qt::Window)
    , m_journal(journal)
    , m_method(method)
    , m_group(std::move(group))
    , m_chosen(std::move(chosen))
{
    setObjectName(QStringLiteral("Summary"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Сводка: %1").arg(methodTitle(method, m_group.rating.value_or(QString()))));
    auto *filter = new QLabel(described, this);
    filter->setObjectName(QStringLiteral("Group"));
    filter->setWordWrap(true);
    m_verified = new QCheckBox(QStringLiteral("только проверенные"), this);
    m_verified->setObjectName(QStringLiteral("VerifiedOnly"));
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
    if (!profileOf(method).sections.empty()) {
        m_pictureArea = new QScrollArea(this);
        m_pictureArea->setObjectName(QStringLiteral("PictureArea"));
        m_pictureArea->setWidgetResizable(true);
        m_pictureArea->setMinimumWidth(kPictureWidth + 24);
        body->addWidget(m_pictureArea);
    }
    layout->addLayout(body, 1);
    connect(m_verified, &QCheckBox::toggled, this, &SummaryWindow::recompute);
    recompute();
    finish(this, m_table, layout, m_pictureArea ? kPictureWidth + 40 : 0);
}

bool SummaryWindow::recompute()
{
    m_group.verifiedOnly = m_verified->isChecked();
    QString error;
    std::vector<journal::RecordSummary> records;
    if (m_chosen.empty()) {
        std::optional<std::vector<journal::RecordSummary>> listed =
            journal::groupRecords(m_journal, m_group, error);
        if (!listed) {
            platform().message(this, QStringLiteral("Записи не прочитаны: %1").arg(error));
            return false;
        }
        records = std::move(*listed);
    } else {
        for (const journal::RecordSummary &r : m_chosen)
            if (r.verified || !m_group.verifiedOnly)
                records.push_back(r);
    }
    const batch::SheetScorer scorer = batch::SheetScorer::forMethod(m_method, QLatin1Char('.'));
    journal::SummaryBuilder builder(scorer);
    if (!journal::readGroupValues(
            m_journal, records, scorer,
            [&](const journal::Record &, const batch::DataRow &row) { builder.add(row); }, error)) {
        platform().message(this, QStringLiteral("Записи не прочитаны: %1").arg(error));
        return false;
    }
    m_summary = builder.summary();
    m_count->setText(QStringLiteral("Записей: %1").arg(m_summary.records));
    int rows = 0;
    for (const journal::SummaryRow &row : m_summary.rows)
        rows += row.kind == DataColumn::Kind::Level ? int(row.levels.size()) : 1;
    m_table->clearContents();
    m_table->setRowCount(rows);
    const QChar separator = platform().decimalSeparator();
    int r = 0;
    for (const journal::SummaryRow &row : m_summary.rows) {
        if (row.kind == DataColumn::Kind::Level) {
            for (qsizetype w = 0; w < row.levels.size(); ++w, ++r) {
                setCell(m_table, r, 0, QStringLiteral("    %1").arg(row.levels.at(w)), false);
                setCell(m_table, r, 1, QString::number(row.counts[size_t(w)]), true);
            }
            continue;
        }
        const GroupFigures &f = row.figures;
        setCell(m_table, r, 0, row.caption, false);
        setCell(m_table, r, 1, QString::number(f.n), true);
        const double figures[] = {f.mean, f.sd, f.min, f.median, f.max};
        for (int c = 0; c < 5; ++c)
            setCell(m_table, r, 2 + c, twoDecimalText(figures[c], separator), true);
        ++r;
    }
    if (m_pictureArea) {
        const ProfileDecl decl = profileOf(m_method);
        const auto geometry = [&](double sds) {
            return report::profileGeometry(decl, figureProfile(m_method, m_summary, sds), QLatin1Char('.'));
        };
        m_picture = new OverlayPicture(
            m_pictureArea, report::profileGeometry(decl, noValues(m_method), QLatin1Char('.')),
            {{geometry(0), QStringLiteral("среднее")}},
            report::OverlayBand{geometry(-1), geometry(1), QStringLiteral("± 1 ст. откл.")});
        m_pictureArea->setWidget(m_picture); // the picture before is deleted
    }
    return true;
}

ComparisonWindow *openComparison(QWidget *parent, journal::Journal &journal,
                                 std::vector<journal::RecordSummary> selected)
{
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
    journal::oldestFirst(selected);
    const batch::SheetScorer scorer = batch::SheetScorer::forMethod(*method, QLatin1Char('.'));
    std::vector<batch::DataRow> rows;
    std::vector<report::ProfileValues> profiles;
    QString error;
    if (!journal::readGroupValues(
            journal, selected, scorer,
            [&](const journal::Record &r, const batch::DataRow &row) {
        rows.push_back(row);
        profiles.push_back(recordProfile(*method, r));
            },
            error)) {
        platform().message(parent, QStringLiteral("Записи не прочитаны: %1").arg(error));
        return nullptr;
    }
    auto *w = new ComparisonWindow(parent, *method, journal::compareValues(scorer, std::move(selected), rows),
                                   profiles);
    w->show();
    w->activateWindow();
    return w;
}

SummaryWindow *openSummary(QWidget *parent, journal::Journal &journal, const journal::Filter &shown,
                           std::vector<journal::RecordSummary> selected)
{
    journal::Group group;
    group.filter = shown;
    std::vector<journal::RecordSummary> records = selected;
    if (selected.size() < 2) {
        selected.clear();
        QString error;
        std::optional<std::vector<journal::RecordSummary>> listed =
            journal::groupRecords(journal, group, error);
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
    if (!ratings.front().isEmpty())
        group.rating = ratings.front();
    QStringList described;
    if (!selected.empty())
        described << QStringLiteral("выбранные записи: %1").arg(selected.size());
    else {
        described << (shown.codePrefix.isEmpty()
                          ? QStringLiteral("все коды")
                          : QStringLiteral("коды, начинающиеся с «%1»").arg(shown.codePrefix));
        if (shown.from.isValid())
            described << QStringLiteral("с %1").arg(shown.from.toString(QStringLiteral("dd.MM.yyyy")));
        if (shown.to.isValid())
            described << QStringLiteral("по %1").arg(shown.to.toString(QStringLiteral("dd.MM.yyyy")));
    }
    auto *w = new SummaryWindow(parent, journal, *method, group, std::move(selected),
                                QStringLiteral("Группа: %1.").arg(described.join(QStringLiteral(", "))));
    w->show();
    w->activateWindow();
    return w;
}

} // namespace tala::shell
