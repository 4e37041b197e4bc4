// "Журнал": the journal window and its records model.
#pragma once

#include "journal/journal.h"
#include "report/recordpages.h"

#include <QAbstractTableModel>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace tala::shell {

// The records of the journal that pass a filter, as a table: read from the journal a page at a
// time, in the order of the column sorted by, as the view scrolls down to them, so that a journal of
// a hundred thousand records opens without reading each.
class RecordModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { TestedOn, Code, MethodColumn, Operator, SavedAt, Verified, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;
    // The first page of the records that pass the filter; false with the journal's error() when
    // they cannot be read (then the model is empty). The journal must outlive the model's use of it.
    bool read(journal::Journal *journal, const journal::Filter &filter);
    void clear();
    // The record of a row; nullptr for none.
    const journal::RecordSummary *record(int row) const;
    // How many records pass the filter, read or not.
    int totalCount() const { return int(m_total); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    // Every record that passes the filter read, to its last: false when a page could not be.
    bool fetchAll();
    void fetchMore(const QModelIndex &parent) override;
    void sort(int column, Qt::SortOrder order) override;

Q_SIGNALS:
    // A page could not be read: the journal's words.
    void readFailed(const QString &why);

private:
    journal::Sorting sorting() const;
    bool readFirstPage();

    journal::Journal *m_journal = nullptr;
    journal::Filter m_filter;
    std::vector<journal::RecordSummary> m_records; // the rows read so far
    qint64 m_total = 0;
    int m_sortColumn = SavedAt;
    Qt::SortOrder m_sortOrder = Qt::DescendingOrder;
};

// A record's method as its column shows it (with the rating, where it has one), and a date of the
// journal's as dd.MM.yyyy; the window's questions name them too.
QString methodText(const journal::RecordSummary &r);
QString dateText(const QString &iso);

// "Журнал": the saved sheets, filtered by code (as typed), method and date of testing; a record
// opened into its method's results window, corrected, deleted or checked by a second entry; whether
// each is verified, and how often second entries have differed from first ones.
class JournalWindow : public QWidget {
    Q_OBJECT
public:
    JournalWindow();
    ~JournalWindow() override;

    // Reads the records again with the filters as they stand.
    void refresh();
    void openCurrent();
    void correctCurrent();
    void deleteCurrent();
    // One report of the selected records (the current one where none is selected), a page each
    // in the table's order: into a PDF file chosen in a file dialog, or on the printer chosen in
    // the print dialog.
    void reportToPdf();
    void printReport();
    // "Проверить вводом": the current record typed a second time (shell/secondentry.h).
    void checkCurrentByEntry();
    // "Сравнить": the selected records of one code side by side; "Сводка": the figures of the
    // selected records, or of every record the filter shows (shell/acrosswindows.h).
    void compareSelected();
    void summarize();

    QTableView *table() const { return m_table; }
    RecordModel *model() const { return m_model; }

protected:
    // End and Ctrl+End in the table: the last record of all, not the last read.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The journal, opened on first need; nullptr while it cannot be (the status line says why).
    journal::Journal *journal();
    // The current record read whole; nullopt for none, or after saying why it cannot be read.
    std::optional<journal::Record> readCurrent();
    std::vector<qint64> selectedRecords() const;
    std::vector<journal::RecordSummary> selectedSummaries() const;
    // The filter as its fields stand: what the table shows.
    journal::Filter shownFilter() const;
    // The selected records read as pages; false when there is none or one cannot be a page (said
    // to the operator).
    bool readSelection(report::RecordPages &pages);
    // The status line (naming the report as `shown`) or a message on how a report went to `where`.
    void reportWritten(report::RecordPages::WriteFault fault, const QString &detail, const QString &where,
                       const QString &shown);

    std::unique_ptr<journal::Journal> m_journal;
    RecordModel *m_model = nullptr;
    QTableView *m_table = nullptr;
    QLineEdit *m_code = nullptr;
    QComboBox *m_method = nullptr;
    QCheckBox *m_fromOn = nullptr;
    QCheckBox *m_toOn = nullptr;
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_agreement = nullptr;
    QPushButton *m_check = nullptr;
    QCheckBox *m_verifiedOnly = nullptr;
    void showAgreement(journal::Journal *journal);
    void currentChanged();
};

// A window's Alt+letter shortcuts under the Latin keyboard layout as well: each Cyrillic mnemonic
// of its buttons and of its labels with a buddy also answers to the Latin letter of the same key
// (ЙЦУКЕН over QWERTY), which is what the key gives while the Latin layout is active.
void addLatinMnemonics(QWidget *window);

// Shows the journal window, making it on first use; one at a time.
JournalWindow *showJournal();
// A record saved in this program: the journal window, where open, lists it at once.
void journalChanged();

} // namespace tala::shell
