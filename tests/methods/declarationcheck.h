// Lookups in a method's window declarations and the checks that the method tests share: a
// control by its objectName, a box's place along the entry order, the outcome of a keystroke
// named by the controls it touches, and the bodies of the per-method row-break, fixed-control,
// keystroke and results-control tables, an item box with its number label, the three buttons of an
// entry window and the facts of a results window.
#pragma once

#include "core/keystroke.h"
#include "core/windowdecl.h"
#include "methods/method.h"
#include "support/scoringtable.h"

#include <QPoint>
#include <QSize>
#include <QTest>

#include <algorithm>
#include <optional>
#include <vector>

namespace tala::check {

struct Control {
    QString text;
    TwipsRect rect;
    FontDecl font;
    bool centred = false; // labels only
    bool wraps = false;
};

// Any named control of the window: a label, a button, the time box or an answer box.
inline std::optional<Control> findControl(const EntryWindowDecl &w, const QString &name)
{
    for (const LabelDecl &l : w.labels)
        if (l.name == name)
            return Control{l.text, l.rect, l.font, l.centred, l.wraps};
    for (const ButtonDecl *b : {&w.clearButton, &w.resultButton, &w.cancelButton})
        if (b->name == name)
            return Control{b->text, b->rect, b->font};
    if (const auto &r = w.ratingSwitch)
        if (r->button.name == name)
            return Control{r->button.text, r->button.rect, r->button.font};
    if (const auto &t = w.minutesBox)
        if (t->name == name)
            return Control{t->initialText, t->rect, {}};
    for (const GridDecl &g : w.grids)
        for (size_t i = 0; i < g.boxes.size(); ++i)
            if (boxName({g.number, int(i)}) == name)
                return Control{QString(), g.boxes[i], {}};
    return std::nullopt;
}

inline const LabelDecl *findLabel(const EntryWindowDecl &w, const QString &name)
{
    for (const LabelDecl &l : w.labels)
        if (l.name == name)
            return &l;
    return nullptr;
}

inline const TwipsRect *findBox(const EntryWindowDecl &w, BoxRef ref)
{
    for (const GridDecl &g : w.grids)
        if (g.number == ref.grid && ref.index >= 0 && size_t(ref.index) < g.boxes.size())
            return &g.boxes[size_t(ref.index)];
    return nullptr;
}

// Position of the box in the entry order; -1 when it is not an item box.
inline int entryIndex(const EntryWindowDecl &w, BoxRef box)
{
    const auto it = std::find(w.entryOrder.begin(), w.entryOrder.end(), box);
    return it == w.entryOrder.end() ? -1 : int(it - w.entryOrder.begin());
}

// Where the k-th box of the entry order stands, as the keystroke decision sees it.
inline EntryPosition entryPosition(const EntryWindowDecl &w, size_t k)
{
    EntryPosition p;
    p.hasPrevious = k > 0;
    p.previousInOtherGrid = k > 0 && w.entryOrder[k - 1].grid != w.entryOrder[k].grid;
    return p;
}

// A keystroke's outcome named by controls: where it was typed, what the box holds then, which
// control has the focus and which other box was emptied.
struct KeyResult {
    QString box;
    bool beep = false;
    std::optional<QString> text; // unset: the box is unchanged
    QString focusOn;
    QString cleared; // empty: no other box

    friend bool operator==(const KeyResult &, const KeyResult &) = default;
};

inline char *toString(const KeyResult &r)
{
    const QString text = r.text ? QStringLiteral("\"%1\"").arg(*r.text) : QStringLiteral("unchanged");
    const QString cleared = r.cleared.isEmpty() ? QStringLiteral("nothing") : r.cleared;
    return QTest::toString(QStringLiteral("in %1: %2, text %3, focus on %4, clears %5")
                               .arg(r.box, r.beep ? QStringLiteral("beep") : QStringLiteral("no beep"), text,
                                    r.focusOn, cleared));
}

// The k-th box of the entry order, or after the last one "Результат".
inline QString entryControl(const EntryWindowDecl &w, size_t k)
{
    return k < w.entryOrder.size() ? boxName(w.entryOrder[k]) : w.resultButton.name;
}

// Types `code` into the k-th box of the entry order holding `text`, the caret at `cursor`
// (-1: at the end).
inline KeyResult typeKey(const EntryWindowDecl &w, size_t k, const QString &text, int cursor, char32_t code)
{
    const BoxState box{text, cursor < 0 ? int(text.size()) : cursor};
    const KeyOutcome o = decideAnswerKey(w.keys, box, entryPosition(w, k), code);
    KeyResult r{boxName(w.entryOrder[k]), o.beep, o.text, {}, {}};
    switch (o.focus) {
    case FocusMove::Stay:
        r.focusOn = entryControl(w, k);
        break;
    case FocusMove::Next:
        r.focusOn = entryControl(w, k + 1);
        break;
    case FocusMove::Previous:
        r.focusOn = k > 0 ? entryControl(w, k - 1) : QStringLiteral("(before the first box)");
        break;
    }
    if (o.clearPrevious)
        r.cleared = k > 0 ? entryControl(w, k - 1) : QStringLiteral("(before the first box)");
    return r;
}

// A keystroke table: the caller adds the column(s) that locate the box, then these.
inline void addKeyColumns()
{
    QTest::addColumn<QString>("boxText");
    QTest::addColumn<int>("cursor"); // -1: at the end of the text
    QTest::addColumn<uint>("code");
    QTest::addColumn<bool>("beep");
    QTest::addColumn<bool>("changes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("focusOn");
    QTest::addColumn<QString>("cleared");
}

// Checks the current row of a keystroke table, typed into the k-th box of the entry order.
inline void checkKeyRow(const EntryWindowDecl &w, int k)
{
    QFETCH(QString, boxText);
    QFETCH(int, cursor);
    QFETCH(uint, code);
    QFETCH(bool, beep);
    QFETCH(bool, changes);
    QFETCH(QString, text);
    QFETCH(QString, focusOn);
    QFETCH(QString, cleared);

    QVERIFY(k >= 0 && size_t(k) < w.entryOrder.size());
    const KeyResult expected{boxName(w.entryOrder[size_t(k)]), beep,
                             changes ? std::optional<QString>(text) : std::nullopt, focusOn, cleared};
    QCOMPARE(typeKey(w, size_t(k), boxText, cursor, char32_t(code)), expected);
}

// A keystroke table whose rows name the box by its item number.
inline void addItemKeyColumns()
{
    QTest::addColumn<int>("item");
    addKeyColumns();
}

inline void checkItemKeyRow(const EntryWindowDecl &w)
{
    QFETCH(int, item);
    checkKeyRow(w, item - 1);
}

// A table of tab order positions: which control is reached at each.
inline void addTabPositionColumns()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("name");
}

inline void checkTabPosition(const EntryWindowDecl &w)
{
    QFETCH(int, position);
    QFETCH(QString, name);

    QVERIFY(position >= 0 && position < w.tabOrder.size());
    QCOMPARE(w.tabOrder.at(position), name);
}

// A row-break table of a one-grid window: item k's box Text1(k − 1) and its label.
inline void addRowBreakColumns()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("labelText");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("boxTop");
    QTest::addColumn<int>("labelTop");
}

inline void checkRowBreak(const EntryWindowDecl &w, const QString &itemLabels)
{
    QFETCH(int, item);
    QFETCH(QString, labelText);
    QFETCH(int, left);
    QFETCH(int, boxTop);
    QFETCH(int, labelTop);

    const std::optional<Control> box = findControl(w, boxName({1, item - 1}));
    QVERIFY(box);
    QCOMPARE(box->rect.left, left);
    QCOMPARE(box->rect.top, boxTop);
    const std::optional<Control> label = findControl(w, elementName(itemLabels, item - 1));
    QVERIFY(label);
    QCOMPARE(label->text, labelText);
    QCOMPARE(label->rect.left, left);
    QCOMPARE(label->rect.top, labelTop);
}

// Item `item` (1-based) of a window of `items` items: its place in the entry order is the box
// `box`, it is named "Вопрос <item>", and its number label Label2(item − 1) reads `labelText`.
// The label's and the box's top left corners as the row gives them; a coordinate of -1 is not
// prescribed.
inline void checkItemBox(const EntryWindowDecl &w, size_t items, int item, BoxRef box,
                         const QString &labelText, QPoint labelAt, QPoint boxAt)
{
    QCOMPARE(w.entryOrder.size(), items);
    QCOMPARE(boxName(w.entryOrder[size_t(item - 1)]), boxName(box));
    QCOMPARE(w.itemNames.size(), items);
    QCOMPARE(w.itemNames[size_t(item - 1)], QStringLiteral("Вопрос %1").arg(item));

    const LabelDecl *label = findLabel(w, elementName(QStringLiteral("Label2"), item - 1));
    QVERIFY(label);
    QCOMPARE(label->text, labelText);
    if (labelAt.x() >= 0)
        QCOMPARE(label->rect.left, labelAt.x());
    if (labelAt.y() >= 0)
        QCOMPARE(label->rect.top, labelAt.y());

    const TwipsRect *r = findBox(w, box);
    QVERIFY(r);
    if (boxAt.x() >= 0)
        QCOMPARE(r->left, boxAt.x());
    if (boxAt.y() >= 0)
        QCOMPARE(r->top, boxAt.y());
}

// Compares a control with a table row: its text, its font and its rectangle where the row
// prescribes it (a part given as -1 is not prescribed).
inline void compareControl(const Control &c, const QString &text, TwipsRect rect, double points, bool bold)
{
    QCOMPARE(c.text, text);
    QCOMPARE(c.font.points, points);
    QCOMPARE(c.font.bold, bold);
    if (rect.left >= 0)
        QCOMPARE(c.rect.left, rect.left);
    if (rect.top >= 0)
        QCOMPARE(c.rect.top, rect.top);
    if (rect.width >= 0)
        QCOMPARE(c.rect.width, rect.width);
    if (rect.height >= 0)
        QCOMPARE(c.rect.height, rect.height);
}

// A table of fixed controls: text, font and, where prescribed, place and size.
inline void addFixedControlColumns()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("points");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<int>("left"); // -1: no prescribed place
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("width"); // -1: no prescribed size
    QTest::addColumn<int>("height");
}

inline void checkFixedControl(const EntryWindowDecl &w)
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(double, points);
    QFETCH(bool, bold);
    QFETCH(int, left);
    QFETCH(int, top);
    QFETCH(int, width);
    QFETCH(int, height);

    const std::optional<Control> c = findControl(w, name);
    QVERIFY(c);
    compareControl(*c, text, {left, top, width, height}, points, bold);
}

// The rows of a fixed-control table for the three buttons every entry window has, at the places
// the method's window gives them: "Очистить" (Command3), "Результат" (Command2) and "Отмена"
// (Command1), in the default font.
inline void addEntryButtonRows(TwipsRect clear, TwipsRect result, TwipsRect cancel)
{
    const auto row = [](const char *rowName, const char *name, TwipsRect r) {
        QTest::newRow(rowName) << QString::fromLatin1(name) << QString::fromUtf8(rowName) << 0.0 << false
                               << r.left << r.top << r.width << r.height;
    };
    row("Очистить", "Command3", clear);
    row("Результат", "Command2", result);
    row("Отмена", "Command1", cancel);
}

// Every control of a results window of that name: the labels of that name and the button.
inline std::vector<Control> findResultsControls(const ResultsWindowDecl &w, const QString &name)
{
    std::vector<Control> found;
    for (const LabelDecl &l : w.labels)
        if (l.name == name)
            found.push_back({l.text, l.rect, l.font, l.centred, l.wraps});
    if (w.okButton.name == name)
        found.push_back({w.okButton.text, w.okButton.rect, w.okButton.font});
    return found;
}

// A table of a results window's controls, its labels and its button: text, rectangle, font and
// whether the text is centred.
inline void addResultsControlColumns()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");   // empty: a value label
    QTest::addColumn<TwipsRect>("rect"); // a part given as -1: not prescribed
    QTest::addColumn<double>("points");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("centred");
}

// Checks the current row of a results-control table: the control is declared once, as the row
// says; no label of a results window wraps.
inline void checkResultsControl(const ResultsWindowDecl &w)
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(TwipsRect, rect);
    QFETCH(double, points);
    QFETCH(bool, bold);
    QFETCH(bool, centred);

    const std::vector<Control> found = findResultsControls(w, name);
    QVERIFY2(!found.empty(), "not declared");
    QVERIFY2(found.size() == 1, "declared twice");
    const Control &c = found.front();
    compareControl(c, text, rect, points, bold);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(c.centred, centred);
    QVERIFY2(!c.wraps, "wraps");
}

// A row of a results-control table for a label in the default font, neither bold nor centred: a
// caption (`text` given) or a value label (`text` empty).
inline void addPlainLabelRow(const QByteArray &row, const QString &name, const QString &text, TwipsRect rect)
{
    QTest::newRow(row.constData()) << name << text << rect << 0.0 << false << false;
}

// What a method's test states of its results window as a whole.
struct ResultsWindowFacts {
    QString name;
    QString caption;
    QSize client;
    QStringList valueLabels;
    bool valueLabelsInOrder = true; // false: the same labels, in whatever order they are written
    size_t labels = 0;              // how many labels, captions and values together
    bool hasLines = false;          // true: the test checks its rules itself
    bool closingShowsEntryWindow = true;
};

// Checks the results window of the method of that Latin name against the facts: the method names
// it, its name, caption, client size, value labels and number of labels, its button "Command1"
// (its text and look: the results-control table), no rules unless it has them, and what closing it
// does.
inline void checkResultsWindow(const char *latinName, const ResultsWindowFacts &f)
{
    const Method &m = scoringtable::method(latinName);
    QCOMPARE(m.resultsWindowName(), f.name);
    const ResultsWindowDecl &w = resultsDeclaration(m);
    QCOMPARE(w.name, f.name);
    QCOMPARE(w.caption, f.caption);
    QCOMPARE(w.client, f.client);
    QCOMPARE(w.okButton.name, QStringLiteral("Command1"));
    QCOMPARE(w.closingShowsEntryWindow, f.closingShowsEntryWindow);
    if (!f.hasLines)
        QVERIFY(w.lines.empty());
    QStringList values = w.valueLabels();
    QStringList expected = f.valueLabels;
    if (!f.valueLabelsInOrder) {
        values.sort();
        expected.sort();
    }
    QCOMPARE(values, expected);
    QCOMPARE(w.labels.size(), f.labels);
}

// The names Label<first> … Label<last>.
inline QStringList labelRange(int first, int last)
{
    QStringList names;
    for (int n = first; n <= last; ++n)
        names << QStringLiteral("Label%1").arg(n);
    return names;
}

} // namespace tala::check
