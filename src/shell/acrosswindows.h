// The journal window's "Сравнить" and "Сводка" windows.
#pragma once

#include "commands/acrossrecords.h"
#include "journal/journal.h"
#include "methods/method.h"

#include "report/overlaypainter.h"

#include <QWidget>

#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QScrollArea;
class QTableWidget;

namespace tala::shell {

// Profiles of one method drawn over one another on its scales (report/overlaypainter.h).
class OverlayPicture : public QWidget {
    Q_OBJECT
public:
    OverlayPicture(QWidget *parent, std::vector<report::SectionGeometry> scales,
                   std::vector<report::Overlay> overlays, std::optional<report::OverlayBand> band = {});

    const std::vector<report::Overlay> &overlays() const { return m_overlays; }
    QSize sizeHint() const override;
    // Never narrower than its texts need: the scroll area around it scrolls instead.
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::vector<report::SectionGeometry> m_scales;
    std::vector<report::Overlay> m_overlays;
    std::optional<report::OverlayBand> m_band;
};

// "Сравнение": a subject's course over retests, the records of one code and one method (one
// rating) side by side, oldest test first, each column headed by its day tested, with the change
// from the column before beside every column but the first.
class ComparisonWindow : public QWidget {
    Q_OBJECT
public:
    // The report's comparison and its records' values.
    ComparisonWindow(QWidget *parent, journal::AcrossReport report);

    QTableWidget *table() const { return m_table; }
    OverlayPicture *picture() const { return m_picture; }
    const journal::AcrossReport &report() const { return m_report; }

private:
    journal::AcrossReport m_report;
    QTableWidget *m_table = nullptr;
    OverlayPicture *m_picture = nullptr;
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
    OverlayPicture *picture() const { return m_picture; }
    const journal::AcrossReport &report() const { return m_report; }
    // Reads the group again, with the check box as it stands; false after saying why it cannot.
    bool recompute();

private:
    journal::Journal &m_journal;
    const Method &m_method;
    journal::Group m_group;
    std::vector<journal::RecordSummary> m_chosen;
    QString m_described;
    journal::AcrossReport m_report;
    QTableWidget *m_table = nullptr;
    QCheckBox *m_verified = nullptr;
    QLabel *m_count = nullptr;
    OverlayPicture *m_picture = nullptr;
    QScrollArea *m_pictureArea = nullptr;
};

// "Печать…": the report on the printer chosen in the print dialog (report/acrosspages.h).
void printAcrossReport(QWidget *parent, const journal::AcrossReport &report);

// The journal window's "Сравнить" and "Сводка" over its selected records (`selected`, in any
// order) or, for the summary with fewer than two selected, over every record its filter shows;
// the summary of the verified records alone with `verifiedOnly`, its window's box checked. Each
// refuses, in a message, records that are not of one code (comparison), one method and one
// rating; the window opened, or nullptr.
ComparisonWindow *openComparison(QWidget *parent, journal::Journal &journal,
                                 std::vector<journal::RecordSummary> selected);
SummaryWindow *openSummary(QWidget *parent, journal::Journal &journal, const journal::Filter &shown,
                           std::vector<journal::RecordSummary> selected, bool verifiedOnly = false);

} // namespace tala::shell
