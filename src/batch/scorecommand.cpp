/*
 * Runs the `tala score` command: parses its arguments, picks a method and scores the rows of a CSV
 * input into CSV output, optionally saving them in a journal. The calling thread does the reading
 * and writing, while a Pipeline of worker threads scores. scoreAll fills chunks of rows, submits
 * them, and takes them back in input order to save and write them. A chunk belongs to a worker
 * from submission until its done flag is set under the pipeline's mutex. With --save the
 * transaction begins before the header line is written and is committed only after the output has
 * been flushed, so a failed read or write leaves the journal unchanged.
 */
#include "batch/scorecommand.h"

#include "batch/csv.h"
#include "batch/sheetscorer.h"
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
#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace tala::batch {

namespace {

// Used for messages on standard error, where the result of the write is not checked; results on
// standard output go through writeOut instead.
void write(QIODevice &device, const QString &text)
{
    device.write(text.toUtf8());
}

// Standard output: every write is checked, and so is its end (the last bytes flushed, the file
// closed), whatever the size of the output; a failure ends the command with one line.
bool writeOut(Console &console, const QByteArray &bytes)
{
    // A short count is a failure too. A buffered device can accept the bytes now and fail later,
    // so success here does not prove that they arrived; endOutput, or the flush before a commit,
    // settles that.
    return console.out.write(bytes) == bytes.size();
}

// Shares status 2 with usage errors, so a caller of the command can tell an output failure from
// rows that were not scored (1).
int outputFailed(Console &console)
{
    write(
        console.err,
        QStringLiteral("tala score: writing to standard output failed: %1\n").arg(console.out.errorString()));
    return kUsageError;
}

// The command's status once its output is complete, or the failure of its end.
int endOutput(Console &console, int status)
{
    // A device that is no file, such as a memory buffer, has no last bytes to lose, and the status
    // passes through unchanged.
    if (auto *file = qobject_cast<QFileDevice *>(&console.out)) {
        // Closing flushes what is still buffered, so the error must be read after it. Nothing can
        // be written to standard output from here on.
        file->close();
        if (file->error() != QFileDevice::NoError)
            return outputFailed(console);
    }
    return status;
}

int usageError(Console &console, const QString &text)
{
    write(console.err,
          QStringLiteral("tala score: ") + text + QStringLiteral("\nTry 'tala score --help'.\n"));
    return kUsageError;
}

// Menu entries are accepted as method names as well, but only the Latin names are listed here and
// in the messages.
QString methodNames()
{
    QStringList names;
    for (const Method &m : methods())
        names << m.latinName;
    return names.join(QStringLiteral(", "));
}

// Describes the input in the order takeAnswers expects it: the answers first, then the time where
// the method has one.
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

// One line a method (Latin name, menu entry, answers, separated by tabs), then one line a result
// column. The column lines start with a tab, which tells them from the method lines.
QString listText()
{
    QString text;
    for (const Method &m : methods()) {
        text += m.latinName + QLatin1Char('\t') + m.menuEntry + QLatin1Char('\t');
        // The separator affects only the texts of scored values, and none are printed here, so a
        // fixed one does.
        const SheetScorer s = SheetScorer::forMethod(m, QLatin1Char('.'));
        text += answersDescription(s) + QLatin1Char('\n');
        for (qsizetype c = 0; c < s.columns().size(); ++c)
            text += QLatin1Char('\t') + s.columns().at(c) + QLatin1Char('\t') + s.headings().at(c)
                + QLatin1Char('\n');
    }
    return text;
}

// A first row whose first cell is "id" heads the columns.
bool isHeader(const CsvRecord &record)
{
    return record.size() > 0
        && utf8Text(record.cell(0)).trimmed().compare(QLatin1String("id"), Qt::CaseInsensitive) == 0;
}

// Rows go to the scoring threads in chunks, and their output leaves in the order of the input.
// At most a few chunks are under way at once, so memory stays flat however long the input.
struct Chunk {
    // Keeps its full size of kChunkRows when the chunk is reused; only the first `used` records
    // belong to the current filling, and those behind them may hold old rows.
    std::vector<CsvRecord> records;
    size_t used = 0;
    QByteArray out;
    // Fault lines gathered beside the output, so that messages from different threads do not mix
    // and come out in input order.
    QByteArray err;
    bool failed = false;
    // Read and written under the pipeline's mutex once worker threads exist. While it is false for
    // a submitted chunk, the reading thread must leave the other fields alone.
    bool done = false;
    std::vector<journal::Sheet> saves; // with --save: the scored rows, to be saved in order
};

// With --save: what every saved row shares.
struct SaveSpec {
    // Neither pointer is owned. The scoring threads read this struct without a lock, so it must
    // not change while a Pipeline uses it.
    const Method *method = nullptr;
    const EntryWindowDecl *entry = nullptr; // built before the scoring threads start
    QChar decimalSeparator;
    QString rating; // the first of the window's ratings, where it has them
    QDate testedOn;
};

// Either limit ends a chunk. The size is tested before a row is read, so the row that crosses
// 1048576 still belongs to the chunk, and even a huge row gets into one.
constexpr size_t kChunkRows = 512;
constexpr qsizetype kChunkBytes = qsizetype(1) << 20; // a chunk of long rows ends early

// A queue of chunks with its worker threads. It owns neither the chunks nor the scorer nor the
// save specification; they must outlive their use here. submit, waitFor and isDone are called from
// the one reading thread.
class Pipeline {
public:
    // With zero threads there are no workers, and submit scores on the caller's thread.
    Pipeline(const SheetScorer &scorer, int threads, const SaveSpec *save = nullptr)
        : m_scorer(scorer)
        , m_save(save)
    {
        for (int t = 0; t < threads; ++t)
            m_workers.emplace_back([this] { work(); });
    }
    // Lets the workers finish what is queued, then joins them. A std::thread destroyed while still
    // joinable would end the program.
    ~Pipeline()
    {
        {
            std::lock_guard lock(m_mutex);
            // Set under the mutex so that a worker between testing its condition and falling
            // asleep cannot miss the change and leave join waiting forever.
            m_finished = true;
        }
        m_work.notify_all();
        for (std::thread &t : m_workers)
            t.join();
    }

    bool threaded() const { return !m_workers.empty(); }

    void submit(Chunk *chunk)
    {
        // Scored before submit returns, so a later waitFor finds done set and does not block.
        if (!threaded()) {
            score(*chunk);
            chunk->done = true;
            return;
        }
        {
            std::lock_guard lock(m_mutex);
            // A reused chunk still has done set from its last round; without the reset, waitFor
            // would return before the new rows are scored.
            chunk->done = false;
            m_todo.push_back(chunk);
        }
        m_work.notify_one();
    }

    void waitFor(const Chunk &chunk)
    {
        std::unique_lock lock(m_mutex);
        // The predicate is tested before sleeping and after each wake-up, so a chunk finished
        // earlier, or a signal for another chunk, does no harm.
        m_done.wait(lock, [&] { return chunk.done; });
    }

    bool isDone(const Chunk &chunk)
    {
        std::lock_guard lock(m_mutex);
        return chunk.done;
    }

private:
    void score(Chunk &chunk) const
    {
        // Clears the previous round's results. Truncating, unlike clear(), lets the buffers keep
        // their capacity for the next rows.
        chunk.out.truncate(0);
        chunk.err.truncate(0);
        chunk.failed = false;
        chunk.saves.clear();
        SheetScorer::Outcome scored;
        for (size_t i = 0; i < chunk.used; ++i) {
            // A row with faults still adds an output line with its identifier and error, so the
            // output keeps a line for each row. It only marks the chunk as failed and is not
            // offered for saving.
            if (!m_scorer.scoreRow(chunk.records[i], chunk.out, chunk.err, m_save ? &scored : nullptr))
                chunk.failed = true;
            else if (m_save)
                keep(chunk, chunk.records[i], scored);
        }
    }

    // A scored row as a sheet to save, made here on the scoring thread; a row whose identifier
    // cannot be a code is named and not saved.
    void keep(Chunk &chunk, const CsvRecord &record, const SheetScorer::Outcome &scored) const
    {
        journal::Sheet s;
        s.method = m_save->method;
        // The sheet holds the boxes as they were scored: where a method marks empty boxes, the
        // mark is saved and not an empty answer.
        s.answers = journal::answersText(*m_save->entry, scored.sheet);
        s.values = journal::valuesText(scored.written);
        s.decimalSeparator = m_save->decimalSeparator;
        s.code = utf8Text(record.cell(0));
        s.rating = m_save->rating;
        s.testedOn = m_save->testedOn;
        // The row's results are already in chunk.out and stay there. Only the save is refused, and
        // the command ends with status 1 while the other rows are still saved.
        if (const QString why = journal::textFault(QStringLiteral("the identifier"), s.code, true); !why.isEmpty()) {
            chunk.err += "line " + QByteArray::number(record.firstLine) + ": not saved: " + why.toUtf8() + '\n';
            chunk.failed = true;
            return;
        }
        chunk.saves.push_back(std::move(s));
    }

    // The loop of one worker: take a chunk under the lock, score it without the lock, report it
    // under the lock.
    void work()
    {
        for (;;) {
            Chunk *chunk = nullptr;
            {
                std::unique_lock lock(m_mutex);
                m_work.wait(lock, [this] { return m_finished || !m_todo.empty(); });
                // Tested instead of m_finished, so that chunks queued before the end are still
                // scored. Woken with an empty queue, the worker can only be here because the
                // pipeline is finished.
                if (m_todo.empty())
                    return;
                chunk = m_todo.front();
                m_todo.pop_front();
            }
            // Runs unlocked, or the workers would score one at a time. The chunk has left the
            // queue, so no other worker can reach it.
            score(*chunk);
            {
                // Setting done under the mutex also makes the results written by score visible to
                // the thread that sees the flag in waitFor or isDone.
                std::lock_guard lock(m_mutex);
                chunk->done = true;
            }
            m_done.notify_all();
        }
    }

    const SheetScorer &m_scorer;
    const SaveSpec *m_save;
    // Guards m_todo, m_finished and the done flag of submitted chunks.
    std::mutex m_mutex;
    std::condition_variable m_work;
    std::condition_variable m_done;
    std::deque<Chunk *> m_todo;
    bool m_finished = false;
    std::vector<std::thread> m_workers;
};

// One processor reads and writes; the others score, eight at most. The count heeds the processors
// the program may run on (taskset, containers), not merely those the machine has.
int threadCount(int asked)
{
    // A count asked for is taken as it is, without the limit of eight; zero or less means choose
    // here.
    if (asked > 0)
        return asked;
    const int processors = QThread::idealThreadCount();
    // For example 4 processors give 3 threads and 16 give 8. A single one gives 0, which makes the
    // pipeline score on the reading thread.
    return processors <= 1 ? 0 : std::min(processors - 1, 8);
}

struct Totals {
    bool failed = false;
    bool writeFailed = false;
    bool saveFailed = false; // with --save: the transaction is dropped, nothing is saved
    // Rows added to the transaction, which are not in the journal until the commit succeeds.
    qint64 saved = 0;
};

// With --save: the chunk's scored rows into the journal's one transaction, in input order.
void save(journal::Journal *journal, Chunk &chunk, Totals &totals)
{
    // Once one row could not be added the transaction is lost, so rows of later chunks are not
    // tried.
    if (!journal || totals.saveFailed)
        return;
    for (const journal::Sheet &s : chunk.saves) {
        if (!journal->add(s)) {
            totals.saveFailed = true;
            return;
        }
        ++totals.saved;
    }
}

void flush(Console &console, Chunk &chunk, Totals &totals)
{
    // Hands the bytes to the device without forcing them out, despite the name.
    if (!writeOut(console, chunk.out))
        totals.writeFailed = true;
    if (!chunk.err.isEmpty())
        console.err.write(chunk.err);
    totals.failed = totals.failed || chunk.failed;
}

// Reads, scores and writes every row of the input.
Totals scoreAll(CsvReader &reader, const SheetScorer &scorer, Console &console,
                journal::Journal *journal = nullptr, const SaveSpec *saveSpec = nullptr)
{
    Totals totals;
    const int threads = threadCount(console.threads);
    Pipeline pipeline(scorer, threads, saveSpec);
    // With 3 threads this is 8. The loop below brings pending under that number before the next
    // chunk is filled, so at most 8 chunks, or 4096 rows, exist at once.
    const size_t inFlight = pipeline.threaded() ? size_t(2 * threads + 2) : 1;
    // Owns the submitted chunks in input order; the pipeline holds bare pointers to them. Finished
    // chunks move to spare and are filled again, which saves allocating their records anew.
    std::deque<std::unique_ptr<Chunk>> pending;
    std::vector<std::unique_ptr<Chunk>> spare;
    bool first = true;
    bool more = true;
    while (more && !totals.writeFailed && !totals.saveFailed) {
        std::unique_ptr<Chunk> chunk;
        if (spare.empty()) {
            chunk = std::make_unique<Chunk>();
            chunk->records.resize(kChunkRows);
        } else {
            chunk = std::move(spare.back());
            spare.pop_back();
        }
        chunk->used = 0;
        qsizetype bytes = 0;
        while (chunk->used < kChunkRows && bytes < kChunkBytes) {
            CsvRecord &record = chunk->records[chunk->used];
            if (!reader.next(record)) {
                more = false;
                break;
            }
            // A blank record that carries a fault is kept, so that its fault is reported. A
            // skipped record's slot is simply read into again, since `used` has not moved.
            if (record.blank() && record.fault == CsvRecord::Fault::None)
                continue;
            const bool header = first && isHeader(record);
            // Cleared by the first record that is not skipped, header or not: a header is
            // recognised after leading empty lines, but a later row with the identifier "id" is
            // scored as a subject.
            first = false;
            if (!header) {
                bytes += record.footprint();
                ++chunk->used;
            }
        }
        // Happens only at the end of the input, since otherwise the inner loop stops only after
        // taking at least one row.
        if (chunk->used == 0) {
            spare.push_back(std::move(chunk));
            continue;
        }
        pipeline.submit(chunk.get());
        pending.push_back(std::move(chunk));
        // Write what is done, in order; wait when too much is under way.
        while (!pending.empty() && (pending.size() >= inFlight || pipeline.isDone(*pending.front()))) {
            // Returns at once if the front chunk is done and blocks if the limit was reached. Only
            // the front is looked at: a later chunk that finishes first waits its turn, which
            // keeps the output in input order.
            pipeline.waitFor(*pending.front());
            save(journal, *pending.front(), totals);
            flush(console, *pending.front(), totals);
            spare.push_back(std::move(pending.front()));
            pending.pop_front();
        }
    }
    // Also runs after a failure, because workers may still be using these chunks and they must not
    // be freed before they are done. Rows saved after a failed write do no harm, as the caller
    // then rolls the transaction back.
    while (!pending.empty()) {
        pipeline.waitFor(*pending.front());
        save(journal, *pending.front(), totals);
        if (!totals.writeFailed)
            flush(console, *pending.front(), totals);
        pending.pop_front();
    }
    return totals;
}

// What the methods say of their input beyond the answers in item order, each note after its
// method's Latin name, in lines of the help's width.
QString inputNotes()
{
    constexpr qsizetype kIndent = 8;
    constexpr qsizetype kWidth = 90;
    QString text;
    for (const Method &m : methods()) {
        if (m.inputNote.isEmpty())
            continue;
        QString line;
        for (const QString &word : (m.latinName + QStringLiteral(": ") + m.inputNote).split(QLatin1Char(' '))) {
            // The 1 is the space before the word. With 75 characters in the line, a word of 6
            // makes 8 + 75 + 1 + 6 = 90 and fits; one of 7 starts a new line. A word too long for
            // any line stands alone, with no empty line before it.
            if (!line.isEmpty() && kIndent + line.size() + 1 + word.size() > kWidth) {
                text += QString(kIndent, QLatin1Char(' ')) + line + QLatin1Char('\n');
                line.clear();
            }
            line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
        }
        text += QString(kIndent, QLatin1Char(' ')) + line + QLatin1Char('\n');
    }
    return text;
}

} // namespace

QString helpText()
{
    // Both texts are put in by one arg call, so a percent sign in a method's note is not taken for
    // a placeholder. The notes end with their own line break, hence no \n after %2, and without
    // notes no gap appears.
    return QStringLiteral(
               "Usage: tala score METHOD [FILE|-] [--header labels] [--decimal-point]\n"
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
               "        A first row whose first cell is \"id\" is a header. Empty lines, and empty\n"
               "        cells after the last answer, are skipped.\n"
               "Output  id, a column per result value headed by the caption beside it in the results\n"
               "        window, then error. The values are the texts the results window shows.\n"
               "\n"
               "Options\n"
               "  --header labels   head the value columns by the results window's label names\n"
               "                    (Label10, ...) instead of the captions\n"
               "  --decimal-point   a full stop as the decimal separator; otherwise the separator of\n"
               "                    the regional settings\n"
               "  --save            save every scored row in the journal, its identifier as the\n"
               "                    subject's code, tested today, of the first rating where the\n"
               "                    window has ratings; all rows in one transaction: if saving\n"
               "                    fails, nothing is saved\n"
               "  --database URL    the journal to save in (tala journal --help tells the forms)\n"
               "  --list            the methods, their answers and their columns\n"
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

int scoreCommand(const QStringList &arguments, Console &console)
{
    QCommandLineParser parser;
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption list(QStringLiteral("list"));
    const QCommandLineOption header(QStringLiteral("header"), QString(), QStringLiteral("kind"));
    const QCommandLineOption decimalPoint(QStringLiteral("decimal-point"));
    const QCommandLineOption saveOption(QStringLiteral("save"));
    const QCommandLineOption database(QStringLiteral("database"), QString(), QStringLiteral("url"));
    parser.addOptions({help, list, header, decimalPoint, saveOption, database});
    // QCommandLineParser skips the first entry as the program's name. parse, unlike process,
    // returns on an error, so the message goes through the console and the caller gets a status.
    if (!parser.parse(QStringList{QStringLiteral("tala score")} + arguments))
        return usageError(console, parser.errorText());
    // Answered before the method is looked at, so both work without METHOD; with both given, the
    // help wins.
    if (parser.isSet(help) || parser.isSet(list)) {
        if (!writeOut(console, (parser.isSet(help) ? helpText() : listText()).toUtf8()))
            return outputFailed(console);
        return endOutput(console, kAllScored);
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        return usageError(console, QStringLiteral("no method given"));
    if (positional.size() > 2)
        return usageError(console, QStringLiteral("one method and one file at most"));
    // The default is the captions; "captions" is accepted as its explicit name.
    bool byLabelName = false;
    if (parser.isSet(header)) {
        const QString kind = parser.value(header);
        if (kind == QLatin1String("labels"))
            byLabelName = true;
        else if (kind != QLatin1String("captions"))
            return usageError(console,
                              QStringLiteral("--header takes labels or captions, not '%1'").arg(kind));
    }
    const Method *method = findMethod(positional.at(0));
    if (!method)
        return usageError(
            console,
            QStringLiteral("unknown method '%1'; the methods: %2").arg(positional.at(0), methodNames()));
    const QChar separator = parser.isSet(decimalPoint) ? QLatin1Char('.') : console.regionalSeparator;
    const SheetScorer scorer = SheetScorer::forMethod(*method, separator);

    // Declared here and not in the branch below, since `input` may point to it until the end of
    // the command.
    QFile file;
    QIODevice *input = &console.in;
    QString inputName = QStringLiteral("standard input");
    if (positional.size() == 2 && positional.at(1) != QLatin1String("-")) {
        inputName = positional.at(1);
        file.setFileName(inputName);
        if (QFileInfo(inputName).isDir())
            return usageError(console, QStringLiteral("cannot read %1: it is a folder").arg(inputName));
        if (!file.open(QIODevice::ReadOnly))
            return usageError(console,
                              QStringLiteral("cannot read %1: %2").arg(inputName, file.errorString()));
        input = &file;
    }

    // --save: the journal is opened, and its transaction begun, before the first row is read.
    if (parser.isSet(database) && !parser.isSet(saveOption))
        return usageError(console, QStringLiteral("--database is for --save"));
    // Stays null without --save, and the code below takes that as the sign not to save.
    std::unique_ptr<journal::Journal> journal;
    SaveSpec saveSpec;
    if (parser.isSet(saveOption)) {
        journal::Location location;
        if (const QString why = journal::chosenLocation(parser.value(database), location); !why.isEmpty())
            return usageError(console, why);
        QString error;
        journal = journal::Journal::open(location, journal::Journal::Open::CreateIfMissing, error);
        // Two failures with two sources of the reason: a journal that did not open leaves it in
        // `error`, one that could not begin holds it itself. Standard output has received nothing
        // yet.
        if (!journal || !journal->begin()) {
            write(console.err, QStringLiteral("tala score: nothing saved: %1\n").arg(journal ? journal->error() : error));
            return kUsageError;
        }
        saveSpec.method = method;
        saveSpec.entry = &entryDeclaration(*method);
        saveSpec.decimalSeparator = separator;
        if (saveSpec.entry->ratingSwitch)
            saveSpec.rating = saveSpec.entry->ratingSwitch->cycle.value(0);
        // Taken once, so that a run that passes midnight gives its rows one date.
        saveSpec.testedOn = QDate::currentDate();
    }

    if (!writeOut(console, scorer.headerLine(byLabelName)))
        return outputFailed(console);
    CsvReader reader(*input);
    const Totals totals = scoreAll(reader, scorer, console, journal.get(), journal ? &saveSpec : nullptr);
    if (journal) {
        // Saved only when every row was read and written, the last of them out of the buffer:
        // otherwise the transaction is dropped.
        bool outputFailed = totals.writeFailed;
        // Forces out the buffered bytes before the commit, because a write failure found after it
        // could no longer undo the save. The device stays open for endOutput to close.
        if (auto *file = qobject_cast<QFileDevice *>(&console.out); file && !outputFailed)
            outputFailed = !file->flush();
        // Rows that could not be scored do not count against this: the scored ones are saved and
        // the status is 1.
        const bool complete = !totals.saveFailed && !reader.readFailed() && !outputFailed;
        if (!complete || !journal->commit()) {
            // If complete is true here, it was the commit that failed; in that case and after a
            // failed add the journal knows the reason. Otherwise the journal did nothing wrong,
            // and the transaction is rolled back on account of the input or output.
            if (complete || totals.saveFailed)
                write(console.err, QStringLiteral("tala score: nothing saved: %1\n").arg(journal->error()));
            else {
                journal->rollback();
                write(console.err, QStringLiteral("tala score: nothing saved, since the rows could not all be read and written\n"));
            }
            if (outputFailed && !totals.writeFailed)
                write(console.err, QStringLiteral("tala score: writing the results failed: %1\n").arg(console.out.errorString()));
            return kUsageError;
        } else
            write(console.err, QStringLiteral("tala score: saved %1 %2 in the journal at %3\n")
                                   .arg(totals.saved)
                                   .arg(totals.saved == 1 ? QStringLiteral("record") : QStringLiteral("records"),
                                        journal->location().display()));
    }
    // Reached with a failed read only when nothing was to be saved, as the branch above has
    // returned otherwise. Rows read before the failure have been written by now, so the status
    // tells that the output is incomplete.
    if (reader.readFailed()) {
        write(console.err,
              QStringLiteral("tala score: reading %1 failed: %2\n").arg(inputName, input->errorString()));
        return kUsageError;
    }
    if (totals.writeFailed)
        return outputFailed(console);
    // The status for faulty rows comes last: a failed read, write or close outranks it with 2.
    return endOutput(console, totals.failed ? kSomeRowFailed : kAllScored);
}

} // namespace tala::batch
