// `tala score` over any bytes a file can hold: the CSV reader and the rows scored from it. The
// reader must lose no line (the records' lines follow one another from line 1, each record ending
// where the next begins), its records must read back the same once written out, and each row's
// line of output must be well-formed CSV of the header's width with its error cell empty exactly
// when the row is scored. A row that scores must be one the entry window could have held and
// passed to its scoring step (every answer typeable, the check passed), and its values must be
// what the step gives for those answers: no value may stand in the output as if it were right
// when it is not.
//
// The input: a byte choosing the method, one the separator, one a limit on the record length
// (odd: 1 to 64 bytes, to reach the cuts), then the file's bytes.
#include "batch/csv.h"
#include "batch/sheetscorer.h"
#include "core/boxtext.h"
#include "core/check.h"
#include "fuzzinput.h"
#include "methods/method.h"

#include <QBuffer>

#include <optional>
#include <vector>

using namespace tala;
using namespace tala::batch;
using fuzzing::quoted;

namespace {

constexpr const char *kTarget = "score_fuzz";

[[noreturn]] void fail(const QString &what, const CsvRecord &record)
{
    QStringList cells;
    for (size_t c = 0; c < record.size(); ++c)
        cells << quoted(utf8Text(record.cell(c)));
    fuzzing::fail(kTarget,
                  what + QStringLiteral("\n  line %1, cells: ").arg(record.firstLine) + cells.join(u' '));
}

std::vector<const Method *> scoredMethods()
{
    std::vector<const Method *> scored;
    for (const Method &m : methods())
        scored.push_back(&m);
    return scored;
}

// The one record of a line of output. An empty line goes first, so that a byte order mark the
// line may begin with is read as text, as it is in the middle of a file.
CsvRecord onlyRecord(const QByteArray &line)
{
    QByteArray bytes = '\n' + line;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    CsvReader reader(buffer);
    CsvRecord r;
    CsvRecord more;
    if (!reader.next(r) || !r.blank() || !reader.next(r) || reader.next(more))
        fuzzing::fail(kTarget, QStringLiteral("not one record: ") + quoted(QString::fromUtf8(line)));
    return r;
}

// The answers of a row as the file format has them, worked out on their own here: one a cell,
// or for one-character answers all in one cell; trailing empty cells ignored.
bool answersOf(const SheetScorer &s, const CsvRecord &r, QStringList &answers, QString &time)
{
    const int n = s.items();
    const int expected = n + (s.hasTime() ? 1 : 0);
    int last = int(r.size()) - 1;
    while (last > 0 && r.cell(size_t(last)).isEmpty())
        --last;
    if (s.oneCharacterAnswers() && last == 1 && r.cell(1).size() > 1) {
        const QList<uint> codes = utf8Text(r.cell(1)).toUcs4();
        for (uint c : codes)
            answers << QString::fromUcs4(reinterpret_cast<const char32_t *>(&c), 1);
        return answers.size() == n;
    }
    if (last > expected || int(r.size()) - 1 < expected)
        return false;
    for (int k = 1; k <= n; ++k)
        answers << utf8Text(r.cell(size_t(k)));
    if (s.hasTime())
        time = utf8Text(r.cell(size_t(n) + 1));
    return true;
}

// A scored row: its answers must be what the entry window can hold and lets through, and its
// values the step's for them.
void checkScored(const SheetScorer &s, const CsvRecord &r, const QStringList &values, QChar separator)
{
    const EntryWindowDecl &e = entryDeclaration(s.method());
    if (r.fault != CsvRecord::Fault::None)
        fail(QStringLiteral("a record with a fault scored"), r);
    QStringList answers;
    QString time;
    if (!answersOf(s, r, answers, time))
        fail(QStringLiteral("a row of the wrong shape scored"), r);
    std::map<int, std::vector<QString>> grids;
    for (const GridDecl &g : e.grids)
        grids[g.number].assign(g.boxes.size(), QString());
    for (const BoxRef &spare : e.spareBoxes)
        grids[spare.grid].at(size_t(spare.index)) = e.spareText;
    for (int k = 0; k < answers.size(); ++k) {
        QString text = answers.at(k);
        const bool marks = e.check == Check::MarkEmpty;
        if (marks && text.isEmpty())
            text = e.emptyMark;
        else if (!answerBoxCanHold(e.keys, text, marks ? QStringView(e.emptyMark) : QStringView()).ok())
            fail(QStringLiteral("item %1 scored with %2, which its box cannot hold")
                     .arg(k + 1)
                     .arg(quoted(text)),
                 r);
        const BoxRef b = e.entryOrder[size_t(k)];
        grids[b.grid].at(size_t(b.index)) = text;
    }
    std::map<QString, QString> fields;
    if (e.minutesBox) {
        if (!minutesBoxCanHold(time).ok())
            fail(QStringLiteral("a time of %1 scored").arg(quoted(time)), r);
        fields[e.minutesBox->name] = time;
    }
    const AnswerSheet sheet(std::move(grids), std::move(fields));
    if (!failedBoxes(e, sheet).empty())
        fail(QStringLiteral("a row its window's check refuses scored"), r);
    std::map<QString, QString> step;
    for (const LabelText &v : s.method().score(sheet, separator))
        step[v.label] = v.text;
    for (qsizetype c = 0; c < s.columns().size(); ++c)
        if (values.value(c) != step[s.columns().at(c)])
            fail(QStringLiteral("%1 is %2, the step gives %3")
                     .arg(s.columns().at(c), quoted(values.value(c)), quoted(step[s.columns().at(c)])),
                 r);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::vector<const Method *> scored = scoredMethods();
    if (scored.empty())
        return 0;
    if (size < 3)
        return 0;
    const size_t m = data[0] % scored.size();
    const bool point = data[1] & 1;
    const QChar separator = point ? QLatin1Char('.') : QLatin1Char(',');
    const qsizetype limit = data[2] & 1 ? qsizetype(1 + (data[2] >> 1) % 64) : kMaxRecordBytes;
    static std::vector<std::optional<SheetScorer>> scorers(2 * scored.size());
    std::optional<SheetScorer> &slot = scorers[2 * m + (point ? 1 : 0)];
    if (!slot)
        slot = SheetScorer::forMethod(*scored[m], separator);
    const SheetScorer &scorer = *slot;

    QByteArray bytes(reinterpret_cast<const char *>(data) + 3, qsizetype(size - 3));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    CsvReader reader(buffer, limit);
    CsvRecord r;
    qint64 nextLine = 1;
    const int width = int(scorer.columns().size()) + 2;
    while (reader.next(r)) {
        if (r.firstLine != nextLine || r.lastLine < r.firstLine)
            fail(QStringLiteral("lines %1 to %2 read after line %3")
                     .arg(r.firstLine)
                     .arg(r.lastLine)
                     .arg(nextLine - 1),
                 r);
        nextLine = r.lastLine + 1;
        if (r.size() == 0)
            fail(QStringLiteral("a record without a cell"), r);

        if (r.fault == CsvRecord::Fault::None) {
            QByteArray line;
            for (size_t c = 0; c < r.size(); ++c) {
                if (c > 0)
                    line += ',';
                appendCsvCell(line, r.cell(c));
            }
            const CsvRecord again = onlyRecord(line + '\n');
            bool same = again.size() == r.size() && again.fault == CsvRecord::Fault::None;
            for (size_t c = 0; same && c < r.size(); ++c)
                same = again.cell(c) == r.cell(c);
            if (!same)
                fail(QStringLiteral("written out as %1, it reads back otherwise")
                         .arg(quoted(QString::fromUtf8(line))),
                     r);
        }

        QByteArray out, err;
        const bool ok = scorer.scoreRow(r, out, err);
        if (!isUtf8(out) || !isUtf8(err))
            fail(QStringLiteral("output that is not UTF-8"), r);
        const CsvRecord line = onlyRecord(out);
        if (line.fault != CsvRecord::Fault::None || int(line.size()) != width)
            fail(QStringLiteral("an output line of %1 cells, not %2: %3")
                     .arg(line.size())
                     .arg(width)
                     .arg(quoted(QString::fromUtf8(out))),
                 r);
        const bool errorCellEmpty = line.cell(line.size() - 1).isEmpty();
        if (ok != errorCellEmpty || ok != err.isEmpty())
            fail(QStringLiteral("scored %1 with error cell %2 and messages %3")
                     .arg(ok)
                     .arg(quoted(QString::fromUtf8(line.cell(line.size() - 1))),
                          quoted(QString::fromUtf8(err))),
                 r);
        QStringList values;
        for (size_t c = 1; c + 1 < line.size(); ++c)
            values << utf8Text(line.cell(c));
        if (ok)
            checkScored(scorer, r, values, separator);
        else
            for (const QString &v : values)
                if (!v.isEmpty())
                    fail(QStringLiteral("a row not scored shows a value"), r);
    }
    return 0;
}
