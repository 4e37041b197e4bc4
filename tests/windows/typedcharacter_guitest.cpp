// Which character code a key press types into an answer box, and that an answer box hands every
// such code to its handler while keys that type nothing keep their usual meaning.
#include "windows/answerbox.h"

#include <QKeyEvent>
#include <QTest>

#include <optional>

using namespace tala;

namespace {

// Records the codes the box passes on; puts nothing into the box.
class RecordingHandler : public AnswerBoxHandler {
public:
    // Since nothing is written back, text that turns up in the box can only have been put there by
    // the box itself.
    void characterTyped(AnswerBox *, char32_t code) override { codes.push_back(code); }
    std::vector<char32_t> codes;
};

// Negative, so it cannot clash with an expected character code, which is zero or more.
constexpr int kNone = -1;

} // namespace

class TypedCharacterTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void typedCharacter_data();
    void typedCharacter();
    void boxHandsTypedCodesToItsHandler();
    void keysThatTypeNothingKeepTheirMeaning();
};

void TypedCharacterTest::typedCharacter_data()
{
    // The order and types of these columns must match the values that the row helper streams in,
    // and the names must match those fetched in the test.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code"); // kNone: the key types no character

    auto row = [](const char *name, int key, Qt::KeyboardModifiers modifiers, const QString &text, int code) {
        QTest::newRow(name) << key << int(modifiers.toInt()) << text << code;
    };
    const auto none = Qt::NoModifier;
    const auto ctrl = Qt::ControlModifier;
    const QString cyrillicGhe = QString::fromUtf8("г");

    // The code is expected from the key alone: the next row sends no text and still wants 8.
    row("Backspace", Qt::Key_Backspace, none, QStringLiteral("\b"), 8);
    row("Backspace without text", Qt::Key_Backspace, none, QString(), 8);
    row("Return", Qt::Key_Return, none, QStringLiteral("\r"), 13);
    row("Enter on the keypad", Qt::Key_Enter, Qt::KeypadModifier, QStringLiteral("\r"), 13);
    row("Escape", Qt::Key_Escape, none, QStringLiteral("\x1b"), 27);
    // Ctrl with a letter gives the letter's place in the alphabet: U is the 21st, so 21. The
    // following two rows keep the key but change or drop the text, and the code must stay the
    // same.
    row("Ctrl+U", Qt::Key_U, ctrl, QStringLiteral("\x15"), 21);
    row("Ctrl+U under a Russian layout", Qt::Key_U, ctrl, cyrillicGhe, 21);
    row("Ctrl+U without text", Qt::Key_U, ctrl, QString(), 21);
    row("Ctrl+V", Qt::Key_V, ctrl, QStringLiteral("\x16"), 22);
    row("Ctrl+C", Qt::Key_C, ctrl, QStringLiteral("\x03"), 3);
    row("Ctrl+A", Qt::Key_A, ctrl, QStringLiteral("\x01"), 1);
    row("Ctrl+Z", Qt::Key_Z, ctrl, QStringLiteral("\x1a"), 26);
    row("1", Qt::Key_1, none, QStringLiteral("1"), '1');
    row("0", Qt::Key_0, none, QStringLiteral("0"), '0');
    row("5 on the keypad", Qt::Key_5, Qt::KeypadModifier, QStringLiteral("5"), '5');
    row("slash on the keypad", Qt::Key_Slash, Qt::KeypadModifier, QStringLiteral("/"), '/');
    row("letter a", Qt::Key_A, none, QStringLiteral("a"), 'a');
    row("Shift+a", Qt::Key_A, Qt::ShiftModifier, QStringLiteral("A"), 'A');
    row("space", Qt::Key_Space, none, QStringLiteral(" "), ' ');
    row("e acute", Qt::Key_Eacute, none, QString::fromUtf8("é"), 233);
    // Here the text decides, not the key: 0x410 is the capital letter, while the text holds the
    // small one, 0x430.
    row("Cyrillic a", 0x410, none, QString::fromUtf8("а"), 0x430);
    // This character takes two UTF-16 units in a QString, which must come out as one code rather
    // than two.
    row("emoji", 0, none, QString::fromUtf8("😀"), 0x1F600);

    row("Left", Qt::Key_Left, none, QString(), kNone);
    row("Right", Qt::Key_Right, none, QString(), kNone);
    row("Up", Qt::Key_Up, none, QString(), kNone);
    row("Down", Qt::Key_Down, none, QString(), kNone);
    row("Ctrl+Left", Qt::Key_Left, ctrl, QString(), kNone);
    row("Home", Qt::Key_Home, none, QString(), kNone);
    row("End", Qt::Key_End, none, QString(), kNone);
    // Delete and Tab bring a control character as their text and still type nothing, so text that
    // is not empty does not suffice to make a key a typed character.
    row("Delete", Qt::Key_Delete, none, QStringLiteral("\x7f"), kNone);
    row("Delete without text", Qt::Key_Delete, none, QString(), kNone);
    row("Tab", Qt::Key_Tab, none, QStringLiteral("\t"), kNone);
    row("Backtab", Qt::Key_Backtab, Qt::ShiftModifier, QString(), kNone);
    row("F1", Qt::Key_F1, none, QString(), kNone);
    row("Shift alone", Qt::Key_Shift, Qt::ShiftModifier, QString(), kNone);
    row("Control alone", Qt::Key_Control, ctrl, QString(), kNone);
    row("Insert", Qt::Key_Insert, none, QString(), kNone);
    row("Page Down", Qt::Key_PageDown, none, QString(), kNone);
}

void TypedCharacterTest::typedCharacter()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(int, code);
    const auto mods = Qt::KeyboardModifiers::fromInt(modifiers);
    const std::optional<char32_t> expected =
        code == kNone ? std::nullopt : std::optional<char32_t>(char32_t(code));

    const std::optional<char32_t> direct = tala::typedCharacter(key, mods, text);
    // A mismatch leaves the function here, so the optional is read below only when it holds a
    // value.
    QCOMPARE(direct.has_value(), expected.has_value());
    if (expected)
        QCOMPARE(uint(*direct), uint(*expected));

    // The same key goes through the overload that takes an event, which must agree with the one
    // taking the separate parts.
    const QKeyEvent event(QEvent::KeyPress, key, mods, text);
    const std::optional<char32_t> fromEvent = tala::typedCharacter(event);
    QCOMPARE(fromEvent.has_value(), expected.has_value());
    if (expected)
        QCOMPARE(uint(*fromEvent), uint(*expected));
}

// Every key that types a character goes to the handler, and the box itself takes none of them:
// what the box holds is up to the handler alone.
void TypedCharacterTest::boxHandsTypedCodesToItsHandler()
{
    QWidget window;
    RecordingHandler handler;
    // The window owns the box as its child and deletes it, so the test does not.
    auto *box = new AnswerBox(&window, QStringLiteral("Text1(0)"), BoxRef{1, 0}, 0, &handler);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    box->setFocus();

    QTest::keyClick(box, Qt::Key_1);
    // Without Shift the key click carries a small letter, hence U'a' in the expected list.
    QTest::keyClick(box, Qt::Key_A);
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClick(box, Qt::Key_U, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Escape);
    // Comparing the whole list also catches a code handed over twice, lost or out of order.
    QCOMPARE(handler.codes, (std::vector<char32_t>{U'1', U'a', 8, 13, 21, 22, 27}));
    QCOMPARE(box->text(), QString());
}

// Arrows, Home, End and Delete reach the box as in any text box; the handler does not see them.
void TypedCharacterTest::keysThatTypeNothingKeepTheirMeaning()
{
    QWidget window;
    RecordingHandler handler;
    auto *box = new AnswerBox(&window, QStringLiteral("Text1(0)"), BoxRef{1, 0}, 0, &handler);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    box->setFocus();
    // Gives the cursor steps a known start: three characters with the cursor behind the last.
    box->setAnswerText(QStringLiteral("5/3"));
    QCOMPARE(box->cursorPosition(), 3);

    QTest::keyClick(box, Qt::Key_Left);
    QCOMPARE(box->cursorPosition(), 2);
    QTest::keyClick(box, Qt::Key_Home);
    QCOMPARE(box->cursorPosition(), 0);
    // The cursor stands at 0, so the 5 goes and two characters remain. End must then land on 2, no
    // longer on 3.
    QTest::keyClick(box, Qt::Key_Delete);
    QCOMPARE(box->text(), QStringLiteral("/3"));
    QTest::keyClick(box, Qt::Key_End);
    QCOMPARE(box->cursorPosition(), 2);
    // Covers setAnswerText as well: filling the box from code must not reach the handler either.
    QVERIFY(handler.codes.empty());
}

QTEST_MAIN(TypedCharacterTest)
#include "typedcharacter_guitest.moc"
