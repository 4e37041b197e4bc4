// `tala score`: its options and help, the input and output opened, the run begun and its end told.
#include "commands/scorecommand.h"

#include "batch/csv.h"
#include "batch/sheetscorer.h"
#include "commands/scorerun.h"
#include "core/numbertext.h"
#include "core/outputfile.h"
#include "journal/journal.h"
#include "journal/location.h"
#include "journal/sheettext.h"
#include "methods/method.h"

#include <QCommandLineParser>
#include <QDate>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QIODevice>
#include <QTemporaryFile>

#include <algorithm>
#include <climits>
#include <memory>

namespace tala::batch {

namespace {

// Returns the exit status as well as telling the failure, so a caller can end with one statement.
// The reason comes from the device's own error string, so call this while that error is still set.
int outputFailed(Console &console)
{
    write(console.err,
          Message::tr("tala score: writing to standard output failed: %1\n").arg(console.out.errorString()));
    return kUsageError;
}

// The command's status once its output is complete, or the failure of its end.
int endOutput(Console &console, int status)
{
    // close() sends out what is still buffered, so a full disk may show here for the first time.
    // Without this check a cut-off output would end with the status of a success. A device that is
    // not a QFileDevice is left open and its status passed on.
    if (auto *file = qobject_cast<QFileDevice *>(&console.out)) {
        file->close();
        if (file->error() != QFileDevice::NoError)
            return outputFailed(console);
    }
    return status;
}

// Serves bad options and also files or a journal location that cannot be used. Pass the bare
// sentence: the prefix, the line end and the pointer to --help are added here.
int usageError(Console &console, const QString &text)
{
    write(console.err,
          QStringLiteral("tala score: ") + text + QLatin1Char('\n')
              + Message::tr("Try 'tala score --help'.\n"));
    return kUsageError;
}

QString methodNames()
{
    QStringList names;
    for (const Method &m : methods())
        names << m.latinName;
    return names.join(QStringLiteral(", "));
}

// Built from what the scorer reports rather than from text kept per method, so --list follows the
// rules that rows are scored by.
QString answersDescription(const SheetScorer &s)
{
    QString text = QStringLiteral("%1 answers of %2").arg(s.items()).arg(s.acceptedList());
    if (s.oneCharacterAnswers())
        text += QStringLiteral(", one a cell or all in one cell");
    else
        text += QStringLiteral(", one a cell");
    if (s.hasTime())
        text += QStringLiteral(", then the time in minutes");
    return text;
}

// Tab-separated for scripts as well as people: a method's line starts with its Latin name, and the
// lines of its columns start with a tab, which tells the two apart.
QString listText()
{
    QString text;
    for (const Method &m : methods()) {
        text += m.latinName + QLatin1Char('\t') + m.menuEntry + QLatin1Char('\t');
        // The scorer is made just to be asked about its answers and columns; no row is scored
        // here.
        const SheetScorer s = SheetScorer::forMethod(m, QLatin1Char('.'));
        text += answersDescription(s) + QLatin1Char('\n');
        // Every value column of the numeric form: the label it comes from, its stable name (a
        // level word's column too) and its caption.
        for (const DataColumn &c : s.dataColumns())
            if (c.kind != DataColumn::Kind::Id && c.kind != DataColumn::Kind::Error)
                text += QLatin1Char('\t') + c.label + QLatin1Char('\t') + c.name + QLatin1Char('\t')
                    + c.caption + QLatin1Char('\n');
    }
    return text;
}

// What the methods say of their input beyond the answers in item order, each note after its
// method's Latin name, in lines of the help's width.
QString inputNotes()
{
    // kWidth counts the indent too, so a line holds at most 82 characters of text.
    constexpr qsizetype kIndent = 8;
    constexpr qsizetype kWidth = 90;
    QString text;
    for (const Method &m : methods()) {
        if (m.inputNote.isEmpty())
            continue;
        QString line;
        for (const QString &word :
             (m.latinName + QStringLiteral(": ") + m.inputNote).split(QLatin1Char(' '))) {
            // The 1 is the space before the word. With 76 characters in the line, a word of 5
            // gives 8 + 76 + 1 + 5 = 90 and stays, while a word of 6 starts a new line. The test
            // for an empty line lets a word longer than 82 stand alone, unbroken, instead of
            // putting out a blank line before it.
            if (!line.isEmpty() && kIndent + line.size() + 1 + word.size() > kWidth) {
                text += QString(kIndent, QLatin1Char(' ')) + line + QLatin1Char('\n');
                line.clear();
            }
            line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
        }
        // The loop writes a line only when the next word overflows it, so the last one is still
        // waiting here.
        text += QString(kIndent, QLatin1Char(' ')) + line + QLatin1Char('\n');
    }
    return text;
}

} // namespace

QString helpText()
{
    // Both placeholders are filled by a single arg() call, so a percent sign inside a method's
    // note is not taken for a placeholder. One followed by a digit in this literal would be. %2
    // has no line end of its own: inputNotes() ends each of its lines, and with no notes nothing
    // is left, not even a blank line.
    return QStringLiteral(
               "Usage: tala score METHOD [FILE|-] [--header labels|captions|names] [--decimal-point]\n"
               "                  [--separator CHAR] [--encoding cp1251] [--values numbers] [--excel]\n"
               "                  [--format csv|xlsx|sav] [--output FILE] [--codebook FILE.json]\n"
               "                  [--save [--database URL]] [--pdf FILE]\n"
               "       tala score --list\n"
               "\n"
               "Scores answer sheets from a CSV file (standard input without FILE, or with -) and writes\n"
               "the results as CSV to standard output. No window opens; no display is needed.\n"
               "\n"
               "METHOD  the method's menu entry or its Latin name, in any case:\n"
               "        %1\n"
               "\n"
               "Input   CSV (RFC 4180; UTF-8, with or without a byte order mark, also at the start\n"
               "        of a later line where files were joined), one subject a row: an identifier,\n"
               "        then the answers in item order, one a cell. Where every answer is one\n"
               "        character, all of them may stand in one cell instead (\"0110...\").\n"
               "%2"
               "        A first row that holds no answers (\"id\", \"ФИО\", ...) is a header. Empty\n"
               "        lines, and empty cells after the last answer, are skipped.\n"
               "Output  id, a column per result value headed by the caption beside it in the results\n"
               "        window, then error. The values are the texts the results window shows.\n"
               "\n"
               "Options\n"
               "  --header KIND     labels: head the window texts' value columns by the results\n"
               "                    window's label names (Label10, ...) instead of the captions;\n"
               "                    for numbers, names (the default: stable names, lsi_a ...) or\n"
               "                    captions\n"
               "  --decimal-point   a full stop as the decimal separator; otherwise the separator of\n"
               "                    the regional settings\n"
               "  --save            save every scored row in the journal, its identifier as the\n"
               "                    subject's code, tested today, of the first rating where the\n"
               "                    window has ratings; all rows in one transaction: if saving\n"
               "                    fails, nothing is saved\n"
               "  --database URL    the journal to save in (tala journal --help tells the forms)\n"
               "  --separator CHAR  the input's separator: ',', ';' or tab; otherwise found from\n"
               "                    the first line\n"
               "  --encoding cp1251 the input is in cp1251; otherwise UTF-8\n"
               "  --values numbers  the values as numbers, headed by their stable names; a level\n"
               "                    word in a column of its own; an undefined value empty; a value\n"
               "                    that never shows anything is no column (texts: the window\n"
               "                    texts, the default of CSV)\n"
               "  --excel           numbers as a spreadsheet opens them: a byte order mark, and\n"
               "                    ';' with the decimal comma where the regional separator is ','\n"
               "  --format FORMAT   csv (the default), xlsx or sav (numbers; need --output)\n"
               "  --output FILE     write to FILE instead of standard output\n"
               "  --codebook FILE   describe every column of the data written in FILE (JSON)\n"
               "  --pdf FILE        also a report of every scored row, a page of A4 each, as PDF;\n"
               "                    its code is the row's identifier\n"
               "  --list            the methods, their answers and their columns: each value's\n"
               "                    label name, stable name and caption\n"
               "  --help            this text\n"
               "\n"
               "A row the entry window would not let through (the wrong number of answers, an answer\n"
               "its keys cannot type, or one its check before scoring refuses) is not scored: each\n"
               "fault goes to standard error as \"line N: item K: ...\", the row keeps its identifier,\n"
               "its values stay empty and its error cell says why. The other rows are scored.\n"
               "\n"
               "Exit status: 0 every row scored, 1 some row not scored, 2 a usage error (unknown\n"
               "method, unreadable file, bad option), a failed read or write, or, with --save,\n"
               "a failed save.\n"
               "Examples of input: " TALA_EXAMPLES_DIR "/<name>.csv\n")
        .arg(methodNames(), inputNotes());
}

// Works in a fixed order: the options are checked, the input opened, then the report, the journal
// and the output, and only then are rows scored. Afterwards the output is completed first, the
// journal committed second, and the codebook and report finished last. Each step relies on the
// ones before it, above all the commit, which must know that the output is whole.
int scoreCommand(const QStringList &arguments, Console &console)
{
    QCommandLineParser parser;
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption list(QStringLiteral("list"));
    // An option given a value name takes a value; one without is a plain switch. The descriptions
    // stay empty because helpText() is written by hand, so a new option has to be added there too.
    const QCommandLineOption header(QStringLiteral("header"), QString(), QStringLiteral("kind"));
    const QCommandLineOption decimalPoint(QStringLiteral("decimal-point"));
    const QCommandLineOption saveOption(QStringLiteral("save"));
    const QCommandLineOption database(QStringLiteral("database"), QString(), QStringLiteral("url"));
    const QCommandLineOption separatorOption(QStringLiteral("separator"), QString(), QStringLiteral("char"));
    const QCommandLineOption encodingOption(QStringLiteral("encoding"), QString(), QStringLiteral("name"));
    const QCommandLineOption valuesOption(QStringLiteral("values"), QString(), QStringLiteral("form"));
    const QCommandLineOption excel(QStringLiteral("excel"));
    const QCommandLineOption formatOption(QStringLiteral("format"), QString(), QStringLiteral("format"));
    const QCommandLineOption outputOption(QStringLiteral("output"), QString(), QStringLiteral("file"));
    const QCommandLineOption codebookOption(QStringLiteral("codebook"), QString(), QStringLiteral("file"));
    const QCommandLineOption pdf(QStringLiteral("pdf"), QString(), QStringLiteral("file"));
    parser.addOptions({help, list, header, decimalPoint, separatorOption, encodingOption, valuesOption, excel,
                       formatOption, outputOption, codebookOption, saveOption, database, pdf});
    // parse() is used and not process(), which would print its own message and end the program.
    // The parser skips the first string as the program's name; without the one put in front, the
    // method would be lost.
    if (!parser.parse(QStringList{QStringLiteral("tala score")} + arguments))
        return usageError(console, parser.errorText());
    // Answered before the positional arguments are looked at, so neither needs a method. With both
    // given, the help wins.
    if (parser.isSet(help) || parser.isSet(list)) {
        if (!writeOut(console, (parser.isSet(help) ? helpText() : listText()).toUtf8()))
            return outputFailed(console);
        return endOutput(console, kAllScored);
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        return usageError(console, Message::tr("no method given"));
    if (positional.size() > 2)
        return usageError(console, Message::tr("one method and one file at most"));
    // Default is kept apart because its meaning depends on the form chosen further down: captions
    // for window texts, stable names for numbers. Later code tests for Labels and Captions alone.
    enum class HeaderKind { Default, Labels, Captions, Names } headerKind = HeaderKind::Default;
    if (parser.isSet(header)) {
        const QString kind = parser.value(header);
        if (kind == QLatin1String("labels"))
            headerKind = HeaderKind::Labels;
        else if (kind == QLatin1String("captions"))
            headerKind = HeaderKind::Captions;
        else if (kind == QLatin1String("names"))
            headerKind = HeaderKind::Names;
        else
            return usageError(console,
                              Message::tr("--header takes labels, captions or names, not '%1'").arg(kind));
    }
    // Zero stands for no choice made, which leaves the separator to be found from the first line.
    char inputSeparator = 0;
    if (parser.isSet(separatorOption)) {
        const QString sep = parser.value(separatorOption);
        // The whole value is compared, so ",;" is refused and not cut to its first character. Tab
        // may be given as the word or as the character itself.
        if (sep == QLatin1String(",") || sep == QLatin1String(";"))
            inputSeparator = sep.at(0).toLatin1();
        else if (sep == QLatin1String("tab") || sep == QLatin1String("\t"))
            inputSeparator = '\t';
        else
            return usageError(console, Message::tr("--separator takes ',', ';' or tab, not '%1'").arg(sep));
    }
    InputEncoding encoding = InputEncoding::Utf8;
    if (parser.isSet(encodingOption)) {
        // Lower case first, so "CP1251" and "Windows-1251" are taken as well.
        const QString name = parser.value(encodingOption).toLower();
        if (name == QLatin1String("cp1251") || name == QLatin1String("windows-1251"))
            encoding = InputEncoding::Cp1251;
        else if (name != QLatin1String("utf-8") && name != QLatin1String("utf8"))
            return usageError(console, Message::tr("--encoding takes utf-8 or cp1251, not '%1'").arg(name));
    }
    ExportForm form;
    const QString formatValue = parser.value(formatOption);
    const QString valuesValue = parser.value(valuesOption);
    // A null pointer says that the option was not given, which an empty string could not:
    // "--format=" also has an empty value. An empty answer means that the combination is accepted
    // and form is filled.
    if (const QString why =
            exportForm(parser.isSet(formatOption) ? &formatValue : nullptr,
                       parser.isSet(valuesOption) ? &valuesValue : nullptr, parser.isSet(excel), form);
        !why.isEmpty())
        return usageError(console, why);
    const bool numbers = form.numbers;
    using Format = ExportForm::Format;
    const Format format = form.format;
    const QString outputPath = parser.value(outputOption);
    if (format != Format::Csv && outputPath.isEmpty())
        return usageError(console,
                          Message::tr("--format %1 needs --output FILE").arg(parser.value(formatOption)));
    // This has to wait for exportForm(), since the header kind is read before it is known whether
    // the values are numbers.
    if (numbers && headerKind == HeaderKind::Labels)
        return usageError(console,
                          Message::tr("--header labels is for the window texts; numbers are headed by"
                                      " names or captions"));
    const Method *method = findMethod(positional.at(0));
    if (!method)
        return usageError(
            console,
            Message::tr("unknown method '%1'; the methods: %2").arg(positional.at(0), methodNames()));
    // Two separators are in play. With ',' as the regional one and --values numbers, the scorer
    // works with '.', while the writer below is handed ','. With --decimal-point both are '.'. For
    // window texts the scorer gets this separator directly.
    const QChar separator = parser.isSet(decimalPoint) ? QLatin1Char('.') : console.regionalSeparator;
    const SheetScorer scorer = SheetScorer::forMethod(*method, numbers ? QLatin1Char('.') : separator);

    // Declared at this level, not inside the branch, because input may point to it until the
    // command ends.
    QFile file;
    QIODevice *input = &console.in;
    QString inputName = Message::tr("standard input");
    if (positional.size() == 2 && positional.at(1) != QLatin1String("-")) {
        inputName = positional.at(1);
        file.setFileName(inputName);
        // Tested before opening so that the message names the real trouble instead of whatever the
        // system says of opening a folder.
        if (QFileInfo(inputName).isDir())
            return usageError(console, Message::tr("cannot read %1: it is a folder").arg(inputName));
        if (!file.open(QIODevice::ReadOnly))
            return usageError(console, Message::tr("cannot read %1: %2").arg(inputName, file.errorString()));
        input = &file;
    }
    // An output that is the input would replace what is being read.
    const auto *inputFile = qobject_cast<const QFileDevice *>(input);
    // Checked before any of the three is opened for writing. The comparison uses the open handle
    // and not the name, so where standard input is a file device, "tala score METHOD < a.csv
    // --output a.csv" is caught too. An input that is not a file device has no handle to compare
    // and is passed over.
    for (const QCommandLineOption *o : {&outputOption, &pdf, &codebookOption})
        if (inputFile && parser.isSet(*o) && sameFile(parser.value(*o), inputFile->handle()))
            return usageError(
                console,
                Message::tr("cannot write %1: %2").arg(parser.value(*o), Message::tr("it is the input")));
    // Shared by the counting pass and the scoring pass: if they split or decoded the input
    // differently, the row count given in advance could differ from the rows written.
    auto setUp = [&](CsvReader &reader) {
        reader.setSeparator(inputSeparator);
        reader.setEncoding(encoding);
    };

    std::unique_ptr<RowPages> pages;
    if (parser.isSet(pdf)) {
        // The PDF maker is supplied by whoever builds the console and may be absent. It is asked
        // of the caller's console, since the one made below for the output is not given it.
        if (!console.openPdf)
            return usageError(console, Message::tr("--pdf is not available in this program"));
        QString why;
        pages = console.openPdf(scorer, parser.value(pdf), why);
        if (!pages)
            return usageError(console, Message::tr("cannot write %1: %2").arg(parser.value(pdf), why));
    }

    // --save: the journal is opened, and its transaction begun, before the first row is read.
    if (parser.isSet(database) && !parser.isSet(saveOption))
        return usageError(console, Message::tr("--database is for --save"));
    std::unique_ptr<journal::Journal> journal;
    SaveSpec saveSpec;
    if (parser.isSet(saveOption)) {
        journal::Location location;
        // Without --database the parser returns an empty value, and the choice of journal is left
        // to chosenLocation().
        if (const QString why = journal::chosenLocation(parser.value(database), location); !why.isEmpty())
            return usageError(console, why);
        QString error;
        journal = journal::Journal::open(location, journal::Journal::Open::CreateIfMissing, error);
        // The transaction is labelled with the input's absolute path, as a relative one would mean
        // nothing once read from another folder. The test has to come before input may be turned
        // to the temporary copy. If opening fails there is no journal to ask, so the reason is in
        // error; if begin() fails, the journal has it.
        if (!journal
            || !journal->begin(input == &file ? QFileInfo(inputName).absoluteFilePath()
                                              : QStringLiteral("standard input"))) {
            write(console.err,
                  Message::tr("tala score: nothing saved: %1\n").arg(journal ? journal->error() : error));
            return kUsageError;
        }
        saveSpec.method = method;
        saveSpec.entry = &entryDeclaration(*method);
        saveSpec.decimalSeparator = numbers ? QLatin1Char('.') : separator; // as the values are scored
        // value(0) gives a default value for an empty cycle, where at(0) would be out of range.
        if (saveSpec.entry->ratingSwitch)
            saveSpec.rating = saveSpec.entry->ratingSwitch->cycle.value(0);
        // Taken once for the whole run, so rows scored across midnight still share one date.
        saveSpec.testedOn = QDate::currentDate();
    }

    // A .sav file states its number of rows before the first: they are counted first, from a
    // copy where the input is a stream.
    QTemporaryFile spool;
    // Both stay 0 unless the format is sav, the one case in which the input is read twice.
    qint64 rows = 0;
    qsizetype idBytes = 0;
    if (format == Format::Sav) {
        // A pipe cannot be rewound for the second pass, whereas a regular file can be read again
        // where it is.
        if (input->isSequential()) {
            if (!spool.open())
                return usageError(console,
                                  Message::tr("cannot make a temporary file: %1").arg(spool.errorString()));
            QByteArray block;
            // Copied in blocks of 65536 bytes. A short write counts as a failure, because rows
            // missing from the copy would look like the end of the input.
            while (!(block = input->read(1 << 16)).isEmpty())
                if (spool.write(block) != block.size())
                    return usageError(console,
                                      Message::tr("cannot copy %1: %2").arg(inputName, spool.errorString()));
            spool.seek(0);
            // From here on both passes read the copy, while inputName still names the source for
            // the messages.
            input = &spool;
        }
        CsvReader counter(*input);
        setUp(counter);
        rows = countRows(counter, scorer, idBytes);
        // Back to the start for the scoring pass, which would otherwise begin where counting
        // stopped and find no rows.
        input->seek(0);
    }

    // --output: the file appears, or is replaced, once written whole.
    OutputFile outputFile(outputPath);
    QIODevice *out = &console.out;
    // Without a path the OutputFile object is never opened and results go straight to standard
    // output.
    if (!outputPath.isEmpty()) {
        if (!outputFile.open())
            return usageError(console,
                              Message::tr("cannot write %1: %2").arg(outputPath, outputFile.errorString()));
        out = &outputFile.device();
    }
    // The caller's console with its output exchanged: the code below writes to one place whether
    // that is a file or standard output, and messages still go to the same error stream.
    Console written{console.in, *out, console.err, console.regionalSeparator, console.threads};
    std::unique_ptr<DataWriter> writer;
    // No writer means window texts, whose header line is written below. A workbook is given the
    // path being written, not the final one, so that it too takes its place only at commit().
    if (numbers)
        writer = dataWriter(form, format == Format::Xlsx ? outputFile.writtenPath() : outputPath, *out,
                            separator, headerKind == HeaderKind::Captions, rows, idBytes);
    const QString whereTo = outputPath.isEmpty() ? Message::tr("standard output") : outputPath;
    // For standard output the device's own error is told and why is not used; for a file the
    // reason has to be handed in.
    auto writeFailed = [&](const QString &why) {
        if (outputPath.isEmpty())
            return outputFailed(written);
        write(console.err, Message::tr("tala score: writing to %1 failed: %2\n").arg(whereTo, why));
        return kUsageError;
    };
    if (writer) {
        if (!writer->begin(scorer.dataColumns(), method->latinName))
            return writeFailed(writer->error());
    } else {
        QByteArray line;
        // The byte order mark lets a spreadsheet recognise UTF-8. It counts only as the very first
        // bytes, so it goes out in front of the header.
        if (parser.isSet(excel))
            line += "\xEF\xBB\xBF";
        line += scorer.headerLine(headerKind == HeaderKind::Labels);
        if (!writeOut(written, line))
            return writeFailed(out->errorString());
    }
    CsvReader reader(*input);
    setUp(reader);
    // A null writer, report or journal turns that part off. The totals that come back decide
    // everything below: what is completed, what is saved and which status is returned.
    Totals totals = scoreAll(reader, scorer, written, writer.get(), pages.get(),
                             encoding == InputEncoding::Utf8, journal.get(), journal ? &saveSpec : nullptr);
    // The data written whole before anything is saved.
    bool writerFailed = totals.writeFailed;
    // Completing the writer can fail even though each row was accepted, so its result counts as a
    // write failure like any other.
    if (writer && !writerFailed && totals.notUtf8Line == 0 && !writer->finish())
        writerFailed = true;
    // Why the output is not whole: the writer's words, or the file's.
    QString outputError = writerFailed ? (writer ? writer->error() : out->errorString()) : QString();
    // Comes after the writer has finished, since its last bytes must be in the file before it
    // takes its place. After a failed write, a failed read or a wrong encoding, the commit is
    // skipped and a file already at that path stays as it was.
    if (!writerFailed && totals.notUtf8Line == 0 && !reader.readFailed() && !outputPath.isEmpty()
        && !outputFile.commit()) {
        writerFailed = true;
        outputError = outputFile.errorString();
    }
    if (totals.notUtf8Line > 0) {
        // Left without a line end, as each branch below adds its own advice and closes the line.
        QString text = Message::tr("tala score: %1 is not UTF-8 text (line %2)")
                           .arg(inputName, QString::number(totals.notUtf8Line));
        if (totals.likelyEncoding == QLatin1String("cp1251"))
            text += Message::tr("; it looks like cp1251, as older spreadsheets save under Russian settings:"
                                " try --encoding cp1251\n");
        else if (totals.likelyEncoding == QLatin1String("UTF-16"))
            text += Message::tr("; it is UTF-16: save it as CSV in UTF-8\n");
        else if (totals.likelyEncoding == QLatin1String("UTF-8")) // read as cp1251
            text = Message::tr(
                       "tala score: %1 is UTF-8 text, not cp1251 (line %2): leave out --encoding cp1251\n")
                       .arg(inputName)
                       .arg(totals.notUtf8Line);
        else
            text += Message::tr("; save it as CSV in UTF-8, or give --encoding cp1251 if it is in that\n");
        write(console.err, text);
        // The result is not looked at: the run has already failed and the output file is not
        // committed.
        if (writer)
            writer->finish();
        if (journal) {
            journal->rollback();
            write(console.err, Message::tr("tala score: nothing saved\n"));
        }
        return kUsageError;
    }
    if (journal) {
        // Saved only when every row was read and written, the last of them out of the buffer:
        // otherwise the transaction is dropped.
        bool outputFailed = writerFailed;
        // Only standard output needs the flush, as a file was settled by its commit above. In this
        // block outputFailed is the flag and hides the function of that name.
        if (auto *file = qobject_cast<QFileDevice *>(out); file && !outputFailed && outputPath.isEmpty())
            outputFailed = !file->flush();
        const bool complete =
            !totals.saveFailed && !reader.readFailed() && !outputFailed && totals.notUtf8Line == 0;
        // commit() is tried only when complete is true. The branch is therefore entered either
        // because something was missing or because the commit itself failed, and complete still
        // tells which.
        if (!complete || !journal->commit()) {
            // In both of these cases the journal is what failed, so its error is the reason to
            // give. Otherwise the journal is sound and is told to drop the rows it has taken.
            if (complete || totals.saveFailed)
                write(console.err, Message::tr("tala score: nothing saved: %1\n").arg(journal->error()));
            else {
                journal->rollback();
                write(console.err,
                      QStringLiteral(
                          "tala score: nothing saved, since the rows could not all be read and written\n"));
            }
            // Tells of a failure met after the last row. A failed flush leaves outputError empty,
            // and then the device's own error is used.
            if (outputFailed && !totals.writeFailed)
                write(console.err,
                      Message::tr("tala score: writing the results failed: %1\n")
                          .arg(outputError.isEmpty() ? out->errorString() : outputError));
            return kUsageError;
        } else
            write(console.err,
                  (totals.saved == 1 ? Message::tr("tala score: saved 1 record in the journal at %1\n")
                                     : Message::tr("tala score: saved %n records in the journal at %1\n",
                                                   nullptr, int(std::min<qint64>(totals.saved, INT_MAX))))
                      .arg(journal->location().display()));
    }
    // Reached only without --save, because a journal run with a failed read or write has returned
    // above. A failed read is told ahead of a failed write.
    if (reader.readFailed()) {
        write(console.err,
              Message::tr("tala score: reading %1 failed: %2\n").arg(inputName, input->errorString()));
        return kUsageError;
    }
    if (writerFailed)
        return writeFailed(outputError);
    // A notice is not a failure: it is printed and the status stays as it is.
    if (writer && !writer->notice().isEmpty())
        write(console.err, QStringLiteral("tala score: %1: %2\n").arg(whereTo, writer->notice()));
    if (parser.isSet(codebookOption)) {
        QString why;
        // Takes the same form and header choice as the data, so that the codebook names the
        // columns as the written file does.
        const CodebookFor beside{form, numbers && headerKind == HeaderKind::Captions, true};
        const QByteArray book = codebook(
            *method,
            numbers ? scorer.dataColumns() : windowTextColumns(scorer, headerKind == HeaderKind::Labels),
            beside);
        // The results are already in place and any records committed, so a failure here or in the
        // report below changes the exit status but takes nothing back.
        if (!writeFile(parser.value(codebookOption), book, why)) {
            write(console.err,
                  Message::tr("tala score: writing %1 failed: %2\n").arg(parser.value(codebookOption), why));
            return kUsageError;
        }
    }
    if (pages) {
        QString why;
        if (!pages->finish(why)) {
            write(console.err,
                  Message::tr("tala score: writing %1 failed: %2\n").arg(parser.value(pdf), why));
            return kUsageError;
        }
    }
    const int status = totals.failed ? kSomeRowFailed : kAllScored;
    // Standard output still has to be closed and checked. A named file was committed above, so its
    // status is returned as it stands.
    return outputPath.isEmpty() ? endOutput(written, status) : status;
}

} // namespace tala::batch
