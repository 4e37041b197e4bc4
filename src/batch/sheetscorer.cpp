#include "batch/sheetscorer.h"

#include "core/answervalue.h"
#include "core/boxtext.h"
#include "core/check.h"
#include "core/resultstext.h"

#include <algorithm>
#include <array>

namespace tala::batch {

namespace {

// One-character texts of ASCII without an allocation each: most answers are one of these. They
// point into a table of their own, so copying one touches no reference count either.
constexpr std::array<char16_t, 128> kAsciiUnits = [] {
    std::array<char16_t, 128> u{};
    for (size_t i = 0; i < u.size(); ++i)
        u[i] = char16_t(i);
    return u;
}();
const std::array<QString, 128> kAsciiTexts = [] {
    std::array<QString, 128> t;
    for (size_t i = 0; i < t.size(); ++i)
        t[i] = QString::fromRawData(reinterpret_cast<const QChar *>(&kAsciiUnits[i]), 1);
    return t;
}();

inline QString asciiText(unsigned char c)
{
    return kAsciiTexts[c];
}

QString cellText(QByteArrayView cell)
{
    if (cell.size() == 1 && static_cast<unsigned char>(cell.at(0)) < 0x80)
        return asciiText(static_cast<unsigned char>(cell.at(0)));
    return utf8Text(cell);
}

// A text as a message shows it: characters that do not print are named by their code.
QString shown(QStringView text)
{
    QString s;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        } else if (text.at(i).isSurrogate())
            c = 0xFFFD;
        if (QChar::isPrint(c) && c != U'\'')
            s += QString::fromUcs4(&c, 1);
        else
            s += QStringLiteral("U+") + QStringLiteral("%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
    }
    return s;
}

QString answerCount(qsizetype n)
{
    return n == 1 ? QStringLiteral("1 answer") : QStringLiteral("%1 answers").arg(n);
}

QString quoted(QStringView text)
{
    return QLatin1Char('\'') + shown(text) + QLatin1Char('\'');
}

QString recordFault(CsvRecord::Fault fault)
{
    switch (fault) {
    case CsvRecord::Fault::None:
        break;
    case CsvRecord::Fault::NotUtf8:
        return QStringLiteral("the row is not UTF-8 text");
    case CsvRecord::Fault::TextAfterQuote:
        return QStringLiteral("text after the closing quote of a cell");
    case CsvRecord::Fault::QuoteNotClosed:
        return QStringLiteral("a quote opened on this line is not closed on it");
    case CsvRecord::Fault::TooLong:
        return QStringLiteral("the line is longer than %1 bytes; the rest of it is skipped")
            .arg(kMaxRecordBytes);
    }
    return {};
}

} // namespace

const Method *findMethod(const QString &name)
{
    for (const Method &m : methods())
        if (m.menuEntry.compare(name, Qt::CaseInsensitive) == 0 || m.latinName.compare(name, Qt::CaseInsensitive) == 0)
            return &m;
    return nullptr;
}

SheetScorer SheetScorer::forMethod(const Method &method, QChar decimalSeparator)
{
    SheetScorer s;
    s.m_method = &method;
    s.m_entry = &entryDeclaration(method);
    s.m_results = &resultsDeclaration(method);
    s.m_separator = decimalSeparator;
    const EntryWindowDecl &e = *s.m_entry;
    s.m_check.emplace(e);
    // One character a box: the box takes no more (Replace, a limit of one), or the check refuses more.
    s.m_oneCharacter =
        e.keys.typing == Typing::Replace || e.keys.maxLength == 1 || e.check == Check::ExactValues;
    std::map<int, std::vector<QString>> blank;
    for (const GridDecl &g : e.grids)
        blank[g.number].assign(g.boxes.size(), QString());
    for (const BoxRef &spare : e.spareBoxes)
        blank[spare.grid].at(size_t(spare.index)) = e.spareText;
    for (size_t k = 0; k < e.entryOrder.size(); ++k) {
        const BoxRef b = e.entryOrder[k];
        s.m_itemOfBox[{b.grid, b.index}] = int(k);
    }
    s.m_blankSheet = AnswerSheet(blank);

    // The order the step writes its labels in, from a sheet of empty boxes.
    std::map<int, std::vector<QString>> grids = std::move(blank);
    if (e.check == Check::MarkEmpty)
        for (const BoxRef &b : e.entryOrder)
            grids[b.grid].at(size_t(b.index)) = e.emptyMark;
    for (const LabelText &v : method.score(AnswerSheet(std::move(grids)), decimalSeparator))
        s.m_columns << v.label;
    const QStringList declared = s.m_results->valueLabels();
    const QStringList headings = valueHeadings(*s.m_results);
    for (qsizetype c = 0; c < s.m_columns.size(); ++c) {
        s.m_columnOf.insert(s.m_columns.at(c), int(c));
        s.m_headings << headings.value(declared.indexOf(s.m_columns.at(c)));
    }
    return s;
}

QString SheetScorer::acceptedList() const
{
    QStringList chars;
    for (QChar c : m_entry->keys.accepted)
        chars << QString(c);
    return chars.join(QStringLiteral(", "));
}

QByteArray SheetScorer::headerLine(bool byLabelName) const
{
    QByteArray line = "id";
    for (qsizetype c = 0; c < m_columns.size(); ++c) {
        line += ',';
        const QString &heading = m_headings.at(c);
        appendCsvCell(line, QStringView(byLabelName || heading.isEmpty() ? m_columns.at(c) : heading));
    }
    line += ",error\n";
    return line;
}

QString SheetScorer::itemName(int k) const
{
    QString name = QStringLiteral("item %1").arg(k + 1);
    // Where items are numbered otherwise than by their place (subtests), the window's name too.
    const QString own = size_t(k) < m_entry->itemNames.size() ? m_entry->itemNames[size_t(k)] : QString();
    if (!own.isEmpty() && own != QStringLiteral("Вопрос %1").arg(k + 1))
        name += QStringLiteral(" (") + own + QLatin1Char(')');
    return name;
}

// The answers of a well-shaped row into the workspace, in entry order (and the time); false with
// the fault named when the row holds too few or too many.
bool SheetScorer::takeAnswers(const CsvRecord &record, Workspace &work, QString &time) const
{
    const int n = items();
    const qsizetype expected = n + (hasTime() ? 1 : 0);
    qsizetype given = qsizetype(record.size()) - 1; // the cells after the identifier
    qsizetype lastFilled = given;
    while (lastFilled > 0 && record.cell(size_t(lastFilled)).isEmpty())
        --lastFilled;

    const std::vector<QString *> &boxes = work.m_boxes;
    if (m_oneCharacter && n > 1 && lastFilled == 1 && record.cell(1).size() > 1) {
        // All the answers in one cell, a character each; counted before they are taken apart.
        const QString all = utf8Text(record.cell(1));
        auto isPair = [&all](qsizetype i) {
            return all.at(i).isHighSurrogate() && i + 1 < all.size() && all.at(i + 1).isLowSurrogate();
        };
        qsizetype count = 0;
        for (qsizetype i = 0; i < all.size(); i += isPair(i) ? 2 : 1)
            ++count;
        if (count != n) {
            work.m_faults.emplace_back(
                0, QStringLiteral("%1 in one cell, expected %2").arg(answerCount(count)).arg(n));
            return false;
        }
        size_t k = 0;
        for (qsizetype i = 0; i < all.size(); i += isPair(i) ? 2 : 1, ++k) {
            if (all.at(i).unicode() < 0x80)
                *boxes[k] = asciiText(static_cast<unsigned char>(all.at(i).unicode()));
            else
                *boxes[k] = all.mid(i, isPair(i) ? 2 : 1);
        }
        return true;
    }
    // Empty cells after the last expected one are no answers (a spreadsheet's trailing commas).
    if (given > expected)
        given = std::max(expected, lastFilled);
    if (given != expected) {
        // Nothing is scored: the message counts the cells up to the last one filled, as the help
        // says empty cells after the last answer are skipped, and names those it skipped.
        const qsizetype counted = std::min(given, lastFilled);
        const qsizetype skipped = qsizetype(record.size()) - 1 - counted;
        QString why = hasTime()
            ? QStringLiteral("%1 after the identifier, expected %2: %3 answers, then the time")
                  .arg(counted == 1 ? QStringLiteral("1 cell") : QStringLiteral("%1 cells").arg(counted))
                  .arg(expected)
                  .arg(n)
            : QStringLiteral("%1, expected %2").arg(answerCount(counted)).arg(n);
        if (skipped > 0)
            why += QStringLiteral(" (%1 after the last answer skipped)")
                       .arg(skipped == 1 ? QStringLiteral("1 empty cell")
                                         : QStringLiteral("%1 empty cells").arg(skipped));
        work.m_faults.emplace_back(0, why);
        return false;
    }
    for (int k = 0; k < n; ++k)
        *boxes[size_t(k)] = cellText(record.cell(size_t(k) + 1));
    if (hasTime())
        time = cellText(record.cell(size_t(n) + 1));
    return true;
}

bool SheetScorer::evaluate(const CsvRecord &record, Workspace &work) const
{
    const EntryWindowDecl &e = *m_entry;
    if (work.m_entry != m_entry) {
        work.m_entry = m_entry;
        work.m_sheet = m_blankSheet;
        work.m_boxes.clear();
        for (const BoxRef &b : e.entryOrder) {
            QString *box = work.m_sheet.box(b);
            if (!box)
                qFatal("tala score: the entry order of %s names %s, a box its grids lack",
                       qPrintable(e.name), qPrintable(boxName(b)));
            work.m_boxes.push_back(box);
        }
    }
    work.m_faults.clear();
    work.m_values.clear();
    work.m_ascii = record.ascii();
    if (record.fault != CsvRecord::Fault::None) {
        work.m_faults.emplace_back(0, recordFault(record.fault));
        return false;
    }
    if (!work.m_ascii)
        for (size_t c = 0; c < record.size(); ++c)
            if (!isUtf8(record.cell(c))) {
                work.m_faults.emplace_back(0, recordFault(CsvRecord::Fault::NotUtf8));
                return false;
            }
    QString time;
    if (!takeAnswers(record, work, time))
        return false;

    // Each answer in its box, as the entry window's keys could have left it.
    const int n = items();
    std::vector<std::pair<int, QString>> &faults = work.m_faults;
    work.m_faulty.assign(size_t(n), false);
    const bool markEmpty = e.check == Check::MarkEmpty;
    for (int k = 0; k < n; ++k) {
        QString &text = *work.m_boxes[size_t(k)];
        // What "Результат" writes into an empty box, and what the keys make of it, are answers too.
        const BoxTextVerdict v =
            answerBoxCanHold(e.keys, text, markEmpty ? QStringView(e.emptyMark) : QStringView());
        if (!v.ok()) {
            QString why;
            if (v.fault == BoxTextFault::TooLong)
                why = QStringLiteral("%1 is longer than %2 characters").arg(quoted(text)).arg(e.keys.maxLength);
            else if (v.fault == BoxTextFault::MarkRepeated)
                why = QStringLiteral("%1 holds %2 more often than the mark of an empty box, %3")
                          .arg(quoted(text), quoted(QString::fromUcs4(&v.character, 1)), quoted(e.emptyMark));
            else if (e.keys.typing == Typing::Replace || QStringView(text).toUcs4().size() == 1)
                why = QStringLiteral("%1 is not one of %2").arg(quoted(text), acceptedList());
            else
                why = QStringLiteral("%1 holds %2, not one of %3")
                          .arg(quoted(text), quoted(QString::fromUcs4(&v.character, 1)), acceptedList());
            faults.emplace_back(k, itemName(k) + QStringLiteral(": ") + why);
            work.m_faulty[size_t(k)] = true;
        }
        if (markEmpty && text.isEmpty())
            text = e.emptyMark;
    }
    if (e.minutesBox) {
        const MinutesBoxDecl &t = *e.minutesBox;
        if (!minutesBoxCanHold(time).ok())
            faults.emplace_back(
                n, QStringLiteral("time: %1 is not a whole number of minutes").arg(quoted(time)));
        else if (!time.isEmpty() && leadingNumber(time) > t.limit)
            faults.emplace_back(n, QStringLiteral("time: %1 is more than %2 minutes").arg(time).arg(t.limit));
        work.m_sheet.setField(t.name, time);
    }
    const AnswerSheet &sheet = work.m_sheet;

    // The window's check before scoring, as "Результат" runs it.
    for (const FailedBox &f : m_check->failedBoxes(sheet)) {
        const auto it = m_itemOfBox.find({f.box.grid, f.box.index});
        if (it == m_itemOfBox.end()) {
            faults.emplace_back(n, boxName(f.box) + QStringLiteral(": does not hold ") + quoted(e.spareText));
            continue;
        }
        const int k = it->second;
        if (work.m_faulty[size_t(k)])
            continue;
        const QString &text = *work.m_boxes[size_t(k)];
        faults.emplace_back(
            k,
            itemName(k) + QStringLiteral(": ")
                + (text.isEmpty() ? QStringLiteral("no answer")
                                  : QStringLiteral("%1 is not one of %2").arg(quoted(text), acceptedList())));
    }
    if (!faults.empty()) {
        std::stable_sort(faults.begin(), faults.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        return false;
    }

    work.m_written = m_method->score(sheet, m_separator);
    const LabelTexts &out = work.m_written;
    std::vector<const QString *> &values = work.m_values;
    values.assign(size_t(m_columns.size()), nullptr);
    for (size_t i = 0; i < out.size(); ++i) {
        int c = i < size_t(m_columns.size()) && out[i].label == m_columns.at(qsizetype(i)) ? int(i) : -1;
        if (c < 0)
            c = m_columnOf.value(out[i].label, -1);
        if (c < 0 || values[size_t(c)]) {
            // Not a value of a well-formed row: a fault of the method, never to pass for a result.
            faults.emplace_back(0, QStringLiteral("the scoring step wrote %1 %2")
                                       .arg(out[i].label,
                                            c < 0 ? QStringLiteral("unknown to its results window")
                                                  : QStringLiteral("twice")));
            values.clear();
            return false;
        }
        values[size_t(c)] = &out[i].text;
    }
    for (qsizetype c = 0; c < m_columns.size(); ++c)
        if (!values[size_t(c)]) {
            faults.emplace_back(0, QStringLiteral("the scoring step did not write %1").arg(m_columns.at(c)));
            values.clear();
            return false;
        }
    return true;
}

SheetScorer::Outcome SheetScorer::evaluate(const CsvRecord &record) const
{
    Workspace work;
    Outcome o;
    if (evaluate(record, work))
        for (const QString *v : work.m_values)
            o.values << *v;
    else
        for (const auto &[k, why] : work.m_faults)
            o.faults << why;
    return o;
}

bool SheetScorer::scoreRow(const CsvRecord &record, QByteArray &out, QByteArray &errors) const
{
    Workspace work;
    return scoreRow(record, work, out, errors);
}

bool SheetScorer::scoreRow(const CsvRecord &record, Workspace &work, QByteArray &out, QByteArray &errors) const
{
    const bool scored = evaluate(record, work);

    const QByteArrayView id = record.size() > 0 ? record.cell(0) : QByteArrayView();
    if (work.m_ascii || isUtf8(id))
        appendCsvCell(out, id);
    else
        appendCsvCell(out, QByteArrayView(utf8Text(id).toUtf8()));
    for (qsizetype c = 0; c < m_columns.size(); ++c) {
        out += ',';
        if (scored)
            appendCsvCell(out, QStringView(*work.m_values[size_t(c)]));
    }
    out += ',';
    if (!scored) {
        QString all;
        for (size_t f = 0; f < work.m_faults.size(); ++f) {
            if (f > 0)
                all += QStringLiteral("; ");
            all += work.m_faults[f].second;
        }
        appendCsvCell(out, QStringView(all));
        const QByteArray where = record.lastLine > record.firstLine
            ? QByteArray("line ") + QByteArray::number(record.firstLine) + " (to line "
                + QByteArray::number(record.lastLine) + "): "
            : QByteArray("line ") + QByteArray::number(record.firstLine) + ": ";
        for (const auto &[k, why] : work.m_faults) {
            errors += where;
            errors += why.toUtf8();
            errors += '\n';
        }
    }
    out += '\n';
    return scored;
}

} // namespace tala::batch
