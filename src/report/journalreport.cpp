#include "report/journalreport.h"

#include "journal/journal.h"
#include "journal/journalcommand.h"
#include "journal/location.h"
#include "journal/sheettext.h"
#include "methods/method.h"
#include "report/reportpage.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QIODevice>
#include <QSaveFile>

#include <map>
#include <memory>

namespace tala::report {

namespace {

int fail(batch::Console &console, const QString &why, int status)
{
    console.err.write((QStringLiteral("tala journal report: ") + why + QLatin1Char('\n')).toUtf8());
    return status;
}

int usage(batch::Console &console, const QString &why)
{
    console.err.write(
        (QStringLiteral("tala journal report: ") + why
         + QStringLiteral("\nUsage: tala journal report RECORD... --pdf FILE [--database URL]\n"))
            .toUtf8());
    return journal::kUsageError;
}

// A record as its page shows it, with the profile it is drawn with.
struct Page {
    ReportSheet sheet;
    const Method *method = nullptr;
};

} // namespace

int journalReportCommand(const QStringList &arguments, batch::Console &console)
{
    QCommandLineParser parser;
    const QCommandLineOption pdf(QStringLiteral("pdf"), QString(), QStringLiteral("file"));
    const QCommandLineOption database(QStringLiteral("database"), QString(), QStringLiteral("url"));
    parser.addOptions({pdf, database});
    if (!parser.parse(QStringList{QStringLiteral("tala journal report")} + arguments))
        return usage(console, parser.errorText());
    if (!parser.isSet(pdf))
        return usage(console, QStringLiteral("--pdf FILE is needed"));
    std::vector<qint64> ids;
    for (const QString &a : parser.positionalArguments()) {
        bool ok = false;
        const qint64 id = a.toLongLong(&ok);
        if (!ok || id <= 0)
            return usage(console, QStringLiteral("'%1' is not a record number").arg(a));
        ids.push_back(id);
    }
    if (ids.empty())
        return usage(console, QStringLiteral("no record given"));

    journal::Location location;
    if (const QString bad = journal::chosenLocation(parser.value(database), location); !bad.isEmpty())
        return usage(console, bad);
    if (location.kind == journal::Location::SQLite && !QFileInfo::exists(location.path))
        return fail(console,
                    QStringLiteral("there is no record %1: nothing has been saved yet").arg(ids.front()),
                    journal::kNotSo);
    QString error;
    const std::unique_ptr<journal::Journal> j =
        journal::Journal::open(location, journal::Journal::Open::Existing, error);
    if (!j)
        return fail(console, error, journal::kUsageError);

    // Every record read before anything is written: a missing one writes nothing.
    std::map<const Method *, ProfileDecl> profiles;
    std::vector<Page> pages;
    const QDateTime now = QDateTime::currentDateTime();
    for (qint64 id : ids) {
        const std::optional<journal::Record> r = j->record(id);
        if (!r)
            return j->error().isEmpty()
                ? fail(console, QStringLiteral("there is no record %1").arg(id), journal::kNotSo)
                : fail(console, j->error(), journal::kUsageError);
        const Method *method = journal::methodByKey(r->method);
        if (!method)
            return fail(
                console,
                QStringLiteral("record %1: '%2' is no method this program knows").arg(id).arg(r->method),
                journal::kNotSo);
        const EntryWindowDecl &entry = entryDeclaration(*method);
        const journal::Entry *first = nullptr;
        for (const journal::Entry &e : r->entries)
            if (e.number == 1)
                first = &e;
        const std::optional<AnswerSheet> answers =
            first ? journal::answersFromText(entry, first->answers) : std::nullopt;
        const std::optional<LabelTexts> values = journal::valuesFromText(r->values);
        if (!answers || !values)
            return fail(console, QStringLiteral("record %1: its answers or values cannot be read").arg(id),
                        journal::kNotSo);
        if (!profiles.count(method))
            profiles[method] = method->profile ? method->profile() : ProfileDecl{};
        Page p;
        p.method = method;
        ReportSheet &s = p.sheet;
        s.header.code = r->code;
        s.header.tested = QDate::fromString(r->testedOn, Qt::ISODate);
        s.header.method = method->menuEntry;
        s.header.rating = r->rating;
        s.header.operatorName = r->savedBy;
        s.header.printed = now;
        s.entry = &entry;
        s.results = &resultsDeclaration(*method);
        s.answers = *answers;
        for (const LabelText &v : *values)
            s.values.insert(v.label, v.text);
        s.decimalSeparator = r->decimalSeparator.isNull() ? QLatin1Char('.') : r->decimalSeparator;
        pages.push_back(std::move(p));
    }
    for (Page &p : pages)
        p.sheet.profile = &profiles[p.method];

    QSaveFile file(parser.value(pdf));
    if (!file.open(QIODevice::WriteOnly))
        return fail(console, QStringLiteral("cannot write %1: %2").arg(parser.value(pdf), file.errorString()),
                    journal::kUsageError);
    // The export is in the audit before the file is there, a line per method.
    std::map<QString, int> perMethod;
    for (const Page &p : pages)
        ++perMethod[journal::methodKey(*p.method)];
    const QString where = QFileInfo(parser.value(pdf)).absoluteFilePath();
    for (const auto &[key, count] : perMethod)
        if (!j->noteExport(key, count, where))
            return fail(console, j->error(), journal::kUsageError);
    {
        PdfReport report(file, QStringLiteral("Tala"));
        for (const Page &p : pages)
            if (!report.addPage(p.sheet))
                return fail(console, QStringLiteral("the report could not be drawn"), journal::kUsageError);
        if (!report.finish())
            return fail(console, QStringLiteral("the report could not be drawn"), journal::kUsageError);
    }
    if (!file.commit())
        return fail(console,
                    QStringLiteral("writing %1 failed: %2").arg(parser.value(pdf), file.errorString()),
                    journal::kUsageError);
    console.err.write(QStringLiteral("tala journal report: %1 %2 in %3\n")
                          .arg(pages.size())
                          .arg(pages.size() == 1 ? QStringLiteral("page") : QStringLiteral("pages"), where)
                          .toUtf8());
    return journal::kDone;
}

} // namespace tala::report
