// Number-to-text conversions and the exact two-decimal truncation, with the values the methods
// actually produce (Leary percentages and indices, D-44 speed and productivity, B-5 totals).
#include "core/numbertext.h"

#include <QTest>

#include <cmath>
#include <limits>

#include <locale.h>

using namespace tala;

namespace {

// Checks how a Decimal (units divided by ten to the power of scale), a double and a qint64 become
// text, and how two integers become a percentage or quotient cut off at two decimals. Most tests
// take rows from a table; the share tests pass the Decimal they get on to generalNumberText, so
// one row covers both the arithmetic and the text. The last test switches the calling thread's C
// locale and has to put it back before it compares anything.
constexpr qint64 kMin = std::numeric_limits<qint64>::min();
constexpr qint64 kMax = std::numeric_limits<qint64>::max();

// Gives the double nearest the decimal as long as units and the power of ten are both exact in a
// double, because a single division rounds only once: 216 at scale 1 becomes the double nearest
// 21.6. The tables that use it keep units below 2^53 for that reason.
double asDouble(qint64 units, int scale)
{
    return double(units) / std::pow(10.0, scale);
}

} // namespace

namespace tala {
// QCOMPARE finds this overload through the namespace of its argument, so it must stand in the
// namespace of Decimal; without it a failed comparison could not show units and scale. The
// returned text is allocated on the heap, and QtTest frees it.
char *toString(const Decimal &d)
{
    return QTest::toString(QStringLiteral("Decimal{%1, %2}").arg(d.units).arg(d.scale));
}
} // namespace tala

// QtTest pairs a test with its table by name alone, so a slot and its _data partner must be
// renamed together. The column names given to addColumn must likewise match the variables named in
// QFETCH.
class NumberTextTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void generalBothOverloads_data();
    void generalBothOverloads();
    void generalDouble_data();
    void generalDouble();
    void generalDecimalDigits_data();
    void generalDecimalDigits();
    void generalInteger_data();
    void generalInteger();
    void signedBlankBothOverloads_data();
    void signedBlankBothOverloads();
    void signedBlankDouble_data();
    void signedBlankDouble();
    void truncatedPercentage_data();
    void truncatedPercentage();
    void percentageMatchesTheFloatingPointFormula();
    void truncatedQuotient_data();
    void truncatedQuotient();
    void undefinedAndExtremeShares_data();
    void undefinedAndExtremeShares();
    void noTextFollowsTheCLibraryLocale();
};

// Values that are exact in tenths or hundredths: the Decimal overload and the double overload
// (fed the nearest double) must give the same text.
void NumberTextTest::generalBothOverloads_data()
{
    QTest::addColumn<qint64>("units");
    QTest::addColumn<int>("scale");
    QTest::addColumn<QString>("comma");
    QTest::addColumn<QString>("point");

    auto row = [](const char *name, qint64 units, int scale, const char *comma, const char *point) {
        QTest::newRow(name) << units << scale << QString::fromUtf8(comma) << QString::fromUtf8(point);
    };
    row("zero", 0, 0, "0", "0");
    // Zero has no decimals to show at any scale, so the scale must not leak into the text as 0.0.
    row("zero in tenths", 0, 1, "0", "0");
    row("zero in hundredths", 0, 2, "0", "0");
    row("16", 16, 0, "16", "16");
    row("16.00 drops the zeros and the separator", 1600, 2, "16", "16");
    row("0.7 has a zero before the separator", 7, 1, "0,7", "0.7");
    row("-5.6", -56, 1, "-5,6", "-5.6");
    row("dominance 21.6", 216, 1, "21,6", "21.6");
    row("dominance 11.2", 112, 1, "11,2", "11.2");
    // -60 tenths is -6.0; the trailing zero goes, and the separator with it.
    row("dominance -6", -60, 1, "-6", "-6");
    row("friendliness -2.4", -24, 1, "-2,4", "-2.4");
    row("friendliness -1.4", -14, 1, "-1,4", "-1.4");
    row("speed 1.76", 176, 2, "1,76", "1.76");
    row("speed 1.5", 150, 2, "1,5", "1.5");
    // The zero after the separator is a place holder and stays, unlike a trailing one: 4
    // hundredths is 0.04, not 0.4.
    row("speed 0.04", 4, 2, "0,04", "0.04");
    row("percentage 66.66", 6666, 2, "66,66", "66.66");
    row("percentage 12.5", 1250, 2, "12,5", "12.5");
    row("percentage 100", 10000, 2, "100", "100");
    row("-0.05", -5, 2, "-0,05", "-0.05");
    row("no thousands separator", 123456789, 2, "1234567,89", "1234567.89");
    row("large integer", 987654321012345, 0, "987654321012345", "987654321012345");
    row("large negative integer", -987654321012345, 0, "-987654321012345", "-987654321012345");
}

void NumberTextTest::generalBothOverloads()
{
    QFETCH(qint64, units);
    QFETCH(int, scale);
    QFETCH(QString, comma);
    QFETCH(QString, point);
    // One value goes through four conversions, by both overloads and with both separators, so that
    // the overloads cannot drift apart unnoticed.
    const Decimal value{units, scale};
    QCOMPARE(generalNumberText(value, QLatin1Char(',')), comma);
    QCOMPARE(generalNumberText(value, QLatin1Char('.')), point);
    QCOMPARE(generalNumberText(asDouble(units, scale), QLatin1Char(',')), comma);
    QCOMPARE(generalNumberText(asDouble(units, scale), QLatin1Char('.')), point);
}

// Results of floating-point arithmetic: rounding to 15 significant digits hides the binary noise.
void NumberTextTest::generalDouble_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("comma");
    QTest::addColumn<QString>("point");

    auto row = [](const char *name, double value, const char *comma, const char *point) {
        QTest::newRow(name) << value << QString::fromUtf8(comma) << QString::fromUtf8(point);
    };
    const double seven = 0.7; // not a constant expression, so the products are computed as at run time
    // Cut to 15 significant digits, 2.0999999999999996 rounds up to 2.10000000000000, and dropping
    // the zeros leaves 2.1.
    row("0.7 x 3 = 2.0999999999999996", seven * 3, "2,1", "2.1");
    row("16 + 0.7 x 8 (dominance 21.6)", 16 + seven * 8, "21,6", "21.6");
    row("0.7 x -8 (friendliness -5.6)", seven * -8, "-5,6", "-5.6");
    row("0.7 x 16 (dominance 11.2)", seven * 16, "11,2", "11.2");
    row("-1 + 0.7 x -2 (friendliness -2.4)", -1 + seven * -2, "-2,4", "-2.4");
    row("0.1 + 0.2", 0.1 + 0.2, "0,3", "0.3");
    row("1/3 keeps 15 significant digits", 1.0 / 3, "0,333333333333333", "0.333333333333333");
    row("2/3 rounds the 15th digit", 2.0 / 3, "0,666666666666667", "0.666666666666667");
    row("-1/3", -1.0 / 3, "-0,333333333333333", "-0.333333333333333");
    row("100/3", 100.0 / 3, "33,3333333333333", "33.3333333333333");
    // The double just below 1 is 0.99999999999999989. Its 15 nines round up and carry all the way,
    // so the text gains a digit before the point and loses all those after it.
    row("rounding carries into a new digit", std::nextafter(1.0, 0.0), "1", "1");
    row("rounding carries through the point", std::nextafter(10.0, 0.0), "10", "10");
    // The 15 digits are counted across the separator: six before it leave nine after it.
    row("many digits on both sides", 123456.7890123456, "123456,789012346", "123456.789012346");
    // Small numbers are written out in full, without an exponent.
    row("small magnitude", 0.00001, "0,00001", "0.00001");
    // The first 15 digits, 123456789012345, round up to end in 346 because 678 follows; zeros then
    // fill the three places that were dropped, so the number keeps its size.
    row("large value, 15 digits kept", 123456789012345678.0, "123456789012346000", "123456789012346000");
    // One digit longer than the 15 that are kept, yet still written without an exponent.
    row("1e15", 1e15, "1000000000000000", "1000000000000000");
    // Negative zero must not show its sign.
    row("negative zero", -0.0, "0", "0");
    row("-0.5", -0.5, "-0,5", "-0.5");
}

void NumberTextTest::generalDouble()
{
    QFETCH(double, value);
    QFETCH(QString, comma);
    QFETCH(QString, point);
    QCOMPARE(generalNumberText(value, QLatin1Char(',')), comma);
    QCOMPARE(generalNumberText(value, QLatin1Char('.')), point);
}

// Decimals with more digits than are shown: rounded half away from zero to 15 significant digits,
// and the extreme values of qint64 (whose magnitude does not fit a qint64) must not break anything.
void NumberTextTest::generalDecimalDigits_data()
{
    QTest::addColumn<qint64>("units");
    QTest::addColumn<int>("scale");
    QTest::addColumn<QString>("text");

    auto row = [](const char *name, qint64 units, int scale, const char *text) {
        QTest::newRow(name) << units << scale << QString::fromUtf8(text);
    };
    row("16 digits, last one dropped", 1234567890123454, 15, "1.23456789012345");
    row("16 digits, half rounds up", 1234567890123455, 15, "1.23456789012346");
    // The rounding acts on the magnitude, so a final 5 moves a negative number further from zero,
    // the mirror image of the row above.
    row("16 digits, negative half rounds away from zero", -1234567890123455, 15, "-1.23456789012346");
    row("16 nines carry into a new digit", 9999999999999999, 16, "1");
    // The carry makes 15 nines into a one followed by zeros, and the place dropped by the rounding
    // must still be filled, giving 10 to the 16th.
    row("16 nines as an integer", 9999999999999999, 0, "10000000000000000");
    row("16-digit integer", 1234567890123456, 0, "1234567890123460");
    // The magnitude is 9223372036854775808, one more than the largest qint64, so it cannot be had
    // by negating the value in that type. Rounded to 15 digits it is 922337203685478 followed by
    // four zeros.
    row("most negative qint64", kMin, 0, "-9223372036854780000");
    row("largest qint64", kMax, 0, "9223372036854780000");
    row("most negative qint64 in 18 decimals", kMin, 18, "-9.22337203685478");
    // There are 19 digits but 25 decimals, so six zeros have to be put in after the point before
    // the first digit.
    row("most negative qint64 beyond its digits", kMin, 25, "-0.000000922337203685478");
    // A scale below zero appends zeros: 5 times 10 squared is 500.
    row("negative scale multiplies", 5, -2, "500");
}

void NumberTextTest::generalDecimalDigits()
{
    QFETCH(qint64, units);
    QFETCH(int, scale);
    QFETCH(QString, text);
    QCOMPARE(generalNumberText(Decimal{units, scale}, QLatin1Char('.')), text);
    QString comma = text;
    // A text holds at most one separator and none for thousands, so replacing the point gives the
    // complete expected comma text.
    comma.replace(QLatin1Char('.'), QLatin1Char(','));
    QCOMPARE(generalNumberText(Decimal{units, scale}, QLatin1Char(',')), comma);
}

void NumberTextTest::generalInteger_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("text");
    // clang-format off
    QTest::newRow("0") << qint64(0) << QStringLiteral("0");
    QTest::newRow("44") << qint64(44) << QStringLiteral("44");
    QTest::newRow("-18") << qint64(-18) << QStringLiteral("-18");
    // The qint64 overload shows all 19 digits, whereas a Decimal of scale 0 is rounded to 15.
    // Routing integers through either of the other overloads would break this row.
    QTest::newRow("no rounding of integers") << qint64(1234567890123456789) << QStringLiteral("1234567890123456789");
    QTest::newRow("most negative") << kMin << QStringLiteral("-9223372036854775808");
    // clang-format on
}

void NumberTextTest::generalInteger()
{
    QFETCH(qint64, value);
    QFETCH(QString, text);
    QCOMPARE(generalNumberText(value), text);
}

// In this form a number that is not negative begins with a blank where the minus sign would stand,
// and a zero before the point is left out.
void NumberTextTest::signedBlankBothOverloads_data()
{
    QTest::addColumn<qint64>("units");
    QTest::addColumn<int>("scale");
    QTest::addColumn<QString>("text");

    auto row = [](const char *name, qint64 units, int scale, const char *text) {
        QTest::newRow(name) << units << scale << QString::fromUtf8(text);
    };
    row("B-5 total 37", 37, 0, " 37");
    row("B-5 total 60", 60, 0, " 60");
    row("productivity 66.66", 6666, 2, " 66.66");
    row("productivity 100", 10000, 2, " 100");
    row("productivity 0", 0, 2, " 0");
    // The zero before the point is dropped only when decimals follow; a plain zero keeps its
    // digit.
    row("zero", 0, 0, " 0");
    row("Leary label of item 128", 28, 0, " 28");
    row("0.5 has no zero before the point", 50, 2, " .5");
    row("-0.5", -50, 2, "-.5");
    // Only the zero before the point goes; the one after it carries the place value.
    row("0.04", 4, 2, " .04");
    row("-37", -37, 0, "-37");
    row("12.5", 1250, 2, " 12.5");
    row("no thousands separator", 123456789, 2, " 1234567.89");
}

void NumberTextTest::signedBlankBothOverloads()
{
    QFETCH(qint64, units);
    QFETCH(int, scale);
    QFETCH(QString, text);
    QCOMPARE(signedBlankNumberText(Decimal{units, scale}), text);
    QCOMPARE(signedBlankNumberText(asDouble(units, scale)), text);
}

void NumberTextTest::signedBlankDouble_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    const double seven = 0.7;
    QTest::newRow("0.7 x 3") << seven * 3 << QStringLiteral(" 2.1");
    QTest::newRow("1/3") << 1.0 / 3 << QStringLiteral(" .333333333333333");
    QTest::newRow("-2/3") << -2.0 / 3 << QStringLiteral("-.666666666666667");
    // Negative zero counts as not negative, so it gets the blank and no minus sign.
    QTest::newRow("negative zero") << -0.0 << QStringLiteral(" 0");
}

void NumberTextTest::signedBlankDouble()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(signedBlankNumberText(value), text);
}

void NumberTextTest::truncatedPercentage_data()
{
    QTest::addColumn<qint64>("part");
    QTest::addColumn<qint64>("whole");
    QTest::addColumn<QString>("text");

    auto row = [](const char *name, qint64 part, qint64 whole, const char *text) {
        QTest::newRow(name) << part << whole << QString::fromUtf8(text);
    };
    // Leary: one and two of three, octants I and II of T = 24, all 128 answers "1".
    row("1 of 3", 1, 3, "33.33");
    // 2 * 10000 / 3 is 6666.67 hundredths, and the fraction is cut off, leaving 66.66.
    row("2 of 3 truncates, not 66.67", 2, 3, "66.66");
    row("16 of 24", 16, 24, "66.66");
    row("8 of 24", 8, 24, "33.33");
    // 16 * 10000 / 128 is exactly 1250 hundredths, and the text drops the last zero.
    row("16 of 128", 16, 128, "12.5");
    row("16 of 16", 16, 16, "100");
    row("0 of 24", 0, 24, "0");
    // Leary: raw scores 3, 5, 7, 2, 9, 4, 6, 1 of T = 37.
    row("3 of 37", 3, 37, "8.1");
    row("5 of 37", 5, 37, "13.51");
    row("7 of 37", 7, 37, "18.91");
    // 2 * 10000 / 37 is 540.54, cut to 540 hundredths, hence a single decimal in the text.
    row("2 of 37", 2, 37, "5.4");
    row("9 of 37", 9, 37, "24.32");
    row("4 of 37", 4, 37, "10.81");
    row("6 of 37", 6, 37, "16.21");
    row("1 of 37", 1, 37, "2.7");
    // D-44 productivity.
    row("20 correct of 30", 20, 30, "66.66");
    row("44 correct of 44", 44, 44, "100");
    row("0 correct of 1", 0, 1, "0");
    row("1 of 44", 1, 44, "2.27");
    // 43 * 10000 / 44 is 9772.7, cut to 9772.
    row("43 of 44 stays below 100", 43, 44, "97.72");
}

void NumberTextTest::truncatedPercentage()
{
    QFETCH(qint64, part);
    QFETCH(qint64, whole);
    QFETCH(QString, text);
    // The namespace must be spelled out: inside the class the bare name means this test slot,
    // which hides the function.
    const Decimal value = tala::truncatedPercentage(part, whole);
    // The scale is fixed at 2 even when the text shows fewer decimals, as with 100 or 12.5.
    QCOMPARE(value.scale, 2);
    QCOMPARE(generalNumberText(value, QLatin1Char('.')), text);
}

// The exact integer computation must give what the floating-point formula
// floor(part / whole * 10000) / 100 gives over every share the methods can produce: Leary's
// octants (0–16 of a total of 1–128) and D-44's productivity (0–44 correct of 1–44 attempted).
void NumberTextTest::percentageMatchesTheFloatingPointFormula()
{
    auto check = [](qint64 part, qint64 whole) {
        // Truncation equals the floor here because no share in these loops is negative.
        const double units = std::trunc(double(part) / double(whole) * 10000);
        const Decimal exact = tala::truncatedPercentage(part, whole);
        if (exact != Decimal{qint64(units), 2})
            return false;
        // The left side goes through the Decimal overload and the right side through the double
        // one, so equal texts also show that dividing by 100 leaves no visible noise.
        return generalNumberText(exact, QLatin1Char(',')) == generalNumberText(units / 100, QLatin1Char(','));
    };
    // The part never exceeds the whole, so totals under 16 stop at 100 percent: a total of 5 is
    // tried with 0 to 5.
    for (qint64 whole = 1; whole <= 128; ++whole)
        for (qint64 part = 0; part <= qMin<qint64>(16, whole); ++part)
            QVERIFY2(check(part, whole), qPrintable(QStringLiteral("%1 of %2").arg(part).arg(whole)));
    for (qint64 whole = 1; whole <= 44; ++whole)
        for (qint64 part = 0; part <= whole; ++part)
            QVERIFY2(check(part, whole), qPrintable(QStringLiteral("%1 of %2").arg(part).arg(whole)));
}

void NumberTextTest::truncatedQuotient_data()
{
    QTest::addColumn<qint64>("numerator");
    QTest::addColumn<qint64>("denominator");
    QTest::addColumn<QString>("comma");

    auto row = [](const char *name, qint64 n, qint64 d, const char *comma) {
        QTest::newRow(name) << n << d << QString::fromUtf8(comma);
    };
    // D-44 speed: items attempted per minute.
    row("44 in 25", 44, 25, "1,76");
    row("30 in 20", 30, 20, "1,5");
    row("1 in 25", 1, 25, "0,04");
    row("0 in 25", 0, 25, "0");
    row("44 in 1", 44, 1, "44");
    // 2 * 100 / 3 is 66.67 hundredths, cut to 66.
    row("2 in 3 truncates, not 0.67", 2, 3, "0,66");
    row("1 in 3", 1, 3, "0,33");
    // Exact arithmetic: 23 / 5 is 4.6, with no floating-point shortfall below 460 hundredths.
    row("23 in 5 is exact", 23, 5, "4,6");
    row("41 in 5 is exact", 41, 5, "8,2");
    // In doubles 1.16 * 100 comes to 115.99999999999999, which would truncate to 1.15; in integers
    // 2900 / 25 is exactly 116.
    row("29 in 25 is exact", 29, 25, "1,16");
    // The quotient is far below one hundredth, so it truncates to plain zero.
    row("1 in a huge time", 1, 1'000'000'000'000, "0");
}

void NumberTextTest::truncatedQuotient()
{
    QFETCH(qint64, numerator);
    QFETCH(qint64, denominator);
    QFETCH(QString, comma);
    // Qualified because the slot of the same name hides the function here.
    const Decimal value = tala::truncatedQuotient(numerator, denominator);
    QCOMPARE(value.scale, 2);
    QCOMPARE(generalNumberText(value, QLatin1Char(',')), comma);
}

// Inputs no method should pass, but which must not crash: a zero whole (all Leary answers "0",
// a D-44 time of 0), negative operands (truncated toward zero) and products beyond qint64.
void NumberTextTest::undefinedAndExtremeShares_data()
{
    QTest::addColumn<bool>("percentage");
    QTest::addColumn<qint64>("numerator");
    QTest::addColumn<qint64>("denominator");
    // The raw hundredths are compared, not a text, so that clamped values are checked to the last
    // digit.
    QTest::addColumn<qint64>("units");

    // clang-format off
    QTest::newRow("percentage of a zero whole") << true << qint64(0) << qint64(0) << qint64(0);
    // A zero whole gives zero whatever the part is, and no division takes place.
    QTest::newRow("percentage of 5 of nothing") << true << qint64(5) << qint64(0) << qint64(0);
    QTest::newRow("speed with time 0") << false << qint64(44) << qint64(0) << qint64(0);
    QTest::newRow("negative part truncates toward zero") << true << qint64(-1) << qint64(3) << qint64(-3333);
    // -200 / 3 is -66.67; cutting toward zero gives -66, where a floor would give -67.
    QTest::newRow("negative numerator truncates toward zero") << false << qint64(-2) << qint64(3) << qint64(-66);
    QTest::newRow("both negative") << false << qint64(-2) << qint64(-3) << qint64(66);
    // The result is small, but the part times 10000 is far beyond qint64, so the intermediate
    // product needs a wider range than the operands.
    QTest::newRow("largest of largest") << true << kMax << kMax << qint64(10000);
    // The largest qint64 is odd, so its integer half falls just short of one half: the share is a
    // little under 5000 hundredths and is cut to 4999.
    QTest::newRow("half of the largest") << true << kMax / 2 << kMax << qint64(4999);
    QTest::newRow("product beyond qint64 saturates") << true << kMax << qint64(1) << kMax;
    QTest::newRow("negative product beyond qint64 saturates") << false << kMin << qint64(1) << kMin;
    // The true quotient is positive and too large, so it clamps to the upper end although the
    // numerator is the lowest value. Even before scaling, this division does not fit a qint64.
    QTest::newRow("most negative over -1") << false << kMin << qint64(-1) << kMax;
    // clang-format on
}

void NumberTextTest::undefinedAndExtremeShares()
{
    QFETCH(bool, percentage);
    QFETCH(qint64, numerator);
    QFETCH(qint64, denominator);
    QFETCH(qint64, units);
    const Decimal value = percentage ? tala::truncatedPercentage(numerator, denominator)
                                     : tala::truncatedQuotient(numerator, denominator);
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    QCOMPARE(value, (Decimal{units, 2}));
}

// Under a Russian desktop's locale, whose decimal separator is a comma, the C library's numbers
// change; the texts do not: the same as under "C", Leary's item labels past 100 and the scale
// ends of the profiles among them.
void NumberTextTest::noTextFollowsTheCLibraryLocale()
{
    // The order matters to the final check, which looks up the texts of 100 by position.
    const double values[] = {0, 1, 13, 24, 100, 0.7, 1.76, 12.5, -2.4, 66.66, 1e-5, 123456789.125, 1e20};
    // Runs every value through three conversions under whichever locale the thread has when it is
    // called, three texts per value in a fixed order.
    auto texts = [&values] {
        QStringList t;
        for (double v : values)
            t << generalNumberText(v, QLatin1Char(',')) << generalNumberText(v, QLatin1Char('.'))
              << signedBlankNumberText(v);
        return t;
    };
    const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    const locale_t russian = newlocale(LC_ALL_MASK, "ru_RU.UTF-8", locale_t(nullptr));
    // Both handles are checked before the thread's locale is touched, because a failed check
    // returns from the slot at once.
    QVERIFY(c);
    QVERIFY2(russian, "ru_RU.UTF-8 is not generated: scripts/setup --test generates it");
    // uselocale changes the calling thread only and returns the locale it replaces, which is kept
    // for restoring.
    const locale_t before = uselocale(c);
    const QStringList underC = texts();
    uselocale(russian);
    const QStringList underRussian = texts();
    // The earlier locale must be back before the handles are freed, since a locale still in use
    // must not be freed, and before the comparisons, since a failure there would return with the
    // Russian one still set.
    uselocale(before);
    freelocale(russian);
    freelocale(c);
    QCOMPARE(underRussian, underC);
    // 100 is the fifth value, at index 4, and each value yields three texts, so its own start at 4
    // * 3 = 12. Adding a value ahead of it moves this position.
    QCOMPARE(underC.mid(12, 3),
             (QStringList{QStringLiteral("100"), QStringLiteral("100"), QStringLiteral(" 100")}));
}

// Supplies main with an application object that needs no display. The moc file has to be included
// after it because the Q_OBJECT class is declared in this source, not in a header.
QTEST_GUILESS_MAIN(NumberTextTest)
#include "numbertext_test.moc"
