// The journal window's table: the records that pass its filter, read a page at a time, and the
// texts of their columns.
#include "shell/journalwindow.h"

#include "methods/method.h"

#include <QDate>
#include <QDateTime>

namespace tala::shell {

namespace {

// Rows handed to the view at a time: a screenful many times over.
constexpr int kPage = 256;

// A text that does not parse as an ISO date and time is shown as stored, so a malformed value
// stays visible instead of becoming an empty cell. Qt takes the offset from the text:
// "2024-03-01T22:30:00.000Z" shows as 02.03.2024 01:30 on a machine at UTC+3, while a text with no
// Z or offset is read as local time already and keeps its hour.
QString timeText(const QString &isoUtc)
{
    const QDateTime t = QDateTime::fromString(isoUtc, Qt::ISODateWithMs);
    return t.isValid() ? t.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm")) : isoUtc;
}

} // namespace

// A key that methodByKey does not find shows as the key itself, so the row still has a name. The
// brackets appear only with a rating.
QString methodText(const journal::RecordSummary &r)
{
    const Method *m = journal::methodByKey(r.method);
    const QString name = m ? m->menuEntry : r.method;
    return r.rating.isEmpty() ? name : QStringLiteral("%1 (%2)").arg(name, r.rating);
}

// A bare date has no time zone to convert, unlike timeText: "2024-03-01" is 01.03.2024 everywhere.
// Text that is no date is shown as stored.
QString dateText(const QString &iso)
{
    const QDate d = QDate::fromString(iso, Qt::ISODate);
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : iso;
}

// The model keeps the plain pointer, so the journal must stay alive until clear() or the next
// read(). False means that the count or the first page failed, and the table is then empty; a null
// journal gives an empty table and true.
bool RecordModel::read(journal::Journal *journal, const journal::Filter &filter)
{
    m_journal = journal;
    m_filter = filter;
    return readFirstPage();
}

// Dropping the journal makes canFetchMore refuse, so a view that scrolls or sorts afterwards
// reaches no journal.
void RecordModel::clear()
{
    beginResetModel();
    m_journal = nullptr;
    m_records.clear();
    m_total = 0;
    endResetModel();
}

// A column with no order of its own falls back to the time of saving.
journal::Sorting RecordModel::sorting() const
{
    journal::Sorting s;
    switch (m_sortColumn) {
    case TestedOn:
        s.by = journal::Order::TestedOn;
        break;
    case Code:
        s.by = journal::Order::Code;
        break;
    case MethodColumn:
        s.by = journal::Order::Method;
        break;
    case Operator:
        s.by = journal::Order::Operator;
        break;
    default:
        s.by = journal::Order::SavedAt;
        break;
    }
    s.descending = m_sortOrder == Qt::DescendingOrder;
    return s;
}

// The reset makes views drop their indexes and selection, and it is closed on failure too. The
// page is asked for only once the count has succeeded. A failure is returned, not signalled:
// sort() emits readFailed itself, read() hands the result on.
bool RecordModel::readFirstPage()
{
    beginResetModel();
    m_records.clear();
    m_total = 0;
    bool ok = true;
    if (m_journal) {
        const std::optional<qint64> total = m_journal->count(m_filter);
        auto page = total ? m_journal->page(m_filter, sorting(), nullptr, kPage) : std::nullopt;
        if (page) {
            // A page of 40 makes the total 40 whatever was counted; a full page of 256 with a
            // count of 1000 makes it 1000, and canFetchMore then offers the rest.
            m_records = std::move(*page);
            // Another process may have saved or deleted since the count.
            m_total = int(m_records.size()) < kPage ? qint64(m_records.size())
                                                    : std::max(*total, qint64(m_records.size()));
        } else
            ok = false;
    }
    endResetModel();
    return ok;
}

// Null for a row not loaded, -1 of an invalid index included. The pointer leads into m_records, so
// it must not be kept across a fetch, a sort or a new read.
const journal::RecordSummary *RecordModel::record(int row) const
{
    return row >= 0 && row < int(m_records.size()) ? &m_records[size_t(row)] : nullptr;
}

// Counts the rows loaded so far, not m_total; the view asks canFetchMore for the rest. A flat
// table has no rows under a valid parent.
int RecordModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_records.size());
}

int RecordModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant RecordModel::data(const QModelIndex &index, int role) const
{
    const journal::RecordSummary *r = record(index.row());
    if (!r || role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case TestedOn:
        return dateText(r->testedOn);
    case Code:
        return r->code;
    case MethodColumn:
        return methodText(*r);
    case Operator:
        return r->savedBy;
    case SavedAt:
        return timeText(r->savedAt);
    case Verified:
        return r->verified ? QStringLiteral("да") : QStringLiteral("нет");
    }
    return {};
}

QVariant RecordModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The columns before Verified are the ones sort() accepts, so the hint stops there; section 0
    // is told as Ctrl+1.
    if (role == Qt::ToolTipRole && orientation == Qt::Horizontal && section < Verified)
        return QStringLiteral("Сортировать по этому столбцу: Ctrl+%1, ещё раз — в обратном порядке")
            .arg(section + 1);
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    switch (section) {
    case TestedOn:
        return QStringLiteral("Дата тестирования");
    case Code:
        return QStringLiteral("Код испытуемого");
    case MethodColumn:
        return QStringLiteral("Методика");
    case Operator:
        return QStringLiteral("Оператор");
    case SavedAt:
        return QStringLiteral("Сохранено");
    case Verified:
        return QStringLiteral("Проверена");
    }
    return {};
}

bool RecordModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_journal && qint64(m_records.size()) < m_total;
}

void RecordModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    // The last record held marks where the next page continues; the first page passes null there.
    // back() has a record to give: an empty first page sets m_total to 0, and canFetchMore has
    // then refused already.
    std::optional<std::vector<journal::RecordSummary>> page =
        m_journal->page(m_filter, sorting(), &m_records.back(), kPage);
    if (!page) {
        // Lowering the total to the rows held makes canFetchMore false; otherwise the view would
        // repeat the failing read at each scroll.
        m_total = qint64(m_records.size());
        Q_EMIT readFailed(m_journal->error());
        return;
    }
    // Fewer than asked for: the end, whatever the count said before.
    if (int(page->size()) < kPage)
        m_total = qint64(m_records.size() + page->size());
    if (page->empty())
        return;
    // The range is inclusive and must be announced before the vector grows: 256 rows held and 100
    // new ones give 256 to 355. An empty page has returned above, as it would give a range that
    // ends before it starts.
    beginInsertRows({}, int(m_records.size()), int(m_records.size() + page->size()) - 1);
    m_records.insert(m_records.end(), std::make_move_iterator(page->begin()),
                     std::make_move_iterator(page->end()));
    endInsertRows();
}

bool RecordModel::fetchAll()
{
    while (canFetchMore({})) {
        const size_t before = m_records.size();
        fetchMore({});
        if (m_records.size() == before)
            return !canFetchMore({});
    }
    return true;
}

// Sorting starts again from the first page, because the order is the journal's: arranging only the
// loaded rows would leave out those not fetched yet. Qt's column -1, for no sorting, is ignored.
void RecordModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= ColumnCount || column == Verified) // the journal sorts by no verified mark
        return;
    m_sortColumn = column;
    m_sortOrder = order;
    if (!readFirstPage() && m_journal)
        Q_EMIT readFailed(m_journal->error());
}

} // namespace tala::shell
