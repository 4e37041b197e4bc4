#include "commands/journalcommand.h"

#include "batch/csv.h"
#include "batch/sheetscorer.h"
#include "core/outputfile.h"
#include "core/resultstext.h"
#include "journal/journal.h"
#include "journal/sheettext.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QIODevice>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <map>

namespace tala::journal {

namespace {

void write(QIODevice &device, const QString &text)
{
    device.write(text.toUtf8());
}

int usageError(batch::Console &console, const QString &text)
{
    write(console.err,
          QStringLiteral("tala journal: ") + text + QLatin1Char('\n')
              + Message::tr("Try 'tala journal --help'.\n"));
    return kUsageError;
}

int failure(batch::Console &console, const QString &text, int status = kUsageError)
{
    write(console.err, QStringLiteral("tala journal: ") + text + QLatin1Char('\n'));
    return status;
}

QString methodKeys()
{
    QStringList keys;
    for (const Method &m : methods())
        keys << methodKey(m);
    return keys.join(QStringLiteral(", "));
}

void appendRow(QByteArray &out, const QStringList &cells)
{
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i > 0)
            out += ',';
        batch::appendCsvCell(out, QStringView(cells.at(i)));
    }
    out += '\n';
}

QString yesNo(bool yes)
{
    return yes ? QStringLiteral("yes") : QStringLiteral("no");
}

QDate parseDate(const QString &text)
{
    const QDate d = QDate::fromString(text, Qt::ISODate);
    return text.size() == 10 ? d : QDate();
}

// The journal a command reads: one not made yet (no SQLite file, an empty file or database) is
// no error for commands that only read (nothing has been saved), and `empty` says so.
std::unique_ptr<Journal> openForReading(const Location &l, batch::Console &console, int &status, bool &empty)
{
    empty = false;
    if (l.kind == Location::SQLite && !QFileInfo::exists(l.path)) {
        empty = true;
        return nullptr;
    }
    QString error;
    std::unique_ptr<Journal> j = Journal::open(l, Journal::Open::Existing, error);
    if (!j && error == nothingSavedYet(l))
        empty = true;
    else if (!j)
        status = failure(console, error);
    return j;
}

bool flushed(batch::Console &console, const QByteArray &out)
{
    return console.out.write(out) == out.size();
}

int writeOut(batch::Console &console, const QByteArray &out)
{
    if (!flushed(console, out))
        return failure(console,
                       Message::tr("writing to standard output failed: %1").arg(console.out.errorString()));
    return kDone;
}

QByteArray listHeader()
{
    return "record,tested_on,saved_at,code,method,rating,operator,verified\n";
}

// Standard output is written a piece of this size at a time, as the rows are read.
constexpr qsizetype kOutputPiece = 1 << 16;

int list(Journal *j, const Filter &filter, batch::Console &console)
{
    QByteArray out = listHeader();
    bool written = true;
    if (j && !j->forEach(filter, [&](const RecordSummary &r) {
            // Written cell by cell, with no list of the row's texts made first: this is most of
            // what listing a journal costs.
            out += QByteArray::number(r.id);
            for (const QString *cell : {&r.testedOn, &r.savedAt, &r.code, &r.method, &r.rating, &r.savedBy}) {
                out += ',';
                batch::appendCsvCell(out, QStringView(*cell));
            }
            out += r.verified ? ",yes\n" : ",no\n";
            if (out.size() < kOutputPiece)
                return true;
            written = flushed(console, out);
            out.clear();
            return written;
        }))
        return failure(console, j->error());
    if (!written)
        return failure(console,
                       Message::tr("writing to standard output failed: %1").arg(console.out.errorString()));
    return writeOut(console, out);
}

int show(Journal &j, qint64 id, batch::Console &console)
{
    const std::optional<Record> r = j.record(id);
    if (!r)
        return failure(console,
                       j.error().isEmpty() ? Message::tr("there is no record %1").arg(id) : j.error(),
                       j.error().isEmpty() ? kNotSo : kUsageError);
    QByteArray out = "part,name,heading,text\n";
    const auto field = [&](const char *name, const QString &text) {
        appendRow(out, {QStringLiteral("record"), QString::fromLatin1(name), QString(), text});
    };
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
    std::map<std::pair<int, int>, QString> itemOf;
    for (size_t k = 0; k < entry.entryOrder.size(); ++k)
        itemOf[{entry.entryOrder[k].grid, entry.entryOrder[k].index}] =
            k < entry.itemNames.size() ? entry.itemNames[k] : QString();
    for (const Entry &e : r->entries) {
        const QString part =
            e.number == 1 ? QStringLiteral("answer") : QStringLiteral("answer%1").arg(e.number);
        const std::optional<AnswerSheet> sheet = answersFromText(entry, e.answers);
        if (!sheet)
            return failure(console, Message::tr("record %1: its answers cannot be read").arg(id), kNotSo);
        if (e.number > 1) {
            appendRow(out, {part, QStringLiteral("rating"), QString(), e.rating});
            appendRow(out, {part, QStringLiteral("operator"), QString(), e.enteredBy});
            appendRow(out, {part, QStringLiteral("entered_at"), QString(), e.enteredAt});
        }
        for (const GridDecl &g : entry.grids)
            for (int i = 0; i < int(g.boxes.size()); ++i)
                appendRow(out,
                          {part, boxName({g.number, i}), itemOf[{g.number, i}], sheet->text(g.number, i)});
        if (entry.minutesBox)
            appendRow(out,
                      {part, entry.minutesBox->name, entry.minutesBox->accessibleName,
                       sheet->field(entry.minutesBox->name)});
    }
    const std::optional<LabelTexts> values = valuesFromText(r->values);
    if (!values)
        return failure(console, Message::tr("record %1: its values cannot be read").arg(id), kNotSo);
    const ResultsWindowDecl &results = resultsDeclaration(*method);
    const QStringList labels = results.valueLabels();
    const QStringList headings = valueHeadings(results);
    for (qsizetype c = 0; c < labels.size(); ++c)
        for (const LabelText &v : *values)
            if (v.label == labels.at(c))
                appendRow(out, {QStringLiteral("value"), v.label, headings.value(c), v.text});
    return writeOut(console, out);
}

// A record's stored values ({"Label10":" 36",…}, as valuesText() writes them) read straight from
// their UTF-8 bytes, each value's bytes to its label's column (empty for a label it lacks); false
// for any text this plain reader does not take (blanks between the parts, an escape other than
// \" \\ or of a character below U+0080, a value that is no text). Through a JSON document, the
// values were most of an export's time.
bool readValues(QByteArrayView json, const QHash<QByteArray, qsizetype> &columnOf,
                std::vector<QByteArray> &texts)
{
    texts.assign(size_t(columnOf.size()), QByteArray());
    qsizetype i = 0;
    const qsizetype n = json.size();
    QByteArray key, value;
    const auto string = [&](QByteArray &out) {
        if (i >= n || json[i] != '"')
            return false;
        ++i;
        out.clear();
        while (i < n) {
            const char c = json[i++];
            if (c == '"')
                return true;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (i >= n)
                return false;
            const char e = json[i++];
            if (e == '"' || e == '\\') {
                out += e;
            } else if (e == 'u' && i + 4 <= n) {
                bool ok = false;
                const uint u = QByteArray(json.sliced(i, 4).data(), 4).toUInt(&ok, 16);
                if (!ok || u >= 0x80)
                    return false;
                out += char(u);
                i += 4;
            } else
                return false;
        }
        return false;
    };
    if (n < 2 || json[0] != '{')
        return false;
    i = 1;
    if (json[i] == '}')
        return i + 1 == n;
    while (true) {
        if (!string(key) || i >= n || json[i++] != ':' || !string(value) || i >= n)
            return false;
        if (const auto at = columnOf.constFind(key); at != columnOf.cend())
            texts[size_t(*at)] = value;
        const char next = json[i++];
        if (next == '}')
            return i == n;
        if (next != ',')
            return false;
    }
}

// The columns of a method's export: the code, the value columns of `tala score` (in the numeric
// form or as the window's texts), then what the journal keeps of the record.
std::vector<batch::DataColumn> exportColumns(const batch::SheetScorer &scorer, bool numbers, bool byLabelName)
{
    using batch::DataColumn;
    std::vector<DataColumn> columns;
    const QString codeDescription = QStringLiteral("the subject's code, as saved in the journal");
    if (numbers) {
        // The scorer's columns but its last (the error): the values keep their places.
        columns.assign(scorer.dataColumns().begin(), scorer.dataColumns().end() - 1);
        columns.front().name = QStringLiteral("code");
        columns.front().description = codeDescription;
    } else {
        columns = batch::windowTextColumns(scorer, byLabelName);
        columns.pop_back();
        columns.front().name = QStringLiteral("code");
        columns.front().description = codeDescription;
    }
    // clang-format off
    const struct { const char *name; const char *caption; const char *description; } recordColumns[] = {
        {"record", "Запись", "the record's number in the journal"},
        {"tested_on", "Дата тестирования", "the day the subject was tested (YYYY-MM-DD)"},
        {"saved_at", "Сохранено", "when the record was saved (UTC, ISO 8601)"},
        {"rating", "Оценка", "the rating chosen in the entry window, where it has ratings"},
        {"operator", "Оператор", "who saved the record"},
        {"verified", "Проверено", "whether a second entry verified the record: yes or no"},
    };
    // clang-format on
    for (const auto &c : recordColumns) {
        const QLatin1String name(c.name);
        DataColumn::Kind kind = DataColumn::Kind::Text;
        std::optional<ValueRange> range;
        if (numbers && name == QLatin1String("record")) {
            kind = DataColumn::Kind::Number;
            range = ValueRange{.min = {1, 0}, .max = std::nullopt};
        } else if (numbers && name == QLatin1String("tested_on")) {
            kind = DataColumn::Kind::Date;
        } else if (numbers && name == QLatin1String("saved_at")) {
            kind = DataColumn::Kind::DateTime;
        }
        columns.push_back({kind, QString(name), QString::fromUtf8(c.caption), QString(),
                           QString::fromLatin1(c.description), range});
    }
    return columns;
}

// Where the table of one method goes when every method is exported: a file of its own for CSV
// and SPSS, its Latin name after the given file's name ("out.csv": "out-<name>.csv"); a workbook
// takes a sheet each, so only its codebooks are told apart so.
QString methodFile(const QString &path, const Method &method)
{
    const QFileInfo f(path);
    const QString suffix = f.suffix().isEmpty() ? QString() : QLatin1Char('.') + f.suffix();
    const QString name = f.completeBaseName() + QLatin1Char('-') + method.latinName + suffix;
    return path.contains(QLatin1Char('/')) ? f.path() + QLatin1Char('/') + name : name;
}

struct ExportRequest {
    std::vector<const Method *> methods;
    batch::ExportForm form;
    bool byLabelName = false; // the window texts headed by label names, not captions
    bool byCaption = false;   // the numeric form headed by captions, not names
    QString output;           // empty: standard output
    QString codebook;         // empty: none
};

int exportRecords(Journal *j, const ExportRequest &request, batch::Console &console)
{
    const bool several = request.methods.size() > 1;
    const bool workbook = request.form.format == batch::ExportForm::Format::Xlsx;
    // The file of the table being written, none for standard output; before the writer, so as to
    // outlive it.
    std::unique_ptr<OutputFile> file;
    QString fileError;
    std::unique_ptr<batch::DataWriter> writer;
    QString whereTo;
    const auto writeFailed = [&](const QString &why) {
        return failure(console, Message::tr("writing to %1 failed: %2").arg(whereTo, why));
    };
    // The table written whole: the last bytes out, the file in its place.
    const auto finish = [&] {
        if (!writer->finish())
            return false;
        if (file && !file->commit()) {
            fileError = file->errorString();
            return false;
        }
        return true;
    };
    const auto finishFailed = [&] { return writeFailed(fileError.isEmpty() ? writer->error() : fileError); };
    for (const Method *method : request.methods) {
        const batch::SheetScorer scorer = batch::SheetScorer::forMethod(*method, QLatin1Char('.'));
        const std::vector<batch::DataColumn> columns =
            exportColumns(scorer, request.form.numbers, request.byLabelName);
        Filter f;
        f.method = methodKey(*method);
        // The records are counted first, for the audit and the writer (a .sav file states its
        // rows before the first), and read through the last of them then: a record saved since is
        // left for the next export.
        Extent extent;
        if (j) {
            const std::optional<Extent> e = j->extent(f);
            if (!e)
                return failure(console, j->error());
            extent = *e;
        }
        const QString path = request.output.isEmpty() || !several || workbook
            ? request.output
            : methodFile(request.output, *method);
        if (!writer || !workbook) {
            if (writer && !finish())
                return finishFailed();
            writer.reset();
            file.reset();
            whereTo = path.isEmpty() ? Message::tr("standard output") : path;
            QIODevice *out = &console.out;
            // The journal itself is never what an export replaces.
            if (j && !path.isEmpty() && !j->location().path.isEmpty()
                && QFileInfo(path).canonicalFilePath() == QFileInfo(j->location().path).canonicalFilePath())
                return failure(
                    console, Message::tr("cannot write %1: %2").arg(path, Message::tr("it is the journal")));
            if (!path.isEmpty()) {
                file = std::make_unique<OutputFile>(path);
                if (!file->open())
                    return failure(console,
                                   Message::tr("cannot write %1: %2").arg(path, file->errorString()));
                out = &file->device();
            }
            // A code is at most kMaxTextLength characters of up to four bytes each.
            writer = batch::dataWriter(request.form, workbook ? file->writtenPath() : path, *out,
                                       console.regionalSeparator, request.byCaption, extent.count,
                                       4 * kMaxTextLength);
        }
        // The export is in the audit before a line of it leaves.
        if (j
            && !j->noteExport(f.method, int(extent.count),
                              path.isEmpty() ? QStringLiteral("standard output")
                                             : QFileInfo(path).absoluteFilePath()))
            return failure(console, j->error());
        if (!writer->begin(columns, method->latinName))
            return writeFailed(writer->error());
        batch::DataRow row;
        const size_t values = size_t(scorer.columns().size());
        int status = kDone;
        qint64 read = 0;
        QHash<QByteArray, qsizetype> columnOf;
        for (qsizetype c = 0; c < scorer.columns().size(); ++c)
            columnOf.insert(scorer.columns().at(c).toUtf8(), c);
        std::vector<QByteArray> valueBytes;
        QStringList texts;
        const auto take = [&](const ExportedRecord &r) {
            if (!readValues(r.values, columnOf, valueBytes)) {
                // What the plain reader does not take, the JSON reader does.
                const QJsonDocument stored = QJsonDocument::fromJson(r.values);
                const QJsonObject object = stored.object();
                bool allTexts = stored.isObject();
                for (auto v = object.constBegin(); allTexts && v != object.constEnd(); ++v)
                    allTexts = v.value().isString();
                if (!allTexts) {
                    status = failure(console, Message::tr("record %1: its values cannot be read").arg(r.id),
                                     kNotSo);
                    return false;
                }
                valueBytes.clear();
                for (const QString &label : scorer.columns())
                    valueBytes.push_back(object.value(label).toString().toUtf8());
            }
            texts.clear();
            if (request.form.numbers)
                for (const QByteArray &v : valueBytes)
                    texts << QString::fromUtf8(v);
            row.texts.assign(columns.size(), QByteArray());
            row.numbers.assign(columns.size(), std::nan(""));
            row.scored = true;
            row.texts[0] = r.code.toUtf8();
            size_t c = 1;
            if (request.form.numbers) {
                scorer.dataValues(texts, r.decimalSeparator, row);
                c = scorer.dataColumns().size() - 1;
            } else {
                for (size_t v = 0; v < values; ++v)
                    row.texts[c++] = valueBytes[v];
            }
            row.numbers[c] = double(r.id);
            for (const QString &field :
                 {QString::number(r.id), r.testedOn, r.savedAt, r.rating, r.savedBy, yesNo(r.verified)})
                row.texts[c++] = field.toUtf8();
            if (!writer->write(row)) {
                status = writeFailed(writer->error());
                return false;
            }
            ++read;
            return true;
        };
        if (j && !j->forEachExported(f, extent.last, take))
            return failure(console, j->error());
        if (status != kDone)
            return status;
        if (read != extent.count)
            return failure(console,
                           Message::tr("the records of %1 changed while they were exported (%2 counted, "
                                       "%3 read): export them again")
                               .arg(f.method)
                               .arg(extent.count)
                               .arg(read));
        if (!request.codebook.isEmpty()) {
            const QString book = several ? methodFile(request.codebook, *method) : request.codebook;
            QString why;
            if (!batch::writeFile(book, batch::codebook(*method, columns, {request.form, request.byCaption}),
                                  why))
                return failure(console, Message::tr("writing %1 failed: %2").arg(book, why));
        }
    }
    if (!finish())
        return finishFailed();
    if (auto *out = qobject_cast<QFileDevice *>(&console.out); out && request.output.isEmpty()) {
        out->close();
        if (out->error() != QFileDevice::NoError)
            return failure(console,
                           Message::tr("writing to standard output failed: %1").arg(out->errorString()));
    }
    return kDone;
}

int audit(Journal *j, batch::Console &console)
{
    QByteArray out = "line,at,operator,host,what,record,code,field,before,after\n";
    if (j) {
        const std::optional<std::vector<AuditEntry>> lines = j->audit();
        if (!lines)
            return failure(console, j->error());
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

} // namespace

// The commands, as the usage errors name them; each is told in helpText().
constexpr char kCommandNames[] = "list, show, export, audit, backup, check, erase, report, setup";

QString helpText()
{
    return QStringLiteral(
               "Usage: tala journal list [--code CODE] [--method M] [--from DATE] [--to DATE] "
               "[--unverified]\n"
               "       tala journal show RECORD\n"
               "       tala journal export [--method M] [--format csv|xlsx|sav] [--values numbers]\n"
               "                           [--excel] [--output FILE] [--codebook FILE.json]\n"
               "                           [--header labels|captions|names]\n"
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

int journalCommand(const QStringList &arguments, batch::Console &console)
{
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
    parser.addOptions({help, database, code, method, from, to, unverified, header, format, values, excel,
                       output, codebookOption});
    if (!parser.parse(QStringList{QStringLiteral("tala journal")} + arguments))
        return usageError(console, parser.errorText());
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
        for (const QCommandLineOption *o : {&code, &method, &from, &to, &unverified, &header, &format,
                                            &values, &excel, &output, &codebookOption})
            if (parser.isSet(*o) && !own.contains(o))
                return Message::tr("'%1' does not take --%2").arg(command, o->names().constFirst());
        if (rest.size() != arguments)
            return arguments == 0 ? Message::tr("'%1' takes no argument").arg(command)
                                  : Message::tr("'%1' takes one argument").arg(command);
        return {};
    };
    QString why;
    if (command == QLatin1String("list"))
        why = allowed({&code, &method, &from, &to, &unverified}, 0);
    else if (command == QLatin1String("show") || command == QLatin1String("backup")
             || command == QLatin1String("erase") || command == QLatin1String("setup"))
        why = allowed({}, 1);
    else if (command == QLatin1String("export"))
        why = allowed({&method, &header, &format, &values, &excel, &output, &codebookOption}, 0);
    else if (command == QLatin1String("audit") || command == QLatin1String("check"))
        why = allowed({}, 0);
    else
        return usageError(
            console,
            Message::tr("unknown command '%1'; the commands: %2").arg(command, QLatin1String(kCommandNames)));
    if (!why.isEmpty())
        return usageError(console, why);

    Location location;
    if (const QString bad = chosenLocation(parser.value(database), location); !bad.isEmpty())
        return usageError(console, bad);

    Filter filter;
    const Method *chosenMethod = nullptr;
    if (parser.isSet(method)) {
        chosenMethod = methodByKey(parser.value(method));
        if (!chosenMethod)
            return usageError(
                console,
                Message::tr("unknown method '%1'; the methods: %2").arg(parser.value(method), methodKeys()));
        filter.method = methodKey(*chosenMethod);
    }
    if (parser.isSet(code)) {
        filter.code = parser.value(code);
        if (const QString bad = textFault(QT_TRANSLATE_NOOP("tala", "the code"), filter.code, true);
            !bad.isEmpty())
            return usageError(console, bad);
    }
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

    int status = kDone;
    bool empty = false;
    if (command == QLatin1String("list")) {
        const std::unique_ptr<Journal> j = openForReading(location, console, status, empty);
        return j || empty ? list(j.get(), filter, console) : status;
    }
    if (command == QLatin1String("show")) {
        bool ok = false;
        const qint64 id = rest.at(0).toLongLong(&ok);
        if (!ok || id <= 0)
            return usageError(console, Message::tr("'%1' is not a record number").arg(rest.at(0)));
        const std::unique_ptr<Journal> j = openForReading(location, console, status, empty);
        if (empty)
            return failure(console, Message::tr("there is no record %1: nothing has been saved yet").arg(id),
                           kNotSo);
        return j ? show(*j, id, console) : status;
    }
    if (command == QLatin1String("export")) {
        ExportRequest request;
        if (chosenMethod)
            request.methods.push_back(chosenMethod);
        else
            for (const Method &m : methods())
                request.methods.push_back(&m);
        const QString formatValue = parser.value(format);
        const QString valuesValue = parser.value(values);
        if (const QString bad = batch::exportForm(parser.isSet(format) ? &formatValue : nullptr,
                                                  parser.isSet(values) ? &valuesValue : nullptr,
                                                  parser.isSet(excel), request.form);
            !bad.isEmpty())
            return usageError(console, bad);
        request.output = parser.value(output);
        request.codebook = parser.value(codebookOption);
        if (request.output.isEmpty()
            && (request.form.format != batch::ExportForm::Format::Csv || !chosenMethod))
            return usageError(console,
                              chosenMethod
                                  ? Message::tr("--format %1 needs --output FILE").arg(parser.value(format))
                                  : Message::tr("the export of every method needs --output FILE"
                                                " (or --method)"));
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
        const std::unique_ptr<Journal> j = openForReading(location, console, status, empty);
        return j || empty ? exportRecords(j.get(), request, console) : status;
    }
    if (command == QLatin1String("audit")) {
        const std::unique_ptr<Journal> j = openForReading(location, console, status, empty);
        return j || empty ? audit(j.get(), console) : status;
    }
    if (command == QLatin1String("check")) {
        const std::unique_ptr<Journal> j = openForReading(location, console, status, empty);
        if (empty) {
            write(console.out,
                  QStringLiteral("%1: no journal yet, nothing to check\n").arg(location.display()));
            return kDone;
        }
        if (!j)
            return status;
        const std::optional<QStringList> faults = j->check();
        if (!faults)
            return failure(console, j->error());
        const std::optional<qint64> records = j->count({});
        if (!records)
            return failure(console, j->error());
        QString text;
        for (const QString &f : *faults)
            text += f + QLatin1Char('\n');
        if (faults->isEmpty())
            text += QStringLiteral("%1: %2 records, all hold\n")
                        .arg(location.display(), QString::number(*records));
        else
            text += QStringLiteral("%1: %2 records, %3 faults\n")
                        .arg(location.display(), QString::number(*records), QString::number(faults->size()));
        if (writeOut(console, text.toUtf8()) != kDone)
            return kUsageError;
        return faults->isEmpty() ? kDone : kNotSo;
    }
    if (command == QLatin1String("backup")) {
        const std::unique_ptr<Journal> j = openForReading(location, console, status, empty);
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
        const std::unique_ptr<Journal> j = Journal::open(location, Journal::Open::CreateIfMissing, error);
        if (!j)
            return failure(console, error);
        if (!j->setUpOperators(rest.at(0)))
            return failure(console, j->error());
        write(console.out,
              QStringLiteral("%1: the role '%2' may save, read, correct, enter again and export\n")
                  .arg(location.display(), rest.at(0)));
        return kDone;
    }
    // erase
    const QString subject = rest.at(0);
    if (const QString bad = textFault(QT_TRANSLATE_NOOP("tala", "the code"), subject, true); !bad.isEmpty())
        return usageError(console, bad);
    const std::unique_ptr<Journal> j = openForReading(location, console, status, empty);
    if (empty)
        return failure(console,
                       Message::tr("no records of the code '%1': nothing has been saved yet").arg(subject),
                       kNotSo);
    if (!j)
        return status;
    const std::optional<int> erased = j->erase(subject);
    if (!erased)
        return failure(console, j->error());
    if (*erased == 0)
        return failure(console, Message::tr("no records of the code '%1'").arg(subject), kNotSo);
    write(console.out,
          QStringLiteral("erased %1 %2 of the code '%3'\n")
              .arg(*erased)
              .arg(*erased == 1 ? QStringLiteral("record") : QStringLiteral("records"), subject));
    return kDone;
}

} // namespace tala::journal
