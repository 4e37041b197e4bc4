#include "report/recordpages.h"

#include "journal/journal.h"
#include "journal/sheettext.h"
#include "methods/method.h"

#include <QFileInfo>
#include <QIODevice>
#include <QSaveFile>

namespace tala::report {

bool RecordPages::read(journal::Journal &journal, const std::vector<qint64> &ids, const QDateTime &printed)
{
    m_sheets.clear();
    m_methods.clear();
    m_fault = Fault::None;
    const auto failed = [this](Fault fault, qint64 id, const QString &method = {}) {
        m_fault = fault;
        m_faultRecord = id;
        m_faultMethod = method;
        m_sheets.clear();
        m_methods.clear();
        return false;
    };
    for (qint64 id : ids) {
        const std::optional<journal::Record> r = journal.record(id);
        if (!r)
            return failed(journal.error().isEmpty() ? Fault::Missing : Fault::Journal, id);
        const Method *method = journal::methodByKey(r->method);
        if (!method)
            return failed(Fault::UnknownMethod, id, r->method);
        const EntryWindowDecl &entry = entryDeclaration(*method);
        const journal::Entry *first = nullptr;
        for (const journal::Entry &e : r->entries)
            if (e.number == 1)
                first = &e;
        const std::optional<AnswerSheet> answers =
            first ? journal::answersFromText(entry, first->answers) : std::nullopt;
        const std::optional<LabelTexts> values = journal::valuesFromText(r->values);
        if (!answers || !values)
            return failed(Fault::Unreadable, id);
        auto profile = m_profiles.find(method);
        if (profile == m_profiles.end())
            profile = m_profiles.emplace(method, method->profile ? method->profile() : ProfileDecl{}).first;
        ReportSheet s;
        s.header.code = r->code;
        s.header.tested = QDate::fromString(r->testedOn, Qt::ISODate);
        s.header.method = method->menuEntry;
        s.header.rating = r->rating;
        s.header.operatorName = r->savedBy;
        s.header.printed = printed;
        s.entry = &entry;
        s.results = &resultsDeclaration(*method);
        s.profile = &profile->second;
        s.answers = *answers;
        for (const LabelText &v : *values)
            s.values.insert(v.label, v.text);
        s.decimalSeparator = r->decimalSeparator.isNull() ? QLatin1Char('.') : r->decimalSeparator;
        m_sheets.push_back(std::move(s));
        m_methods.push_back(method);
    }
    return true;
}

bool RecordPages::noteExport(journal::Journal &journal, const QString &where, QString &detail) const
{
    std::map<QString, int> perMethod;
    for (const Method *m : m_methods)
        ++perMethod[journal::methodKey(*m)];
    for (const auto &[key, count] : perMethod)
        if (!journal.noteExport(key, count, where)) {
            detail = journal.error();
            return false;
        }
    return true;
}

RecordPages::WriteFault RecordPages::writePdf(journal::Journal &journal, const QString &path,
                                              QString &detail) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        detail = file.errorString();
        return WriteFault::Open;
    }
    if (!noteExport(journal, QFileInfo(path).absoluteFilePath(), detail))
        return WriteFault::Audit;
    {
        PdfReport report(file, QStringLiteral("Tala"));
        for (const ReportSheet &s : m_sheets)
            if (!report.addPage(s))
                return WriteFault::Draw;
        if (!report.finish())
            return WriteFault::Draw;
    }
    if (!file.commit()) {
        detail = file.errorString();
        return WriteFault::Commit;
    }
    return WriteFault::None;
}

RecordPages::WriteFault RecordPages::print(journal::Journal &journal, QPagedPaintDevice &printer,
                                           const QString &where, QString &detail) const
{
    if (!noteExport(journal, where, detail))
        return WriteFault::Audit;
    std::vector<const ReportSheet *> sheets;
    for (const ReportSheet &s : m_sheets)
        sheets.push_back(&s);
    return printReport(printer, sheets) ? WriteFault::None : WriteFault::Draw;
}

} // namespace tala::report
