#pragma once

// Answer sheets for the report tests: every box of a method's entry window filled with answers
// its keys accept, and the sheet scored by the method's own step.

#include "core/scoring.h"
#include "methods/method.h"
#include "report/reportpage.h"

#include <QFile>
#include <QRandomGenerator>

#include <map>
#include <vector>

namespace reporttest {

// The entry window's boxes, each answer made by `answer` from its place in the entry order.
template <class Answer> tala::AnswerSheet sheetOf(const tala::EntryWindowDecl &e, Answer answer)
{
    std::map<int, std::vector<QString>> grids;
    for (const tala::GridDecl &g : e.grids)
        grids[g.number].assign(g.boxes.size(), QString());
    for (const tala::BoxRef &spare : e.spareBoxes)
        grids[spare.grid].at(size_t(spare.index)) = e.spareText;
    for (size_t k = 0; k < e.entryOrder.size(); ++k)
        grids[e.entryOrder[k].grid].at(size_t(e.entryOrder[k].index)) = answer(int(k));
    std::map<QString, QString> fields;
    if (e.minutesBox)
        fields[e.minutesBox->name] = e.minutesBox->initialText;
    return tala::AnswerSheet(std::move(grids), std::move(fields));
}

// Answers the keys accept, picked at random (a tile of two halves for a tile window).
inline tala::AnswerSheet randomSheet(const tala::EntryWindowDecl &e, quint32 seed)
{
    QRandomGenerator random(seed);
    return sheetOf(e, [&](int) {
        if (e.keys.typing == tala::Typing::Tile)
            return QStringLiteral("%1/%2").arg(random.bounded(7)).arg(random.bounded(7));
        return QString(e.keys.accepted.at(random.bounded(int(e.keys.accepted.size()))));
    });
}

// The report page of a sheet scored by the method's step, with the given code.
inline tala::report::ReportSheet scoredSheet(const tala::Method &m, const tala::AnswerSheet &answers,
                                             const tala::ProfileDecl &profile, const QString &code,
                                             QChar separator = QLatin1Char(','))
{
    tala::report::ReportSheet s;
    s.header.code = code;
    s.header.method = m.menuEntry;
    s.header.operatorName = QStringLiteral("оператор");
    s.header.tested = QDate(2026, 12, 1);
    s.header.printed = QDateTime(QDate(2026, 12, 20), QTime(10, 30));
    s.entry = &tala::entryDeclaration(m);
    s.results = &tala::resultsDeclaration(m);
    s.profile = &profile;
    s.answers = answers;
    s.decimalSeparator = separator;
    for (const tala::LabelText &v : m.score(answers, separator))
        s.values.insert(v.label, v.text);
    return s;
}

// The sheets as a PDF file, a page each; whether it was written whole.
inline bool writePdf(const QString &path, const std::vector<tala::report::ReportSheet> &sheets)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    tala::report::PdfReport pdf(file, int(sheets.size()));
    for (const tala::report::ReportSheet &s : sheets)
        if (!pdf.addPage(s))
            return false;
    return pdf.finish() && file.error() == QFileDevice::NoError;
}

} // namespace reporttest
