// What a box can hold: the rule, case by case, and checked against the keystroke decision itself by
// trying every key at every caret position and selection from an empty box (and from the mark an
// empty box gets when the window scores), for the keystroke scheme of every method and a few more.
#include "core/boxtext.h"
#include "core/windowdecl.h"
#include "methods/method.h"
#include "support/typedtexts.h"

#include <QTest>

#include <set>

using namespace tala;

namespace {

// A maxLength of 0 stands for no limit, as the row "append: no limit" relies on. The accepted
// characters are read as Latin-1.
KeyScheme scheme(const char *accepted, Typing typing, int maxLength = 0)
{
    KeyScheme k;
    k.accepted = QString::fromLatin1(accepted);
    k.typing = typing;
    k.maxLength = maxLength;
    return k;
}

// Every text of up to `limit` characters from the alphabet.
std::vector<QString> allTexts(const QString &alphabet, int limit)
{
    // Texts are made in order of length, each one already in the list being extended by every
    // character of the alphabet. The loop goes by index because push_back() may move the elements.
    // Three characters and a limit of 4 give 1 + 3 + 9 + 27 + 81 = 121 texts.
    std::vector<QString> texts{QString()};
    for (size_t from = 0; from < texts.size(); ++from)
        if (texts[from].size() < limit)
            for (QChar c : alphabet)
                texts.push_back(texts[from] + c);
    return texts;
}

using F = BoxTextFault;

} // namespace

// Both types are carried through test columns as QVariant values. The macro has to stand outside
// any namespace, which is why it comes after the unnamed one.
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
    QTest::addColumn<QString>("mark"); // written into an empty box when the window scores

    // The three schemes cover the three kinds of typing: one character that the next replaces, a
    // run without a limit, and a tile of up to three characters such as "3/5".
    const KeyScheme replace = scheme("01", Typing::Replace);
    const KeyScheme append = scheme("01", Typing::Append);
    const KeyScheme tile = scheme("0123456/", Typing::Tile, 3);
    QTest::newRow("replace: an accepted character")
        << replace << QStringLiteral("1") << BoxTextVerdict{} << QString();
    QTest::newRow("replace: empty") << replace << QString() << BoxTextVerdict{} << QString();
    // A verdict names the refused character as a code point. Where the fault is the length, its
    // character is 0.
    QTest::newRow("replace: another digit")
        << replace << QStringLiteral("7") << BoxTextVerdict{F::NotAccepted, U'7'} << QString();
    QTest::newRow("replace: two accepted characters")
        << replace << QStringLiteral("01") << BoxTextVerdict{F::NotOneCharacter, 0} << QString();
    // The refused character is reported ahead of the wrong length, so "1x" gives the x and not
    // NotOneCharacter.
    QTest::newRow("replace: two characters, one refused")
        << replace << QStringLiteral("1x") << BoxTextVerdict{F::NotAccepted, U'x'} << QString();
    QTest::newRow("replace: a blank")
        << replace << QStringLiteral(" ") << BoxTextVerdict{F::NotAccepted, U' '} << QString();
    // The text is two UTF-16 units but one character. It has to be reported as the whole code
    // point, not as its first half.
    QTest::newRow("replace: a character beyond U+FFFF")
        << replace << QString::fromUcs4(U"\U0001F600") << BoxTextVerdict{F::NotAccepted, U'\U0001F600'}
        << QString();
    // Half of a surrogate pair is not a character, so the verdict carries the replacement
    // character U+FFFD in its place.
    QTest::newRow("replace: a lone surrogate")
        << replace << QString(QChar(0xD800)) << BoxTextVerdict{F::NotAccepted, 0xFFFD} << QString();
    // The refused character is itself 0 here, the value that length faults carry too. Only the
    // fault tells them apart, so code must not take a zero character to mean that nothing was
    // refused.
    QTest::newRow("replace: NUL") << replace << QString(QChar(0)) << BoxTextVerdict{F::NotAccepted, 0}
                                  << QString();
    QTest::newRow("append: no limit") << append << QStringLiteral("0101101") << BoxTextVerdict{} << QString();
    QTest::newRow("append: refused character")
        << append << QStringLiteral("012") << BoxTextVerdict{F::NotAccepted, U'2'} << QString();
    // Every character is accepted, so the length of 3 against a limit of 2 is what remains to be
    // reported.
    QTest::newRow("append: limit") << scheme("01", Typing::Append, 2) << QStringLiteral("011")
                                   << BoxTextVerdict{F::TooLong, 0} << QString();
    QTest::newRow("append: one accepted character, a limit of one")
        << scheme("01", Typing::Append, 1) << QStringLiteral("0") << BoxTextVerdict{} << QString();
    QTest::newRow("append: one refused character, a limit of one")
        << scheme("01", Typing::Append, 1) << QStringLiteral("7") << BoxTextVerdict{F::NotAccepted, U'7'}
        << QString();
    QTest::newRow("append: a lone high surrogate")
        << append << QString(QChar(0xD83D)) << BoxTextVerdict{F::NotAccepted, 0xFFFD} << QString();
    QTest::newRow("append: a lone low surrogate after an answer")
        << append << QStringLiteral("1") + QChar(0xDE00) << BoxTextVerdict{F::NotAccepted, 0xFFFD}
        << QString();
    QTest::newRow("tile") << tile << QStringLiteral("3/5") << BoxTextVerdict{} << QString();
    QTest::newRow("tile: digits without the slash")
        << tile << QStringLiteral("35") << BoxTextVerdict{} << QString();
    // The rule is about characters and length only. A text that is no complete tile can still be
    // in the box, since it is what the keys leave halfway through typing.
    QTest::newRow("tile: a slash alone") << tile << QStringLiteral("/") << BoxTextVerdict{} << QString();
    QTest::newRow("tile: a digit the tiles lack")
        << tile << QStringLiteral("3/7") << BoxTextVerdict{F::NotAccepted, U'7'} << QString();
    QTest::newRow("tile: too long") << tile << QStringLiteral("3/55") << BoxTextVerdict{F::TooLong, 0}
                                    << QString();
    // Without a mark the dash is like any other refused character. The marked rows below accept it
    // because there the window itself writes it.
    QTest::newRow("tile: the mark of an empty box")
        << tile << QStringLiteral("-") << BoxTextVerdict{F::NotAccepted, U'-'} << QString();

    // A window that marks its empty boxes: the mark, and keys typed around it.
    const QString dash = QStringLiteral("-");
    QTest::newRow("tile, marked: the mark") << tile << dash << BoxTextVerdict{} << dash;
    QTest::newRow("tile, marked: a digit typed into the mark")
        << tile << QStringLiteral("-/4") << BoxTextVerdict{} << dash;
    // The mark stays in the box as ordinary text and a digit can be typed on either side of it, so
    // its place in the text is free.
    QTest::newRow("tile, marked: the mark after a digit")
        << tile << QStringLiteral("4-") << BoxTextVerdict{} << dash;
    QTest::newRow("tile, marked: the mark between digits")
        << tile << QStringLiteral("4-5") << BoxTextVerdict{} << dash;
    QTest::newRow("tile, marked: a tile") << tile << QStringLiteral("3/5") << BoxTextVerdict{} << dash;
    QTest::newRow("tile, marked: empty") << tile << QString() << BoxTextVerdict{} << dash;
    // No key types the dash, so the box can hold only the one that the window wrote. A second one
    // is a fault of its own kind, not NotAccepted.
    QTest::newRow("tile, marked: the mark twice")
        << tile << QStringLiteral("--") << BoxTextVerdict{F::MarkRepeated, U'-'} << dash;
    QTest::newRow("tile, marked: the mark twice around a digit")
        << tile << QStringLiteral("-4-") << BoxTextVerdict{F::MarkRepeated, U'-'} << dash;
    // The mark counts toward the length: "-/45" is four characters against a limit of three.
    QTest::newRow("tile, marked: too long")
        << tile << QStringLiteral("-/45") << BoxTextVerdict{F::TooLong, 0} << dash;
    QTest::newRow("tile, marked: a digit the tiles lack")
        << tile << QStringLiteral("-/7") << BoxTextVerdict{F::NotAccepted, U'7'} << dash;
    QTest::newRow("tile, marked: another refused character")
        << tile << QStringLiteral("-x") << BoxTextVerdict{F::NotAccepted, U'x'} << dash;
    QTest::newRow("tile, marked: a character beyond U+FFFF")
        << tile << QString::fromUcs4(U"-\U0001F600") << BoxTextVerdict{F::NotAccepted, U'\U0001F600'} << dash;
    QTest::newRow("replace, marked: the mark") << replace << dash << BoxTextVerdict{} << dash;
    QTest::newRow("replace, marked: an answer") << replace << QStringLiteral("1") << BoxTextVerdict{} << dash;
    // In a Replace box a typed character takes the place of the whole text, so an answer never
    // stands beside the mark.
    QTest::newRow("replace, marked: an answer beside the mark")
        << replace << QStringLiteral("-1") << BoxTextVerdict{F::NotAccepted, U'-'} << dash;
    // Deleting the dash from "a-b" leaves "ab". Remains of a mark are therefore allowed even in a
    // Replace box, and even when they are more than one character.
    QTest::newRow("replace, a longer mark: what is left of it")
        << replace << QStringLiteral("ab") << BoxTextVerdict{} << QStringLiteral("a-b");
    // What is left of a mark keeps its order. In "b1a" the b uses up the mark "ab" to its end, so
    // the a after it cannot come from the mark, although it occurs only once.
    QTest::newRow("append, a longer mark: out of its order")
        << append << QStringLiteral("b1a") << BoxTextVerdict{F::MarkRepeated, U'a'} << QStringLiteral("ab");
}

void BoxTextTest::verdicts()
{
    QFETCH(KeyScheme, keys);
    QFETCH(QString, text);
    QFETCH(BoxTextVerdict, verdict);
    QFETCH(QString, mark);
    const BoxTextVerdict got = answerBoxCanHold(keys, text, mark);
    // The members are compared one by one as plain numbers, so a failure prints which of them
    // differs and both values.
    QCOMPARE(int(got.fault), int(verdict.fault));
    QCOMPARE(uint(got.character), uint(verdict.character));
}

void BoxTextTest::minutes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<BoxTextVerdict>("verdict");
    QTest::newRow("empty") << QString() << BoxTextVerdict{};
    QTest::newRow("digits") << QStringLiteral("0025") << BoxTextVerdict{};
    // There is no length limit on minutes: twenty digits are held, although they would not fit an
    // int.
    QTest::newRow("many digits") << QStringLiteral("12345678901234567890") << BoxTextVerdict{};
    QTest::newRow("a sign") << QStringLiteral("-5") << BoxTextVerdict{F::NotAccepted, U'-'};
    QTest::newRow("a fraction") << QStringLiteral("2,5") << BoxTextVerdict{F::NotAccepted, U','};
    QTest::newRow("a blank") << QStringLiteral("25 ") << BoxTextVerdict{F::NotAccepted, U' '};
    // Only ASCII digits are taken, the same rule that the answer conversions follow.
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
    // Each character is tried as a single key, and a beep means that the key was refused. For an
    // empty text no key is tried and allTyped stays true, which matches the accepted verdict.
    for (QChar c : text)
        allTyped = allTyped && !decideMinutesKey({}, c.unicode()).beep;
    QCOMPARE(allTyped, verdict.ok());
}

void BoxTextTest::ruleMatchesTheKeystrokes_data()
{
    QTest::addColumn<KeyScheme>("keys");
    QTest::addColumn<QString>("mark");
    // A method added to methods() is tested here without further work. Its mark is passed on only
    // if its check is MarkEmpty; with any other check the window leaves empty boxes alone, and the
    // mark must not make a text acceptable.
    for (const Method &m : methods()) {
        const EntryWindowDecl &e = entryDeclaration(m);
        // The menu text is passed as an argument of "%s" and not as the format, so a percent sign
        // in it would do no harm.
        QTest::addRow("%s", m.menuEntry.toUtf8().constData())
            << e.keys << (e.check == Check::MarkEmpty ? e.emptyMark : QString());
    }
    const QString dash = QStringLiteral("-");
    QTest::newRow("replace") << scheme("012", Typing::Replace) << QString();
    QTest::newRow("append, no limit") << scheme("01", Typing::Append) << QString();
    QTest::newRow("append, two at most") << scheme("012", Typing::Append, 2) << QString();
    QTest::newRow("tile, three at most") << scheme("0123456/", Typing::Tile, 3) << QString();
    QTest::newRow("tile, four at most") << scheme("012/", Typing::Tile, 4) << QString();
    QTest::newRow("replace, marked") << scheme("012", Typing::Replace) << dash;
    QTest::newRow("append, marked") << scheme("01", Typing::Append) << dash;
    QTest::newRow("append, two at most, marked") << scheme("01", Typing::Append, 2) << dash;
    QTest::newRow("tile, four at most, marked") << scheme("012/", Typing::Tile, 4) << dash;
    // A mark of two characters can be taken apart by deleting and typing in between, which a mark
    // of one cannot show.
    QTest::newRow("replace, a mark of two") << scheme("01", Typing::Replace) << QStringLiteral("ab");
    QTest::newRow("append, a mark of two") << scheme("01", Typing::Append) << QStringLiteral("ab");
}

// Over texts of accepted characters, the mark's and one refused character, up to one character
// beyond the limit (four without one), the rule holds exactly the texts the keys can leave.
void BoxTextTest::ruleMatchesTheKeystrokes()
{
    QFETCH(KeyScheme, keys);
    QFETCH(QString, mark);
    // The x stands for the refused character. A scheme that accepts x, or a mark that contains it,
    // would leave this test without one.
    const QString alphabet = keys.accepted + mark + QLatin1Char('x');
    // Replace ignores maxLength, so it gets the general limit of 4. A tile of three characters
    // also gets 4, one beyond its own limit. The number of texts grows as a power of the alphabet:
    // "0123456/" and x make nine characters, hence 7381 texts.
    const int limit = keys.typing != Typing::Replace && keys.maxLength > 0 ? keys.maxLength + 1 : 4;
    // The set is built with the same alphabet and limit as the texts below. If the two differed, a
    // typeable text could be missing from one side and be reported as an error of the rule.
    const std::set<QString> typed = typedtexts::reachable(keys, alphabet, limit, mark);
    QStringList wrong;
    for (const QString &text : allTexts(alphabet, limit)) {
        const bool held = answerBoxCanHold(keys, text, mark).ok();
        // Both directions count: a text held but not typeable means the rule is too loose, one
        // typeable but refused means it is too strict.
        if (held != bool(typed.count(text)))
            wrong << QStringLiteral("\"%1\" %2")
                         .arg(text,
                              held ? QStringLiteral("held, not typeable")
                                   : QStringLiteral("typeable, refused"));
    }
    // One error in the rule can make thousands of texts wrong, so only the first ten are printed.
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.mid(0, 10).join(QStringLiteral("; "))));
}

QTEST_GUILESS_MAIN(BoxTextTest)
#include "boxtext_test.moc"
