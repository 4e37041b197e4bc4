// What a box can hold: the rule, case by case, and checked against the keystroke decision itself by
// trying every key at every caret position and selection from an empty box, for the keystroke
// scheme of every method and a few more.
#include "core/boxtext.h"
#include "methods/method.h"

#include <QTest>

#include <set>

using namespace tala;

namespace {

KeyScheme scheme(const char *accepted, Typing typing, int maxLength = 0)
{
    KeyScheme k;
    k.accepted = QString::fromLatin1(accepted);
    k.typing = typing;
    k.maxLength = maxLength;
    return k;
}

// Every text the operator can leave in a box from an empty one, up to `limit` characters: every
// key of the alphabet (and Backspace and the clearing key) at every caret position and over
// every selection, in the first box and in a later one; Delete over every selection.
std::set<QString> reachable(const KeyScheme &keys, const QString &alphabet, int limit)
{
    std::vector<char32_t> codes{Code::Backspace, keys.clearKey};
    for (QChar c : alphabet)
        codes.push_back(c.unicode());
    std::set<QString> seen{QString()};
    std::vector<QString> todo{QString()};
    auto reach = [&](const QString &t) {
        if (t.size() <= limit && seen.insert(t).second)
            todo.push_back(t);
    };
    while (!todo.empty()) {
        const QString text = todo.back();
        todo.pop_back();
        const int n = int(text.size());
        std::vector<BoxState> states;
        for (int caret = 0; caret <= n; ++caret)
            states.push_back({text, caret, -1, 0});
        for (int start = 0; start < n; ++start)
            for (int length = 1; start + length <= n; ++length) {
                states.push_back({text, start + length, start, length});
                reach(QString(text).remove(start, length)); // Delete, or cutting
            }
        for (const BoxState &state : states)
            for (bool hasPrevious : {false, true})
                for (char32_t code : codes) {
                    const KeyOutcome o = decideAnswerKey(keys, state, {hasPrevious, false}, code);
                    if (o.text)
                        reach(*o.text);
                }
    }
    return seen;
}

// Every text of up to `limit` characters from the alphabet.
std::vector<QString> allTexts(const QString &alphabet, int limit)
{
    std::vector<QString> texts{QString()};
    for (size_t from = 0; from < texts.size(); ++from)
        if (texts[from].size() < limit)
            for (QChar c : alphabet)
                texts.push_back(texts[from] + c);
    return texts;
}

using F = BoxTextFault;

} // namespace

Q_DECLARE_METATYPE(KeyScheme)
Q_DECLARE_METATYPE(BoxTextVerdict)

class BoxTextTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void verdicts_data();
    void verdicts();
    void minutes_data();
    void minutes();
    void ruleMatchesTheKeystrokes_data();
    void ruleMatchesTheKeystrokes();
};

void BoxTextTest::verdicts_data()
{
    QTest::addColumn<KeyScheme>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<BoxTextVerdict>("verdict");

    const KeyScheme replace = scheme("01", Typing::Replace);
    const KeyScheme append = scheme("01", Typing::Append);
    const KeyScheme tile = scheme("0123456/", Typing::Tile, 3);
    QTest::newRow("replace: an accepted character") << replace << QStringLiteral("1") << BoxTextVerdict{};
    QTest::newRow("replace: empty") << replace << QString() << BoxTextVerdict{};
    QTest::newRow("replace: another digit")
        << replace << QStringLiteral("7") << BoxTextVerdict{F::NotAccepted, U'7'};
    QTest::newRow("replace: two accepted characters")
        << replace << QStringLiteral("01") << BoxTextVerdict{F::NotOneCharacter, 0};
    QTest::newRow("replace: two characters, one refused")
        << replace << QStringLiteral("1x") << BoxTextVerdict{F::NotAccepted, U'x'};
    QTest::newRow("replace: a blank")
        << replace << QStringLiteral(" ") << BoxTextVerdict{F::NotAccepted, U' '};
    QTest::newRow("replace: a character beyond U+FFFF")
        << replace << QString::fromUcs4(U"\U0001F600") << BoxTextVerdict{F::NotAccepted, U'\U0001F600'};
    QTest::newRow("replace: a lone surrogate")
        << replace << QString(QChar(0xD800)) << BoxTextVerdict{F::NotAccepted, 0xFFFD};
    QTest::newRow("replace: NUL") << replace << QString(QChar(0)) << BoxTextVerdict{F::NotAccepted, 0};
    QTest::newRow("append: no limit") << append << QStringLiteral("0101101") << BoxTextVerdict{};
    QTest::newRow("append: refused character")
        << append << QStringLiteral("012") << BoxTextVerdict{F::NotAccepted, U'2'};
    QTest::newRow("append: limit") << scheme("01", Typing::Append, 2) << QStringLiteral("011")
                                   << BoxTextVerdict{F::TooLong, 0};
    QTest::newRow("append: one accepted character, a limit of one")
        << scheme("01", Typing::Append, 1) << QStringLiteral("0") << BoxTextVerdict{};
    QTest::newRow("append: one refused character, a limit of one")
        << scheme("01", Typing::Append, 1) << QStringLiteral("7") << BoxTextVerdict{F::NotAccepted, U'7'};
    QTest::newRow("append: a lone high surrogate")
        << append << QString(QChar(0xD83D)) << BoxTextVerdict{F::NotAccepted, 0xFFFD};
    QTest::newRow("append: a lone low surrogate after an answer")
        << append << QStringLiteral("1") + QChar(0xDE00) << BoxTextVerdict{F::NotAccepted, 0xFFFD};
    QTest::newRow("tile") << tile << QStringLiteral("3/5") << BoxTextVerdict{};
    QTest::newRow("tile: digits without the slash") << tile << QStringLiteral("35") << BoxTextVerdict{};
    QTest::newRow("tile: a slash alone") << tile << QStringLiteral("/") << BoxTextVerdict{};
    QTest::newRow("tile: a digit the tiles lack")
        << tile << QStringLiteral("3/7") << BoxTextVerdict{F::NotAccepted, U'7'};
    QTest::newRow("tile: too long") << tile << QStringLiteral("3/55") << BoxTextVerdict{F::TooLong, 0};
    QTest::newRow("tile: the mark of an empty box")
        << tile << QStringLiteral("-") << BoxTextVerdict{F::NotAccepted, U'-'};
}

void BoxTextTest::verdicts()
{
    QFETCH(KeyScheme, keys);
    QFETCH(QString, text);
    QFETCH(BoxTextVerdict, verdict);
    const BoxTextVerdict got = answerBoxCanHold(keys, text);
    QCOMPARE(int(got.fault), int(verdict.fault));
    QCOMPARE(uint(got.character), uint(verdict.character));
}

void BoxTextTest::minutes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<BoxTextVerdict>("verdict");
    QTest::newRow("empty") << QString() << BoxTextVerdict{};
    QTest::newRow("digits") << QStringLiteral("0025") << BoxTextVerdict{};
    QTest::newRow("many digits") << QStringLiteral("12345678901234567890") << BoxTextVerdict{};
    QTest::newRow("a sign") << QStringLiteral("-5") << BoxTextVerdict{F::NotAccepted, U'-'};
    QTest::newRow("a fraction") << QStringLiteral("2,5") << BoxTextVerdict{F::NotAccepted, U','};
    QTest::newRow("a blank") << QStringLiteral("25 ") << BoxTextVerdict{F::NotAccepted, U' '};
    QTest::newRow("an Arabic-Indic digit")
        << QString(QChar(0x0663)) << BoxTextVerdict{F::NotAccepted, 0x0663};
}

void BoxTextTest::minutes()
{
    QFETCH(QString, text);
    QFETCH(BoxTextVerdict, verdict);
    QVERIFY(minutesBoxCanHold(text) == verdict);
    // The keystroke decision agrees on every character of the text.
    bool allTyped = true;
    for (QChar c : text)
        allTyped = allTyped && !decideMinutesKey({}, c.unicode()).beep;
    QCOMPARE(allTyped, verdict.ok());
}

void BoxTextTest::ruleMatchesTheKeystrokes_data()
{
    QTest::addColumn<KeyScheme>("keys");
    for (const Method &m : methods())
        QTest::addRow("%s", m.menuEntry.toUtf8().constData()) << entryDeclaration(m).keys;
    QTest::newRow("replace") << scheme("012", Typing::Replace);
    QTest::newRow("append, no limit") << scheme("01", Typing::Append);
    QTest::newRow("append, two at most") << scheme("012", Typing::Append, 2);
    QTest::newRow("tile, three at most") << scheme("0123456/", Typing::Tile, 3);
    QTest::newRow("tile, four at most") << scheme("012/", Typing::Tile, 4);
}

// Over texts of accepted characters and one refused character, up to one character beyond the
// limit (four without one), the rule holds exactly the texts the keys can leave.
void BoxTextTest::ruleMatchesTheKeystrokes()
{
    QFETCH(KeyScheme, keys);
    const QString alphabet = keys.accepted + QLatin1Char('x');
    const int limit = keys.typing != Typing::Replace && keys.maxLength > 0 ? keys.maxLength + 1 : 4;
    const std::set<QString> typed = reachable(keys, alphabet, limit);
    QStringList wrong;
    for (const QString &text : allTexts(alphabet, limit)) {
        const bool held = answerBoxCanHold(keys, text).ok();
        if (held != bool(typed.count(text)))
            wrong << QStringLiteral("\"%1\" %2")
                         .arg(text,
                              held ? QStringLiteral("held, not typeable")
                                   : QStringLiteral("typeable, refused"));
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.mid(0, 10).join(QStringLiteral("; "))));
}

QTEST_GUILESS_MAIN(BoxTextTest)
#include "boxtext_test.moc"
