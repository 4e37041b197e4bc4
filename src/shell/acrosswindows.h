#pragma once

#include "journal/acrossrecords.h"
#include "journal/journal.h"
#include "methods/method.h"

#include <QWidget>

#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QTableWidget;

namespace tala::shell {

// "Сравнение": a subject's course over retests, the records of one code and one method (one
// rating) side by side, oldest test first, each column headed by its day tested, with the change
// from the column before beside every column but the first.
class ComparisonWindow : public QWidget {
    Q_OBJECT
public:
    ComparisonWindow(QWidget *parent, const Method &method, journal::Comparison comparison);

    QTableWidget *table() const { return m_table; }
    const journal::Comparison &comparison() const { return m_comparison; }

private:
    journal::Comparison m_comparison;
    QTableWidget *m_table = nullptr;
};

// "Сводка": a group's figures, the records of one method (one rating) chosen in the journal
// window: for each value n, mean, standard deviation, least, median and greatest, rounded to two
// decimals; for a value with level words, the count of each. "только проверенные" leaves the
// unverified records out.
class SummaryWindow : public QWidget {
    Q_OBJECT
public:
    // The group's records: `chosen`, or without them every record the group's filter passes. The
    // journal outlives the window (it is the journal window's, which the window belongs to).
    SummaryWindow(QWidget *parent, journal::Journal &journal, const Method &method, journal::Group group,
                  std::vector<journal::RecordSummary> chosen, const QString &described);

    QTableWidget *table() const { return m_table; }
    QCheckBox *verifiedOnly() const { return m_verified; }
    const journal::GroupSummary &summary() const { return m_summary; }
    // Reads the group again, with the check box as it stands; false after saying why it cannot.
    bool recompute();

private:
    journal::Journal &m_journal;
    const Method &m_method;
    journal::Group m_group;
    std::vector<journal::RecordSummary> m_chosen;
    journal::GroupSummary m_summary;
    QTableWidget *m_table = nullptr;
    QCheckBox *m_verified = nullptr;
    QLabel *m_count = nullptr;
};

// The journal window's "Сравнить" and "Сводка" over its selected records (`selected`, in any
// order) or, for the summary with fewer than two selected, over every record its filter shows.
// Each refuses, in a message, records that are not of one code (comparison), one method and one
// rating; the window opened, or nullptr.
ComparisonWindow *openComparison(QWidget *parent, journal::Journal &journal,
                                 std::vector<journal::RecordSummary> selected);
SummaryWindow *openSummary(QWidget *parent, journal::Journal &journal, const journal::Filter &shown,
                           std::vector<journal::RecordSummary> selected);

} // namespace tala::shell
