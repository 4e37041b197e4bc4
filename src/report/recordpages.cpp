// The journal's records as report pages, into a PDF file or on a printer.
#include "report/recordpages.h"

#include "core/outputfile.h"
#include "journal/journal.h"
#include "journal/sheettext.h"
#include "methods/method.h"

#include <QFileInfo>
#include <QIODevice>

namespace tala::report {

// Builds the sheet for one record, or returns nothing after storing the fault, the record's id
// and, for an unknown method, its key in the members the callers read. A success leaves an earlier
// fault as it was; read() is what resets it.
std::optional<ReportSheet> RecordPages::page(qint64 id, const Method **of)
{
    const auto failed = [this, id](Fault fault, const QString &method = {}) {
        m_fault = fault;
        m_faultRecord = id;
        m_faultMethod = method;
        return std::nullopt;
    };
    const std::optional<journal::Record> r = m_journal->record(id);
    // An empty result has two causes, told apart by the journal's error text: with no text the
    // record isn't there, otherwise reading failed.
    if (!r)
        return failed(m_journal->error().isEmpty() ? Fault::Missing : Fault::Journal);
    const Method *method = journal::methodByKey(r->method);
    if (!method)
        return failed(Fault::UnknownMethod, r->method);
    if (of)
        *of = method;
    const EntryWindowDecl &entry = entryDeclaration(*method);
    const journal::Entry *first = nullptr;
    // Without an entry numbered 1, `first` stays null, the answers stay empty and the record ends
    // as Unreadable.
    for (const journal::Entry &e : r->entries)
        if (e.number == 1)
            first = &e;
    std::optional<AnswerSheet> answers =
        first ? journal::answersFromText(entry, first->answers) : std::nullopt;
    const std::optional<LabelTexts> values = journal::valuesFromText(r->values);
    if (!answers || !values)
        return failed(Fault::Unreadable);
    ReportSheet s;
    s.header.code = r->code;
    s.header.tested = QDate::fromString(r->testedOn, Qt::ISODate);
    s.header.method = method->menuEntry;
    s.header.rating = r->rating;
    s.header.operatorName = r->savedBy;
    s.header.printed = m_printed;
    s.header.record = r->id;
    s.header.note = r->note;
    if (r->verified) {
        s.header.verifiedBy = r->verifiedBy;
        s.header.verifiedAt = QDateTime::fromString(r->verifiedAt, Qt::ISODateWithMs);
    }
    // The sheet takes only the addresses of the three declarations, so they must outlive it; the
    // answers are moved into it.
    s.entry = &entry;
    s.results = &resultsDeclaration(*method);
    s.profile = &profileDeclaration(*method);
    s.answers = std::move(*answers);
    for (const LabelText &v : *values)
        s.values.insert(v.label, v.text);
    s.decimalSeparator = r->decimalSeparator.isNull() ? QLatin1Char('.') : r->decimalSeparator;
    return s;
}

// Tries every page before any output starts and throws the sheets away, keeping just the ids and a
// count per method: two records of one method and one of another give counts of 2 and 1. One
// failure empties both lists. The journal is kept by pointer and must live until the output is
// done.
bool RecordPages::read(journal::Journal &journal, const std::vector<qint64> &ids, const QDateTime &printed)
{
    m_journal = &journal;
    m_printed = printed;
    m_ids.clear();
    m_perMethod.clear();
    m_fault = Fault::None;
    for (qint64 id : ids) {
        const Method *method = nullptr;
        if (!page(id, &method)) {
            m_ids.clear();
            m_perMethod.clear();
            return false;
        }
        m_ids.push_back(id);
        ++m_perMethod[journal::methodKey(*method)];
    }
    return true;
}

// Makes one note per method with its count and stops at the first that fails; notes made before it
// are not taken back here.
bool RecordPages::noteExport(const QString &where, QString &detail) const
{
    for (const auto &[key, count] : m_perMethod)
        if (!m_journal->noteExport(key, count, where)) {
            detail = m_journal->error();
            return false;
        }
    return true;
}

// The export is noted once the file opens but before a page is drawn, so no PDF is committed
// without its note. A later failure leaves the note standing.
RecordPages::WriteFault RecordPages::writePdf(const QString &path, QString &detail)
{
    OutputFile file(path);
    if (!file.open()) {
        detail = file.errorString();
        return WriteFault::Open;
    }
    if (!noteExport(QFileInfo(path).absoluteFilePath(), detail))
        return WriteFault::Audit;
    {
        // The inner block destroys the report before the commit, while its device still exists.
        PdfReport report(file.device(), int(m_ids.size()), QStringLiteral("Tala"));
        for (qint64 id : m_ids) {
            // Each record is read again here, so one that has since become unreadable ends the
            // export as Changed, with its id in `detail`.
            const std::optional<ReportSheet> s = page(id);
            if (!s) {
                detail = QString::number(m_faultRecord);
                return WriteFault::Changed;
            }
            if (!report.addPage(*s))
                return WriteFault::Draw;
        }
        if (!report.finish())
            return WriteFault::Draw;
    }
    if (!file.commit()) {
        detail = file.errorString();
        return WriteFault::Commit;
    }
    return WriteFault::None;
}

RecordPages::WriteFault RecordPages::print(QPagedPaintDevice &printer, const QString &where, QString &detail)
{
    if (!noteExport(where, detail))
        return WriteFault::Audit;
    std::optional<ReportSheet> s;
    // `s` lives outside the lambda so that the returned pointer stays valid until the next page
    // replaces it.
    const bool printed = printReport(printer, m_ids.size(), [&](size_t k) -> const ReportSheet * {
        s = page(m_ids[k]);
        return s ? &*s : nullptr;
    });
    // Tested ahead of `printed`, so that a page that couldn't be built is reported as Changed and
    // not as a drawing failure.
    if (m_fault != Fault::None) {
        detail = QString::number(m_faultRecord);
        return WriteFault::Changed;
    }
    return printed ? WriteFault::None : WriteFault::Draw;
}

} // namespace tala::report
