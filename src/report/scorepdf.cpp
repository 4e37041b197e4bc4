#include "report/scorepdf.h"

#include "batch/csv.h"
#include "batch/sheetscorer.h"
#include "core/outputfile.h"
#include "report/reportpage.h"

namespace tala::report {

namespace {

class ScorePdf final : public batch::RowPages {
public:
    ScorePdf(const batch::SheetScorer &scorer, const QString &path)
        : m_scorer(scorer)
        , m_file(path)
        , m_profile(scorer.method().profile ? scorer.method().profile() : ProfileDecl{})
    {
        const Method &m = scorer.method();
        m_sheet.entry = &entryDeclaration(m);
        m_sheet.results = &resultsDeclaration(m);
        m_sheet.profile = &m_profile;
        m_sheet.header.method = m.menuEntry;
        m_sheet.header.operatorName = loginName();
        m_sheet.header.printed = QDateTime::currentDateTime();
        m_sheet.header.tested = m_sheet.header.printed.date();
    }

    bool open(QString &error)
    {
        // Checked before any row is read, so that a file that cannot be written stops the command
        // at once.
        if (!m_file.open()) {
            error = m_file.errorString();
            return false;
        }
        m_report = std::make_unique<PdfReport>(m_file.device(), m_sheet.header.method);
        return true;
    }

    void add(const batch::CsvRecord &record) override
    {
        const batch::SheetScorer::Outcome o = m_scorer.evaluate(record);
        if (!o.faults.isEmpty() || m_failed)
            return;
        m_sheet.header.code = record.size() > 0 ? batch::utf8Text(record.cell(0)).trimmed() : QString();
        m_sheet.values.clear();
        const QStringList &columns = m_scorer.columns();
        for (qsizetype c = 0; c < columns.size() && c < o.values.size(); ++c)
            m_sheet.values.insert(columns.at(c), o.values.at(c));
        m_sheet.answers = o.sheet;
        if (!m_report->addPage(m_sheet))
            m_failed = true;
    }

    bool finish(QString &error) override
    {
        const int pages = m_report->pages();
        const bool drawn = m_report->finish() && !m_failed;
        m_report.reset();
        if (pages == 0 || !drawn) {
            error = pages == 0 ? QStringLiteral("no row was scored")
                               : QStringLiteral("the report could not be drawn");
            m_file.discard();
            return false;
        }
        if (!m_file.commit()) {
            error = m_file.errorString();
            return false;
        }
        return true;
    }

private:
    const batch::SheetScorer &m_scorer;
    OutputFile m_file;
    ProfileDecl m_profile;
    ReportSheet m_sheet;
    std::unique_ptr<PdfReport> m_report;
    bool m_failed = false;
};

} // namespace

bool writePdfFile(const QString &path, const QString &title, const std::vector<const ReportSheet *> &sheets,
                  QString &error)
{
    OutputFile file(path);
    if (!file.open()) {
        error = file.errorString();
        return false;
    }
    {
        PdfReport report(file.device(), title);
        for (const ReportSheet *sheet : sheets)
            report.addPage(*sheet);
        if (!report.finish()) {
            error = file.device().errorString();
            return false;
        }
    }
    if (!file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

std::unique_ptr<batch::RowPages> openScorePdf(const batch::SheetScorer &scorer, const QString &path,
                                              QString &error)
{
    auto pages = std::make_unique<ScorePdf>(scorer, path);
    if (!pages->open(error))
        return nullptr;
    return pages;
}

} // namespace tala::report
