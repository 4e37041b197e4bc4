// The Schutz entry window declaration: grid rows, labels, buttons, tab order and keystrokes.
#include "entry/keystroke.h"
#include "entry/windowspec.h"
#include "methods/method.h"

#include <QTest>

#include <optional>

using namespace tala;

namespace {

constexpr int kItems = 54;

const EntryWindowSpec &spec()
{
    static const EntryWindowSpec w = schutzMethod().entryWindow();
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

class SchutzTest : public QObject {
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

void SchutzTest::rowBreaks_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("labelText");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("boxTop");
    QTest::addColumn<int>("labelTop");

    QTest::newRow("item 1") << 1 << "1" << 240 << 960 << 600;
    QTest::newRow("item 18 ends row 1") << 18 << "18" << 4320 << 960 << 600;
    QTest::newRow("item 19 starts row 2") << 19 << "19" << 240 << 1680 << 1320;
    QTest::newRow("item 36 ends row 2") << 36 << "36" << 4320 << 1680 << 1320;
    QTest::newRow("item 37 starts row 3") << 37 << "37" << 240 << 2400 << 2040;
    QTest::newRow("item 54 ends row 3") << 54 << "54" << 4320 << 2400 << 2040;
}

void SchutzTest::rowBreaks()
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

void SchutzTest::everyBoxUnderItsLabel()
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

void SchutzTest::fixedControls_data()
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
        << "Label1" << "Методика В.Шутца" << 12.0 << true << -1 << -1 << -1 << -1;
    QTest::newRow("hint with ten trailing blanks")
        << "Label2" << "Результат 0 - 9          " << 0.0 << false << -1 << -1 << -1 << -1;
    QTest::newRow("Очистить")
        << "Command3" << "Очистить" << 0.0 << false << 120 << 3240 << 1455 << 375;
    QTest::newRow("Результат")
        << "Command2" << "Результат" << 0.0 << false << 2520 << 3240 << 1455 << 375;
    QTest::newRow("Отмена")
        << "Command1" << "Отмена" << 0.0 << false << 4440 << 3240 << 1455 << 375;
}

void SchutzTest::fixedControls()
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

void SchutzTest::nothingOverlapsAndAllInside()
{
    const EntryWindowSpec &w = spec();
    QCOMPARE(w.client, QSize(6210, 3825));
    std::vector<std::pair<QString, TwipsRect>> fixed, boxes, itemLabels;
    for (const LabelSpec &l : w.labels)
        (l.name.startsWith(QLatin1String("Label3(")) ? itemLabels : fixed).push_back({l.name, l.rect});
    for (const ButtonSpec *b : {&w.clearButton, &w.resultButton, &w.cancelButton})
        fixed.push_back({b->name, b->rect});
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

void SchutzTest::tabOrder()
{
    QStringList expected{QStringLiteral("Command1"), QStringLiteral("Command2")};
    for (int i = 0; i < kItems; ++i)
        expected << QStringLiteral("Text1(%1)").arg(i);
    expected << QStringLiteral("Command3");
    QCOMPARE(spec().tabOrder, expected);
    for (const QString &name : spec().tabOrder)
        QVERIFY2(control(name), qPrintable(name));
}

void SchutzTest::acceptedCharacters_data()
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
    QTest::newRow("7") << uint('7') << true;
    QTest::newRow("8") << uint('8') << true;
    QTest::newRow("9") << uint('9') << true;
    QTest::newRow("minus") << uint('-') << false;
    QTest::newRow("slash") << uint('/') << false;
    QTest::newRow("Esc") << uint(Code::Esc) << false;
    QTest::newRow("letter") << uint('a') << false;
    QTest::newRow("Cyrillic letter") << uint(U'д') << false;
    QTest::newRow("blank") << uint(' ') << false;
    QTest::newRow("Enter") << uint(Code::Enter) << false;
    QTest::newRow("Ctrl+V") << 22u << false;
}

void SchutzTest::acceptedCharacters()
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

void SchutzTest::keystrokes_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("boxText");
    QTest::addColumn<int>("cursor"); // -1: at the end of the text
    QTest::addColumn<uint>("code");
    QTest::addColumn<bool>("changes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("focusOn");
    QTest::addColumn<QString>("cleared");

    QTest::newRow("7 in item 18 moves to item 19")
        << 18 << "" << -1 << uint('7') << true << "7" << "Text1(18)" << "";
    QTest::newRow("5 replaces 3")
        << 30 << "3" << -1 << uint('5') << true << "5" << "Text1(30)" << "";
    QTest::newRow("5 replaces 3 with the caret before it")
        << 30 << "3" << 0 << uint('5') << true << "5" << "Text1(30)" << "";
    QTest::newRow("digit in item 54 moves to Результат")
        << 54 << "" << -1 << uint('0') << true << "0" << "Command2" << "";
    QTest::newRow("Backspace in item 10 steps back")
        << 10 << "4" << -1 << uint(Code::Backspace) << true << "" << "Text1(8)" << "Text1(8)";
    QTest::newRow("Backspace in item 1 empties item 1 only")
        << 1 << "4" << -1 << uint(Code::Backspace) << true << "" << "Text1(0)" << "";
    QTest::newRow("Ctrl+U empties the current box")
        << 20 << "9" << -1 << uint(Code::CtrlU) << true << "" << "Text1(19)" << "";
}

void SchutzTest::keystrokes()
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

void SchutzTest::windowSwitches()
{
    const EntryWindowSpec &w = spec();
    QCOMPARE(w.name, QStringLiteral("Form6"));
    QCOMPARE(w.caption, QStringLiteral("В.Шутц"));
    QCOMPARE(w.keys.clearKey, Code::CtrlU);
    QCOMPARE(w.keys.typing, Typing::Replace);
    QCOMPARE(w.check, Check::Completeness);
    QVERIFY(w.failedCheckFocusesFirstBox);
    QVERIFY(!w.clearFocusesFirstBox);
    QVERIFY(w.activationFocusesFirstBox);
    QVERIFY(w.minutesBox.empty());
    QCOMPARE(schutzMethod().menuEntry, QStringLiteral("В.Шутца"));
}

QTEST_GUILESS_MAIN(SchutzTest)
#include "schutz_test.moc"
