// The ten answer entry windows driven from the keyboard: what they hold at opening, how typing
// moves along the entry order, Backspace, the clear key, refused characters, "Очистить",
// "Результат" with an empty box, and that nothing but the keystroke scheme puts text into a box.
#include "support/fakeplatform.h"
#include "support/guifixture.h"

#include "shell/shell.h"
#include "windows/answerbox.h"
#include "windows/entrywindow.h"

#include <QClipboard>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <set>

using namespace guitest;
using tala::AnswerBox;
using tala::EntryWindow;
namespace windows = tala::windows;

// Runs each check as a table of rows, where a row picks a method by its position in allMethods()
// and the facts stored there say what to type and what to expect. A test opens the row's window
// through the menu, usually fills it by following the focus, then acts and compares a snapshot of
// all box texts with a map it has updated by hand. Beeps and messages are counted by the fake
// platform, which is reset before each row. The window pointer and the boxes gathered from it hold
// only while that window stays loaded.
Q_DECLARE_METATYPE(Qt::Key)
Q_DECLARE_METATYPE(Qt::KeyboardModifiers)

namespace {

// The answer boxes the operator sees: the grids' boxes, not spare boxes nor other boxes.
QList<AnswerBox *> itemBoxes(EntryWindow *w)
{
    // Matches a name with an index in parentheses, such as "Text1(0)"; a box named without an
    // index is left out. The dots and brackets are anchored at both ends, so a longer name that
    // merely contains the pattern does not count.
    static const QRegularExpression gridBox(QStringLiteral("^Text\\d+\\(\\d+\\)$"));
    // The list comes in the order findChildren gives, which need not be the entry order. Callers
    // that care about the order take it from typeEveryAnswer instead.
    QList<AnswerBox *> boxes;
    for (AnswerBox *b : w->findChildren<AnswerBox *>())
        if (gridBox.match(b->objectName()).hasMatch() && b->isVisibleTo(w))
            boxes << b;
    return boxes;
}

// The text of every box of the window, by name.
QMap<QString, QString> boxTexts(EntryWindow *w)
{
    // Hidden boxes and boxes without an index are included on purpose: comparing two such maps
    // also catches a change in a box the test never touched.
    QMap<QString, QString> texts;
    for (AnswerBox *b : w->findChildren<AnswerBox *>())
        texts.insert(b->objectName(), b->text());
    return texts;
}

} // namespace

// Qt Test runs the private slots, and a slot whose name ends in _data fills the table for its
// namesake. Each of those tables must have an int column "method", because openRowMethod reads it
// by that name.
class EntryWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpProgram(); }
    // Runs before each row. The tests compare beeps and messages with absolute counts, so a count
    // left over from the row before would fail them.
    void init() { m_fake.reset(); }
    // Runs after a failed row too, so windows left open by an early return do not reach the next
    // row.
    void cleanup() { discardAllWindows(); }

    void opensEmptyAndNumbered_data() { methodRows(); }
    void opensEmptyAndNumbered();
    void typingWalksTheEntryOrderToResult_data() { methodRows(); }
    void typingWalksTheEntryOrderToResult();
    // This table and the others defined out of line add columns or leave methods out, so they
    // cannot share methodRows().
    void refusedCharacterBeepsAndChangesNothing_data();
    void refusedCharacterBeepsAndChangesNothing();
    void keysThatTypeNothingNeverBeep_data() { methodRows(); }
    void keysThatTypeNothingNeverBeep();
    void backspaceEmptiesAndStepsBack_data() { methodRows(); }
    void backspaceEmptiesAndStepsBack();
    void clearKeyEmptiesOnlyTheCurrentBox_data() { methodRows(); }
    void clearKeyEmptiesOnlyTheCurrentBox();
    void clearButtonEmptiesEveryBox_data();
    void clearButtonEmptiesEveryBox();
    void resultWithAnEmptyBoxScoresNothing_data();
    void resultWithAnEmptyBoxScoresNothing();
    void closingTheMessageBoxIsNoActivation_data();
    void closingTheMessageBoxIsNoActivation();
    void pasteDropAndInputMethodAreRefused_data() { methodRows(); }
    void pasteDropAndInputMethodAreRefused();
    void closeBoxReturnsToTheMenu_data() { methodRows(); }
    void closeBoxReturnsToTheMenu();

private:
    static void methodRows();
    // Starts the program and opens the method of the current row.
    EntryWindow *openRowMethod();
    // Types the method's answer into every box, following the focus; the boxes in the order
    // the focus visited them.
    bool typeEveryAnswer(QList<AnswerBox *> &order, QString &why);

    FakePlatform m_fake;
    // Points into the table behind allMethods(); set by openRowMethod() and not owned here.
    const MethodFacts *m_method = nullptr;
    // Not owned. It dangles once the window is unloaded and deleted, so a test that closes the
    // window must open it again before using this.
    EntryWindow *m_window = nullptr;
};

void EntryWindowTest::methodRows()
{
    // The row holds the position, not the method itself; openRowMethod() turns it back into a
    // MethodFacts.
    QTest::addColumn<int>("method");
    for (size_t i = 0; i < allMethods().size(); ++i)
        QTest::addRow("%s", allMethods()[i].menuEntry) << int(i);
}

EntryWindow *EntryWindowTest::openRowMethod()
{
    // Reads the current row's column directly, as QFETCH would, so that the test itself need not
    // fetch it. The type named here must match the column's int.
    const int method = *static_cast<const int *>(QTest::qData("method", qMetaTypeId<int>()));
    m_method = &allMethods()[size_t(method)];
    // Cleared first, so that a failed opening leaves null here and not the window of an earlier
    // row.
    m_window = nullptr;
    startProgram();
    m_window = openMethod(m_method->name(), str(m_method->window));
    return m_window;
}

bool EntryWindowTest::typeEveryAnswer(QList<AnswerBox *> &order, QString &why)
{
    // Whatever the caller's list held is dropped; on failure it holds the boxes reached so far.
    order.clear();
    for (int i = 0; i < m_method->items; ++i) {
        // The box is taken before typing, because the typed answer moves the focus on. If the
        // focus has landed on a button after three answers, the cast gives null and the reason
        // reads "after 3 answers the focus is on ...".
        auto *box = qobject_cast<AnswerBox *>(focused());
        if (!box) {
            why = QStringLiteral("after %1 answers the focus is on %2, not in a box").arg(i).arg(focusName());
            return false;
        }
        order << box;
        typeText(str(m_method->answer));
        // What the box ends up holding is a separate fact from what is typed, so the two strings
        // may differ.
        if (box->text() != str(m_method->answered)) {
            why = QStringLiteral("%1 holds \"%2\"").arg(box->objectName(), box->text());
            return false;
        }
    }
    // Success also means that the last answer has moved the focus to the result button. Callers
    // start from that state.
    if (focused() != m_window->findChild<QPushButton *>(str(m_method->resultButton))) {
        why = QStringLiteral("after the last answer the focus is on %1").arg(focusName());
        return false;
    }
    return true;
}

// A macro and not a function, because QFAIL only returns from the function it stands in: inside a
// helper the test would carry on with a null window. The do-while makes it a single statement.
#define OPEN_ROW_METHOD()                                    \
    do {                                                     \
        if (!openRowMethod())                                \
            QFAIL("the menu did not open the entry window"); \
    } while (false)

// A macro for the same reason: QVERIFY2 has to return from the test itself. The braces keep "why"
// local, so the macro can be used beside other variables of that name.
#define TYPE_EVERY_ANSWER(order)                                \
    do {                                                        \
        QString why;                                            \
        QVERIFY2(typeEveryAnswer(order, why), qPrintable(why)); \
    } while (false)

void EntryWindowTest::opensEmptyAndNumbered()
{
    OPEN_ROW_METHOD();
    const MethodFacts &m = *m_method;
    const QList<AnswerBox *> boxes = itemBoxes(m_window);
    // Checked before the loop, since a loop over no boxes would pass without testing anything.
    QCOMPARE(boxes.size(), m.items);
    for (AnswerBox *b : boxes)
        QVERIFY2(b->text().isEmpty(), qPrintable(b->objectName()));
    // Every label shows its declared text (the item numbers are the method's tests').
    for (const tala::LabelDecl &l : m_window->decl().labels) {
        auto *label = m_window->findChild<QLabel *>(l.name);
        QVERIFY2(label, qPrintable(l.name));
        QCOMPARE(label->text(), l.text);
    }
    QCOMPARE(m_window->findChild<QPushButton *>(str(m.clearButton))->text(), str("Очистить"));
    QCOMPARE(m_window->findChild<QPushButton *>(str(m.resultButton))->text(), str("Результат"));
    QCOMPARE(m_window->findChild<QPushButton *>(str(m.cancelButton))->text(), str("Отмена"));
    // The first box, item 1, holds the focus when the window opens.
    QTRY_COMPARE_WITH_TIMEOUT(focusName(), QStringLiteral("Text1(0)"), kWaitMs);

    // Answers typed, then "Отмена": the next opening starts empty again.
    QVERIFY(typeText(str(m.answer).repeated(3)));
    // Makes sure the typing did arrive; otherwise finding empty boxes after the reopening would
    // prove nothing.
    QVERIFY(!boxTexts(m_window).value(QStringLiteral("Text1(0)")).isEmpty());
    m_window->findChild<QPushButton *>(str(m.cancelButton))->click();
    QVERIFY(!windows::isLoaded(str(m.window)));
    // Carries out pending deletions, so that the window opened next under the same name is a new
    // one and not confused with the old.
    flushDeletions();
    // The old pointer belongs to the window just unloaded, so it is replaced before any further
    // use.
    m_window = openMethod(m.name(), str(m.window));
    QVERIFY(m_window);
    for (AnswerBox *b : itemBoxes(m_window))
        QVERIFY2(b->text().isEmpty(), qPrintable(b->objectName()));
    QTRY_COMPARE_WITH_TIMEOUT(focusName(), QStringLiteral("Text1(0)"), kWaitMs);
}

void EntryWindowTest::typingWalksTheEntryOrderToResult()
{
    OPEN_ROW_METHOD();
    QList<AnswerBox *> order;
    TYPE_EVERY_ANSWER(order);
    // Every box the operator sees, each once.
    const QList<AnswerBox *> boxes = itemBoxes(m_window);
    // A set drops repeats: had the focus come back to a box already visited, the set would be
    // smaller than the number of items even though the list is not.
    const std::set<AnswerBox *> visited(order.begin(), order.end());
    QCOMPARE(int(visited.size()), m_method->items);
    // Compared as sets, because itemBoxes() does not promise the entry order.
    QCOMPARE(visited, std::set<AnswerBox *>(boxes.begin(), boxes.end()));
    QCOMPARE(order.first()->objectName(), QStringLiteral("Text1(0)"));
    QCOMPARE(m_fake.beeps, 0);
    QVERIFY(m_fake.messages.isEmpty());
    // Typing an answer into a filled box replaces it and moves on (D-44 and MLV keep what the
    // box holds; their own tests cover that).
    if (!m_method->typingReplaces)
        return;
    // Position 4 is the fifth box, already filled. After the typing the focus must stand in the
    // sixth, at position 5.
    QVERIFY(focusOn(order.at(4)));
    QVERIFY(typeText(str(m_method->answer)));
    QCOMPARE(order.at(4)->text(), str(m_method->answered));
    QCOMPARE(focused(), order.at(5));
}

// One keystroke with the text it carries. The text is given apart from the key because a control
// combination sends a control character: Ctrl+C carries "\x03", not "c".
struct RefusedKey {
    const char *name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char *text;
};

void EntryWindowTest::refusedCharacterBeepsAndChangesNothing_data()
{
    QTest::addColumn<int>("method");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("text");
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    // clang-format off
    const RefusedKey common[] = {
        {"letter a", Qt::Key_A, none, "a"},
        {"capital Z", Qt::Key_Z, Qt::ShiftModifier, "Z"},
        {"Cyrillic я", Qt::Key(0x42F), none, "я"},
        {"blank", Qt::Key_Space, none, " "},
        {"comma", Qt::Key_Comma, none, ","},
        {"minus", Qt::Key_Minus, none, "-"},
        {"Enter", Qt::Key_Return, none, "\r"},
        {"Ctrl+C", Qt::Key_C, ctrl, "\x03"},
        {"Ctrl+V", Qt::Key_V, ctrl, "\x16"},
        {"Ctrl+A", Qt::Key_A, ctrl, "\x01"},
    };
    // clang-format on
    for (size_t i = 0; i < allMethods().size(); ++i) {
        const MethodFacts &m = allMethods()[i];
        // Crosses the common keys with the methods. The keys that differ by method, the other
        // windows' clear key and the refused digits, are added after this loop.
        for (const RefusedKey &k : common)
            QTest::addRow("%s, %s", m.menuEntry, k.name) << int(i) << k.key << k.modifiers << str(k.text);
        // The key that empties the box in the other windows is a refused character here.
        if (m.clearKey == Qt::Key_Escape)
            QTest::addRow("%s, Ctrl+U", m.menuEntry) << int(i) << Qt::Key_U << ctrl << QStringLiteral("\x15");
        else
            QTest::addRow("%s, Esc", m.menuEntry)
                << int(i) << Qt::Key_Escape << none << QStringLiteral("\x1b");
        // Walks the string to its terminating zero, so an empty one adds no rows, but the pointer
        // must not be null. For '7' the key is Key_0 + 7, which is Key_7, and the text is "7".
        for (const char *d = m.refusedDigits; *d; ++d)
            QTest::addRow("%s, digit %c", m.menuEntry, *d)
                << int(i) << Qt::Key(Qt::Key_0 + (*d - '0')) << none << QString(QLatin1Char(*d));
    }
}

void EntryWindowTest::refusedCharacterBeepsAndChangesNothing()
{
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, text);
    OPEN_ROW_METHOD();
    // Five answers typed: the focus stands in the empty sixth box.
    QVERIFY(typeText(str(m_method->answer).repeated(5)));
    QWidget *empty = focused();
    // Guards the premise: if the focus had left the boxes, the key would go to some other widget
    // and the check below would mean nothing.
    QVERIFY(qobject_cast<AnswerBox *>(empty));
    const QMap<QString, QString> before = boxTexts(m_window);

    // The text is passed explicitly, so the box receives exactly the row's character, Cyrillic and
    // control characters included. Click sends a press and a release; the count of 1 below shows
    // that the pair beeps once.
    QTest::sendKeyEvent(QTest::Click, empty, key, text, modifiers);
    QCOMPARE(m_fake.beeps, 1);
    QCOMPARE(boxTexts(m_window), before);
    QCOMPARE(focused(), empty);

    // The same in a filled box.
    auto *filled = m_window->findChild<AnswerBox *>(QStringLiteral("Text1(0)"));
    QVERIFY(focusOn(filled));
    QTest::sendKeyEvent(QTest::Click, filled, key, text, modifiers);
    // The count runs on from the empty box, so 2 means one beep for each of the two keystrokes.
    // The snapshot taken at the start still applies, since neither may change a text.
    QCOMPARE(m_fake.beeps, 2);
    QCOMPARE(boxTexts(m_window), before);
    QCOMPARE(focused(), filled);
    QVERIFY(m_fake.messages.isEmpty());
}

void EntryWindowTest::keysThatTypeNothingNeverBeep()
{
    OPEN_ROW_METHOD();
    QVERIFY(typeText(str(m_method->answer).repeated(3)));
    // A filled box is used, because an erased or replaced answer would go unnoticed in an empty
    // one.
    auto *box = m_window->findChild<AnswerBox *>(QStringLiteral("Text1(0)"));
    QVERIFY(focusOn(box));
    const QMap<QString, QString> before = boxTexts(m_window);
    for (Qt::Key key :
         {Qt::Key_Left, Qt::Key_Right, Qt::Key_Home, Qt::Key_End, Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp,
          Qt::Key_PageDown, Qt::Key_F2, Qt::Key_F10, Qt::Key_Shift, Qt::Key_Control, Qt::Key_Insert}) {
        // Sent straight to the box, so a key that moved the focus would not divert the ones after
        // it.
        QTest::keyClick(box, key);
        QCOMPARE(m_fake.beeps, 0);
        QCOMPARE(boxTexts(m_window), before);
    }
    // Tab moves the focus as usual.
    QVERIFY(pressKey(Qt::Key_Tab));
    QCOMPARE(m_fake.beeps, 0);
    // Only leaving the box is checked here, not which control comes next.
    QVERIFY(focused() != box);
    QCOMPARE(boxTexts(m_window), before);
}

void EntryWindowTest::backspaceEmptiesAndStepsBack()
{
    OPEN_ROW_METHOD();
    QList<AnswerBox *> order;
    TYPE_EVERY_ANSWER(order);
    // Serves as a model of the window: each step below clears in it what the keystroke should
    // clear, and the whole map is compared, so an extra box emptied by mistake is caught.
    QMap<QString, QString> expected = boxTexts(m_window);

    // In the sixth box: the sixth and the fifth are emptied, the focus goes back to the fifth.
    QVERIFY(focusOn(order.at(5)));
    QVERIFY(pressKey(Qt::Key_Backspace));
    expected[order.at(5)->objectName()].clear();
    expected[order.at(4)->objectName()].clear();
    QCOMPARE(boxTexts(m_window), expected);
    QCOMPARE(focused(), order.at(4));

    // Again from there: the fourth goes too.
    QVERIFY(pressKey(Qt::Key_Backspace));
    // The fifth box is already empty from the first press, so the fourth is the only one whose
    // text changes now.
    expected[order.at(3)->objectName()].clear();
    QCOMPARE(boxTexts(m_window), expected);
    QCOMPARE(focused(), order.at(3));

    // In the first box only the first box changes.
    QVERIFY(focusOn(order.first()));
    QVERIFY(pressKey(Qt::Key_Backspace));
    const QString answered = str(m_method->answered);
    // Where Backspace edits the first box, only its last character goes: "12" would become "1". A
    // one-character answer ends up empty either way.
    expected[order.first()->objectName()] =
        m_method->backspaceEditsFirstBox ? answered.chopped(1) : QString();
    QCOMPARE(boxTexts(m_window), expected);
    QCOMPARE(focused(), order.first());
    QCOMPARE(m_fake.beeps, 0);
}

void EntryWindowTest::clearKeyEmptiesOnlyTheCurrentBox()
{
    OPEN_ROW_METHOD();
    QList<AnswerBox *> order;
    TYPE_EVERY_ANSWER(order);
    QMap<QString, QString> expected = boxTexts(m_window);
    // A box in the middle, the first and the last one. The expected map carries over between the
    // passes, so boxes emptied earlier must stay empty while the rest keep their answers.
    for (int at : {5, 0, m_method->items - 1}) {
        QVERIFY(focusOn(order.at(at)));
        QVERIFY(pressKey(m_method->clearKey, m_method->clearModifiers));
        expected[order.at(at)->objectName()].clear();
        QCOMPARE(boxTexts(m_window), expected);
        // Unlike Backspace, the clear key leaves the focus where it is, also in the first and last
        // boxes.
        QCOMPARE(focused(), order.at(at));
    }
    QCOMPARE(m_fake.beeps, 0);
}

void EntryWindowTest::clearButtonEmptiesEveryBox_data()
{
    QTest::addColumn<int>("method");
    QTest::addColumn<bool>("bySpace"); // Space on the focused button instead of a click
    for (size_t i = 0; i < allMethods().size(); ++i) {
        QTest::addRow("%s, click", allMethods()[i].menuEntry) << int(i) << false;
        QTest::addRow("%s, Space", allMethods()[i].menuEntry) << int(i) << true;
    }
}

void EntryWindowTest::clearButtonEmptiesEveryBox()
{
    QFETCH(bool, bySpace);
    OPEN_ROW_METHOD();
    QList<AnswerBox *> order;
    TYPE_EVERY_ANSWER(order);
    QMap<QString, QString> expected = boxTexts(m_window);
    // Starts from the real texts and clears only the boxes visited, so a text in any other box
    // must survive the button.
    for (AnswerBox *b : order)
        expected[b->objectName()].clear(); // boxes outside the entry order keep their texts

    auto *clear = m_window->findChild<QPushButton *>(str(m_method->clearButton));
    if (bySpace) {
        QVERIFY(focusOn(clear));
        QVERIFY(pressKey(Qt::Key_Space));
    } else {
        QTest::mouseClick(clear, Qt::LeftButton);
    }
    QCOMPARE(boxTexts(m_window), expected);
    // Typing the last answer left the focus on the result button, so neither outcome can hold
    // merely because nothing moved it.
    if (m_method->clearFocusesFirstBox)
        QCOMPARE(focused(), order.first());
    else
        QCOMPARE(focused(), clear);
    QCOMPARE(m_fake.beeps, 0);
    QVERIFY(m_fake.messages.isEmpty());
}

void EntryWindowTest::resultWithAnEmptyBoxScoresNothing_data()
{
    QTest::addColumn<int>("method");
    // The last box is written as -1 because its position depends on the method's number of items.
    QTest::addColumn<int>("emptyAt"); // position in the entry order; -1 the last
    for (size_t i = 0; i < allMethods().size(); ++i) {
        QTest::addRow("%s, first box", allMethods()[i].menuEntry) << int(i) << 0;
        QTest::addRow("%s, box 7", allMethods()[i].menuEntry) << int(i) << 6;
        QTest::addRow("%s, last box", allMethods()[i].menuEntry) << int(i) << -1;
    }
}

void EntryWindowTest::resultWithAnEmptyBoxScoresNothing()
{
    QFETCH(int, emptyAt);
    OPEN_ROW_METHOD();
    QList<AnswerBox *> order;
    TYPE_EVERY_ANSWER(order);
    // With 6 this is the seventh box; with -1 it becomes size - 1, so 40 items would give position
    // 39.
    AnswerBox *empty = order.at(emptyAt < 0 ? order.size() - 1 : emptyAt);
    QVERIFY(focusOn(empty));
    QVERIFY(pressKey(m_method->clearKey, m_method->clearModifiers));
    // Taken after the clear key, so the expected map already has the empty box in it.
    QMap<QString, QString> expected = boxTexts(m_window);
    auto *result = m_window->findChild<QPushButton *>(str(m_method->resultButton));
    QVERIFY(focusOn(result));
    QVERIFY(pressKey(Qt::Key_Return));

    // Only the emptied box may change here, to "-"; the comparison covers the filled ones as well.
    // The checks further down concern a refused scoring, so this branch returns before them.
    if (m_method->failedCheck == FailedCheck::NoCheck) {
        // No check: the empty answer is marked as not attempted and scoring goes ahead.
        QVERIFY(m_fake.messages.isEmpty());
        expected[empty->objectName()] = QStringLiteral("-");
        QCOMPARE(boxTexts(m_window), expected);
        return;
    }
    QCOMPARE(m_fake.messages, QStringList{str("Что-то не так!")});
    // The refusal must leave no results window behind, and the entry window must stay usable with
    // its texts unchanged.
    QVERIFY(!windows::isLoaded(str(m_method->results)));
    QVERIFY(m_window->isEnabled());
    QVERIFY(m_window->isVisible());
    QCOMPARE(boxTexts(m_window), expected);
    if (m_method->failedCheck == FailedCheck::FocusFirstBox)
        QCOMPARE(focusName(), order.first()->objectName());
    else
        QCOMPARE(focusName(), result->objectName());
}

void EntryWindowTest::closingTheMessageBoxIsNoActivation_data()
{
    // A method without the check shows no message box, so there would be nothing to close; it gets
    // no row.
    QTest::addColumn<int>("method");
    for (size_t i = 0; i < allMethods().size(); ++i)
        if (allMethods()[i].failedCheck != FailedCheck::NoCheck)
            QTest::addRow("%s", allMethods()[i].menuEntry) << int(i);
}

void EntryWindowTest::closingTheMessageBoxIsNoActivation()
{
    OPEN_ROW_METHOD();
    QList<AnswerBox *> order;
    TYPE_EVERY_ANSWER(order);
    // Emptying one box, the seventh, is enough to make the check fail and bring up the message.
    QVERIFY(focusOn(order.at(6)));
    QVERIFY(pressKey(m_method->clearKey, m_method->clearModifiers));
    auto *result = m_window->findChild<QPushButton *>(str(m_method->resultButton));
    QVERIFY(focusOn(result));
    MessageBoxAnswerer answerer;
    {
        RealMessagePlatform real;
        // Must come before the key press: that call does not return until the box has been
        // answered, so arming afterwards would be too late.
        answerer.arm();
        QVERIFY(pressKey(Qt::Key_Return)); // returns once the message box is answered
        QCOMPARE(real.messages, QStringList{str("Что-то не так!")});
    }
    // The scope of the real message platform has ended, so the fake is installed again before the
    // program needs a platform.
    tala::setPlatform(&m_fake);
    // Tested first, since the title, text and icon below mean something only if a box did appear.
    QVERIFY(answerer.answered);
    QCOMPARE(answerer.title, QStringLiteral("Tala"));
    QCOMPARE(answerer.text, str("Что-то не так!"));
    QCOMPARE(answerer.icon, QMessageBox::NoIcon);
    QCOMPARE(answerer.buttons.size(), 1);
    // The window manager makes the entry window active again (the offscreen platform has none,
    // so the test does it); that is no activation of the program's own: the focus is where the
    // failed check left it.
    QVERIFY(activate(m_window));
    if (m_method->failedCheck == FailedCheck::FocusFirstBox)
        QCOMPARE(focusName(), order.first()->objectName());
    else
        QCOMPARE(focusName(), result->objectName());
    QVERIFY(!windows::isLoaded(str(m_method->results)));
}

void EntryWindowTest::pasteDropAndInputMethodAreRefused()
{
    OPEN_ROW_METHOD();
    const QString answered = str(m_method->answered);
    QClipboard *clipboard = QApplication::clipboard();
    clipboard->setText(QStringLiteral("1"));
    // Read back to make sure the clipboard works on this platform; with an empty one the refusals
    // below would pass for the wrong reason.
    QCOMPARE(clipboard->text(), QStringLiteral("1"));

    // What every one of these does to a plain line edit, so the refusals below mean something.
    QLineEdit plain;
    // Each way in is first tried on a plain QLineEdit. If the simulated event did nothing even
    // there, this control would fail and not the box's check pass by accident.
    plain.paste();
    QCOMPARE(plain.text(), QStringLiteral("1"));

    auto *box = m_window->findChild<AnswerBox *>(QStringLiteral("Text1(0)"));
    QVERIFY(focusOn(box));
    QVERIFY(pressKey(Qt::Key_V, Qt::ControlModifier));
    QCOMPARE(box->text(), QString());
    QCOMPARE(m_fake.beeps, 1); // Ctrl+V is a character the box does not accept
    // Shift+Insert is another paste shortcut, and unlike Ctrl+V it carries no character for the
    // box to refuse. The count at the end, still 1, shows that it does not beep.
    QVERIFY(pressKey(Qt::Key_Insert, Qt::ShiftModifier));
    QCOMPARE(box->text(), QString());
    box->paste();
    QCOMPARE(box->text(), QString());

    // Sends the whole sequence of enter, move and drop, as a real drag would. The data can live on
    // the stack because sendEvent returns only after the target has handled the event.
    auto drop = [](QWidget *target) {
        QMimeData data;
        data.setText(QStringLiteral("1"));
        const QPointF at(target->width() / 2.0, target->height() / 2.0);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropped);
    };
    // Commits text the way an input method does, without a key event, so a filter on keystrokes
    // alone would not see it.
    auto commit = [](QWidget *target) {
        QInputMethodEvent event;
        event.setCommitString(QStringLiteral("1"));
        QApplication::sendEvent(target, &event);
    };
    // A fresh line edit for each control, so that its "1" can only have come from the event under
    // test.
    QLineEdit plainDrop;
    drop(&plainDrop);
    QCOMPARE(plainDrop.text(), QStringLiteral("1"));
    QLineEdit plainCommit;
    commit(&plainCommit);
    QCOMPARE(plainCommit.text(), QStringLiteral("1"));

    drop(box);
    QCOMPARE(box->text(), QString());
    commit(box);
    QCOMPARE(box->text(), QString());

    // A filled box: pasting over its whole text is refused too; Delete still removes.
    QVERIFY(typeText(str(m_method->answer)));
    QCOMPARE(box->text(), answered);
    // Typing the answer moved the focus on, so it is brought back before the keys below are
    // pressed.
    QVERIFY(focusOn(box));
    // With everything selected a paste would replace the old text, so a box that is full cannot be
    // the reason it stays unchanged.
    box->selectAll();
    box->paste();
    QCOMPARE(box->text(), answered);
    // Home drops the selection and puts the cursor at the start, so Delete takes just the first
    // character: "12" would leave "2", and a single character leaves nothing.
    QVERIFY(pressKey(Qt::Key_Home));
    QVERIFY(pressKey(Qt::Key_Delete));
    QCOMPARE(box->text(), answered.mid(1));
    // Still the one beep from Ctrl+V: the paste calls, the drop, the commit and the editing keys
    // added none.
    QCOMPARE(m_fake.beeps, 1);
}

void EntryWindowTest::closeBoxReturnsToTheMenu()
{
    OPEN_ROW_METHOD();
    QVERIFY(typeText(str(m_method->answer)));
    // Closes the window itself and not through its cancel button, with an answer already typed.
    // The pointer is not used after this.
    m_window->close();
    QVERIFY(!windows::isLoaded(str(m_method->window)));
    QVERIFY(windows::find(tala::shell::kMenu)->isVisible());
    // The list must still show the method that was opened, and the zero below means that closing
    // an entry window does not end the program.
    QCOMPARE(methodList()->currentText(), m_method->name());
    QCOMPARE(m_fake.ended, 0);
}

QTEST_MAIN(EntryWindowTest)
#include "entrywindow_guitest.moc"
