// `tala journal export`: the records of each method as a table in a data format, with codebooks.
#include "commands/journalexport.h"

#include "batch/sheetscorer.h"
#include "core/outputfile.h"
#include "journal/sheettext.h"

#include <QFileDevice>
#include <QFileInfo>
#include <QHash>
#include <QIODevice>

#include <cmath>

namespace tala::journal {

namespace {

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

} // namespace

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
        const QHash<QByteArray, qsizetype> columnOf = labelColumns(scorer.columns());
        std::vector<QByteArray> valueBytes;
        QStringList texts;
        const auto take = [&](const ExportedRecord &r) {
            if (!valueTextsOf(r.values, columnOf, valueBytes)) {
                status =
                    failure(console, Message::tr("record %1: its values cannot be read").arg(r.id), kNotSo);
                return false;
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

} // namespace tala::journal
