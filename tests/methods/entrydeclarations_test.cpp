// What the ten entry window declarations share, checked over one table with a row per method:
// grids and entry order, every box under its item label, tab order, nothing overlapping and all
// inside the window, the accepted characters, the keystrokes along the whole entry order and the
// window's switches. What is particular to a method stays in its own test file.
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

// Every accepted character typed into an empty box.
std::vector<Walk> eachOf(const QString &accepted)
{
    std::vector<Walk> walks;
    for (QChar c : accepted)
        walks.push_back({QString(), c, QString(c)});
    return walks;
}

// What a method's entry window must declare, written out from the method's layout, not read
// from its declaration.
struct Declared {
    const char *tag = "";
    QString menuEntry = {};
    QString window = {};
    QString caption = {};
    QSize client = {};

    int grids = 1;                // Text1 … Text<grids>
    int boxesPerGrid = 0;
    int items = 0;                // boxes in the entry order
    int spares = 0;               // boxes outside it
    bool indexOrder = true;       // box Text1(k) holds item k + 1
    bool questionNames = true;    // item k is named "Вопрос k"

    int labels = 0;               // all labels of the window
    QString itemLabels = {};      // the control array of the item labels
    bool labelPerColumn = false;  // label k stands over the boxes of index k (else over item k + 1)
    int labelToBoxLeft = 0;       // box left − label left
    std::optional<int> labelToBoxTop = {}; // box top − label top; unset: the box only lies below
    QSize box = {};
    QSize label = {};

    int tabLength = 0;            // controls in the tab order
    bool tabFollowsEntryOrder = true; // tab order: tabBefore, the boxes in entry order, tabAfter
    QStringList tabBefore = {};
    QStringList tabAfter = {};
    QStringList outside = {};     // controls that may reach past the window

    QString accepted = {};
    char32_t clearKey = Code::CtrlU;
    Typing typing = Typing::Replace;
    int maxLength = 0;
    bool firstBoxBackspaceEdits = false;
    bool stepBackAcrossGridsKeepsPrevious = false;
    std::vector<Walk> walks = {}; // keys that move on from every box of the entry order

    Check check = Check::Completeness;
    QString emptyMark = {};
    bool failedCheckFocusesFirstBox = true;
    bool clearFocusesFirstBox = false;
    bool activationFocusesFirstBox = true;
    int minutesBoxes = 0;
    int ratingSwitches = 0;
    QString clearButton = QStringLiteral("Command3");
    QString resultButton = QStringLiteral("Command2");
    QString cancelButton = QStringLiteral("Command1");
};

const QStringList kButtons{QStringLiteral("Command1"), QStringLiteral("Command2"), QStringLiteral("Command3")};

// In the order of the method list.
const std::vector<Declared> &declaredWindows()
{
    static const std::vector<Declared> rows = {
        {
            .tag = "Leary",
            .menuEntry = QStringLiteral("Т.Лири"),
            .window = QStringLiteral("Form9"),
            .caption = QStringLiteral("Т.Лири"),
            .client = {7920, 4575},
            .grids = 8,
            .boxesPerGrid = 16,
            .items = 128,
            .indexOrder = false, // runs of four items per octant (leary_test)
            .labels = 3 + 128,
            .itemLabels = QStringLiteral("Label2"),
            // Directly below the item's number, one label height down.
            .labelToBoxTop = 240,
            .box = {168, 288},
            .label = {270, 255},
            .tabLength = 132,
            .tabFollowsEntryOrder = false, // grid by grid (leary_test)
            .accepted = QStringLiteral("01"),
            .maxLength = 1,
            .walks = eachOf(QStringLiteral("01")),
            .check = Check::ExactValues,
            .failedCheckFocusesFirstBox = false,
            .ratingSwitches = 1,
            .clearButton = QStringLiteral("Command2"),
            .resultButton = QStringLiteral("Command4"),
            .cancelButton = QStringLiteral("Command3"),
        },
        {
            .tag = "B-5",
            .menuEntry = QStringLiteral("B-5"),
            .window = QStringLiteral("Form10"),
            .caption = QStringLiteral("B - 5"),
            .client = {6885, 4950},
            .grids = 5,
            .boxesPerGrid = 12,
            .items = 60,
            .indexOrder = false, // the items rotate through the five scales (b5_test)
            .labels = 2 + 60,
            .itemLabels = QStringLiteral("Label2"),
            // Right of the item's number, on the same top.
            .labelToBoxLeft = 360,
            .labelToBoxTop = 0,
            .box = {150, 285},
            .label = {375, 255},
            .tabLength = 63,
            .tabFollowsEntryOrder = false, // grid by grid (b5_test)
            .accepted = QStringLiteral("12345"),
            .walks = eachOf(QStringLiteral("12345")),
            .check = Check::ExactValues,
            .failedCheckFocusesFirstBox = false,
        },
        {
            .tag = "LSI",
            .menuEntry = QStringLiteral("LSI"),
            .window = QStringLiteral("Form4"),
            .caption = QStringLiteral("LSI"),
            .client = {6390, 4950},
            .boxesPerGrid = 97,
            .items = 97,
            .labels = 2 + 97,
            .itemLabels = QStringLiteral("Label3"),
            .labelToBoxTop = 240,
            .box = {150, 285},
            .label = {255, 255},
            .tabLength = 100,
            .tabAfter = kButtons,
            .accepted = QStringLiteral("01"),
            .walks = eachOf(QStringLiteral("01")),
        },
        {
            .tag = "Schutz",
            .menuEntry = QStringLiteral("В.Шутца"),
            .window = QStringLiteral("Form6"),
            .caption = QStringLiteral("В.Шутц"),
            .client = {6210, 3825},
            .boxesPerGrid = 54,
            .items = 54,
            .labels = 2 + 54,
            .itemLabels = QStringLiteral("Label3"),
            .labelToBoxTop = 360,
            .box = {150, 285},
            .label = {255, 255},
            .tabLength = 57,
            // "Отмена" and "Результат" come before the boxes.
            .tabBefore = {QStringLiteral("Command1"), QStringLiteral("Command2")},
            .tabAfter = {QStringLiteral("Command3")},
            .accepted = QStringLiteral("0123456789"),
            .walks = eachOf(QStringLiteral("0123456789")),
        },
        {
            .tag = "Thomas",
            .menuEntry = QStringLiteral("Томаса"),
            .window = QStringLiteral("Form8"),
            .caption = QStringLiteral("Томас"),
            .client = {6030, 2760},
            .boxesPerGrid = 30,
            .items = 30,
            .labels = 2 + 30,
            .itemLabels = QStringLiteral("Label3"),
            .labelToBoxTop = 360,
            .box = {150, 285},
            .label = {255, 255},
            .tabLength = 33,
            .tabAfter = kButtons,
            // The instruction label is laid out wider than the window; its text ends well inside.
            .outside = {QStringLiteral("Label2")},
            .accepted = QStringLiteral("01"),
            .walks = eachOf(QStringLiteral("01")),
        },
        {
            .tag = "Guilford",
            .menuEntry = QStringLiteral("Гилфорда"),
            .window = QStringLiteral("Form15"),
            .caption = QStringLiteral("Гилфорд"),
            .client = {6780, 3315},
            .grids = 4,
            .boxesPerGrid = 15,
            .items = 55,
            .spares = 5, // which ones: guilford_test
            .indexOrder = false,
            .questionNames = false, // named by subtest (guilford_test)
            .labels = 2 + 4 + 15,
            // The labels number the columns, over all four rows.
            .itemLabels = QStringLiteral("Label7"),
            .labelPerColumn = true,
            .box = {255, 285},
            .label = {255, 255},
            .tabLength = 58,
            .tabAfter = kButtons,
            .accepted = QStringLiteral("1234"),
            .stepBackAcrossGridsKeepsPrevious = true,
            .walks = eachOf(QStringLiteral("1234")),
            // The completeness check covers all sixty boxes, the spares included, which hold "None".
            .check = Check::Completeness,
        },
        {
            .tag = "PSPT",
            .menuEntry = QStringLiteral("PSPT"),
            .window = QStringLiteral("Form17"),
            .caption = QStringLiteral("PSPT"),
            .client = {7230, 3930},
            .boxesPerGrid = 107,
            .items = 107,
            .labels = 2 + 107,
            .itemLabels = QStringLiteral("Label3"),
            .labelToBoxTop = 240,
            .box = {150, 285},
            .label = {255, 255},
            .tabLength = 110,
            .tabAfter = kButtons,
            .accepted = QStringLiteral("012"),
            .walks = eachOf(QStringLiteral("012")),
            .clearFocusesFirstBox = true,
        },
        {
            .tag = "Schmieschek",
            .menuEntry = QStringLiteral("Шмишека"),
            .window = QStringLiteral("Form19"),
            .caption = QStringLiteral("Шмишек"),
            .client = {6720, 3825},
            .boxesPerGrid = 97,
            .items = 97,
            .labels = 2 + 97,
            .itemLabels = QStringLiteral("Label3"),
            .labelToBoxTop = 240,
            .box = {150, 285},
            .label = {255, 255},
            .tabLength = 100,
            .tabAfter = kButtons,
            .accepted = QStringLiteral("1234"),
            .walks = eachOf(QStringLiteral("1234")),
            // A failed check leaves the focus on "Результат".
            .failedCheckFocusesFirstBox = false,
            .clearFocusesFirstBox = true,
        },
        {
            .tag = "D-44",
            .menuEntry = QStringLiteral("D-44"),
            .window = QStringLiteral("Form21"),
            .caption = QStringLiteral("D-44"),
            .client = {7770, 3270},
            .boxesPerGrid = 44,
            .items = 44,
            .labels = 3 + 44,
            .itemLabels = QStringLiteral("Label3"),
            .labelToBoxTop = 240,
            .box = {375, 285},
            .label = {255, 255},
            .tabLength = 48,
            .tabAfter = kButtons + QStringList{QStringLiteral("Text2")},
            .accepted = QStringLiteral("0123456/"),
            .typing = Typing::Tile,
            .maxLength = 3,
            .firstBoxBackspaceEdits = true, // what it does there: d44_test
            // A digit after the box's first character completes the tile and moves on.
            .walks = {{QStringLiteral("5"), QLatin1Char('3'), QStringLiteral("5/3")},
                      {QStringLiteral("2"), QLatin1Char('4'), QStringLiteral("2/4")},
                      {QStringLiteral("6"), QLatin1Char('0'), QStringLiteral("6/0")},
                      {QStringLiteral("-"), QLatin1Char('4'), QStringLiteral("-/4")}},
            // No check before scoring: empty answers are marked "-".
            .check = Check::MarkEmpty,
            .emptyMark = QStringLiteral("-"),
            .activationFocusesFirstBox = false,
            .minutesBoxes = 1, // the time box: d44_test
        },
        {
            .tag = "MLV",
            .menuEntry = QStringLiteral("МЛВ"),
            .window = QStringLiteral("Form23"),
            .caption = QStringLiteral("МЛВ"),
            .client = {7830, 2520},
            .boxesPerGrid = 26,
            .items = 26,
            .labels = 2 + 26,
            .itemLabels = QStringLiteral("Label3"),
            .labelToBoxTop = 240,
            .box = {150, 285},
            .label = {255, 255},
            .tabLength = 29,
            .tabAfter = kButtons,
            .accepted = QStringLiteral("01"),
            .clearKey = Code::Esc,
            .typing = Typing::Append, // what a filled box does: mlv_test
            .walks = eachOf(QStringLiteral("01")),
            // The check refuses any box that is not exactly one of the accepted characters "1" and "0".
            .check = Check::ExactValues,
            .failedCheckFocusesFirstBox = false,
            .clearFocusesFirstBox = true,
        },
    };
    return rows;
}

// The entry window the method of the row declares, looked up in the method list.
const EntryWindowDecl &windowOf(const Declared &d)
{
    static const EntryWindowDecl none;
    const Method *m = methodByMenuEntry(d.menuEntry);
    return m ? entryDeclaration(*m) : none;
}

void addMethodRows()
{
    QTest::addColumn<int>("row");
    for (size_t i = 0; i < declaredWindows().size(); ++i)
        QTest::newRow(declaredWindows()[i].tag) << int(i);
}

const Declared &currentRow()
{
    QFETCH(int, row);
    return declaredWindows()[size_t(row)];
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
const Probe kProbes[] = {
    {"0", U'0'}, {"1", U'1'}, {"2", U'2'}, {"3", U'3'}, {"4", U'4'},
    {"5", U'5'}, {"6", U'6'}, {"7", U'7'}, {"8", U'8'}, {"9", U'9'},
    {"slash", U'/'}, {"minus", U'-'}, {"backslash", U'\\'}, {"comma", U','},
    {"letter a", U'a'}, {"letter b", U'b'}, {"Cyrillic letter", U'д'}, {"blank", U' '},
    {"Enter", Code::Enter}, {"Esc", Code::Esc}, {"Ctrl+U", Code::CtrlU}, {"Ctrl+V", 22},
};

KeyResult expect(const EntryWindowDecl &w, size_t k, bool beep, std::optional<QString> text, size_t focusAt,
                 QString cleared = {})
{
    return {boxName(w.entryOrder[k]), beep, std::move(text), entryControl(w, focusAt), std::move(cleared)};
}

} // namespace

class EntryDeclarationsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyMethodHasARow();
    void gridsAndEntryOrder_data() { addMethodRows(); }
    void gridsAndEntryOrder();
    void everyBoxUnderItsLabel_data() { addMethodRows(); }
    void everyBoxUnderItsLabel();
    void tabOrder_data() { addMethodRows(); }
    void tabOrder();
    void nothingOverlapsAndAllInside_data() { addMethodRows(); }
    void nothingOverlapsAndAllInside();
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
    void windowSwitches_data() { addMethodRows(); }
    void windowSwitches();
};

void EntryDeclarationsTest::everyMethodHasARow()
{
    const std::vector<Method> &list = methods();
    QCOMPARE(list.size(), declaredWindows().size());
    for (size_t i = 0; i < list.size(); ++i) {
        QCOMPARE(list[i].menuEntry, declaredWindows()[i].menuEntry);
        QVERIFY2(list[i].entryWindow, qPrintable(list[i].menuEntry));
    }
}

void EntryDeclarationsTest::gridsAndEntryOrder()
{
    const Declared &d = currentRow();
    const EntryWindowDecl &w = windowOf(d);
    QCOMPARE(w.grids.size(), size_t(d.grids));
    for (size_t g = 0; g < w.grids.size(); ++g) {
        QCOMPARE(w.grids[g].number, int(g) + 1);
        QCOMPARE(w.grids[g].boxes.size(), size_t(d.boxesPerGrid));
    }
    QCOMPARE(w.entryOrder.size(), size_t(d.items));
    QCOMPARE(w.itemNames.size(), size_t(d.items));
    QCOMPARE(w.spareBoxes.size(), size_t(d.spares));
    std::set<QString> seen;
    for (size_t k = 0; k < w.entryOrder.size(); ++k) {
        const BoxRef ref = w.entryOrder[k];
        QVERIFY2(findBox(w, ref), qPrintable(boxName(ref)));
        QVERIFY2(seen.insert(boxName(ref)).second, qPrintable(boxName(ref)));
        if (d.indexOrder)
            QCOMPARE(boxName(ref), boxName({1, int(k)}));
        if (d.questionNames)
            QCOMPARE(w.itemNames[k], QStringLiteral("Вопрос %1").arg(k + 1));
    }
    QCOMPARE(seen.size(), size_t(d.items));
}

void EntryDeclarationsTest::everyBoxUnderItsLabel()
{
    const Declared &d = currentRow();
    const EntryWindowDecl &w = windowOf(d);
    QCOMPARE(w.labels.size(), size_t(d.labels));
    QVERIFY(!w.entryOrder.empty());
    for (size_t k = 0; k < w.entryOrder.size(); ++k) {
        const BoxRef ref = w.entryOrder[k];
        const TwipsRect *box = findBox(w, ref);
        QVERIFY2(box, qPrintable(boxName(ref)));
        const int number = d.labelPerColumn ? ref.index : int(k);
        const LabelDecl *label = findLabel(w, elementName(d.itemLabels, number));
        QVERIFY2(label, qPrintable(elementName(d.itemLabels, number)));
        // From 100 on some windows shorten the number (their own tests).
        if (number + 1 < 100)
            QCOMPARE(label->text, QString::number(number + 1));
        QCOMPARE(QSize(box->width, box->height), d.box);
        QCOMPARE(QSize(label->rect.width, label->rect.height), d.label);
        QCOMPARE(box->left, label->rect.left + d.labelToBoxLeft);
        if (d.labelToBoxTop)
            QCOMPARE(box->top, label->rect.top + *d.labelToBoxTop);
        else
            QVERIFY2(box->top >= label->rect.top + label->rect.height, qPrintable(boxName(ref)));
    }
}

void EntryDeclarationsTest::tabOrder()
{
    const Declared &d = currentRow();
    const EntryWindowDecl &w = windowOf(d);
    const QStringList &order = w.tabOrder;
    QCOMPARE(order.size(), d.tabLength);
    QCOMPARE(QSet<QString>(order.begin(), order.end()).size(), order.size());
    for (const QString &name : order)
        QVERIFY2(findControl(w, name), qPrintable(name));
    for (const BoxRef &box : w.entryOrder)
        QVERIFY2(order.count(boxName(box)) == 1, qPrintable(boxName(box)));
    if (d.tabFollowsEntryOrder)
        QCOMPARE(order, d.tabBefore + boxesThen(w.entryOrder, d.tabAfter));
}

void EntryDeclarationsTest::nothingOverlapsAndAllInside()
{
    const Declared &d = currentRow();
    const EntryWindowDecl &w = windowOf(d);
    QCOMPARE(w.client, d.client);
    Named fixed, boxes, itemLabels;
    for (const LabelDecl &l : w.labels)
        (l.name.startsWith(d.itemLabels + QLatin1Char('(')) ? itemLabels : fixed).push_back({l.name, l.rect});
    for (const ButtonDecl *b : {&w.clearButton, &w.resultButton, &w.cancelButton})
        fixed.push_back({b->name, b->rect});
    if (const auto &r = w.ratingSwitch)
        fixed.push_back({r->button.name, r->button.rect});
    if (const auto &t = w.minutesBox)
        fixed.push_back({t->name, t->rect});
    for (const GridDecl &g : w.grids)
        for (size_t i = 0; i < g.boxes.size(); ++i)
            boxes.push_back({boxName({g.number, int(i)}), g.boxes[i]});

    for (const Named *set : {&fixed, &boxes, &itemLabels}) {
        for (const auto &[name, r] : *set) {
            if (d.outside.contains(name))
                continue;
            QVERIFY2(r.width > 0 && r.height > 0 && r.left >= 0 && r.top >= 0
                         && r.left + r.width <= w.client.width() && r.top + r.height <= w.client.height(),
                     qPrintable(name + where(r)));
        }
    }
    // Item labels may be a little wider and taller than their spacing and touch their neighbours
    // and their boxes; everything else stays apart.
    for (const QString &clash : {firstClash(fixed, fixed), firstClash(fixed, boxes), firstClash(fixed, itemLabels),
                                 firstClash(boxes, boxes)})
        QVERIFY2(clash.isEmpty(), qPrintable(clash));
}

void EntryDeclarationsTest::acceptedCharacters_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<uint>("code");
    QTest::addColumn<bool>("accepted");
    for (size_t i = 0; i < declaredWindows().size(); ++i) {
        const Declared &d = declaredWindows()[i];
        for (const Probe &p : kProbes) {
            if (p.code == d.clearKey)
                continue;
            const bool accepted = d.accepted.contains(QChar(char16_t(p.code)));
            QTest::addRow("%s: %s", d.tag, p.name) << int(i) << uint(p.code) << accepted;
        }
    }
}

void EntryDeclarationsTest::acceptedCharacters()
{
    const Declared &d = currentRow();
    const EntryWindowDecl &w = windowOf(d);
    QFETCH(uint, code);
    QFETCH(bool, accepted);
    QVERIFY(w.entryOrder.size() > 2);

    // An empty box in the middle of the entry order.
    const size_t mid = w.entryOrder.size() / 2;
    const KeyResult typed = typeKey(w, mid, {}, -1, char32_t(code));
    if (accepted) {
        // A tile box takes a first character and keeps the focus for the second.
        const size_t focus = d.typing == Typing::Tile ? mid : mid + 1;
        QCOMPARE(typed, expect(w, mid, false, QString(QChar(char16_t(code))), focus));
    } else {
        QCOMPARE(typed, expect(w, mid, true, std::nullopt, mid));
        // Nor does it touch a filled box, the last one included.
        const size_t last = w.entryOrder.size() - 1;
        QCOMPARE(typeKey(w, last, d.walks.front().text, -1, char32_t(code)), expect(w, last, true, std::nullopt, last));
    }
}

void EntryDeclarationsTest::focusAlongTheEntryOrder()
{
    const Declared &d = currentRow();
    const EntryWindowDecl &w = windowOf(d);
    QVERIFY(!d.walks.empty());
    // Every box of the entry order passes the focus on to the next, the last one to "Результат".
    for (const Walk &walk : d.walks)
        for (size_t k = 0; k < w.entryOrder.size(); ++k)
            QCOMPARE(typeKey(w, k, walk.start, -1, walk.key.unicode()), expect(w, k, false, walk.text, k + 1));
    QCOMPARE(entryControl(w, w.entryOrder.size()), d.resultButton);
    QCOMPARE(w.resultButton.text, QStringLiteral("Результат"));
}

void EntryDeclarationsTest::replacingAFilledBox_data()
{
    QTest::addColumn<int>("row");
    for (size_t i = 0; i < declaredWindows().size(); ++i)
        if (declaredWindows()[i].typing == Typing::Replace)
            QTest::newRow(declaredWindows()[i].tag) << int(i);
}

void EntryDeclarationsTest::replacingAFilledBox()
{
    const Declared &d = currentRow();
    const EntryWindowDecl &w = windowOf(d);
    QVERIFY(w.entryOrder.size() > 2);
    // Whatever the box held and wherever the caret, it holds the new answer alone.
    const size_t mid = w.entryOrder.size() / 2;
    for (QChar before : d.accepted)
        for (QChar typed : d.accepted)
            for (int cursor : {-1, 0})
                QCOMPARE(typeKey(w, mid, QString(before), cursor, typed.unicode()),
                         expect(w, mid, false, QString(typed), mid + 1));
}

void EntryDeclarationsTest::backspaceStepsBack()
{
    const Declared &d = currentRow();
    const EntryWindowDecl &w = windowOf(d);
    QVERIFY(!w.entryOrder.empty());
    for (const QString &text : {QString(), d.walks.front().text}) {
        // In the first box it only empties that box (or edits it: d44_test).
        if (!d.firstBoxBackspaceEdits)
            QCOMPARE(typeKey(w, 0, text, -1, Code::Backspace), expect(w, 0, false, QString(), 0));
        // Elsewhere it empties the box and the previous one, and steps back to it; the Guilford
        // window leaves the previous subtest's last answer alone.
        for (size_t k = 1; k < w.entryOrder.size(); ++k) {
            const bool keeps = d.stepBackAcrossGridsKeepsPrevious && w.entryOrder[k - 1].grid != w.entryOrder[k].grid;
            QCOMPARE(typeKey(w, k, text, -1, Code::Backspace),
                     expect(w, k, false, QString(), k - 1, keeps ? QString() : boxName(w.entryOrder[k - 1])));
        }
    }
}

void EntryDeclarationsTest::clearKeyEmptiesOnlyTheBox()
{
    const Declared &d = currentRow();
    const EntryWindowDecl &w = windowOf(d);
    QVERIFY(!w.entryOrder.empty());
    for (const QString &text : {QString(), d.walks.front().text})
        for (size_t k = 0; k < w.entryOrder.size(); ++k)
            QCOMPARE(typeKey(w, k, text, -1, d.clearKey), expect(w, k, false, QString(), k));
}

void EntryDeclarationsTest::windowSwitches()
{
    const Declared &d = currentRow();
    const EntryWindowDecl &w = windowOf(d);
    QCOMPARE(w.name, d.window);
    QCOMPARE(w.caption, d.caption);

    QCOMPARE(w.clearButton.name, d.clearButton);
    QCOMPARE(w.clearButton.text, QStringLiteral("Очистить"));
    QCOMPARE(w.resultButton.name, d.resultButton);
    QCOMPARE(w.resultButton.text, QStringLiteral("Результат"));
    QCOMPARE(w.cancelButton.name, d.cancelButton);
    QCOMPARE(w.cancelButton.text, QStringLiteral("Отмена"));
    QCOMPARE(int(w.ratingSwitch.has_value()), d.ratingSwitches);
    QCOMPARE(int(w.minutesBox.has_value()), d.minutesBoxes);

    QCOMPARE(w.keys.accepted, d.accepted);
    QCOMPARE(w.keys.clearKey, d.clearKey);
    QCOMPARE(w.keys.typing, d.typing);
    QCOMPARE(w.keys.maxLength, d.maxLength);
    QCOMPARE(w.keys.firstBoxBackspaceEdits, d.firstBoxBackspaceEdits);
    QCOMPARE(w.keys.stepBackAcrossGridsKeepsPrevious, d.stepBackAcrossGridsKeepsPrevious);

    QCOMPARE(w.check, d.check);
    QCOMPARE(w.emptyMark, d.emptyMark);
    QCOMPARE(w.failedCheckFocusesFirstBox, d.failedCheckFocusesFirstBox);
    QCOMPARE(w.clearFocusesFirstBox, d.clearFocusesFirstBox);
    QCOMPARE(w.activationFocusesFirstBox, d.activationFocusesFirstBox);
}

QTEST_GUILESS_MAIN(EntryDeclarationsTest)
#include "entrydeclarations_test.moc"
