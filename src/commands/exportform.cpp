// The export forms both commands share: which writer a form names, the columns of the window
// texts, and the codebook beside an export.
#include "commands/scorecommand.h"

#include "batch/sheetscorer.h"
#include "core/outputfile.h"
#include "methods/method.h"

#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "version.h"

namespace tala::batch {

// The id column stands first and the error column last, with the scorer's columns between them in
// the scorer's own order. Without byLabelName a column is named by its heading, or by its label
// where the heading is empty, so an empty heading does not leave it nameless. Heading and label
// are both kept beside the name in either case.
std::vector<DataColumn> windowTextColumns(const SheetScorer &scorer, bool byLabelName)
{
    std::vector<DataColumn> columns{
        {DataColumn::Kind::Id, QStringLiteral("id"), QStringLiteral("Код"), QString()}};
    // Headings and labels are two lists read by one index, so headings() must be at least as long
    // as columns().
    for (qsizetype c = 0; c < scorer.columns().size(); ++c) {
        const QString &heading = scorer.headings().at(c);
        const QString &label = scorer.columns().at(c);
        columns.push_back(
            {DataColumn::Kind::Text, byLabelName || heading.isEmpty() ? label : heading, heading, label});
    }
    columns.push_back(
        {DataColumn::Kind::Error, QStringLiteral("error"), QStringLiteral("Ошибка"), QString()});
    return columns;
}

// The description is one JSON object: three general entries, then one per column under the name
// its header shows, falling back to the column's name where captions are asked for and it has
// none. Inserting a key a second time replaces the first, so header names must differ from each
// other and from the three general keys. QJsonObject sorts its keys, so the column order is not
// kept.
QByteArray codebook(const Method &m, const std::vector<DataColumn> &columns, const CodebookFor &file)
{
    using Format = ExportForm::Format;
    const bool sav = file.form.format == Format::Sav;
    QJsonObject book;
    book.insert(
        QStringLiteral("MeasurementToolMetadata"),
        QJsonObject{{QStringLiteral("Description"), m.menuEntry}, {QStringLiteral("Method"), m.latinName}});
    book.insert(QStringLiteral("GeneratedBy"),
                QJsonObject{{QStringLiteral("Name"), QStringLiteral("tala")},
                            {QStringLiteral("Version"), QStringLiteral(TALA_VERSION)}});
    const QString format = sav             ? QStringLiteral("sav")
        : file.form.format == Format::Xlsx ? QStringLiteral("xlsx")
                                           : QStringLiteral("csv");
    book.insert(QStringLiteral("File"),
                QJsonObject{{QStringLiteral("Format"), format},
                            {QStringLiteral("Values"),
                             file.form.numbers ? QStringLiteral("numbers") : QStringLiteral("texts")},
                            {QStringLiteral("Header"),
                             file.headerByCaption ? QStringLiteral("captions") : QStringLiteral("names")}});
    // There is a limit to state only if the caller says times above it were refused and the method
    // has a minutes box. Otherwise a typed time gets no MaxValue.
    const std::optional<int> minutesLimit = [&]() -> std::optional<int> {
        const EntryWindowDecl &entry = entryDeclaration(m);
        if (file.minutesWithinLimit && entry.minutesBox)
            return entry.minutesBox->limit;
        return std::nullopt;
    }();
    for (const DataColumn &c : columns) {
        QJsonObject col{{QStringLiteral("Name"), c.name}, {QStringLiteral("LongName"), c.caption}};
        QString description;
        QString type = QStringLiteral("string");
        // Each kind starts as a string with an empty description and changes what differs. The two
        // date kinds set no description, so theirs can come only from the column itself.
        switch (c.kind) {
        case DataColumn::Kind::Id:
            description = QStringLiteral("the subject's identifier, as in the input");
            break;
        case DataColumn::Kind::Number:
            description =
                QStringLiteral("the value of %1 in the results window, as a number; empty where undefined")
                    .arg(c.label);
            type = QStringLiteral("number");
            break;
        case DataColumn::Kind::Level: {
            // A sav file codes the word by its place, with the words as value labels; CSV and a
            // workbook hold the word itself.
            QJsonObject levels;
            QJsonArray words;
            // Codes count from 1: the words low, middle, high become "1": low, "2": middle, "3":
            // high. Both forms are filled here, and the format decides which one is stored.
            for (qsizetype w = 0; w < c.levels.size(); ++w) {
                levels.insert(QString::number(w + 1), c.levels.at(w));
                words.append(c.levels.at(w));
            }
            if (sav) {
                description = QStringLiteral("the level word of %1 in the results window, as its code;"
                                             " the words are its value labels")
                                  .arg(c.label);
                type = QStringLiteral("integer");
                col.insert(QStringLiteral("Levels"), levels);
            } else {
                description =
                    QStringLiteral("the level word of %1 in the results window, one of Levels").arg(c.label);
                col.insert(QStringLiteral("Levels"), words);
            }
            break;
        }
        case DataColumn::Kind::Text:
            description = QStringLiteral("the text of %1 in the results window").arg(c.label);
            break;
        case DataColumn::Kind::Error:
            description = QStringLiteral("why the row was not scored; empty for a scored row");
            break;
        case DataColumn::Kind::Date:
            type = sav ? QStringLiteral("date") : QStringLiteral("string");
            break;
        case DataColumn::Kind::DateTime:
            type = sav ? QStringLiteral("datetime") : QStringLiteral("string");
            break;
        }
        // A description the column brings along replaces the general one chosen by kind.
        if (!c.description.isEmpty())
            description = c.description;
        col.insert(QStringLiteral("Description"), description);
        col.insert(QStringLiteral("DataType"), type);
        // The range its key allows: the lowest and highest number a sheet can score to (no
        // highest for a number passed on as typed, but the time box's limit where a time above it
        // was refused), its decimals, and whether it may be undefined.
        if (c.range && c.kind == DataColumn::Kind::Number) {
            const auto number = [](const Decimal &d) {
                return d.scale == 0 ? QJsonValue(d.units)
                                    : QJsonValue(generalNumberText(d, QLatin1Char('.')).toDouble());
            };
            col.insert(QStringLiteral("MinValue"), number(c.range->min));
            if (c.range->max)
                col.insert(QStringLiteral("MaxValue"), number(*c.range->max));
            else if (c.typedMinutes && minutesLimit)
                col.insert(QStringLiteral("MaxValue"), *minutesLimit);
            col.insert(QStringLiteral("Decimals"), c.range->decimals);
            col.insert(QStringLiteral("MayBeUndefined"), c.range->mayBeAbsent);
        }
        col.insert(QStringLiteral("Method"), m.latinName);
        // By the name the file's header gives the column, as the writers head it.
        book.insert(file.headerByCaption && !c.caption.isEmpty() ? c.caption : c.name, col);
    }
    return QJsonDocument(book).toJson();
}

// The three steps run in order and stop at the first that fails, so commit() is reached only after
// every byte was accepted; a short write counts as a failure. The error text is set only when
// false is returned.
bool writeFile(const QString &path, const QByteArray &bytes, QString &error)
{
    OutputFile file(path);
    if (!file.open() || file.device().write(bytes) != bytes.size() || !file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

// Returns an empty string when the options fit together, otherwise the message for the user. A
// null pointer means the option was not given, which differs from an empty value: that one is
// refused. The form is reset first, so nothing from an earlier call remains in it.
QString exportForm(const QString *format, const QString *values, bool excel, ExportForm &form)
{
    form = {};
    form.excel = excel;
    if (format) {
        if (*format == QLatin1String("xlsx"))
            form.format = ExportForm::Format::Xlsx;
        else if (*format == QLatin1String("sav"))
            form.format = ExportForm::Format::Sav;
        else if (*format != QLatin1String("csv"))
            return Message::tr("--format takes csv, xlsx or sav, not '%1'").arg(*format);
    }
    // The window texts by default; numbers for a spreadsheet or a statistics package.
    form.numbers = form.format != ExportForm::Format::Csv || excel;
    // This has to follow the default above, which it overrides. With --excel alone numbers is
    // true, and adding --values texts turns it off again; with xlsx or sav, texts is refused and
    // numbers changes nothing.
    if (values) {
        if (*values == QLatin1String("numbers"))
            form.numbers = true;
        else if (*values == QLatin1String("texts") && form.format == ExportForm::Format::Csv)
            form.numbers = false;
        else
            return Message::tr("--values takes texts (csv only) or numbers, not '%1'").arg(*values);
    }
    return {};
}

// The workbook writer takes the path, while the sav and CSV writers take the open device. The row
// count and the id width matter to the sav writer alone, and the regional separator to CSV alone.
std::unique_ptr<DataWriter> dataWriter(const ExportForm &form, const QString &path, QIODevice &out,
                                       QChar regionalSeparator, bool headerByCaption, qint64 rows,
                                       qsizetype idBytes)
{
    switch (form.format) {
    case ExportForm::Format::Xlsx:
        return xlsxWriter(path, headerByCaption);
    case ExportForm::Format::Sav:
        return savWriter(out, rows, idBytes);
    case ExportForm::Format::Csv:
        break;
    }
    CsvDataOptions o;
    // What a spreadsheet opens by a double click: a byte order mark, and where the decimal
    // separator is a comma, ";" between the cells.
    o.byteOrderMark = form.excel;
    o.formulasAsText = form.excel;
    // The regional separator counts only for the spreadsheet form. With excel and a regional
    // comma, 2.5 is meant to appear as 2,5, so cells are parted by ";"; without excel the comma
    // parts cells whatever the region.
    o.decimalComma = form.excel && regionalSeparator == QLatin1Char(',');
    o.separator = o.decimalComma ? ';' : ',';
    o.headerByCaption = headerByCaption;
    return std::make_unique<CsvDataWriter>(out, o);
}

} // namespace tala::batch
