// The Thomas entry window declaration: grid rows, labels, buttons, tab order and keystrokes.
#include "entry/keystroke.h"
#include "entry/windowspec.h"
#include "methods/method.h"

#include <QTest>

#include <optional>

using namespace tala;

namespace {

constexpr int kItems = 30;

const EntryWindowSpec &spec()
{
    static const EntryWindowSpec w = thomasMethod().entryWindow();
    return w;
}

struct Control {
    QString text;
    TwipsRect rect;
    FontSpec font;
};

// Any named control of the window: a label, a button or an answer box.
std::optional<Control> control(const QString &name)
{
    const EntryWindowSpec &w = spec();
    for (const LabelSpec &l : w.labels)
        if (l.name == name)
            return Control{l.text, l.rect, l.font};
    for (const ButtonSpec *b : {&w.clearButton, &w.resultButton, &w.cancelButton})
        if (b->name == name)
            return Control{b->text, b->rect, b->font};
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

} // namespace

class ThomasTest : public QObject {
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
    void windowSwitches();
};

void ThomasTest::rowBreaks_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("labelText");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("boxTop");
    QTest::addColumn<int>("labelTop");

    QTest::newRow("item 1") << 1 << "1" << 1080 << 1080 << 720;
    QTest::newRow("item 15 ends row 1") << 15 << "15" << 4440 << 1080 << 720;
    QTest::newRow("item 16 starts row 2") << 16 << "16" << 1080 << 1800 << 1440;
    QTest::newRow("item 30 ends row 2") << 30 << "30" << 4440 << 1800 << 1440;
}

void ThomasTest::rowBreaks()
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

void ThomasTest::everyBoxUnderItsLabel()
{
    const EntryWindowSpec &w = spec();
    QCOMPARE(w.grids.size(), size_t(1));
    QCOMPARE(w.grids.front().number, 1);
    QCOMPARE(w.grids.front().boxes.size(), size_t(kItems));
    QCOMPARE(w.labels.size(), size_t(2 + kItems));
    QCOMPARE(w.entryOrder.size(), size_t(kItems));
    QCOMPARE(w.itemNames.size(), size_t(kItems));
    for (int i = 0; i < kItems; ++i) {
        QCOMPARE(w.entryOrder[size_t(i)], (BoxRef{1, i}));
        QCOMPARE(w.itemNames[size_t(i)], QStringLiteral("Вопрос %1").arg(i + 1));
        const TwipsRect box = w.grids.front().boxes[size_t(i)];
        const std::optional<Control> label = control(elementName(QStringLiteral("Label3"), i));
        QVERIFY(label);
        QCOMPARE(label->text, QString::number(i + 1));
        QCOMPARE(box.width, 150);
        QCOMPARE(box.height, 285);
        QCOMPARE(label->rect.width, 255);
        QCOMPARE(label->rect.height, 255);
        QCOMPARE(label->rect.left, box.left);
        QCOMPARE(label->rect.top, box.top - 360);
    }
}

void ThomasTest::fixedControls_data()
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
        << "Label1" << "Методика Томаса" << 12.0 << true << 360 << 120 << 2535 << 375;
    QTest::newRow("instruction")
        << "Label2" << "Результат 1 или 0 (a или b)" << 0.0 << false << 3360 << 240 << 3135 << 255;
    QTest::newRow("Очистить")
        << "Command3" << "Очистить" << 0.0 << false << 240 << 2280 << 1335 << 375;
    QTest::newRow("Результат")
        << "Command2" << "Результат" << 0.0 << false << 3000 << 2280 << 1215 << 375;
    QTest::newRow("Отмена")
        << "Command1" << "Отмена" << 0.0 << false << 4560 << 2280 << 1215 << 375;
}

void ThomasTest::fixedControls()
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

void ThomasTest::nothingOverlapsAndAllInside()
{
    const EntryWindowSpec &w = spec();
    QCOMPARE(w.client, QSize(6030, 2760));
    std::vector<std::pair<QString, TwipsRect>> fixed, boxes, itemLabels;
    for (const LabelSpec &l : w.labels)
        (l.name.startsWith(QLatin1String("Label3(")) ? itemLabels : fixed).push_back({l.name, l.rect});
    for (const ButtonSpec *b : {&w.clearButton, &w.resultButton, &w.cancelButton})
        fixed.push_back({b->name, b->rect});
    for (size_t i = 0; i < w.grids.front().boxes.size(); ++i)
        boxes.push_back({boxName({1, int(i)}), w.grids.front().boxes[i]});

    for (const auto *set : {&fixed, &boxes, &itemLabels}) {
        for (const auto &[name, r] : *set) {
            // The instruction label is laid out wider than the window; its text ends well inside.
            if (name == QLatin1String("Label2"))
                continue;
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

void ThomasTest::tabOrder()
{
    QStringList expected;
    for (int i = 0; i < kItems; ++i)
        expected << QStringLiteral("Text1(%1)").arg(i);
    expected << QStringLiteral("Command1") << QStringLiteral("Command2") << QStringLiteral("Command3");
    QCOMPARE(spec().tabOrder, expected);
    for (const QString &name : spec().tabOrder)
        QVERIFY2(control(name), qPrintable(name));
}

void ThomasTest::acceptedCharacters_data()
{
    QTest::addColumn<uint>("code");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("0") << uint('0') << true;
    QTest::newRow("1") << uint('1') << true;
    QTest::newRow("2") << uint('2') << false;
    QTest::newRow("9") << uint('9') << false;
    QTest::newRow("a (the alternative, not its code)") << uint('a') << false;
    QTest::newRow("b") << uint('b') << false;
    QTest::newRow("Esc") << uint(Code::Esc) << false;
    QTest::newRow("Enter") << uint(Code::Enter) << false;
    QTest::newRow("blank") << uint(' ') << false;
    QTest::newRow("Ctrl+V") << 22u << false;
}

void ThomasTest::acceptedCharacters()
{
    QFETCH(uint, code);
    QFETCH(bool, accepted);

    // An empty box in the middle of the grid.
    const KeyOutcome o = decideAnswerKey(spec().keys, {}, {true, false}, char32_t(code));
    QCOMPARE(o.beep, !accepted);
    if (accepted) {
        QCOMPARE(o.text, std::optional<QString>(QString(QChar(char16_t(code)))));
        QCOMPARE(o.focus, FocusMove::Next);
    } else {
        QVERIFY(!o.text);
        QCOMPARE(o.focus, FocusMove::Stay);
    }
}

void ThomasTest::keystrokes_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("boxText");
    QTest::addColumn<int>("cursor"); // -1: at the end of the text
    QTest::addColumn<uint>("code");
    QTest::addColumn<bool>("changes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("focusOn");
    QTest::addColumn<QString>("cleared");

    QTest::newRow("1 replaces 0")
        << 7 << "0" << -1 << uint('1') << true << "1" << "Text1(7)" << "";
    QTest::newRow("0 replaces 1 with the caret before it")
        << 7 << "1" << 0 << uint('0') << true << "0" << "Text1(7)" << "";
    QTest::newRow("item 15 moves to the second row")
        << 15 << "" << -1 << uint('1') << true << "1" << "Text1(15)" << "";
    QTest::newRow("item 30 moves to Результат")
        << 30 << "" << -1 << uint('0') << true << "0" << "Command2" << "";
    QTest::newRow("Backspace in item 16 steps back to item 15")
        << 16 << "1" << -1 << uint(Code::Backspace) << true << "" << "Text1(14)" << "Text1(14)";
    QTest::newRow("Backspace in item 1 empties item 1 only")
        << 1 << "1" << -1 << uint(Code::Backspace) << true << "" << "Text1(0)" << "";
    QTest::newRow("Ctrl+U empties the current box")
        << 20 << "0" << -1 << uint(Code::CtrlU) << true << "" << "Text1(19)" << "";
}

void ThomasTest::keystrokes()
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

void ThomasTest::windowSwitches()
{
    const EntryWindowSpec &w = spec();
    QCOMPARE(w.name, QStringLiteral("Form8"));
    QCOMPARE(w.caption, QStringLiteral("Томас"));
    QCOMPARE(w.keys.clearKey, Code::CtrlU);
    QCOMPARE(w.keys.typing, Typing::Replace);
    QCOMPARE(w.check, Check::Completeness);
    QVERIFY(w.failedCheckFocusesFirstBox);
    QVERIFY(!w.clearFocusesFirstBox);
    QVERIFY(w.activationFocusesFirstBox);
    QVERIFY(w.minutesBox.empty());
    QCOMPARE(thomasMethod().menuEntry, QStringLiteral("Томаса"));
}

QTEST_GUILESS_MAIN(ThomasTest)
#include "thomas_test.moc"
