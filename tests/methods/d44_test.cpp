// The D-44 entry window declaration: grid rows, labels, the time box, tab order and the tile keystrokes.
#include "entry/keystroke.h"
#include "entry/windowspec.h"
#include "methods/method.h"

#include <QTest>

#include <optional>

using namespace tala;

namespace {

constexpr int kItems = 44;

const EntryWindowSpec &spec()
{
    static const EntryWindowSpec w = d44Method().entryWindow();
    return w;
}

struct Control {
    QString text;
    TwipsRect rect;
    FontSpec font;
};

// Any named control of the window: a label, a button, the time box or an answer box.
std::optional<Control> control(const QString &name)
{
    const EntryWindowSpec &w = spec();
    for (const LabelSpec &l : w.labels)
        if (l.name == name)
            return Control{l.text, l.rect, l.font};
    for (const ButtonSpec *b : {&w.clearButton, &w.resultButton, &w.cancelButton})
        if (b->name == name)
            return Control{b->text, b->rect, b->font};
    for (const MinutesBoxSpec &t : w.minutesBox)
        if (t.name == name)
            return Control{t.initialText, t.rect, {}};
    for (const GridSpec &g : w.grids)
        for (size_t i = 0; i < g.boxes.size(); ++i)
            if (boxName({g.number, int(i)}) == name)
                return Control{QString(), g.boxes[i], {}};
    return std::nullopt;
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

struct Run {
    QString text;
    bool movedOn = false; // the last key moved the focus to the next item
    int beeps = 0;
};

// Types `keys` into one box that starts with `start`, caret at the end, as long as the focus
// stays in it; a key after the focus has moved on is a failure of the table.
std::optional<Run> typeRun(const QString &start, const QString &keys)
{
    Run run{start};
    int cursor = int(start.size());
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (run.movedOn)
            return std::nullopt;
        const KeyOutcome o =
            decideAnswerKey(spec().keys, {run.text, cursor}, {true, false}, keys.at(i).unicode());
        run.beeps += o.beep ? 1 : 0;
        if (o.text) {
            run.text = *o.text;
            cursor = o.cursor < 0 ? int(run.text.size()) : o.cursor;
        }
        run.movedOn = o.focus == FocusMove::Next;
    }
    return run;
}

} // namespace

class D44Test : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rowBreaks_data();
    void rowBreaks();
    void everyBoxUnderItsLabel();
    void fixedControls_data();
    void fixedControls();
    void nothingOverlapsAndAllInside();
    void tabOrder();
    void acceptedCharacters_data();
    void acceptedCharacters();
    void keystrokes_data();
    void keystrokes();
    void typingRuns_data();
    void typingRuns();
    void windowSwitches();
};

void D44Test::rowBreaks_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("labelText");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("boxTop");
    QTest::addColumn<int>("labelTop");

    QTest::newRow("item 1") << 1 << "1" << 120 << 960 << 720;
    QTest::newRow("item 11 ends row 1") << 11 << "11" << 4920 << 960 << 720;
    QTest::newRow("item 12 starts row 2") << 12 << "12" << 120 << 1560 << 1320;
    QTest::newRow("item 22 ends row 2") << 22 << "22" << 4920 << 1560 << 1320;
    QTest::newRow("item 23 starts row 3") << 23 << "23" << 120 << 2160 << 1920;
    QTest::newRow("item 33 ends row 3") << 33 << "33" << 4920 << 2160 << 1920;
    QTest::newRow("item 34 starts row 4") << 34 << "34" << 120 << 2760 << 2520;
    QTest::newRow("item 44 ends row 4") << 44 << "44" << 4920 << 2760 << 2520;
}

void D44Test::rowBreaks()
{
    QFETCH(int, item);
    QFETCH(QString, labelText);
    QFETCH(int, left);
    QFETCH(int, boxTop);
    QFETCH(int, labelTop);

    const std::optional<Control> box = control(boxName({1, item - 1}));
    QVERIFY(box);
    QCOMPARE(box->rect.left, left);
    QCOMPARE(box->rect.top, boxTop);
    const std::optional<Control> label = control(elementName(QStringLiteral("Label3"), item - 1));
    QVERIFY(label);
    QCOMPARE(label->text, labelText);
    QCOMPARE(label->rect.left, left);
    QCOMPARE(label->rect.top, labelTop);
}

void D44Test::everyBoxUnderItsLabel()
{
    const EntryWindowSpec &w = spec();
    QCOMPARE(w.grids.size(), size_t(1));
    QCOMPARE(w.grids.front().number, 1);
    QCOMPARE(w.grids.front().boxes.size(), size_t(kItems));
    QCOMPARE(w.labels.size(), size_t(3 + kItems));
    QCOMPARE(w.entryOrder.size(), size_t(kItems));
    QCOMPARE(w.itemNames.size(), size_t(kItems));
    for (int i = 0; i < kItems; ++i) {
        QCOMPARE(w.entryOrder[size_t(i)], (BoxRef{1, i}));
        QCOMPARE(w.itemNames[size_t(i)], QStringLiteral("Вопрос %1").arg(i + 1));
        const TwipsRect box = w.grids.front().boxes[size_t(i)];
        const std::optional<Control> label = control(elementName(QStringLiteral("Label3"), i));
        QVERIFY(label);
        QCOMPARE(label->text, QString::number(i + 1));
        QCOMPARE(box.width, 375);
        QCOMPARE(box.height, 285);
        QCOMPARE(label->rect.width, 255);
        QCOMPARE(label->rect.height, 255);
        QCOMPARE(label->rect.left, box.left);
        QCOMPARE(label->rect.top, box.top - 240);
    }
}

void D44Test::fixedControls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("points");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<int>("left"); // -1: no prescribed place
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("width"); // -1: no prescribed size
    QTest::addColumn<int>("height");

    QTest::newRow("title")
        << "Label1" << "Методика D-44" << 13.5 << true << 120 << 120 << 2415 << 375;
    QTest::newRow("hint")
        << "Label2" << "Пример ввода: 5/3" << 8.25 << true << 4440 << 240 << 1935 << 255;
    QTest::newRow("time caption")
        << "Label4" << "Время:" << 8.25 << true << 5760 << 720 << 975 << 255;
    QTest::newRow("time box starts with 25")
        << "Text2" << "25" << 0.0 << false << 6960 << 720 << 495 << 285;
    QTest::newRow("Очистить")
        << "Command3" << "Очистить" << 0.0 << false << 5880 << 1560 << 1455 << 375;
    QTest::newRow("Результат")
        << "Command2" << "Результат" << 0.0 << false << 5880 << 2160 << 1455 << 375;
    QTest::newRow("Отмена")
        << "Command1" << "Отмена" << 0.0 << false << 5880 << 2760 << 1455 << 375;
}

void D44Test::fixedControls()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(double, points);
    QFETCH(bool, bold);
    QFETCH(int, left);
    QFETCH(int, top);
    QFETCH(int, width);
    QFETCH(int, height);

    const std::optional<Control> c = control(name);
    QVERIFY(c);
    QCOMPARE(c->text, text);
    QCOMPARE(c->font.points, points);
    QCOMPARE(c->font.bold, bold);
    if (left >= 0) {
        QCOMPARE(c->rect.left, left);
        QCOMPARE(c->rect.top, top);
    }
    if (width >= 0) {
        QCOMPARE(c->rect.width, width);
        QCOMPARE(c->rect.height, height);
    }
}

void D44Test::nothingOverlapsAndAllInside()
{
    const EntryWindowSpec &w = spec();
    QCOMPARE(w.client, QSize(7770, 3270));
    std::vector<std::pair<QString, TwipsRect>> fixed, boxes, itemLabels;
    for (const LabelSpec &l : w.labels)
        (l.name.startsWith(QLatin1String("Label3(")) ? itemLabels : fixed).push_back({l.name, l.rect});
    for (const ButtonSpec *b : {&w.clearButton, &w.resultButton, &w.cancelButton})
        fixed.push_back({b->name, b->rect});
    for (const MinutesBoxSpec &t : w.minutesBox)
        fixed.push_back({t.name, t.rect});
    for (size_t i = 0; i < w.grids.front().boxes.size(); ++i)
        boxes.push_back({boxName({1, int(i)}), w.grids.front().boxes[i]});

    for (const auto *set : {&fixed, &boxes, &itemLabels}) {
        for (const auto &[name, r] : *set) {
            QVERIFY2(r.width > 0 && r.height > 0 && r.left >= 0 && r.top >= 0
                         && r.left + r.width <= w.client.width() && r.top + r.height <= w.client.height(),
                     qPrintable(name + where(r)));
        }
    }
    // Item labels are a little wider and taller than their spacing and touch their neighbours;
    // everything else stays apart.
    auto disjoint = [](const auto &a, const auto &b) {
        for (size_t i = 0; i < a.size(); ++i)
            for (size_t j = &a == &b ? i + 1 : 0; j < b.size(); ++j)
                if (overlap(a[i].second, b[j].second))
                    return a[i].first + QLatin1String(" overlaps ") + b[j].first;
        return QString();
    };
    for (const QString &clash : {disjoint(fixed, fixed), disjoint(fixed, boxes), disjoint(fixed, itemLabels),
                                 disjoint(boxes, boxes)})
        QVERIFY2(clash.isEmpty(), qPrintable(clash));
}

void D44Test::tabOrder()
{
    QStringList expected;
    for (int i = 0; i < kItems; ++i)
        expected << QStringLiteral("Text1(%1)").arg(i);
    expected << QStringLiteral("Command1") << QStringLiteral("Command2") << QStringLiteral("Command3")
             << QStringLiteral("Text2");
    QCOMPARE(spec().tabOrder, expected);
    for (const QString &name : spec().tabOrder)
        QVERIFY2(control(name), qPrintable(name));
}

void D44Test::acceptedCharacters_data()
{
    QTest::addColumn<uint>("code");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("0") << uint('0') << true;
    QTest::newRow("1") << uint('1') << true;
    QTest::newRow("2") << uint('2') << true;
    QTest::newRow("3") << uint('3') << true;
    QTest::newRow("4") << uint('4') << true;
    QTest::newRow("5") << uint('5') << true;
    QTest::newRow("6") << uint('6') << true;
    QTest::newRow("slash") << uint('/') << true;
    QTest::newRow("7") << uint('7') << false;
    QTest::newRow("8") << uint('8') << false;
    QTest::newRow("9") << uint('9') << false;
    QTest::newRow("minus") << uint('-') << false;
    QTest::newRow("backslash") << uint(U'\\') << false;
    QTest::newRow("comma") << uint(',') << false;
    QTest::newRow("Esc") << uint(Code::Esc) << false;
    QTest::newRow("letter") << uint('a') << false;
    QTest::newRow("Cyrillic letter") << uint(U'д') << false;
    QTest::newRow("blank") << uint(' ') << false;
    QTest::newRow("Enter") << uint(Code::Enter) << false;
    QTest::newRow("Ctrl+V") << 22u << false;
}

void D44Test::acceptedCharacters()
{
    QFETCH(uint, code);
    QFETCH(bool, accepted);

    // An empty box in the middle of the grid.
    const KeyOutcome o = decideAnswerKey(spec().keys, {}, {true, false}, char32_t(code));
    QCOMPARE(o.beep, !accepted);
    if (accepted) {
        QCOMPARE(o.text, std::optional<QString>(QString(QChar(char16_t(code)))));
        QCOMPARE(o.focus, FocusMove::Stay);
    } else {
        QVERIFY(!o.text);
        QCOMPARE(o.focus, FocusMove::Stay);
    }
}

void D44Test::keystrokes_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("boxText");
    QTest::addColumn<int>("cursor"); // -1: at the end of the text
    QTest::addColumn<uint>("code");
    QTest::addColumn<bool>("changes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("focusOn");
    QTest::addColumn<QString>("cleared");

    QTest::newRow("3 after 5 composes 5/3 and moves on")
        << 7 << "5" << -1 << uint('3') << true << "5/3" << "Text1(7)" << "";
    QTest::newRow("composition takes the first character wherever the caret")
        << 7 << "5" << 0 << uint('3') << true << "5/3" << "Text1(7)" << "";
    QTest::newRow("composition in item 11 moves to the second row")
        << 11 << "2" << -1 << uint('4') << true << "2/4" << "Text1(11)" << "";
    QTest::newRow("composition in item 44 moves to Результат")
        << 44 << "5" << -1 << uint('3') << true << "5/3" << "Command2" << "";
    QTest::newRow("4 after the mark - gives -/4")
        << 10 << "-" << -1 << uint('4') << true << "-/4" << "Text1(10)" << "";
    QTest::newRow("a digit into an empty box stays")
        << 7 << "" << -1 << uint('5') << true << "5" << "Text1(6)" << "";
    QTest::newRow("slash is inserted and the focus stays")
        << 7 << "5" << -1 << uint('/') << true << "5/" << "Text1(6)" << "";
    QTest::newRow("a digit after the slash is inserted")
        << 7 << "5/" << -1 << uint('3') << true << "5/3" << "Text1(6)" << "";
    QTest::newRow("a digit before the slash at the caret")
        << 7 << "/3" << 0 << uint('5') << true << "5/3" << "Text1(6)" << "";
    QTest::newRow("slash into a full box is dropped")
        << 7 << "5/3" << -1 << uint('/') << false << "" << "Text1(6)" << "";
    QTest::newRow("digit into a full box is dropped")
        << 7 << "5/3" << -1 << uint('4') << false << "" << "Text1(6)" << "";
    QTest::newRow("Backspace in item 1 deletes one character")
        << 1 << "5/3" << -1 << uint(Code::Backspace) << true << "5/" << "Text1(0)" << "";
    QTest::newRow("Backspace in item 1 deletes before the caret")
        << 1 << "5/3" << 1 << uint(Code::Backspace) << true << "/3" << "Text1(0)" << "";
    QTest::newRow("Backspace in item 1 at the start changes nothing")
        << 1 << "5/3" << 0 << uint(Code::Backspace) << false << "" << "Text1(0)" << "";
    QTest::newRow("Backspace in item 12 steps back to item 11")
        << 12 << "4/4" << -1 << uint(Code::Backspace) << true << "" << "Text1(10)" << "Text1(10)";
    QTest::newRow("Ctrl+U empties the current box")
        << 20 << "5/3" << -1 << uint(Code::CtrlU) << true << "" << "Text1(19)" << "";
}

void D44Test::keystrokes()
{
    QFETCH(int, item);
    QFETCH(QString, boxText);
    QFETCH(int, cursor);
    QFETCH(uint, code);
    QFETCH(bool, changes);
    QFETCH(QString, text);
    QFETCH(QString, focusOn);
    QFETCH(QString, cleared);

    const int k = item - 1;
    const BoxState box{boxText, cursor < 0 ? int(boxText.size()) : cursor};
    const KeyOutcome o = decideAnswerKey(spec().keys, box, {k > 0, false}, char32_t(code));
    QVERIFY(!o.beep);
    QCOMPARE(o.text, changes ? std::optional<QString>(text) : std::nullopt);
    const QString target = o.focus == FocusMove::Stay ? boxName({1, k})
        : o.focus == FocusMove::Previous            ? boxName({1, k - 1})
        : k + 1 < kItems                            ? boxName({1, k + 1})
                                                    : spec().resultButton.name;
    QCOMPARE(target, focusOn);
    QCOMPARE(o.clearPrevious ? boxName({1, k - 1}) : QString(), cleared);
}

void D44Test::typingRuns_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("movedOn");

    QTest::newRow("5 then 3: the quick way") << "" << "53" << "5/3" << true;
    QTest::newRow("5, slash, 3: the focus stays") << "" << "5/3" << "5/3" << false;
    QTest::newRow("nothing after three characters") << "" << "5/34" << "5/3" << false;
    QTest::newRow("slash first, then a digit") << "" << "/3" << "/3" << false;
    QTest::newRow("6 then 0") << "" << "60" << "6/0" << true;
    QTest::newRow("4 into a box marked -") << "-" << "4" << "-/4" << true;
    QTest::newRow("a lone digit stays") << "" << "2" << "2" << false;
}

void D44Test::typingRuns()
{
    QFETCH(QString, start);
    QFETCH(QString, keys);
    QFETCH(QString, text);
    QFETCH(bool, movedOn);

    const std::optional<Run> run = typeRun(start, keys);
    QVERIFY2(run, "the focus left the box before the last key");
    QCOMPARE(run->text, text);
    QCOMPARE(run->movedOn, movedOn);
    QCOMPARE(run->beeps, 0);
}

void D44Test::windowSwitches()
{
    const EntryWindowSpec &w = spec();
    QCOMPARE(w.name, QStringLiteral("Form21"));
    QCOMPARE(w.caption, QStringLiteral("D-44"));
    QCOMPARE(w.keys.clearKey, Code::CtrlU);
    QCOMPARE(w.keys.typing, Typing::Tile);
    QCOMPARE(w.keys.maxLength, 3);
    QVERIFY(w.keys.firstBoxBackspaceEdits);
    // No check before scoring: empty answers are marked "-".
    QCOMPARE(w.check, Check::MarkEmpty);
    QCOMPARE(w.emptyMark, QStringLiteral("-"));
    QVERIFY(!w.clearFocusesFirstBox);
    QVERIFY(!w.activationFocusesFirstBox);
    QCOMPARE(w.minutesBox.size(), size_t(1));
    const MinutesBoxSpec &t = w.minutesBox.front();
    QCOMPARE(t.name, QStringLiteral("Text2"));
    QCOMPARE(t.limit, 25);
    QCOMPARE(t.message, QStringLiteral("Не может быть > 25."));
    QCOMPARE(d44Method().menuEntry, QStringLiteral("D-44"));
}

QTEST_GUILESS_MAIN(D44Test)
#include "d44_test.moc"
