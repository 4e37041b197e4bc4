// `tala journal report`: the journal's records, a page each, into one PDF file.
#include "report/journalreport.h"

#include "commands/journalcommand.h"
#include "core/message.h"
#include "journal/journal.h"
#include "journal/location.h"
#include "report/recordpages.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QFileInfo>

#include <memory>

namespace tala::report {

namespace {

// Turns the command's arguments into a list of record numbers, reads all those records from an
// existing journal and writes them to one PDF file. Each stage must succeed before the next
// begins, so a bad argument or an unreadable record ends the command before the file is touched.
// RecordPages carries the records from reading to writing and tells which one was at fault. Every
// failure becomes one message on standard error and a status that tells a record's own trouble
// from a failure of the command or journal.
int fail(batch::Console &console, const QString &why, int status)
{
    console.err.write((QStringLiteral("tala journal report: ") + why + QLatin1Char('\n')).toUtf8());
    return status;
}

// For mistakes in the command line: unlike `fail`, it adds the usage line and has one fixed
// status.
int usage(batch::Console &console, const QString &why)
{
    console.err.write((QStringLiteral("tala journal report: ") + why + QLatin1Char('\n')
                       + Message::tr("Usage: %1")
                             .arg(QStringLiteral("tala journal report RECORD... --pdf FILE [--database URL]"))
                       + QLatin1Char('\n'))
                          .toUtf8());
    return journal::kUsageError;
}

} // namespace

int journalReportCommand(const QStringList &arguments, batch::Console &console)
{
    QCommandLineParser parser;
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption pdf(QStringLiteral("pdf"), QString(), QStringLiteral("file"));
    const QCommandLineOption database(QStringLiteral("database"), QString(), QStringLiteral("url"));
    parser.addOptions({help, pdf, database});
    // The parser takes the first string for the program's name and skips it, so one is put in
    // front; otherwise the first record number would be lost. `parse` reports an unknown option by
    // returning false, where `process` would end the program.
    if (!parser.parse(QStringList{QStringLiteral("tala journal report")} + arguments))
        return usage(console, parser.errorText());
    // The journal's help tells its every command, this one with the rest.
    if (parser.isSet(help)) {
        const QByteArray text = journal::helpText().toUtf8();
        // A short count is a failed write too, for instance to a full disk, and must not end as
        // success.
        if (console.out.write(text) != text.size())
            return fail(console,
                        Message::tr("writing to standard output failed: %1").arg(console.out.errorString()),
                        journal::kUsageError);
        return journal::kDone;
    }
    if (!parser.isSet(pdf))
        return usage(console, Message::tr("--pdf FILE is needed"));
    std::vector<qint64> ids;
    for (const QString &a : parser.positionalArguments()) {
        bool ok = false;
        const qint64 id = a.toLongLong(&ok);
        // Text that is not wholly a number, or one too large for 64 bits, clears `ok`: "12a" and
        // "0" are both refused. Numbers given twice are kept, in the order given.
        if (!ok || id <= 0)
            return usage(console, Message::tr("'%1' is not a record number").arg(a));
        ids.push_back(id);
    }
    if (ids.empty())
        return usage(console, Message::tr("no record given"));

    journal::Location location;
    // An empty answer means that `location` has been filled in.
    if (const QString bad = journal::chosenLocation(parser.value(database), location); !bad.isEmpty())
        return usage(console, bad);
    // With no database file there can be no record, so the first number asked for is named and the
    // status is the one for a missing record, not the one for a journal that cannot be opened.
    if (location.kind == journal::Location::SQLite && !QFileInfo::exists(location.path))
        return fail(console,
                    Message::tr("there is no record %1: nothing has been saved yet").arg(ids.front()),
                    journal::kNotSo);
    QString error;
    const std::unique_ptr<journal::Journal> j =
        journal::Journal::open(location, journal::Journal::Open::Existing, error);
    if (!j)
        return fail(console, error, journal::kUsageError);

    RecordPages pages;
    // One moment is taken for the whole report, not one for each page.
    if (!pages.read(*j, ids, QDateTime::currentDateTime())) {
        const qint64 id = pages.faultRecord();
        switch (pages.fault()) {
        case RecordPages::Fault::Journal:
            // The journal itself holds the reason here; the other faults concern a single record
            // and have their own status.
            return fail(console, j->error(), journal::kUsageError);
        case RecordPages::Fault::UnknownMethod:
            return fail(console,
                        Message::tr("record %1: '%2' is no method this program knows")
                            .arg(QString::number(id), pages.faultMethod()),
                        journal::kNotSo);
        case RecordPages::Fault::Unreadable:
            return fail(console, Message::tr("record %1: its answers or values cannot be read").arg(id),
                        journal::kNotSo);
        // Any fault not named above is told as a missing record.
        default:
            return fail(console, Message::tr("there is no record %1").arg(id), journal::kNotSo);
        }
    }

    const QString file = parser.value(pdf);
    // Used only in the closing message; failures name the file as it was typed.
    const QString where = QFileInfo(file).absoluteFilePath();
    QString detail;
    // Only `None` goes on past the switch; `detail` is filled by the call and shown where a reason
    // is needed.
    switch (pages.writePdf(file, detail)) {
    case RecordPages::WriteFault::None:
        break;
    case RecordPages::WriteFault::Open:
        return fail(console, Message::tr("cannot write %1: %2").arg(file, detail), journal::kUsageError);
    case RecordPages::WriteFault::Audit:
        return fail(console, detail, journal::kUsageError);
    // The records can change between reading and writing, so this is told apart from a failure to
    // write and has the status of a record's trouble.
    case RecordPages::WriteFault::Changed:
        return fail(console,
                    Message::tr("record %1 went or changed while the report was written; nothing written")
                        .arg(pages.faultRecord()),
                    journal::kNotSo);
    case RecordPages::WriteFault::Draw:
        return fail(console, Message::tr("the report could not be drawn"), journal::kUsageError);
    case RecordPages::WriteFault::Commit:
        return fail(console, Message::tr("writing %1 failed: %2").arg(file, detail), journal::kUsageError);
    }
    const size_t count = pages.count();
    const QString written = count == 1 ? Message::tr("1 page in %1").arg(where)
                                       : Message::tr("%n pages in %1", nullptr, int(count)).arg(where);
    // Even success is told on standard error; standard output carries nothing but the help text.
    console.err.write((QStringLiteral("tala journal report: ") + written + QLatin1Char('\n')).toUtf8());
    return journal::kDone;
}

} // namespace tala::report
