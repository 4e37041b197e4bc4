// The numeric value of an answer (the number at the start of its text), the same number floored
// with whether it has a fraction, and the strict whole-text integer conversion.
#include "core/answervalue.h"

#include <QTest>

using namespace tala;

namespace {
// Results are cut to the range from -kLimit to kLimit, with one exception: a negative fraction can
// take the floor one lower. Many of them can therefore be added up in a long long without
// overflow.
constexpr long long kLimit = 1'000'000'000'000LL;
}

// Each conversion has a table of texts with expected results and a test that runs it. Many texts
// appear in more than one table, because the three functions treat them differently: "5/3" is 5 to
// the first two and a failure to toInteger().
class AnswerValueTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void leadingNumber_data();
    void leadingNumber();
    void flooredLeadingNumber_data();
    void flooredLeadingNumber();
    void toInteger_data();
    void toInteger();
    void hugeAnswersStaySummable();
};

void AnswerValueTest::leadingNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<long long>("value");

    // Qt Test requires the streamed type to match the column's type. The long long parameter turns
    // a plain literal such as 1 into that type; streamed as an int it would not match.
    auto row = [](const char *name, const char *text, long long value) {
        QTest::newRow(name) << QString::fromUtf8(text) << value;
    };
    row("typed 1", "1", 1);
    row("typed 0", "0", 0);
    row("empty", "", 0);
    row("leading blank", " 1", 1);
    row("leading blanks and a tab", "  \t7", 7);
    row("trailing text", "12abc", 12);
    row("no number", "abc", 0);
    row("blank only", " ", 0);
    row("negative", "-3", -3);
    row("plus sign", "+4", 4);
    row("sign alone", "-", 0);
    // Blanks are skipped before the sign but not after it, so no digit follows the sign and the
    // value is 0.
    row("sign then blank", "- 3", 0);
    row("fraction dropped", "2.9", 2);
    row("comma fraction dropped", "2,9", 2);
    // The fraction is simply dropped here, which moves a negative number toward zero.
    // flooredLeadingNumber() gives -1 for the same text.
    row("negative fraction toward zero", "-0.5", 0);
    row("D-44 tile", "5/3", 5);
    row("D-44 mark", "-", 0);
    // The slash follows the sign directly, so no number has started and the 4 is never reached.
    row("D-44 mark and digit", "-/4", 0);
    row("two typed digits", "10", 10);
    row("leading zeros", "007", 7);
    row("Guilford spare box", "None", 0);
    row("blank inside stops the number", "1 2", 1);
    // QChar::isDigit() says yes to this character and to the full-width one below, so the digit
    // test has to compare with '0' to '9' instead.
    row("non-ASCII digit is no digit", "\u0663", 0);
    row("full-width digit is no digit", "\uFF11", 0);
    row("Cyrillic letter", "\u0430", 0);
    row("just below the limit", "999999999999", 999'999'999'999);
    // The limit itself is a value that can be returned. One less passes unchanged in the row
    // above, and one more is cut to the limit in the row below.
    row("the limit", "1000000000000", kLimit);
    row("beyond the limit", "1000000000001", kLimit);
    row("20 digits", "98765432109876543210", kLimit);
    row("negative 20 digits", "-98765432109876543210", -kLimit);
    // The temporary byte array lives until the end of this statement, and row() has copied the
    // text into a QString by then, so the pointer does not dangle.
    row("200 nines then text", (QByteArray(200, '9') + "x").constData(), kLimit);
}

void AnswerValueTest::leadingNumber()
{
    QFETCH(QString, text);
    QFETCH(long long, value);
    // The tala:: prefix is needed: inside the class the plain name finds the test slot, which
    // takes no arguments.
    QCOMPARE(tala::leadingNumber(text), value);
}

void AnswerValueTest::flooredLeadingNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<long long>("floor");
    QTest::addColumn<bool>("whole");

    auto row = [](const char *name, const char *text, long long floor, bool whole) {
        QTest::newRow(name) << QString::fromUtf8(text) << floor << whole;
    };
    // Whole numbers read as leadingNumber() reads them.
    row("typed 1", "1", 1, true);
    row("typed 0", "0", 0, true);
    row("empty", "", 0, true);
    row("no number", "abc", 0, true);
    row("leading blanks and a tab", " \t3", 3, true);
    row("trailing text", "12abc", 12, true);
    row("negative", "-3", -3, true);
    row("plus sign", "+4", 4, true);
    row("negative zero", "-0", 0, true);
    row("D-44 tile", "5/3", 5, true);
    // The blank ends the number before the point is reached, so ".5" is not read as a fraction and
    // the result stays whole.
    row("blank inside stops the number", "1 .5", 1, true);
    row("sign then blank", "- .5", 0, true);
    // A fraction after a full stop: the floor, and not whole.
    row("a half", "3.5", 3, false);
    row("just above", "3.01", 3, false);
    row("fraction after blanks", "\t 2.5", 2, false);
    row("fraction then text", "1.5x", 1, false);
    // No digit is needed before the point; the whole part then counts as 0.
    row("point without the whole part", ".5", 0, false);
    row("plus sign and point", "+.5", 0, false);
    // The floor goes down, not toward zero: the whole part is -2 and the nonzero fraction takes
    // one more, giving -3.
    row("negative a half", "-2.5", -3, false);
    row("negative below one", "-0.5", -1, false);
    // The sign has to be remembered apart from the whole part. That part is 0 and carries no sign
    // of its own, yet the floor is -1.
    row("negative point without the whole part", "-.5", -1, false);
    row("small fraction", "0.0001", 0, false);
    // Fractions that are none: zeros only, no digit, a comma, a digit that is not ASCII.
    row("zeros after the point", "3.0", 3, true);
    // What decides is a nonzero digit after the point, not the point itself, so "3.0" is whole and
    // "3.01" is not.
    row("many zeros", "0.000", 0, true);
    row("negative zeros after the point", "-2.00", -2, true);
    row("point alone", ".", 0, true);
    row("point then nothing", "1.", 1, true);
    row("point then a letter", "1.x", 1, true);
    // The blank ends the fraction after its single zero, so the 5 behind it does not count.
    row("zero after the point then a digit past a blank", "1.0 5", 1, true);
    row("comma ends the number", "1,5", 1, true);
    row("non-ASCII digit after the point", "1.\u0663", 1, true);
    row("two points", "1..5", 1, true);
    // The whole part is limited as for leadingNumber().
    row("beyond the limit with a fraction", "1000000000001.5", kLimit, false);
    // The whole part is cut to -kLimit first and the fraction then takes one more. This is how a
    // floor can lie one below the negative limit, so code that adds up floors cannot take -kLimit
    // as the lowest value.
    row("beyond the limit, negative with a fraction", "-1000000000001.5", -kLimit - 1, false);
    row("beyond the limit, whole", "98765432109876543210.0", kLimit, true);
}

void AnswerValueTest::flooredLeadingNumber()
{
    QFETCH(QString, text);
    QFETCH(long long, floor);
    QFETCH(bool, whole);
    const FlooredNumber n = tala::flooredLeadingNumber(text);
    QCOMPARE(n.floor, floor);
    QCOMPARE(n.whole, whole);
}

void AnswerValueTest::toInteger_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<long long>("value");

    // In the rows that fail the value is only a filler. The test does not compare it when ok is
    // false.
    auto row = [](const char *name, const char *text, bool ok, long long value) {
        QTest::newRow(name) << QString::fromUtf8(text) << ok << value;
    };
    row("typed 3", "3", true, 3);
    // Blanks and tabs around the number are allowed. Everything between them has to be one
    // optional sign and digits, or the conversion fails.
    row("blanks around", "  4 ", true, 4);
    row("tab around", "\t2\t", true, 2);
    row("negative", "-3", true, -3);
    row("plus sign", "+3", true, 3);
    row("negative zero", "-0", true, 0);
    row("leading zeros", "007", true, 7);
    row("empty", "", false, 0);
    row("blanks only", "   ", false, 0);
    row("sign alone", "-", false, 0);
    row("digit then letter", "1x", false, 0);
    row("letter then digit", "x1", false, 0);
    row("two numbers", "1 2", false, 0);
    // Even a fraction of zero fails here, while flooredLeadingNumber() takes such a text as whole.
    row("fraction", "1.0", false, 0);
    row("comma fraction", "1,5", false, 0);
    row("D-44 tile", "5/3", false, 0);
    row("Guilford spare box", "None", false, 0);
    row("double sign", "--1", false, 0);
    row("non-ASCII digit", "\u0663", false, 0);
    // Too many digits are no failure: the conversion succeeds with the value cut to the limit, as
    // in leadingNumber().
    row("huge number", "98765432109876543210", true, kLimit);
    row("huge negative number", "-98765432109876543210", true, -kLimit);
}

void AnswerValueTest::toInteger()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(long long, value);
    // No row expects this value, so finding it unchanged after a failure shows that nothing was
    // written through the pointer.
    long long result = -424242;
    QCOMPARE(tala::toInteger(text, &result), ok);
    if (ok)
        QCOMPARE(result, value);
    else
        QCOMPARE(result, -424242LL); // a failed conversion leaves the caller's value alone
}

// 128 boxes of pasted 40-digit numbers (the largest grid) still sum without overflow.
void AnswerValueTest::hugeAnswersStaySummable()
{
    // A long long has room for 19 digits at most, so 40 nines also show that reading the digits
    // does not overflow along the way.
    const QString huge(40, QLatin1Char('9'));
    long long sum = 0;
    for (int i = 0; i < 128; ++i)
        sum += tala::leadingNumber(huge);
    // The sum is 128,000,000,000,000, far below the largest long long of about 9.2 * 10^18. A
    // higher kLimit has to keep that room.
    QCOMPARE(sum, 128 * kLimit);
}

QTEST_GUILESS_MAIN(AnswerValueTest)
#include "answervalue_test.moc"
