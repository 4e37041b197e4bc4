// `tala journal`: its options and help, and the commands that list, show, compare, sum up and check
// the records; export is in journalexport.cpp.
#include "commands/journalcommand.h"

#include "batch/csv.h"
#include "commands/acrossrecords.h"
#include "commands/journalexport.h"
#include "core/outputfile.h"
#include "core/resultstext.h"
#include "journal/journal.h"
#include "journal/sheettext.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>

#include <map>

namespace tala::journal {

namespace {

// The result of the write is not looked at, so this is for messages, help and short notices. Rows
// of data go through flushed() or writeOut(), which notice a short write.
void write(QIODevice &device, const QString &text)
{
    device.write(text.toUtf8());
}

} // namespace

// Says the failure on the error stream and hands the status back, so that a command can report and
// leave in one return statement. Standard output is left alone, which keeps messages out of the
// CSV.
int failure(batch::Console &console, const QString &text, int status)
{
    write(console.err, QStringLiteral("tala journal: ") + text + QLatin1Char('\n'));
    return status;
}

// The words are part of the output format and therefore not passed through translation.
QString yesNo(bool yes)
{
    return yes ? QStringLiteral("yes") : QStringLiteral("no");
}

namespace {

// For a command line that cannot be carried out: unlike failure() it points to the help, and its
// status is fixed.
int usageError(batch::Console &console, const QString &text)
{
    write(console.err,
          QStringLiteral("tala journal: ") + text + QLatin1Char('\n')
              + Message::tr("Try 'tala journal --help'.\n"));
    return kUsageError;
}

// The keys are joined in the order of methods(), for the help and for the message about an unknown
// method.
QString methodKeys()
{
    QStringList keys;
    for (const Method &m : methods())
        keys << methodKey(m);
    return keys.join(QStringLiteral(", "));
}

// Separators and the line end are added here, and each cell's text is left to appendCsvCell(). An
// empty cell still takes its place between commas, so callers must pass an empty string rather
// than drop a cell.
void appendRow(QByteArray &out, const QStringList &cells)
{
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i > 0)
            out += ',';
        batch::appendCsvCell(out, QStringView(cells.at(i)));
    }
    out += '\n';
}

// Qt's ISO reading also accepts a date followed by other text, such as a time, so the length is
// held to ten characters. 2024-05-01 passes; 2024-05-01T10:00 and 2024-5-1 give a null date, which
// the caller finds with isValid().
QDate parseDate(const QString &text)
{
    const QDate d = QDate::fromString(text, Qt::ISODate);
    return text.size() == 10 ? d : QDate();
}

// The journal a command reads: one not made yet (no SQLite file, an empty file or database) is
// no error for commands that only read (nothing has been saved), and `empty` says so.
std::unique_ptr<Journal> openForReading(const Location &l, batch::Console &console, int &status, bool &empty)
{
    // There are three outcomes: a journal; null with empty set and status untouched; or null with
    // empty false, the failure already said and status set. Callers therefore go on if they have a
    // journal or empty, and otherwise return status without a further message.
    empty = false;
    // A missing SQLite file is settled here, before any attempt to open it.
    if (l.kind == Location::SQLite && !QFileInfo::exists(l.path)) {
        empty = true;
        return nullptr;
    }
    QString error;
    std::unique_ptr<Journal> j = Journal::open(l, Journal::Open::Existing, error);
    // The case is recognised by comparing the error with the text of nothingSavedYet(), so
    // Journal::open() must report it in exactly those words. With any difference it would be
    // treated as a real failure.
    if (!j && error == nothingSavedYet(l))
        empty = true;
    else if (!j)
        status = failure(console, error);
    return j;
}

// True only if the device took the whole piece. It says nothing itself, so list() can call it
// between rows and report the failure once, after the reading has ended.
bool flushed(batch::Console &console, const QByteArray &out)
{
    return console.out.write(out) == out.size();
}

// The last step of a command that prints CSV: its result serves as the exit status.
int writeOut(batch::Console &console, const QByteArray &out)
{
    if (!flushed(console, out))
        return failure(console,
                       Message::tr("writing to standard output failed: %1").arg(console.out.errorString()));
    return kDone;
}

// The order here must match the order in which list() appends its cells: the id, six texts, then
// the verified word.
QByteArray listHeader()
{
    return "record,tested_on,saved_at,code,method,rating,operator,verified\n";
}

// Standard output is written a piece of this size at a time, as the rows are read.
constexpr qsizetype kOutputPiece = 1 << 16;

// Rows are passed on while they are read, so memory does not grow with the number of records. A
// null journal stands for one in which nothing has been saved, and gives the header alone.
int list(Journal *j, const Filter &filter, batch::Console &console)
{
    QByteArray out = listHeader();
    // A piece goes out once it has reached 65536 bytes, and that is checked after a whole row, so
    // the buffer can run past the mark by one row. Twice the size leaves room for that without
    // growing it.
    out.reserve(2 * kOutputPiece);
    bool written = true;
    // The callback returns false to stop the reading when standard output fails. That is
    // remembered in `written`, because the journal's own error text would not explain it.
    if (j && !j->forEach(filter, [&](const StoredSummary &r) {
            // Written cell by cell from the bytes the journal read, with no list of the row's
            // texts made first: this is most of what listing a journal costs.
            out += QByteArray::number(r.id);
            // These follow listHeader() column by column; operator is the savedBy of the record.
            for (const QByteArrayView cell : {r.testedOn, r.savedAt, r.code, r.method, r.rating, r.savedBy}) {
                out += ',';
                batch::appendCsvCell(out, cell);
            }
            out += r.verified ? ",yes\n" : ",no\n";
            if (out.size() < kOutputPiece)
                return true;
            written = flushed(console, out);
            out.resize(0); // its room kept for the next piece
            return written;
        }))
        return failure(console, j->error());
    if (!written)
        return failure(console,
                       Message::tr("writing to standard output failed: %1").arg(console.out.errorString()));
    // Sends what is left below a full piece, or just the header if no row matched.
    return writeOut(console, out);
}

// All rows are gathered before anything is written, so a record that turns out unreadable halfway
// prints only its error and no partial CSV.
int show(Journal &j, qint64 id, batch::Console &console)
{
    const std::optional<Record> r = j.record(id);
    // No record and no error text means the number does not exist, which is a negative answer; an
    // error text means the reading itself failed. The two get different exit statuses.
    if (!r)
        return failure(console,
                       j.error().isEmpty() ? Message::tr("there is no record %1").arg(id) : j.error(),
                       j.error().isEmpty() ? kNotSo : kUsageError);
    QByteArray out = "part,name,heading,text\n";
    // A row about the record itself: its heading cell stays empty, since only boxes and values
    // have headings.
    const auto field = [&](const char *name, const QString &text) {
        appendRow(out, {QStringLiteral("record"), QString::fromLatin1(name), QString(), text});
    };
    // Null if the record names a method unknown here. The record's own fields do not need the
    // method, but the declarations read further down do, hence the check before them.
    const Method *method = methodByKey(r->method);
    field("record", QString::number(r->id));
    field("method", r->method);
    field("method_name", method ? method->menuEntry : QString());
    field("rating", r->rating);
    field("code", r->code);
    field("tested_on", r->testedOn);
    field("note", r->note);
    field("saved_at", r->savedAt);
    field("operator", r->savedBy);
    field("host", r->host);
    field("program_version", r->programVersion);
    field("decimal_separator", QString(r->decimalSeparator));
    field("verified", yesNo(r->verified));
    field("verified_by", r->verifiedBy);
    field("verified_at", r->verifiedAt);
    if (!method)
        return failure(console,
                       Message::tr("record %1: '%2' is no method this program knows")
                           .arg(QString::number(id), r->method),
                       kNotSo);
    const EntryWindowDecl &entry = entryDeclaration(*method);
    // Maps a box, given as grid and index, to its item's name. The names run parallel to the entry
    // order: if entryOrder[2] is grid 0, index 5, then itemNames[2] belongs to that box. Where the
    // names are fewer the text is empty, and a box outside the entry order gets an empty text from
    // the lookup as well.
    std::map<std::pair<int, int>, QString> itemOf;
    for (size_t k = 0; k < entry.entryOrder.size(); ++k)
        itemOf[{entry.entryOrder[k].grid, entry.entryOrder[k].index}] =
            k < entry.itemNames.size() ? entry.itemNames[k] : QString();
    // A record may have been typed more than once. The rows of entry 1 are marked "answer", those
    // of entry 2 "answer2", and so on, so the entries can be told apart in one table.
    for (const Entry &e : r->entries) {
        const QString part =
            e.number == 1 ? QStringLiteral("answer") : QStringLiteral("answer%1").arg(e.number);
        const std::optional<AnswerSheet> sheet = answersFromText(entry, e.answers);
        if (!sheet)
            return failure(console, Message::tr("record %1: its answers cannot be read").arg(id), kNotSo);
        // A further entry states its own rating, typist and time. The first has no such rows under
        // its part; the record rows above carry a rating and an operator.
        if (e.number > 1) {
            appendRow(out, {part, QStringLiteral("rating"), QString(), e.rating});
            appendRow(out, {part, QStringLiteral("operator"), QString(), e.enteredBy});
            appendRow(out, {part, QStringLiteral("entered_at"), QString(), e.enteredAt});
        }
        // The boxes are listed grid by grid in index order, which need not be the order in which
        // they are typed.
        for (const GridDecl &g : entry.grids)
            for (int i = 0; i < int(g.boxes.size()); ++i)
                appendRow(out,
                          {part, boxName({g.number, i}), itemOf[{g.number, i}], sheet->text(g.number, i)});
        if (entry.minutesBox)
            appendRow(out,
                      {part, entry.minutesBox->name, entry.minutesBox->accessibleName,
                       sheet->field(entry.minutesBox->name)});
    }
    // The stored values are shown as they were saved; nothing is scored again here.
    const std::optional<LabelTexts> values = valuesFromText(r->values);
    if (!values)
        return failure(console, Message::tr("record %1: its values cannot be read").arg(id), kNotSo);
    const ResultsWindowDecl &results = resultsDeclaration(*method);
    const QStringList labels = results.valueLabels();
    const QStringList headings = valueHeadings(results);
    // The window's labels set the order of the rows, whatever order the values were stored in. A
    // stored value whose label the window does not have gives no row, and a label without a stored
    // value gives none either. A heading missing at the end of the list is shown as empty.
    for (qsizetype c = 0; c < labels.size(); ++c)
        for (const LabelText &v : *values)
            if (v.label == labels.at(c))
                appendRow(out, {QStringLiteral("value"), v.label, headings.value(c), v.text});
    return writeOut(console, out);
}

// The whole trail is read before it is written. Without a journal the header alone is printed, and
// the command still succeeds.
int audit(Journal *j, batch::Console &console)
{
    QByteArray out = "line,at,operator,host,what,record,code,field,before,after\n";
    if (j) {
        const std::optional<std::vector<AuditEntry>> lines = j->audit();
        if (!lines)
            return failure(console, j->error());
        // One line may concern a run of records: record 3 with lastRecord 9 is shown as 3-9, with
        // lastRecord 0 as 3, and with both 0 the cell is empty. The range is tested first, since
        // such a line has a record number too.
        for (const AuditEntry &e : *lines)
            appendRow(out,
                      {QString::number(e.id), e.at, e.actor, e.host, e.what,
                       e.lastRecord   ? QStringLiteral("%1-%2").arg(e.record).arg(e.lastRecord)
                           : e.record ? QString::number(e.record)
                                      : QString(),
                       e.code, e.field, e.before, e.after});
    }
    return writeOut(console, out);
}

// The CSV of a comparison: "name,caption," then a column per record "RECORD:YYYY-MM-DD".
QByteArray comparisonCsv(const Comparison &comparison)
{
    // Cells are matched to records by position alone, so every row must hold one cell per record
    // in the order of comparison.records. Record 12 tested on 2024-05-01 heads its column as
    // 12:2024-05-01.
    QByteArray out;
    QStringList header{QStringLiteral("name"), QStringLiteral("caption")};
    for (const RecordSummary &r : comparison.records)
        header << QStringLiteral("%1:%2").arg(r.id).arg(r.testedOn);
    appendRow(out, header);
    for (const ComparisonRow &row : comparison.rows) {
        QStringList cells{row.name, row.caption};
        for (const QByteArray &cell : row.cells)
            cells << QString::fromUtf8(cell);
        appendRow(out, cells);
    }
    return out;
}

// The CSV of a summary: "name,caption,n,mean,sd,min,median,max", full precision; a level value
// has a row for each of its words after its own row: its level column's name, the word for the
// caption, and the count of records at that level for n, the figures empty.
QByteArray summaryCsv(const GroupSummary &summary)
{
    // Two kinds of row share these eight columns, so the word rows must fill the unused ones with
    // empty cells to keep the table even.
    QByteArray out = "name,caption,n,mean,sd,min,median,max\n";
    for (const SummaryRow &row : summary.rows) {
        // A level row prints nothing for itself, only one line per word. With the words low and
        // high and the counts 4 and 7, the lines carry low with 4 and high with 7, each followed
        // by five empty cells. A word with the count 0 still has its line.
        if (row.kind == batch::DataColumn::Kind::Level) {
            // The counts are read by the index of the word without a check, so there must be one
            // for each word.
            for (qsizetype w = 0; w < row.levels.size(); ++w)
                appendRow(out,
                          {row.name, row.levels.at(w), QString::number(row.counts[size_t(w)]), QString(),
                           QString(), QString(), QString(), QString()});
            continue;
        }
        const GroupFigures &f = row.figures;
        appendRow(out,
                  {row.name, row.caption, QString::number(f.n), shortestNumberText(f.mean),
                   shortestNumberText(f.sd), shortestNumberText(f.min), shortestNumberText(f.median),
                   shortestNumberText(f.max)});
    }
    return out;
}

// Why the rating cannot be asked of the method's records: a rating it does not have, or one
// asked of a method without ratings; empty when it can.
QString ratingFault(const Method &method, const std::optional<QString> &rating)
{
    // Leaving the rating out is no fault, even for a method that has ratings. Whether the records
    // then mix several is found by groupOf(), once they have been read.
    if (!rating)
        return {};
    const std::optional<RatingSwitchDecl> &ratings = entryDeclaration(method).ratingSwitch;
    if (!ratings)
        return Message::tr("--rating: %1 has no ratings").arg(methodKey(method));
    // The rating must match one of the method's ratings exactly; the message lists them so the
    // user can copy one.
    if (!ratings->cycle.contains(*rating))
        return Message::tr("--rating: '%1' is no rating of %2; its ratings: %3")
            .arg(*rating, methodKey(method), ratings->cycle.join(QStringLiteral(", ")));
    return {};
}

// The group's records (or, with `kinds`, a record of each method and rating: groupKinds()), of
// one rating; nullopt after saying why not.
std::optional<std::vector<RecordSummary>> groupOf(Journal *j, const Group &group, batch::Console &console,
                                                  bool kinds = false)
{
    // An empty list and nullopt mean different things here: empty says no record fits, or nothing
    // has been saved, while nullopt says the command must stop and its message has been written.
    // Callers must not add a second message.
    QString error;
    std::optional<std::vector<RecordSummary>> records = !j ? std::vector<RecordSummary>{}
        : kinds                                            ? groupKinds(*j, group, error)
                                                           : groupRecords(*j, group, error);
    // Records of more than one rating are refused rather than put into one table. The check works
    // on the records found, so a method with several ratings needs no --rating while all chosen
    // records share one.
    if (!records)
        failure(console, error);
    else if (const QStringList ratings = ratingsOf(*records); ratings.size() > 1) {
        failure(console,
                Message::tr("the records are of several ratings (%1): choose one with --rating")
                    .arg(ratings.join(QStringLiteral(", "))));
        return std::nullopt;
    }
    return records;
}

// The report's --pdf, its export in the audit first; kDone, or the failure said.
int writePdf(Journal *j, const AcrossReport &report, int records, const QString &file,
             batch::Console &console)
{
    // An empty name means that no PDF was asked for, and the audit gets no line.
    if (file.isEmpty())
        return kDone;
    // The audit is given the full path, which still tells the place when the working directory is
    // forgotten. The file itself is written under the name as typed.
    const QString where = QFileInfo(file).absoluteFilePath();
    // If the audit line cannot be added, the PDF is not written. The other way round the line
    // stays: it is not taken back when the writing below fails. Without a journal there is no
    // audit to note it in.
    if (j && !j->noteExport(methodKey(*report.method), records, where))
        return failure(console, j->error());
    // The PDF is made by a function the console supplies, which returns an empty string on
    // success. It must be set by now; journalCommand() refuses --pdf where it is not.
    if (const QString why = console.writeAcrossPdf(report, file); !why.isEmpty())
        return failure(console, Message::tr("writing %1 failed: %2").arg(file, why));
    return kDone;
}

// Runs in the order group, report, PDF, CSV. The CSV comes last, so if the PDF fails nothing
// appears on standard output.
int compare(Journal *j, const Method &method, const Group &group, const QString &pdfFile,
            batch::Console &console)
{
    std::optional<std::vector<RecordSummary>> records = groupOf(j, group, console);
    if (!records)
        return kUsageError;
    // A null journal gives an empty list from groupOf(), so this return also keeps the code below
    // from dereferencing it.
    if (records->empty())
        return failure(
            console,
            Message::tr("no records of the code '%1' by %2").arg(group.filter.code, methodKey(method)),
            kNotSo);
    QString error;
    // The count is taken now because the records are moved into the report on the next line, and
    // the audit line needs it afterwards.
    const int count = int(records->size());
    std::optional<AcrossReport> report = comparisonReport(*j, method, std::move(*records), error);
    if (!report)
        return failure(console, error, kNotSo);
    if (const int status = writePdf(j, *report, count, pdfFile, console); status != kDone)
        return status;
    return writeOut(console, comparisonCsv(*report->comparison));
}

// Reads in two steps: first one record of each method and rating, to learn whether the group is of
// a single rating, and then the figures. This way a mixed group is refused before the figures are
// worked out.
int summary(Journal *j, const Method &method, const Group &group, const QString &pdfFile,
            batch::Console &console)
{
    const std::optional<std::vector<RecordSummary>> kinds = groupOf(j, group, console, true);
    if (!kinds)
        return kUsageError;
    // The copy gets the rating that was found. groupOf() has made sure there is no more than one,
    // so the first record speaks for all. The group as asked for is kept unchanged, as the report
    // describes it in those terms.
    Group one = group;
    if (!kinds->empty())
        one.rating = kinds->front().rating;
    QString error;
    const batch::SheetScorer scorer = batch::SheetScorer::forMethod(method, QLatin1Char('.'));
    // An empty group is no error here, unlike in compare(): the summary then comes from a builder
    // that was given no records. This branch also serves the null journal.
    std::optional<GroupSummary> figures =
        j && !kinds->empty() ? groupSummary(*j, method, one, error) : SummaryBuilder(scorer).summary();
    if (!figures)
        return failure(console, error, kNotSo);
    AcrossReport report;
    report.method = &method;
    report.rating = one.rating.value_or(QString());
    report.summary = std::move(figures);
    report.group = groupDescription(group);
    // The audit line gets the number of records the summary was made from, not the size of
    // `kinds`, which holds just one per method and rating.
    if (const int status = writePdf(j, report, int(report.summary->records), pdfFile, console);
        status != kDone)
        return status;
    return writeOut(console, summaryCsv(*report.summary));
}

} // namespace

// The commands, as the usage errors name them; each is told in helpText().
constexpr char kCommandNames[] =
    "list, show, export, compare, summary, audit, backup, check, erase, report, setup";

// The method keys replace %1 in a single arg() call. The text also contains %2F in a socket
// address, and arg() fills the lowest marker it finds, so %1 must stay and no second arg() may
// follow: either change would overwrite the %2.
QString helpText()
{
    return QStringLiteral(
               "Usage: tala journal list [--code CODE] [--method M] [--from DATE] [--to DATE] "
               "[--unverified]\n"
               "       tala journal show RECORD\n"
               "       tala journal export [--method M] [--format csv|xlsx|sav] [--values numbers]\n"
               "                           [--excel] [--output FILE] [--codebook FILE.json]\n"
               "                           [--header labels|captions|names]\n"
               "       tala journal compare CODE --method M [--rating R] [--pdf FILE]\n"
               "       tala journal summary --method M [--rating R] [--code PREFIX] [--from DATE]\n"
               "                            [--to DATE] [--verified] [--pdf FILE]\n"
               "       tala journal audit\n"
               "       tala journal backup FILE\n"
               "       tala journal check\n"
               "       tala journal erase CODE\n"
               "       tala journal report RECORD... --pdf FILE\n"
               "       tala journal setup OPERATORS\n"
               "Each takes --database URL; --help prints this text.\n"
               "\n"
               "The journal keeps the sheets saved from a results window or by 'tala score --save'.\n"
               "No window opens; no display is needed.\n"
               "\n"
               "list    the records as CSV: record,tested_on,saved_at,code,method,rating,operator,verified;\n"
               "        --code a code exactly, --method a method, --from and --to the days tested\n"
               "        (YYYY-MM-DD, both included), --unverified those not yet verified\n"
               "show    one record as CSV: part,name,heading,text: the record's own fields, every box\n"
               "        as typed (by the box's name, Text1(0) ...), every value as shown (Label10 ...)\n"
               "export  the records of a method, or of every method without --method: the code, the\n"
               "        value columns of 'tala score', then record,tested_on,saved_at,rating,operator,\n"
               "        verified; --format, --values, --excel and --codebook as for 'tala score'\n"
               "        (CSV of the window texts by default). Every method: a workbook has a sheet\n"
               "        each; CSV and sav files, and codebooks, a file each, the method's Latin name\n"
               "        after the name given (--output out.csv: out-NAME.csv, NAME as 'tala score\n"
               "        --list' gives it)\n"
               "  --format csv|xlsx|sav  CSV (the default), a workbook or an SPSS file; xlsx and sav\n"
               "                    need --output\n"
               "  --values numbers  the values as numbers (texts: the window texts, CSV only)\n"
               "  --excel           numbers in CSV as a spreadsheet opens them\n"
               "  --output FILE     write to FILE instead of standard output; needed without --method\n"
               "  --codebook FILE.json  describe every column of the file beside it\n"
               "  --header labels|captions|names  the window texts headed by captions (the default)\n"
               "                    or label names; numbers by stable names (the default) or captions\n"
               "compare the records of one code by one method (of one rating, where the records have\n"
               "        several), oldest test first, as CSV: name,caption, then a column per record\n"
               "        RECORD:YYYY-MM-DD; a row per value, numbers as --values numbers writes them,\n"
               "        empty where a record leaves the value undefined\n"
               "summary the figures of a group, the records of one method (and rating) that --code (the\n"
               "        codes' beginning), --from, --to and --verified (verified records only) choose,\n"
               "        as CSV: name,caption,n,mean,sd,min,median,max; n the records where the value\n"
               "        is defined, sd with n - 1, each number the shortest text that reads back to the\n"
               "        same double, empty where undefined; after a value with level words, a row per\n"
               "        word: the level's name, the word, and n the records at that level\n"
               "        --pdf FILE: compare and summary also write their report, table and profiles,\n"
               "        as PDF (a summary's without any code), the export noted in the audit first\n"
               "audit   the audit trail: every save, correction, deletion, export, erasure and backup\n"
               "backup  a copy of a SQLite journal, taken while it is in use, to a new FILE\n"
               "        (a PostgreSQL journal is backed up with pg_dump)\n"
               "check   the database's integrity check, the audit trail's chain, every record as its\n"
               "        last audit line left it, and scored again to its values\n"
               "erase   deletes every record of the subject's code (the audit says so)\n"
               "report  a report page of each RECORD, in the order given, into the PDF file\n"
               "        --pdf FILE: code, date tested, rating, operator, answers and stored values\n"
               "        (the export goes into the audit first; a missing record writes nothing)\n"
               "setup   PostgreSQL, run by the administrator as the role that is to own the tables:\n"
               "        makes them, and lets the role OPERATORS save, read, correct, enter again and\n"
               "        export, the audit trail appended to only\n"
               "\n"
               "METHOD  %1 (or the menu entry)\n"
               "\n"
               "Where the journal is, the first that is given:\n"
               "  --database URL      sqlite:PATH or a path, or postgresql://user@host:port/database\n"
               "                      (host may be a socket folder: "
               "postgresql://user@%2Fvar%2Frun%2Fpostgresql/db\n"
               "                      or ?host=/var/run/postgresql); no password in it: libpq reads\n"
               "                      ~/.pgpass and PGPASSWORD\n"
               "  TALA_DATABASE       the same forms\n"
               "  journal/database    the same in ~/.config/tala/tala.conf\n"
               "  otherwise           ~/.local/share/tala/journal.sqlite, made on the first save\n"
               "\n"
               "Double entry: with otherOperators=true under [journal] in ~/.config/tala/tala.conf,\n"
               "a record's second entry is typed by another operator than the first, and its\n"
               "differences are settled by one other than the second.\n"
               "\n"
               "Exit status: 0 done, 1 the check found faults (or no such record, no records of the\n"
               "code), 2 a usage error or the journal could not be opened, read or written.\n")
        .arg(methodKeys());
}

// Works from the outside in: parse, check that the command may have these options and arguments,
// find the journal's location, build the filter, then run the command's branch. Nearly all
// mistakes in the command line are thus reported before a journal is opened. The result is the
// exit status.
int journalCommand(const QStringList &arguments, batch::Console &console)
{
    // One parser knows the options of every command. Which of them a command may have is decided
    // further down by `allowed`, not by the parser.
    QCommandLineParser parser;
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption database(QStringLiteral("database"), QString(), QStringLiteral("url"));
    const QCommandLineOption code(QStringLiteral("code"), QString(), QStringLiteral("code"));
    const QCommandLineOption method(QStringLiteral("method"), QString(), QStringLiteral("method"));
    const QCommandLineOption from(QStringLiteral("from"), QString(), QStringLiteral("date"));
    const QCommandLineOption to(QStringLiteral("to"), QString(), QStringLiteral("date"));
    const QCommandLineOption unverified(QStringLiteral("unverified"));
    const QCommandLineOption header(QStringLiteral("header"), QString(), QStringLiteral("kind"));
    const QCommandLineOption format(QStringLiteral("format"), QString(), QStringLiteral("format"));
    const QCommandLineOption values(QStringLiteral("values"), QString(), QStringLiteral("form"));
    const QCommandLineOption excel(QStringLiteral("excel"));
    const QCommandLineOption output(QStringLiteral("output"), QString(), QStringLiteral("file"));
    const QCommandLineOption codebookOption(QStringLiteral("codebook"), QString(), QStringLiteral("file"));
    const QCommandLineOption rating(QStringLiteral("rating"), QString(), QStringLiteral("rating"));
    const QCommandLineOption verified(QStringLiteral("verified"));
    const QCommandLineOption pdf(QStringLiteral("pdf"), QString(), QStringLiteral("file"));
    parser.addOptions({help, database, code, method, from, to, unverified, header, format, values, excel,
                       output, codebookOption, rating, verified, pdf});
    // The parser skips its first argument as the program's name, so one is put in front. parse()
    // is used because process() would end the program itself on an error instead of letting the
    // status be returned.
    if (!parser.parse(QStringList{QStringLiteral("tala journal")} + arguments))
        return usageError(console, parser.errorText());
    // Help comes before the command is looked at, so it works without a command and beside a wrong
    // one.
    if (parser.isSet(help)) {
        write(console.out, helpText());
        return kDone;
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        return usageError(
            console, Message::tr("no command given; the commands: %1").arg(QLatin1String(kCommandNames)));
    const QString command = positional.at(0);
    const QStringList rest = positional.mid(1);

    // Each command takes its own options and arguments only.
    const auto allowed = [&](const QList<const QCommandLineOption *> &own, qsizetype arguments) -> QString {
        // Options are compared by address, so the lists must point to the objects declared above.
        // Every option except --database and --help has to be in this list: one left out would be
        // accepted by each command and silently ignored.
        for (const QCommandLineOption *o :
             {&code, &method, &from, &to, &unverified, &header, &format, &values, &excel, &output,
              &codebookOption, &rating, &verified, &pdf})
            if (parser.isSet(*o) && !own.contains(o))
                return Message::tr("'%1' does not take --%2").arg(command, o->names().constFirst());
        // Called with 0 or 1 only; the wording of the second message fits no other number.
        if (rest.size() != arguments)
            return arguments == 0 ? Message::tr("'%1' takes no argument").arg(command)
                                  : Message::tr("'%1' takes one argument").arg(command);
        return {};
    };
    // Stays empty while no fault is found. An unknown command does not use it and returns at once.
    QString why;
    // This chain is also the gate for the branches below: a command named here must have its own
    // branch there, because what reaches the end of the function is treated as erase.
    if (command == QLatin1String("list"))
        why = allowed({&code, &method, &from, &to, &unverified}, 0);
    else if (command == QLatin1String("show") || command == QLatin1String("backup")
             || command == QLatin1String("erase") || command == QLatin1String("setup"))
        why = allowed({}, 1);
    else if (command == QLatin1String("export"))
        why = allowed({&method, &header, &format, &values, &excel, &output, &codebookOption}, 0);
    else if (command == QLatin1String("audit") || command == QLatin1String("check"))
        why = allowed({}, 0);
    else if (command == QLatin1String("compare"))
        why = allowed({&method, &rating, &pdf}, 1);
    else if (command == QLatin1String("summary"))
        why = allowed({&method, &rating, &code, &from, &to, &verified, &pdf}, 0);
    else
        return usageError(
            console,
            Message::tr("unknown command '%1'; the commands: %2").arg(command, QLatin1String(kCommandNames)));
    // An earlier fault is kept rather than replaced. The check matters beyond its message, since
    // both commands dereference chosenMethod later on.
    if (why.isEmpty() && (command == QLatin1String("compare") || command == QLatin1String("summary"))
        && !parser.isSet(method))
        why = Message::tr("'%1' needs --method").arg(command);
    if (!why.isEmpty())
        return usageError(console, why);

    // Without --database the value passed is empty, and the other places named in the help decide.
    // Text returned here is the reason why no location could be made of it.
    Location location;
    if (const QString bad = chosenLocation(parser.value(database), location); !bad.isEmpty())
        return usageError(console, bad);

    // Filled from whatever options were let through above. A field whose option is not given keeps
    // its default.
    Filter filter;
    // Null means no --method: list then leaves the method out of its filter, and export takes
    // every method.
    const Method *chosenMethod = nullptr;
    if (parser.isSet(method)) {
        chosenMethod = methodByKey(parser.value(method));
        if (!chosenMethod)
            return usageError(
                console,
                Message::tr("unknown method '%1'; the methods: %2").arg(parser.value(method), methodKeys()));
        // The key is taken from the method found, not from the typed text, so a menu entry and a
        // key lead to the same filter.
        filter.method = methodKey(*chosenMethod);
    }
    // For summary the checked text changes places with the still empty prefix: --code 7A leaves
    // code empty and codePrefix as 7A. The other command that takes --code here, list, keeps it as
    // an exact code.
    if (parser.isSet(code)) {
        filter.code = parser.value(code);
        if (const QString bad = textFault(QT_TRANSLATE_NOOP("tala", "the code"), filter.code, true);
            !bad.isEmpty())
            return usageError(console, bad);
        // A group is chosen by the beginning of its codes (a class, a department).
        if (command == QLatin1String("summary"))
            std::swap(filter.code, filter.codePrefix);
    }
    // Both dates are handled alike through pointers to the option and to its field. A date not
    // given stays null in the filter.
    for (const auto &[option, date] : {std::pair{&from, &filter.from}, std::pair{&to, &filter.to}}) {
        if (!parser.isSet(*option))
            continue;
        *date = parseDate(parser.value(*option));
        if (!date->isValid())
            return usageError(console,
                              Message::tr("--%1: '%2' is not a date of the form YYYY-MM-DD")
                                  .arg(option->names().constFirst(), parser.value(*option)));
    }
    filter.unverifiedOnly = parser.isSet(unverified);

    // openForReading() sets these two; a branch uses status only when it has neither a journal nor
    // an empty one.
    int status = kDone;
    bool empty = false;
    if (command == QLatin1String("list")) {
        const std::unique_ptr<Journal> j = openForReading(location, console, status, empty);
        // With nothing saved yet the pointer passed is null, and list() prints its header and
        // succeeds.
        return j || empty ? list(j.get(), filter, console) : status;
    }
    // The number is checked before the journal is opened. Text that is no number leaves ok false,
    // and zero and negative numbers are refused as well.
    if (command == QLatin1String("show")) {
        bool ok = false;
        const qint64 id = rest.at(0).toLongLong(&ok);
        if (!ok || id <= 0)
            return usageError(console, Message::tr("'%1' is not a record number").arg(rest.at(0)));
        const std::unique_ptr<Journal> j = openForReading(location, console, status, empty);
        // Here an empty journal is a negative answer, not a success: the record asked for cannot
        // exist.
        if (empty)
            return failure(console, Message::tr("there is no record %1: nothing has been saved yet").arg(id),
                           kNotSo);
        return j ? show(*j, id, console) : status;
    }
    if (command == QLatin1String("export")) {
        ExportRequest request;
        // The request keeps pointers, so the loop must go by reference: the address of a copy
        // would be useless after its turn.
        if (chosenMethod)
            request.methods.push_back(chosenMethod);
        else
            for (const Method &m : methods())
                request.methods.push_back(&m);
        // The values are held in named strings because exportForm() takes pointers to them, with
        // null for an option that is absent. An absent option gets the default, while an empty one
        // is an error.
        const QString formatValue = parser.value(format);
        const QString valuesValue = parser.value(values);
        if (const QString bad = batch::exportForm(parser.isSet(format) ? &formatValue : nullptr,
                                                  parser.isSet(values) ? &valuesValue : nullptr,
                                                  parser.isSet(excel), request.form);
            !bad.isEmpty())
            return usageError(console, bad);
        request.output = parser.value(output);
        request.codebook = parser.value(codebookOption);
        // Standard output can carry just one CSV. If a method was chosen, the condition can hold
        // only because of the format, which is why that message may quote --format.
        if (request.output.isEmpty()
            && (request.form.format != batch::ExportForm::Format::Csv || !chosenMethod))
            return usageError(console,
                              chosenMethod
                                  ? Message::tr("--format %1 needs --output FILE").arg(parser.value(format))
                                  : Message::tr("the export of every method needs --output FILE"
                                                " (or --method)"));
        // What may be asked depends on whether numbers are written, so this has to follow
        // exportForm(). For texts, labels sets byLabelName and captions is the default already;
        // for numbers, captions sets byCaption and names is the default. Labels with numbers, or
        // names with texts, fall through to the error.
        if (parser.isSet(header)) {
            const QString kind = parser.value(header);
            if (kind == QLatin1String("labels") && !request.form.numbers)
                request.byLabelName = true;
            else if (kind == QLatin1String("captions"))
                request.byCaption = request.form.numbers;
            else if (kind != QLatin1String("names") || !request.form.numbers)
                return usageError(
                    console,
                    request.form.numbers
                        ? Message::tr("--header takes names or captions for numbers, not '%1'").arg(kind)
                        : Message::tr("--header takes labels or captions, not '%1'").arg(kind));
        }
        // Opened only now, after every option has been checked. Without a journal the export is
        // still called, with null.
        const std::unique_ptr<Journal> j = openForReading(location, console, status, empty);
        return j || empty ? exportRecords(j.get(), request, console) : status;
    }
    if (command == QLatin1String("compare") || command == QLatin1String("summary")) {
        Group group;
        group.filter = filter;
        // Left unset when the option is absent, which is not the same as an empty rating: that
        // would be looked up among the method's ratings.
        if (parser.isSet(rating))
            group.rating = parser.value(rating);
        group.verifiedOnly = parser.isSet(verified);
        // The code is the command's argument here, so it has not passed the check made for --code
        // and needs its own. It is matched as a whole code, not as a beginning.
        if (command == QLatin1String("compare")) {
            group.filter.code = rest.at(0);
            if (const QString bad = textFault(QT_TRANSLATE_NOOP("tala", "the code"), group.filter.code, true);
                !bad.isEmpty())
                return usageError(console, bad);
        }
        if (const QString bad = ratingFault(*chosenMethod, group.rating); !bad.isEmpty())
            return usageError(console, bad);
        // The console may come without a PDF writer. Refusing now avoids finding that out after
        // the audit has been told of an export.
        if (parser.isSet(pdf) && !console.writeAcrossPdf)
            return usageError(console, Message::tr("--pdf is not available here"));
        const std::unique_ptr<Journal> j = openForReading(location, console, status, empty);
        if (!j && !empty)
            return status;
        // Empty without --pdf, which writePdf() takes as nothing to do.
        const QString pdfFile = parser.value(pdf);
        return command == QLatin1String("compare") ? compare(j.get(), *chosenMethod, group, pdfFile, console)
                                                   : summary(j.get(), *chosenMethod, group, pdfFile, console);
    }
    // An empty journal has an empty trail, so the header is printed and the status is that of a
    // success.
    if (command == QLatin1String("audit")) {
        const std::unique_ptr<Journal> j = openForReading(location, console, status, empty);
        return j || empty ? audit(j.get(), console) : status;
    }
    if (command == QLatin1String("check")) {
        const std::unique_ptr<Journal> j = openForReading(location, console, status, empty);
        // With no journal there is nothing that could be wrong, so this counts as done.
        if (empty) {
            write(console.out,
                  QStringLiteral("%1: no journal yet, nothing to check\n").arg(location.display()));
            return kDone;
        }
        if (!j)
            return status;
        // No value means the check could not be carried out; an empty list means it was and found
        // nothing. Only the second may be reported as holding.
        const std::optional<QStringList> faults = j->check();
        if (!faults)
            return failure(console, j->error());
        // An empty filter counts every record. The number tells the reader how much the verdict
        // covers.
        const std::optional<qint64> records = j->count({});
        if (!records)
            return failure(console, j->error());
        // Each fault has its own line and the total comes last, so the last line gives the verdict
        // in both cases.
        QString text;
        for (const QString &f : *faults)
            text += f + QLatin1Char('\n');
        if (faults->isEmpty())
            text += QStringLiteral("%1: %2 records, all hold\n")
                        .arg(location.display(), QString::number(*records));
        else
            text += QStringLiteral("%1: %2 records, %3 faults\n")
                        .arg(location.display(), QString::number(*records), QString::number(faults->size()));
        // If the findings could not be written, that outranks them: the status is then the one for
        // a failure, even where faults were found.
        if (writeOut(console, text.toUtf8()) != kDone)
            return kUsageError;
        // Faults give a status of their own, so a script can tell a journal with faults from one
        // that could not be read.
        return faults->isEmpty() ? kDone : kNotSo;
    }
    if (command == QLatin1String("backup")) {
        const std::unique_ptr<Journal> j = openForReading(location, console, status, empty);
        // Nothing to copy is a failure here: a success without a file could be mistaken for a
        // finished backup.
        if (empty)
            return failure(
                console,
                Message::tr("there is no journal at %1: nothing has been saved yet").arg(location.display()));
        if (!j)
            return status;
        return j->backup(rest.at(0)) ? kDone : failure(console, j->error());
    }
    if (command == QLatin1String("setup")) {
        // The one command that makes the tables of a new journal: run by the administrator, as the
        // role that is to own them.
        QString error;
        // openForReading() is not used, since it treats a journal not made yet as empty and would
        // never make the tables.
        const std::unique_ptr<Journal> j = Journal::open(location, Journal::Open::CreateIfMissing, error);
        if (!j)
            return failure(console, error);
        // The argument is the role's name. The journal has been opened, and made if need be,
        // before the role is given its rights.
        if (!j->setUpOperators(rest.at(0)))
            return failure(console, j->error());
        write(console.out,
              QStringLiteral("%1: the role '%2' may save, read, correct, enter again and export\n")
                  .arg(location.display(), rest.at(0)));
        return kDone;
    }
    // erase
    const QString subject = rest.at(0);
    // A code that could not have been typed is refused as a usage error, before the journal is
    // opened.
    if (const QString bad = textFault(QT_TRANSLATE_NOOP("tala", "the code"), subject, true); !bad.isEmpty())
        return usageError(console, bad);
    const std::unique_ptr<Journal> j = openForReading(location, console, status, empty);
    // Nothing saved gives the same status as a code without records, so a script need not tell the
    // two apart.
    if (empty)
        return failure(console,
                       Message::tr("no records of the code '%1': nothing has been saved yet").arg(subject),
                       kNotSo);
    if (!j)
        return status;
    // No value means the erasing failed, while 0 means it ran and found no record of the code.
    // They are reported apart.
    const std::optional<int> erased = j->erase(subject);
    if (!erased)
        return failure(console, j->error());
    if (*erased == 0)
        return failure(console, Message::tr("no records of the code '%1'").arg(subject), kNotSo);
    // The message agrees with the number: 1 gives "erased 1 record", 3 gives "erased 3 records".
    write(console.out,
          QStringLiteral("erased %1 %2 of the code '%3'\n")
              .arg(*erased)
              .arg(*erased == 1 ? QStringLiteral("record") : QStringLiteral("records"), subject));
    return kDone;
}

} // namespace tala::journal
