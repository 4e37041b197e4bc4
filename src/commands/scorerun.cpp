// The run of `tala score`: rows read in chunks, scored by threads, written in input order, and
// with --save saved in the journal's one transaction.
#include "commands/scorerun.h"

#include "journal/sheettext.h"
#include "methods/method.h"

#include <QFileDevice>
#include <QIODevice>
#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace tala::batch {

void write(QIODevice &device, const QString &text)
{
    device.write(text.toUtf8());
}

// Standard output: every write is checked, and so is its end (the last bytes flushed, the file
// closed), whatever the size of the output; a failure ends the command with one line.
bool writeOut(Console &console, const QByteArray &bytes)
{
    return console.out.write(bytes) == bytes.size();
}

namespace {

// Rows go to the scoring threads in chunks, and their output leaves in the order of the input.
// At most a few chunks are under way at once, so memory stays flat however long the input.
struct Chunk {
    std::vector<CsvRecord> records;
    size_t used = 0;
    std::vector<DataRow> rows; // the numeric form, when the output is data
    QByteArray out;
    QByteArray err;
    bool failed = false;
    bool done = false;
    std::vector<journal::Sheet> saves; // with --save: the scored rows, to be saved in order
};

constexpr size_t kChunkRows = 512;
constexpr qsizetype kChunkBytes = qsizetype(1) << 20; // a chunk of long rows ends early

class Pipeline {
public:
    Pipeline(const SheetScorer &scorer, int threads, bool data, const SaveSpec *save = nullptr)
        : m_scorer(scorer)
        , m_data(data)
        , m_save(save)
    {
        for (int t = 0; t < threads; ++t)
            m_workers.emplace_back([this] { work(); });
    }
    ~Pipeline()
    {
        {
            std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_work.notify_all();
        for (std::thread &t : m_workers)
            t.join();
    }

    bool threaded() const { return !m_workers.empty(); }

    void submit(Chunk *chunk)
    {
        if (!threaded()) {
            score(*chunk);
            chunk->done = true;
            return;
        }
        {
            std::lock_guard lock(m_mutex);
            chunk->done = false;
            m_todo.push_back(chunk);
        }
        m_work.notify_one();
    }

    void waitFor(const Chunk &chunk)
    {
        std::unique_lock lock(m_mutex);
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
        chunk.out.truncate(0);
        chunk.err.truncate(0);
        chunk.failed = false;
        chunk.saves.clear();
        if (m_data && chunk.rows.size() < chunk.used)
            chunk.rows.resize(chunk.records.size());
        SheetScorer::Outcome scored; // filled again for every row
        for (size_t i = 0; i < chunk.used; ++i) {
            if (m_data ? !m_scorer.scoreData(chunk.records[i], chunk.rows[i], chunk.err, scored)
                       : !m_scorer.scoreRow(chunk.records[i], chunk.out, chunk.err, scored))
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
        s.answers = journal::answersText(*m_save->entry, scored.sheet);
        s.values = journal::valuesText(scored.written);
        s.decimalSeparator = m_save->decimalSeparator;
        s.code = utf8Text(record.cell(0));
        s.rating = m_save->rating;
        s.testedOn = m_save->testedOn;
        if (const QString why = journal::codeFault(QT_TRANSLATE_NOOP("tala", "the identifier"), s.code);
            !why.isEmpty()) {
            chunk.err +=
                Message::tr("line %1: not saved: %2\n").arg(QString::number(record.firstLine), why).toUtf8();
            chunk.failed = true;
            return;
        }
        chunk.saves.push_back(std::move(s));
    }

    void work()
    {
        for (;;) {
            Chunk *chunk = nullptr;
            {
                std::unique_lock lock(m_mutex);
                m_work.wait(lock, [this] { return m_finished || !m_todo.empty(); });
                if (m_todo.empty())
                    return;
                chunk = m_todo.front();
                m_todo.pop_front();
            }
            score(*chunk);
            {
                std::lock_guard lock(m_mutex);
                chunk->done = true;
            }
            m_done.notify_all();
        }
    }

    const SheetScorer &m_scorer;
    bool m_data;
    const SaveSpec *m_save;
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
    if (asked > 0)
        return asked;
    const int processors = QThread::idealThreadCount();
    return processors <= 1 ? 0 : std::min(processors - 1, 8);
}

// With --save: the chunk's scored rows into the journal's one transaction, in input order.
void save(journal::Journal *journal, Chunk &chunk, Totals &totals)
{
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

void flush(Console &console, Chunk &chunk, Totals &totals, DataWriter *writer, RowPages *pages)
{
    if (pages)
        for (size_t i = 0; i < chunk.used; ++i)
            pages->add(chunk.records[i]);
    if (writer) {
        for (size_t i = 0; i < chunk.used && !totals.writeFailed; ++i) {
            if (!writer->write(chunk.rows[i])) {
                totals.writeFailed = true;
            } else if (!writer->refusal().isEmpty()) {
                const CsvRecord &r = chunk.records[i];
                chunk.err += (r.lastLine > r.firstLine
                                  ? Message::tr("line %1 (to line %2): ").arg(r.firstLine).arg(r.lastLine)
                                  : Message::tr("line %1: ").arg(r.firstLine))
                                 .toUtf8()
                    + writer->refusal().toUtf8() + '\n';
                chunk.failed = true;
            }
        }
    } else if (!writeOut(console, chunk.out)) {
        totals.writeFailed = true;
    }
    if (!chunk.err.isEmpty())
        console.err.write(chunk.err);
    totals.failed = totals.failed || chunk.failed;
}

// Whether the record is UTF-8 text; records of ASCII are, and prove nothing.
enum class Utf8 { Ascii, Yes, No };
Utf8 recordUtf8(const CsvRecord &record)
{
    if (record.ascii())
        return Utf8::Ascii;
    for (size_t c = 0; c < record.size(); ++c)
        if (!isUtf8(record.cell(c)))
            return Utf8::No;
    return Utf8::Yes;
}

} // namespace

qint64 countRows(CsvReader &reader, const SheetScorer &scorer, qsizetype &idBytes)
{
    CsvRecord record;
    qint64 rows = 0;
    bool first = true;
    idBytes = 0;
    while (reader.next(record)) {
        if (record.blank() && record.fault == CsvRecord::Fault::None)
            continue;
        if (!(first && scorer.isHeader(record))) {
            ++rows;
            if (record.size() > 0)
                idBytes = std::max(idBytes, utf8Text(record.cell(0)).toUtf8().size());
        }
        first = false;
    }
    return rows;
}

// Reads, scores and writes every row of the input: as CSV of the window texts to standard
// output, or in the numeric form to the writer.
Totals scoreAll(CsvReader &reader, const SheetScorer &scorer, Console &console, DataWriter *writer,
                RowPages *pages, bool checkUtf8, journal::Journal *journal, const SaveSpec *saveSpec)
{
    Totals totals;
    const int threads = threadCount(console.threads);
    Pipeline pipeline(scorer, threads, writer != nullptr, saveSpec);
    bool sawUtf8 = !checkUtf8;
    bool cp1251Checked = checkUtf8; // read as cp1251: a line above ASCII seen
    const size_t inFlight = pipeline.threaded() ? size_t(2 * threads + 2) : 1;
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
            if (record.blank() && record.fault == CsvRecord::Fault::None)
                continue;
            if (!sawUtf8) {
                // A file in another encoding is told once, before any of its rows is refused.
                const Utf8 u = recordUtf8(record);
                if (u == Utf8::No) {
                    QByteArray seen;
                    for (size_t c = 0; c < record.size(); ++c)
                        seen += record.cell(c);
                    totals.notUtf8Line = record.firstLine;
                    totals.likelyEncoding = likelyEncoding(seen);
                    more = false;
                    break;
                }
                sawUtf8 = u == Utf8::Yes;
            }
            if (!cp1251Checked && !record.ascii()) {
                // Read as cp1251, a file of UTF-8 text is told at its first line above ASCII.
                cp1251Checked = true;
                if (reader.inputLooksUtf8()) {
                    totals.notUtf8Line = record.firstLine;
                    totals.likelyEncoding = QStringLiteral("UTF-8");
                    more = false;
                    break;
                }
            }
            const SheetScorer::FirstRow kind = first ? scorer.firstRow(record) : SheetScorer::FirstRow::Sheet;
            const bool header = kind != SheetScorer::FirstRow::Sheet;
            if (kind == SheetScorer::FirstRow::Header)
                write(console.err,
                      Message::tr("line %1: taken as a header, not scored\n").arg(record.firstLine));
            first = false;
            if (!header) {
                bytes += record.footprint();
                ++chunk->used;
            }
        }
        if (chunk->used == 0) {
            spare.push_back(std::move(chunk));
            continue;
        }
        pipeline.submit(chunk.get());
        pending.push_back(std::move(chunk));
        // Write what is done, in order; wait when too much is under way.
        while (!pending.empty() && (pending.size() >= inFlight || pipeline.isDone(*pending.front()))) {
            pipeline.waitFor(*pending.front());
            save(journal, *pending.front(), totals);
            flush(console, *pending.front(), totals, writer, pages);
            spare.push_back(std::move(pending.front()));
            pending.pop_front();
        }
    }
    while (!pending.empty()) {
        pipeline.waitFor(*pending.front());
        save(journal, *pending.front(), totals);
        if (!totals.writeFailed)
            flush(console, *pending.front(), totals, writer, pages);
        pending.pop_front();
    }
    return totals;
}

} // namespace tala::batch
