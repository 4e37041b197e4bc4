// `tala score --pdf`: every scored row a report page, in one PDF file.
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
    {
        const Method &m = scorer.method();
        m_sheet.entry = &entryDeclaration(m);
        m_sheet.results = &resultsDeclaration(m);
        m_sheet.profile = &profileDeclaration(m);
        m_sheet.header.method = m.menuEntry;
        m_sheet.header.operatorName = loginName();
        m_sheet.header.printed = QDateTime::currentDateTime();
        m_sheet.header.tested = m_sheet.header.printed.date();
        // The rating `--save` records these rows with: the window's first.
        if (m_sheet.entry->ratingSwitch)
            m_sheet.header.rating = m_sheet.entry->ratingSwitch->cycle.value(0);
    }

    bool open(QString &error)
    {
        // Checked before any row is read, so that a file that cannot be written stops the command
        // at once.
        if (!m_file.open()) {
            error = m_file.errorString();
            return false;
        }
        return true;
    }

    // The scored rows are kept and drawn at the end: every page says how many the file has, which
    // is known only once the last row is read. A row kept is smaller than its page in the file.
    void add(const batch::CsvRecord &record) override
    {
        batch::SheetScorer::Outcome o = m_scorer.evaluate(record);
        if (!o.faults.isEmpty())
            return;
        m_rows.push_back({record.size() > 0 ? batch::utf8Text(record.cell(0)).trimmed() : QString(),
                          std::move(o.values), std::move(o.sheet)});
    }

    bool finish(QString &error) override
    {
        const int pages = int(m_rows.size());
        bool drawn = true;
        {
            PdfReport report(m_file.device(), pages, m_sheet.header.method);
            const QStringList &columns = m_scorer.columns();
            for (Row &row : m_rows) {
                m_sheet.header.code = row.code;
                m_sheet.values.clear();
                for (qsizetype c = 0; c < columns.size() && c < row.values.size(); ++c)
                    m_sheet.values.insert(columns.at(c), row.values.at(c));
                m_sheet.answers = std::move(row.answers);
                if (!report.addPage(m_sheet))
                    break;
            }
            m_rows.clear();
            drawn = report.finish() && report.pages() == pages;
        }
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
    ReportSheet m_sheet;
    struct Row {
        QString code;
        QStringList values;
        AnswerSheet answers;
    };
    std::vector<Row> m_rows;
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
        PdfReport report(file.device(), int(sheets.size()), title);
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
