// What every entry window declaration must hold, checked over the method list: each box either
// an item of the entry order or a spare, the tab order holding every focusable control once,
// nothing overlapping and all inside the window, and the keystroke scheme along the whole entry
// order, each as the window's own declaration says it. What is particular to a method (where its
// boxes stand, its numbering, its departures) stays in its own test file.
#include "declarationcheck.h"

#include <QSet>
#include <QTest>

#include <set>

using namespace tala;
using namespace tala::check;

namespace {

// A box typed into along the whole entry order: the text it holds, the key, the text it then holds.
struct Walk {
    QString start;
    QChar key;
    QString text;
};

// Keys that answer an item in every box of the window: each accepted character into an empty
// box; for tiles a digit after the box's first character, which completes the tile (the first
// character may also be the mark of an empty box).
std::vector<Walk> walksOf(const EntryWindowDecl &w)
{
    std::vector<Walk> walks;
    const QString &accepted = w.keys.accepted;
    if (w.keys.typing != Typing::Tile) {
        for (QChar c : accepted)
            walks.push_back({QString(), c, QString(c)});
        return walks;
    }
    QString digits;
    for (QChar c : accepted)
        if (c.isDigit())
            digits += c;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        const QString first(digits.at(i));
        const QChar second = digits.at(digits.size() - 1 - i);
        walks.push_back({first, second, first + QLatin1Char('/') + second});
    }
    if (!w.emptyMark.isEmpty())
        walks.push_back({w.emptyMark, digits.front(), w.emptyMark + QLatin1Char('/') + digits.front()});
    return walks;
}

void addMethodRows()
{
    QTest::addColumn<int>("row");
    for (size_t i = 0; i < methods().size(); ++i)
        QTest::newRow(methods()[i].menuEntry.toUtf8().constData()) << int(i);
}

const EntryWindowDecl &currentWindow()
{
    QFETCH(int, row);
    return entryDeclaration(methods()[size_t(row)]);
}

bool overlap(const TwipsRect &a, const TwipsRect &b)
{
    return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height
        && b.top < a.top + a.height;
}

QString where(const TwipsRect &r)
{
    return QStringLiteral("(%1, %2, %3 x %4)").arg(r.left).arg(r.top).arg(r.width).arg(r.height);
}

using Named = std::vector<std::pair<QString, TwipsRect>>;

QString firstClash(const Named &a, const Named &b)
{
    for (size_t i = 0; i < a.size(); ++i)
        for (size_t j = &a == &b ? i + 1 : 0; j < b.size(); ++j)
            if (overlap(a[i].second, b[j].second))
                return a[i].first + QLatin1String(" overlaps ") + b[j].first;
    return QString();
}

// Characters tried in every window; Backspace and the window's clear key have tests of their own.
struct Probe {
    const char *name;
    char32_t code;
};
// clang-format off
const Probe kProbes[] = {
    {"0", U'0'}, {"1", U'1'}, {"2", U'2'}, {"3", U'3'}, {"4", U'4'},
    {"5", U'5'}, {"6", U'6'}, {"7", U'7'}, {"8", U'8'}, {"9", U'9'},
    {"slash", U'/'}, {"minus", U'-'}, {"backslash", U'\\'}, {"comma", U','},
    {"letter a", U'a'}, {"letter b", U'b'}, {"Cyrillic letter", U'д'}, {"blank", U' '},
    {"Enter", Code::Enter}, {"Esc", Code::Esc}, {"Ctrl+U", Code::CtrlU}, {"Ctrl+V", 22},
};
// clang-format on

KeyResult expect(const EntryWindowDecl &w, size_t k, bool beep, std::optional<QString> text, size_t focusAt,
                 QString cleared = {})
{
    return {boxName(w.entryOrder[k]), beep, std::move(text), entryControl(w, focusAt), std::move(cleared)};
}

} // namespace

class EntryDeclarationsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyBoxAnItemOrASpare_data() { addMethodRows(); }
    void everyBoxAnItemOrASpare();
    void tabOrderHoldsEveryControlOnce_data() { addMethodRows(); }
    void tabOrderHoldsEveryControlOnce();
    void nothingOverlapsAndAllInside_data() { addMethodRows(); }
    void nothingOverlapsAndAllInside();
    void buttons_data() { addMethodRows(); }
    void buttons();
    void acceptedCharacters_data();
    void acceptedCharacters();
    void focusAlongTheEntryOrder_data() { addMethodRows(); }
    void focusAlongTheEntryOrder();
    void replacingAFilledBox_data();
    void replacingAFilledBox();
    void backspaceStepsBack_data() { addMethodRows(); }
    void backspaceStepsBack();
    void clearKeyEmptiesOnlyTheBox_data() { addMethodRows(); }
    void clearKeyEmptiesOnlyTheBox();
};

// Every box of every grid is an item of the entry order or a spare box, never both and never
// twice, so that typing reaches every box the operator fills; each item has a name of its own.
void EntryDeclarationsTest::everyBoxAnItemOrASpare()
{
    const EntryWindowDecl &w = currentWindow();
    QVERIFY(!w.grids.empty());
    QVERIFY(w.entryOrder.size() > 2);
    std::set<int> numbers;
    std::set<QString> boxes;
    for (const GridDecl &g : w.grids) {
        QVERIFY2(g.number >= 1 && numbers.insert(g.number).second, qPrintable(QString::number(g.number)));
        QVERIFY(!g.boxes.empty());
        for (size_t i = 0; i < g.boxes.size(); ++i)
            boxes.insert(boxName({g.number, int(i)}));
    }
    std::set<QString> seen;
    for (const BoxRef &b : w.entryOrder)
        QVERIFY2(findBox(w, b) && seen.insert(boxName(b)).second, qPrintable(boxName(b)));
    for (const BoxRef &b : w.spareBoxes)
        QVERIFY2(findBox(w, b) && seen.insert(boxName(b)).second, qPrintable(boxName(b)));
    QCOMPARE(seen, boxes);
    QVERIFY(w.spareBoxes.empty() || !w.spareText.isEmpty());

    QCOMPARE(w.itemNames.size(), w.entryOrder.size());
    const std::set<QString> names(w.itemNames.begin(), w.itemNames.end());
    QCOMPARE(names.size(), w.itemNames.size());
    QVERIFY(!names.count(QString()));
}

// The tab order holds each control the operator can reach exactly once: the item boxes, the
// three buttons, the rating switch and the time box where the window has them, and nothing else.
void EntryDeclarationsTest::tabOrderHoldsEveryControlOnce()
{
    const EntryWindowDecl &w = currentWindow();
    QStringList focusable =
        boxesThen(w.entryOrder, {w.clearButton.name, w.resultButton.name, w.cancelButton.name});
    if (w.ratingSwitch)
        focusable << w.ratingSwitch->button.name;
    if (w.minutesBox)
        focusable << w.minutesBox->name;
    QStringList order = w.tabOrder;
    QCOMPARE(QSet<QString>(order.begin(), order.end()).size(), order.size());
    order.sort();
    focusable.sort();
    QCOMPARE(order, focusable);
}

// Boxes, buttons and the time box lie inside the client area; a label starts inside it (its
// text fitting is the widget test's). Nothing but item labels touches anything else.
void EntryDeclarationsTest::nothingOverlapsAndAllInside()
{
    const EntryWindowDecl &w = currentWindow();
    Named fixed, boxes, itemLabels, labels;
    for (const LabelDecl &l : w.labels)
        (l.name.contains(QLatin1Char('(')) ? itemLabels : labels).push_back({l.name, l.rect});
    for (const ButtonDecl *b : {&w.clearButton, &w.resultButton, &w.cancelButton})
        fixed.push_back({b->name, b->rect});
    if (const auto &r = w.ratingSwitch)
        fixed.push_back({r->button.name, r->button.rect});
    if (const auto &t = w.minutesBox)
        fixed.push_back({t->name, t->rect});
    for (const GridDecl &g : w.grids)
        for (size_t i = 0; i < g.boxes.size(); ++i)
            boxes.push_back({boxName({g.number, int(i)}), g.boxes[i]});

    const auto inside = [&w](const TwipsRect &r) {
        return r.width > 0 && r.height > 0 && r.left >= 0 && r.top >= 0
            && r.left + r.width <= w.client.width() && r.top + r.height <= w.client.height();
    };
    for (const Named *set : {&fixed, &boxes})
        for (const auto &[name, r] : *set)
            QVERIFY2(inside(r), qPrintable(name + where(r)));
    for (const Named *set : {&labels, &itemLabels})
        for (const auto &[name, r] : *set)
            QVERIFY2(r.width > 0 && r.height > 0 && r.left >= 0 && r.top >= 0 && r.left < w.client.width()
                         && r.top + r.height <= w.client.height(),
                     qPrintable(name + where(r)));
    Named fixedAndLabels = fixed;
    fixedAndLabels.insert(fixedAndLabels.end(), labels.begin(), labels.end());
    // Item labels may be a little wider and taller than their spacing and touch their neighbours
    // and their boxes; everything else stays apart.
    for (const QString &clash :
         {firstClash(fixedAndLabels, fixedAndLabels), firstClash(fixedAndLabels, boxes),
          firstClash(fixedAndLabels, itemLabels), firstClash(boxes, boxes)})
        QVERIFY2(clash.isEmpty(), qPrintable(clash));
}

void EntryDeclarationsTest::buttons()
{
    const EntryWindowDecl &w = currentWindow();
    QCOMPARE(w.clearButton.text, QStringLiteral("Очистить"));
    QCOMPARE(w.resultButton.text, QStringLiteral("Результат"));
    QCOMPARE(w.cancelButton.text, QStringLiteral("Отмена"));
    const QSet<QString> names{w.clearButton.name, w.resultButton.name, w.cancelButton.name};
    QCOMPARE(names.size(), 3);
}

void EntryDeclarationsTest::acceptedCharacters_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<uint>("code");
    QTest::addColumn<bool>("accepted");
    for (size_t i = 0; i < methods().size(); ++i) {
        const EntryWindowDecl &w = entryDeclaration(methods()[i]);
        for (const Probe &p : kProbes) {
            if (p.code == w.keys.clearKey)
                continue;
            const bool accepted = w.keys.accepted.contains(QChar(char16_t(p.code)));
            QTest::addRow("%s: %s", methods()[i].menuEntry.toUtf8().constData(), p.name)
                << int(i) << uint(p.code) << accepted;
        }
    }
}

void EntryDeclarationsTest::acceptedCharacters()
{
    const EntryWindowDecl &w = currentWindow();
    QFETCH(uint, code);
    QFETCH(bool, accepted);
    QVERIFY(w.entryOrder.size() > 2);

    // An empty box in the middle of the entry order.
    const size_t mid = w.entryOrder.size() / 2;
    const KeyResult typed = typeKey(w, mid, {}, -1, char32_t(code));
    if (accepted) {
        // A tile box takes a first character and keeps the focus for the second.
        const size_t focus = w.keys.typing == Typing::Tile ? mid : mid + 1;
        QCOMPARE(typed, expect(w, mid, false, QString(QChar(char16_t(code))), focus));
    } else {
        QCOMPARE(typed, expect(w, mid, true, std::nullopt, mid));
        // Nor does it touch a filled box, the last one included.
        const size_t last = w.entryOrder.size() - 1;
        QCOMPARE(typeKey(w, last, walksOf(w).front().text, -1, char32_t(code)),
                 expect(w, last, true, std::nullopt, last));
    }
}

void EntryDeclarationsTest::focusAlongTheEntryOrder()
{
    const EntryWindowDecl &w = currentWindow();
    const std::vector<Walk> walks = walksOf(w);
    QVERIFY(!walks.empty());
    // Every box of the entry order passes the focus on to the next, the last one to "Результат".
    for (const Walk &walk : walks)
        for (size_t k = 0; k < w.entryOrder.size(); ++k)
            QCOMPARE(typeKey(w, k, walk.start, -1, walk.key.unicode()),
                     expect(w, k, false, walk.text, k + 1));
    QCOMPARE(entryControl(w, w.entryOrder.size()), w.resultButton.name);
}

void EntryDeclarationsTest::replacingAFilledBox_data()
{
    QTest::addColumn<int>("row");
    for (size_t i = 0; i < methods().size(); ++i)
        if (entryDeclaration(methods()[i]).keys.typing == Typing::Replace)
            QTest::newRow(methods()[i].menuEntry.toUtf8().constData()) << int(i);
}

void EntryDeclarationsTest::replacingAFilledBox()
{
    const EntryWindowDecl &w = currentWindow();
    QVERIFY(w.entryOrder.size() > 2);
    // Whatever the box held and wherever the caret, it holds the new answer alone.
    const size_t mid = w.entryOrder.size() / 2;
    for (QChar before : w.keys.accepted)
        for (QChar typed : w.keys.accepted)
            for (int cursor : {-1, 0})
                QCOMPARE(typeKey(w, mid, QString(before), cursor, typed.unicode()),
                         expect(w, mid, false, QString(typed), mid + 1));
}

void EntryDeclarationsTest::backspaceStepsBack()
{
    const EntryWindowDecl &w = currentWindow();
    QVERIFY(!w.entryOrder.empty());
    for (const QString &text : {QString(), walksOf(w).front().text}) {
        // In the first box it only empties that box (or edits it: d44_test).
        if (!w.keys.firstBoxBackspaceEdits)
            QCOMPARE(typeKey(w, 0, text, -1, Code::Backspace), expect(w, 0, false, QString(), 0));
        // Elsewhere it empties the box and the previous one, and steps back to it; the Guilford
        // window leaves the previous subtest's last answer alone.
        for (size_t k = 1; k < w.entryOrder.size(); ++k) {
            const bool keeps =
                w.keys.stepBackAcrossGridsKeepsPrevious && w.entryOrder[k - 1].grid != w.entryOrder[k].grid;
            QCOMPARE(typeKey(w, k, text, -1, Code::Backspace),
                     expect(w, k, false, QString(), k - 1, keeps ? QString() : boxName(w.entryOrder[k - 1])));
        }
    }
}

void EntryDeclarationsTest::clearKeyEmptiesOnlyTheBox()
{
    const EntryWindowDecl &w = currentWindow();
    QVERIFY(!w.entryOrder.empty());
    for (const QString &text : {QString(), walksOf(w).front().text})
        for (size_t k = 0; k < w.entryOrder.size(); ++k)
            QCOMPARE(typeKey(w, k, text, -1, w.keys.clearKey), expect(w, k, false, QString(), k));
}

QTEST_GUILESS_MAIN(EntryDeclarationsTest)
#include "entrydeclarations_test.moc"
