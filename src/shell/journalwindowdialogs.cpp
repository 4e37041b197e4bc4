// The journal window's dialogs: a record corrected, and the selected records' report into a PDF
// file or to a printer.
#include "shell/journalwindow.h"

#include "journal/sheettext.h"
#include "methods/method.h"
#include "report/recordpages.h"
#include "shell/savedialog.h"
#include "shell/secondentry.h"
#include "windows/platform.h"
#include "windows/resultswindow.h"
#include "windows/window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

#include <malloc.h>
#include <map>
#include <tuple>

namespace tala::shell {

namespace {

// A record's code, date of testing and note, as corrected by the operator.
class CorrectDialog : public QDialog {
public:
    // The journal is the window's, which outlives its dialog.
    CorrectDialog(QWidget *parent, journal::Journal *journal, const journal::Record &record)
        : QDialog(parent)
        , m_journal(journal)
        , m_record(record)
    {
        setObjectName(QStringLiteral("CorrectDialog"));
        setWindowTitle(QStringLiteral("Исправить запись %1").arg(record.id));
        m_code = new QLineEdit(record.code, this);
        m_code->setObjectName(QStringLiteral("Code"));
        m_code->setMinimumWidth(220);
        // The stored date is ISO text. It is parsed here for the field and turned back into ISO
        // text in apply(), so the two can be compared as strings.
        m_date = makeDateField(this, QDate::fromString(record.testedOn, Qt::ISODate));
        m_note = new QLineEdit(record.note, this);
        m_note->setObjectName(QStringLiteral("Note"));
        auto *form = new QFormLayout;
        form->addRow(QStringLiteral("Код испытуемого:"), m_code);
        form->addRow(QStringLiteral("Дата тестирования:"), m_date);
        form->addRow(QStringLiteral("Примечание:"), m_note);
        const auto [buttons, ok] =
            dialogButtons(this, QStringLiteral("Исправить"), QStringLiteral("CorrectButton"));
        // The dialog closes only when apply() returns true. After a refusal it stays open with the
        // operator's text still in the fields.
        windows::onPress(ok, [this] {
            if (apply())
                accept();
        });
        auto *layout = new QVBoxLayout(this);
        layout->addLayout(form);
        layout->addWidget(buttons);
        // Keeps the dialog at its layout's size hint, so it cannot be resized by hand.
        layout->setSizeConstraint(QLayout::SetFixedSize);
    }

    // Each changed field corrected, each with its audit line; false when one was refused or failed.
    bool apply()
    {
        // All three fields are checked before the first correction is written, so a bad date
        // cannot leave a new code already in the journal.
        const QString code = m_code->text();
        const QString note = m_note->text();
        if (!acceptsCodeAndNote(this, code, note))
            return false;
        const std::optional<QDate> day = testedOn(this, m_date);
        if (!day)
            return false;
        // ISO form, as in the record: 20 December 2026 becomes "2026-12-20". Any other format
        // would make an untouched date look changed in the loop below.
        const QString date = day->toString(Qt::ISODate);
        const std::tuple<journal::Field, QString, QString> fields[] = {
            {journal::Field::Code, m_record.code, code},
            {journal::Field::TestedOn, m_record.testedOn, date},
            {journal::Field::Note, m_record.note, note},
        };
        // Only fields that differ from the record as it was opened reach the journal. If just the
        // note was edited, correct() runs once; if nothing was, it never runs and the dialog
        // simply closes.
        for (const auto &[field, before, after] : fields) {
            if (before == after)
                continue;
            if (!m_journal->correct(m_record.id, field, after)) {
                // The loop stops at the first failure, and error() is read at once, before another
                // journal call is made.
                platform().message(this,
                                   faultSentence(QStringLiteral("Запись не исправлена"), m_journal->error()));
                return false;
            }
        }
        return true;
    }

private:
    journal::Journal *m_journal;
    // A copy, because the record passed in is a local of correctCurrent(). It holds the values as
    // they were when the dialog opened, and apply() does not update it.
    journal::Record m_record;
    QLineEdit *m_code = nullptr;
    // A plain line edit, so its text may not be a date; that is why testedOn() gives an optional.
    QLineEdit *m_date = nullptr;
    QLineEdit *m_note = nullptr;
};

// The report's name, and its file's offered in the home folder: "Tala журнал 2026-12-20.pdf".
QString reportName()
{
    return QStringLiteral("Tala журнал ") + QDate::currentDate().toString(Qt::ISODate);
}

} // namespace

void JournalWindow::correctCurrent()
{
    const std::optional<journal::Record> record = readCurrent();
    if (!record)
        return;
    auto *dialog = new CorrectDialog(this, journal(), *record);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The table is read again only after an accepted correction; cancelling leaves it as it is.
    connect(dialog, &QDialog::accepted, this, &JournalWindow::refresh);
    windows::openDialog(dialog);
}

std::vector<qint64> JournalWindow::selectedRecords() const
{
    QModelIndexList rows = m_table->selectionModel()->selectedRows();
    // With nothing selected the current row stands in, so a report can be made by just moving to a
    // record.
    if (rows.isEmpty() && m_table->currentIndex().isValid())
        rows << m_table->currentIndex();
    // The selection model promises no row order. Rows picked as 7, 2, 5 are sorted to 2, 5, 7,
    // which gives the report its pages in the table's order.
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    std::vector<qint64> ids;
    for (const QModelIndex &row : rows)
        if (const journal::RecordSummary *r = m_model->record(row.row()))
            ids.push_back(r->id);
    return ids;
}

// Both report methods call this before showing their dialog, so a record that cannot become a page
// stops the report before a file or printer is asked for.
bool JournalWindow::readSelection(report::RecordPages &pages)
{
    const std::vector<qint64> ids = selectedRecords();
    journal::Journal *j = journal();
    if (ids.empty() || !j)
        return false;
    if (pages.read(*j, ids, QDateTime::currentDateTime()))
        return true;
    const qint64 id = pages.faultRecord();
    switch (pages.fault()) {
    case report::RecordPages::Fault::Missing:
        platform().message(this, recordGoneText(id));
        // The table still lists a record the journal no longer has; reading it again after the
        // message brings the two into line.
        refresh();
        break;
    case report::RecordPages::Fault::UnknownMethod:
        // The number goes in first and the method's text last, so a "%" sequence inside that text
        // is not taken for a placeholder by a later arg().
        platform().message(this,
                           QStringLiteral("Запись %1: методика «%2» этой программе не известна.")
                               .arg(id)
                               .arg(pages.faultMethod()));
        break;
    case report::RecordPages::Fault::Unreadable:
        platform().message(this, QStringLiteral("Запись %1: её ответы или значения не читаются.").arg(id));
        break;
    default:
        platform().message(this, faultSentence({}, j->error()));
        break;
    }
    return false;
}

// What `detail` holds depends on the fault: the reason for Open, Commit and Audit, the record's
// number for Changed, and nothing that is used for Draw. There is no default branch, so a new
// fault needs its own case here or it would pass without a word.
void JournalWindow::reportWritten(report::RecordPages::WriteFault fault, const QString &detail,
                                  const QString &where, const QString &shown)
{
    using Fault = report::RecordPages::WriteFault;
    switch (fault) {
    case Fault::None:
        // The file's name alone, the whole path in the tip: the status line does not widen the window.
        m_status->setText(QStringLiteral("Отчёт готов: %1").arg(shown));
        m_status->setToolTip(where);
        return;
    case Fault::Open:
    case Fault::Commit:
        platform().message(this, faultSentence(QStringLiteral("Отчёт не записан в %1").arg(where), detail));
        return;
    case Fault::Audit:
        platform().message(this,
                           faultSentence(QStringLiteral("Отчёт не сделан, выдача не отмечена"), detail));
        return;
    case Fault::Changed:
        platform().message(this,
                           QStringLiteral("Отчёт не сделан: запись %1 удалена или изменена, пока он "
                                          "писался.")
                               .arg(detail));
        return;
    case Fault::Draw:
        platform().message(this, QStringLiteral("Отчёт не удалось нарисовать."));
        return;
    }
}

void JournalWindow::reportToPdf()
{
    report::RecordPages pages;
    if (!readSelection(pages))
        return;
    QFileDialog dialog(this, QStringLiteral("Отчёт в PDF"),
                       QDir::home().filePath(reportName() + QStringLiteral(".pdf")),
                       QStringLiteral("PDF (*.pdf)"));
    dialog.setObjectName(QStringLiteral("ReportFileDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension gets one: "report" is saved as "report.pdf".
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    // The second test guards front() below, which must not be called on an empty list.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString file = dialog.selectedFiles().front();
    QString detail;
    // writePdf() fills `detail` in the same call that passes it on. This works because
    // reportWritten() takes it by reference; taken by value, it could be copied while still empty.
    reportWritten(pages.writePdf(file, detail), detail, QDir::toNativeSeparators(file),
                  QFileInfo(file).fileName());
}

void JournalWindow::printReport()
{
    report::RecordPages pages;
    if (!readSelection(pages))
        return;
    QPrinter printer(QPrinter::HighResolution);
    // Set before the dialog opens, so A4 is the starting choice there.
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setDocName(reportName());
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Печать"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Read after the dialog, where the printer or the output file is chosen. A file name becomes
    // an absolute path; otherwise the printer's name identifies the destination, and print()
    // receives it too.
    const QString where = printer.outputFileName().isEmpty()
        ? QStringLiteral("printer ") + printer.printerName()
        : QFileInfo(printer.outputFileName()).absoluteFilePath();
    QString detail;
    // Printed to a file: the report's file, written whole or not at all.
    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
    // Both branches return the same kind of fault, so one call reports either. For a file, the
    // status line shows only its name and the tip its full path.
    reportWritten(toFile ? pages.writePdf(printer.outputFileName(), detail)
                         : pages.print(printer, where, detail),
                  detail, where,
                  printer.outputFileName().isEmpty() ? QStringLiteral("принтер ") + printer.printerName()
                                                     : QFileInfo(where).fileName());
}

} // namespace tala::shell
