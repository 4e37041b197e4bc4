// A row of an answer file checked as its entry window would check it and scored by its method.
#include "batch/sheetscorer.h"

#include "core/answervalue.h"
#include "core/boxtext.h"
#include "core/check.h"
#include "core/message.h"
#include "core/resultstext.h"
#include "core/valuetext.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cmath>

namespace tala::batch {

namespace {

// One ASCII character as a text that points into a table of its own: most answers are one, and
// such a text needs no allocation and no reference count for the scoring threads to share. Made
// anew for every answer, they made a million rows take 2.3 s instead of 1.6 s (bench/score).
QString asciiText(char c)
{
    static constexpr std::array<char16_t, 128> kUnits = [] {
        std::array<char16_t, 128> units{};
        for (size_t i = 0; i < units.size(); ++i)
            units[i] = char16_t(i);
        return units;
    }();
    // fromRawData does not copy, so the table has static storage and outlives every text made from
    // it. The index is valid only for 0 to 127: a negative char would become a huge size_t, which
    // is why both callers test for less than 0x80 first.
    return QString::fromRawData(reinterpret_cast<const QChar *>(&kUnits[size_t(c)]), 1);
}

QString cellText(QByteArrayView cell)
{
    // The cast matters where char is signed: the byte 0xD0 would be negative there and pass the
    // test. A single byte below 0x80 is a whole UTF-8 character and needs no decoding.
    if (cell.size() == 1 && static_cast<unsigned char>(cell.at(0)) < 0x80)
        return asciiText(cell.at(0));
    return utf8Text(cell);
}

// A text as a message shows it: characters that do not print are named by their code.
QString shown(QStringView text)
{
    QString s;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        // A surrogate pair is joined to one code point, so that isPrint judges the character and
        // not its halves; the extra step passes over the low half. A half on its own is shown as
        // U+FFFD.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        } else if (text.at(i).isSurrogate())
            c = 0xFFFD;
        // The apostrophe is named by its code as well, because quoted() uses it as the delimiter:
        // a tab becomes U+0009, an apostrophe U+0027.
        if (QChar::isPrint(c) && c != U'\'')
            s += QString::fromUcs4(&c, 1);
        else
            s += QStringLiteral("U+") + QStringLiteral("%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
    }
    return s;
}

// Digits as a spreadsheet writes a number of more than 15: it keeps 15 and writes zeros for the
// rest, so that the digits end at the 15th. (Answers whose zeros start earlier are taken as typed.)
bool paddedNumber(QStringView all)
{
    auto digit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    return all.size() > 15 && all.at(0) != u'0' && all.at(14) != u'0'
        && std::all_of(all.begin() + 15, all.end(), [](QChar c) { return c == u'0'; })
        && std::all_of(all.begin(), all.begin() + 15, digit);
}

QString answerCount(qsizetype n)
{
    // The singular has a text of its own: without a loaded translation, "%n answers" would come
    // out as "1 answers".
    return n == 1 ? Message::tr("1 answer") : Message::tr("%n answers", nullptr, int(n));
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
        return Message::tr("the row is not UTF-8 text");
    case CsvRecord::Fault::TextAfterQuote:
        return Message::tr("text after the closing quote of a cell");
    case CsvRecord::Fault::QuoteNotClosed:
        return Message::tr("a quote opened on this line is not closed on it");
    case CsvRecord::Fault::TooLong:
        return Message::tr("the line is longer than %1 bytes; the rest of it is skipped")
            .arg(kMaxRecordBytes);
    }
    // Reached for Fault::None, which evaluate does not ask about. With no default in the switch, a
    // compiler can warn when a new fault has no message.
    return {};
}

} // namespace

const Method *findMethod(const QString &name)
{
    // Iterates by reference, since the address returned is that of the list's own element; a copy
    // would be gone after the loop. The first match wins.
    for (const Method &m : methods())
        if (m.menuEntry.compare(name, Qt::CaseInsensitive) == 0
            || m.latinName.compare(name, Qt::CaseInsensitive) == 0)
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
    for (const BoxRef &b : e.entryOrder)
        if (!s.m_blankSheet.box(b))
            qFatal("tala score: the entry order of %s names %s, a box its grids lack", qPrintable(e.name),
                   qPrintable(boxName(b)));
    const QStringView mark = e.check == Check::MarkEmpty ? QStringView(e.emptyMark) : QStringView();
    for (size_t c = 0; c < s.m_asciiVerdict.size(); ++c)
        s.m_asciiVerdict[c] = answerBoxCanHold(e.keys, asciiText(char(c)), mark);

    // The order the step writes its labels in, from a sheet of empty boxes.
    std::map<int, std::vector<QString>> grids = std::move(blank);
    if (e.check == Check::MarkEmpty)
        for (const BoxRef &b : e.entryOrder)
            grids[b.grid].at(size_t(b.index)) = e.emptyMark;
    QStringList blankTexts;
    for (const LabelText &v : method.score(AnswerSheet(std::move(grids)), decimalSeparator)) {
        s.m_columns << v.label;
        blankTexts << v.text;
    }
    const QStringList declared = s.m_results->valueLabels();
    const QStringList headings = valueHeadings(*s.m_results);
    for (qsizetype c = 0; c < s.m_columns.size(); ++c) {
        s.m_columnOf.insert(s.m_columns.at(c), int(c));
        s.m_headings << headings.value(declared.indexOf(s.m_columns.at(c)));
    }

    // The numeric form: each value by its stable name; its kind from the text a sheet of empty
    // boxes scores to; a column of its own for the level words it declares.
    QHash<QString, const ValueDecl *> declOf;
    for (const ResultsBlockDecl &b : s.m_results->blocks)
        for (const ResultsLineDecl &l : b.lines)
            for (const ValueDecl &v : l.values)
                declOf.insert(v.label, &v);
    s.m_dataColumns.push_back({DataColumn::Kind::Id, QStringLiteral("id"), QStringLiteral("Код"), QString()});
    for (qsizetype c = 0; c < s.m_columns.size(); ++c) {
        const QString &label = s.m_columns.at(c);
        const ValueDecl *decl = declOf.value(label);
        const QString name = decl ? decl->name : method.latinName + QLatin1Char('_') + label.toLower();
        const QString &blankText = blankTexts.at(c);
        const bool isNumber =
            blankText.trimmed().isEmpty() || readValueText(blankText, decimalSeparator).has_value();
        // A value label declared to show nothing ever is no column of the data.
        if (decl && !decl->range) {
            s.m_dataColumnOf.push_back(-1);
            continue;
        }
        s.m_dataColumnOf.push_back(int(s.m_dataColumns.size()));
        s.m_dataColumns.push_back(
            {isNumber ? DataColumn::Kind::Number : DataColumn::Kind::Text, name, s.m_headings.at(c), label});
        if (decl) {
            s.m_dataColumns.back().range = decl->range;
            s.m_dataColumns.back().typedMinutes = decl->typedMinutes;
        }
        if (decl && !decl->levels.empty()) {
            QStringList words;
            for (const ValueLevel &level : decl->levels)
                words << level.word;
            s.m_dataColumns.push_back({.kind = DataColumn::Kind::Level,
                                       .name = name + QStringLiteral("_level"),
                                       .caption = s.m_headings.at(c) + QStringLiteral(" уровень"),
                                       .label = label,
                                       .levels = words});
        }
    }
    s.m_dataColumns.push_back(
        {DataColumn::Kind::Error, QStringLiteral("error"), QStringLiteral("Ошибка"), QString()});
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
        // Both kinds of heading go through appendCsvCell, so a caption holding a comma stays one
        // cell. The bare "id" at the start is a word isHeader recognises.
        appendCsvCell(line, QStringView(byLabelName || heading.isEmpty() ? m_columns.at(c) : heading));
    }
    line += ",error\n";
    return line;
}

SheetScorer::FirstRow SheetScorer::firstRow(const CsvRecord &record) const
{
    if (record.size() == 0)
        return FirstRow::Sheet;
    const QString first = utf8Text(record.cell(0)).trimmed();
    if (first.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0)
        return FirstRow::IdHeader;
    // Words that head a column of identifiers, never a subject's code.
    static const QStringList headings = {
        QStringLiteral("№"),          QStringLiteral("ФИО"),      QStringLiteral("Ф.И.О."),
        QStringLiteral("Код"),        QStringLiteral("Шифр"),     QStringLiteral("Номер"),
        QStringLiteral("Имя"),        QStringLiteral("Фамилия"),  QStringLiteral("Испытуемый"),
        QStringLiteral("Респондент"), QStringLiteral("Участник"),
    };
    if (headings.contains(first, Qt::CaseInsensitive) || countsUp(record))
        return FirstRow::Header;
    if (record.size() < 2 || evaluate(record).faults.isEmpty())
        return FirstRow::Sheet;
    const QStringView mark =
        m_entry->check == Check::MarkEmpty ? QStringView(m_entry->emptyMark) : QStringView();
    qsizetype filled = 0;
    qsizetype notAnswers = 0;
    for (size_t c = 1; c < record.size(); ++c) {
        if (record.cell(c).isEmpty())
            continue;
        ++filled;
        const QString text = utf8Text(record.cell(c));
        const bool time = hasTime() && c == size_t(items()) + 1;
        if (m_oneCharacter && text.size() > 1) {
            // All the answers in one cell: answers if most of its characters are.
            qsizetype accepted = 0;
            for (QChar ch : text)
                if (m_entry->keys.accepted.contains(ch))
                    ++accepted;
            if (accepted * 2 <= text.size())
                ++notAnswers;
        } else if (time ? !minutesBoxCanHold(text).ok() : !answerBoxCanHold(m_entry->keys, text, mark).ok()) {
            ++notAnswers;
        }
    }
    return filled > 0 && notAnswers * 2 > filled ? FirstRow::Header : FirstRow::Sheet;
}

bool SheetScorer::countsUp(const CsvRecord &record) const
{
    qsizetype last = qsizetype(record.size()) - 1;
    while (last > 0 && record.cell(size_t(last)).isEmpty())
        --last;
    const qsizetype counted = std::min<qsizetype>(last, items()); // a time column may follow
    if (counted < 2)
        return false;
    QString prefix;
    for (qsizetype c = 1; c <= counted; ++c) {
        const QString text = utf8Text(record.cell(size_t(c))).trimmed();
        const QString number = QString::number(c);
        if (!text.endsWith(number))
            return false;
        const QStringView before = QStringView(text).chopped(number.size());
        if (c == 1)
            prefix = before.toString();
        if (before != prefix || (!before.isEmpty() && before.back().isDigit()))
            return false;
    }
    return true;
}

QString SheetScorer::itemName(int k) const
{
    const QString name = Message::tr("item %1").arg(k + 1);
    // Where items are numbered otherwise than by their place (subtests), also where it stands:
    // its grid and its number there, in the message's language (the window's own name for it is
    // a window text).
    const QString own = size_t(k) < m_entry->itemNames.size() ? m_entry->itemNames[size_t(k)] : QString();
    if (own.isEmpty() || own == QStringLiteral("Вопрос %1").arg(k + 1))
        return name;
    const BoxRef box = m_entry->entryOrder[size_t(k)];
    int inGrid = 0;
    for (int before = 0; before <= k; ++before)
        if (m_entry->entryOrder[size_t(before)].grid == box.grid)
            ++inGrid;
    return Message::tr("%1 (subtest %2, question %3)")
        .arg(name, QString::number(box.grid), QString::number(inGrid));
}

// The answers of a well-shaped row into the sheet's boxes, in entry order (and the time); false
// with the fault named when the row holds too few or too many.
bool SheetScorer::takeAnswers(const CsvRecord &record, const std::vector<QString *> &boxes, QString &time,
                              Faults &faults) const
{
    const int n = items();
    const qsizetype expected = n + (hasTime() ? 1 : 0);
    qsizetype given = qsizetype(record.size()) - 1; // the cells after the identifier
    qsizetype lastFilled = given;
    while (lastFilled > 0 && record.cell(size_t(lastFilled)).isEmpty())
        --lastFilled;
    auto box = [&](size_t k) -> QString & { return *boxes[k]; };

    if (m_oneCharacter && n > 1 && lastFilled == 1 && record.cell(1) == "0"
        && m_entry->keys.accepted.contains(QLatin1Char('0'))) {
        // A sheet of zeros that a spreadsheet took for a number.
        faults.emplace_back(0,
                            Message::tr("0 in place of %1 answers: a spreadsheet took the answers, all"
                                        " zeros, for a number; format the column as text and type the"
                                        " answers again")
                                .arg(n));
        return false;
    }
    if (m_oneCharacter && n > 1 && lastFilled == 1 && record.cell(1).size() > 1) {
        // All the answers in one cell, a character each; counted before they are taken apart.
        const QString all = utf8Text(record.cell(1));
        if (paddedNumber(all)) {
            faults.emplace_back(0,
                                Message::tr("%1 digits in one cell, the last %2 of them zeros: a spreadsheet"
                                            " took the answers for a number and kept only its first 15"
                                            " digits; format the column as text and type the answers"
                                            " again")
                                    .arg(all.size())
                                    .arg(all.size() - 15));
            return false;
        }
        auto isPair = [&all](qsizetype i) {
            return all.at(i).isHighSurrogate() && i + 1 < all.size() && all.at(i + 1).isLowSurrogate();
        };
        qsizetype count = 0;
        for (qsizetype i = 0; i < all.size(); i += isPair(i) ? 2 : 1)
            ++count;
        if (count != n) {
            QString why = Message::tr("%1 in one cell, expected %2").arg(answerCount(count)).arg(n);
            static const QRegularExpression exponent(QStringLiteral("^[0-9]([.,][0-9]+)?[Ee][+]?[0-9]+$"));
            static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
            if (exponent.match(all).hasMatch())
                why += Message::tr(": a spreadsheet took the answers for a number and wrote it as %1;"
                                   " format the column as text and type the answers again")
                           .arg(all);
            else if (count < n && digits.match(all).hasMatch() && all.at(0) != QLatin1Char('0')
                     && m_entry->keys.accepted.contains(QLatin1Char('0')))
                why += Message::tr(": if a spreadsheet took the answers for a number, it dropped the zeros"
                                   " in front; format the column as text and type the answers again");
            faults.emplace_back(0, why);
            return false;
        }
        size_t k = 0;
        for (qsizetype i = 0; i < all.size(); i += isPair(i) ? 2 : 1, ++k)
            box(k) = all.at(i).unicode() < 0x80 ? asciiText(char(all.at(i).unicode()))
                                                : all.mid(i, isPair(i) ? 2 : 1);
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
            ? Message::tr("%1 after the identifier, expected %2: %3 answers, then the time")
                  .arg(counted == 1 ? Message::tr("1 cell") : Message::tr("%n cells", nullptr, int(counted)))
                  .arg(expected)
                  .arg(n)
            : Message::tr("%1, expected %2").arg(answerCount(counted)).arg(n);
        if (skipped > 0)
            why += Message::tr(" (%1 after the last answer skipped)")
                       .arg(skipped == 1 ? Message::tr("1 empty cell")
                                         : Message::tr("%n empty cells", nullptr, int(skipped)));
        faults.emplace_back(0, why);
        return false;
    }
    for (int k = 0; k < n; ++k)
        box(size_t(k)) = cellText(record.cell(size_t(k) + 1));
    if (hasTime())
        time = cellText(record.cell(size_t(n) + 1));
    return true;
}

inline BoxTextVerdict SheetScorer::boxVerdict(const QString &text) const
{
    if (text.size() == 1 && text.at(0).unicode() < m_asciiVerdict.size())
        return m_asciiVerdict[text.at(0).unicode()];
    return answerBoxCanHold(m_entry->keys, text,
                            m_entry->check == Check::MarkEmpty ? QStringView(m_entry->emptyMark)
                                                               : QStringView());
}

void SheetScorer::evaluate(const CsvRecord &record, Outcome &o) const
{
    const EntryWindowDecl &e = *m_entry;
    o.faults.clear();
    o.values.clear();
    o.written.clear();
    if (record.fault != CsvRecord::Fault::None) {
        o.faults << recordFault(record.fault);
        return;
    }
    if (!record.ascii())
        for (size_t c = 0; c < record.size(); ++c)
            if (!isUtf8(record.cell(c))) {
                o.faults << recordFault(CsvRecord::Fault::NotUtf8);
                return;
            }
    // The sheet is made once for the outcome, and its boxes found once; every row writes every
    // box of the entry order again (and the spare boxes keep their text).
    if (o.m_filledBy != this || o.m_boxes.empty() || o.sheet.box(e.entryOrder.front()) != o.m_boxes.front()) {
        o.m_filledBy = this;
        o.sheet = m_blankSheet;
        o.m_boxes.clear();
        for (const BoxRef &b : e.entryOrder)
            o.m_boxes.push_back(o.sheet.box(b));
    }
    AnswerSheet &sheet = o.sheet;
    QString time;
    Faults faults;
    if (!takeAnswers(record, o.m_boxes, time, faults)) {
        for (auto &[k, why] : faults)
            o.faults << std::move(why);
        return;
    }

    // Each answer in its box, as the entry window's keys could have left it.
    const int n = items();
    std::vector<bool> faulty; // a fault is named for the item already; made at the first
    const bool markEmpty = e.check == Check::MarkEmpty;
    for (int k = 0; k < n; ++k) {
        QString &text = *o.m_boxes[size_t(k)];
        // What "Результат" writes into an empty box, and what the keys make of it, are answers too.
        const BoxTextVerdict v = boxVerdict(text);
        if (!v.ok()) {
            QString why;
            if (v.fault == BoxTextFault::TooLong)
                why = Message::tr("%1 is longer than %2 characters")
                          .arg(quoted(text), QString::number(e.keys.maxLength));
            else if (v.fault == BoxTextFault::MarkRepeated)
                why = Message::tr("%1 holds %2 more often than the mark of an empty box, %3")
                          .arg(quoted(text), quoted(QString::fromUcs4(&v.character, 1)), quoted(e.emptyMark));
            else if (e.keys.typing == Typing::Replace || QStringView(text).toUcs4().size() == 1)
                why = Message::tr("%1 is not one of %2").arg(quoted(text), acceptedList());
            else
                why = Message::tr("%1 holds %2, not one of %3")
                          .arg(quoted(text), quoted(QString::fromUcs4(&v.character, 1)), acceptedList());
            faults.emplace_back(k, itemName(k) + QStringLiteral(": ") + why);
            faulty.resize(size_t(n), false);
            faulty[size_t(k)] = true;
        }
        if (markEmpty && text.isEmpty())
            text = e.emptyMark;
    }
    if (e.minutesBox) {
        const MinutesBoxDecl &t = *e.minutesBox;
        if (!minutesBoxCanHold(time).ok())
            faults.emplace_back(n,
                                Message::tr("time: %1 is not a whole number of minutes").arg(quoted(time)));
        else if (!time.isEmpty() && leadingNumber(time) > t.limit)
            faults.emplace_back(
                n, Message::tr("time: %1 is more than %2 minutes").arg(time, QString::number(t.limit)));
        sheet.setField(t.name, time);
    }

    // The window's check before scoring, as "Результат" runs it.
    for (const FailedBox &f : m_check->failedBoxes(sheet)) {
        const auto it = m_itemOfBox.find({f.box.grid, f.box.index});
        if (it == m_itemOfBox.end()) {
            faults.emplace_back(n, boxName(f.box) + Message::tr(": does not hold ") + quoted(e.spareText));
            continue;
        }
        const int k = it->second;
        if (!faulty.empty() && faulty[size_t(k)])
            continue;
        const QString &text = sheet.text(f.box);
        faults.emplace_back(
            k,
            itemName(k) + QStringLiteral(": ")
                + (text.isEmpty() ? Message::tr("no answer")
                                  : Message::tr("%1 is not one of %2").arg(quoted(text), acceptedList())));
    }
    if (!faults.empty()) {
        std::stable_sort(faults.begin(), faults.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        for (auto &[k, why] : faults)
            o.faults << std::move(why);
        return;
    }

    o.written = m_method->score(sheet, m_separator);
    const LabelTexts &out = o.written;
    // The step writes its labels in the order of the columns (they were found from it): each
    // value is then written once, known, and none is missing.
    bool inOrder = out.size() == size_t(m_columns.size());
    for (size_t i = 0; inOrder && i < out.size(); ++i)
        inOrder = out[i].label == m_columns.at(qsizetype(i));
    if (inOrder) {
        for (const LabelText &v : out)
            o.values << v.text;
        return;
    }
    o.values.resize(m_columns.size());
    std::vector<bool> written(size_t(m_columns.size()), false);
    for (const LabelText &v : out) {
        const int c = m_columnOf.value(v.label, -1);
        if (c < 0 || written[size_t(c)]) {
            // Not a value of a well-formed row: a fault of the method, never to pass for a result.
            o.values.clear();
            o.faults << Message::tr("the scoring step wrote %1 %2")
                            .arg(v.label,
                                 c < 0 ? Message::tr("unknown to its results window") : Message::tr("twice"));
            return;
        }
        written[size_t(c)] = true;
        o.values[c] = v.text;
    }
    for (qsizetype c = 0; c < m_columns.size(); ++c)
        if (!written[size_t(c)]) {
            o.values.clear();
            o.faults << Message::tr("the scoring step did not write %1").arg(m_columns.at(c));
            return;
        }
}

void SheetScorer::faultLines(const CsvRecord &record, const QStringList &faults, QByteArray &errors)
{
    const QByteArray where =
        (record.lastLine > record.firstLine
             ? Message::tr("line %1 (to line %2): ").arg(record.firstLine).arg(record.lastLine)
             : Message::tr("line %1: ").arg(record.firstLine))
            .toUtf8();
    for (const QString &f : faults) {
        errors += where;
        errors += f.toUtf8();
        errors += '\n';
    }
}

bool SheetScorer::scoreData(const CsvRecord &record, DataRow &row, QByteArray &errors, Outcome &o) const
{
    evaluate(record, o);
    const bool ok = o.faults.isEmpty();
    const size_t n = m_dataColumns.size();
    row.scored = ok;
    row.texts.assign(n, QByteArray());
    row.numbers.assign(n, std::nan(""));
    const QByteArrayView id = record.size() > 0 ? record.cell(0) : QByteArrayView();
    row.texts[0] = record.ascii() || isUtf8(id) ? id.toByteArray() : utf8Text(id).toUtf8();
    if (ok) {
        dataValues(o.values, m_separator, row);
    } else {
        row.texts[n - 1] = o.faults.join(QStringLiteral("; ")).toUtf8();
        faultLines(record, o.faults, errors);
    }
    return ok;
}

void SheetScorer::dataValues(const QStringList &values, QChar decimalSeparator, DataRow &row) const
{
    for (qsizetype c = 0; c < m_columns.size(); ++c) {
        if (m_dataColumnOf[size_t(c)] < 0)
            continue;
        const size_t d = size_t(m_dataColumnOf[size_t(c)]);
        const QString &text = values.at(c);
        QByteArray &number = row.texts[d];
        if (m_dataColumns[d].kind == DataColumn::Kind::Text) {
            number = text.toUtf8();
            continue;
        }
        const std::optional<ValueText> shown = readValueText(text, decimalSeparator);
        if (!shown) {
            // Undefined, or not a number: the window's text where a text fits.
            number = text.trimmed().toUtf8();
            continue;
        }
        number = shown->number.toLatin1();
        row.numbers[d] = shown->value;
        if (m_dataColumns[d + 1].kind == DataColumn::Kind::Level) {
            row.texts[d + 1] = shown->word.toUtf8();
            const qsizetype code = m_dataColumns[d + 1].levels.indexOf(shown->word);
            if (code >= 0)
                row.numbers[d + 1] = double(code + 1);
        }
    }
}

bool SheetScorer::scoreRow(const CsvRecord &record, QByteArray &out, QByteArray &errors, Outcome &o) const
{
    evaluate(record, o);

    const QByteArrayView id = record.size() > 0 ? record.cell(0) : QByteArrayView();
    if (record.ascii() || isUtf8(id))
        appendCsvCell(out, id);
    else
        appendCsvCell(out, QByteArrayView(utf8Text(id).toUtf8()));
    for (qsizetype c = 0; c < m_columns.size(); ++c) {
        out += ',';
        if (o.faults.isEmpty())
            appendCsvCell(out, QStringView(o.values.at(c)));
    }
    out += ',';
    if (!o.faults.isEmpty()) {
        appendCsvCell(out, QStringView(o.faults.join(QStringLiteral("; "))));
        faultLines(record, o.faults, errors);
    }
    out += '\n';
    return o.faults.isEmpty();
}

} // namespace tala::batch
