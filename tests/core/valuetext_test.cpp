// Value label texts read back as the numbers they show, under either decimal separator: every
// form the scoring steps write, and texts that are no such number.
#include "core/valuetext.h"

#include <QTest>

#include <cmath>

using tala::readValueNumber;
using tala::readValueText;
using tala::ValueRead;
using tala::ValueText;

// Runs each text and decimal separator through two readers: readValueText, which takes a QString
// and gives the number, value and word, and readValueNumber, which takes UTF-8 bytes and may
// answer Unsure. One table of rows serves both, so the QString reader is held to literal
// expectations and the byte reader is then held to the QString reader through readBytes. A second
// table covers bytes beyond ASCII, where the byte reader must either agree or decline to answer. A
// wrong sure answer is turned into Unsure with a warning, which fails the rows that expect Number
// or NoNumber.
class ValueTextTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsTheNumberShown_data();
    void readsTheNumberShown();
    // The reading of UTF-8 bytes: the same number and word as readValueText, or unsure.
    void bytesReadAlike_data() { readsTheNumberShown_data(); }
    void bytesReadAlike();
    void bytesBeyondAscii_data();
    void bytesBeyondAscii();
};

namespace {

// The byte reader's answer for the text, checked against readValueText's where it is sure.
ValueRead readBytes(const QString &text, QChar separator)
{
    // The bytes need a name of their own: word is a view into them and owns nothing, so they must
    // outlive the comparisons below.
    const QByteArray bytes = text.toUtf8();
    // No row has the value -1, so an answer of Number that left value untouched is caught by the
    // comparison.
    double value = -1;
    QByteArrayView word;
    const ValueRead read = readValueNumber(bytes, separator, value, word);
    // Computed even where the byte reader turns out unsure; it is the reference for both sure
    // answers.
    const std::optional<ValueText> expected = readValueText(text, separator);
    if (read == ValueRead::Unsure)
        return read;
    if (read == ValueRead::NoNumber) {
        // NoNumber is sure too, so it must match an empty result. The warning prints what the
        // other reader saw, as the returned Unsure alone would not say why the row failed.
        if (expected)
            qWarning("%s: no number, readValueText reads %s", qPrintable(text), qPrintable(expected->number));
        return expected ? ValueRead::Unsure : read;
    }
    // A text without a word leaves the view empty, and QString counts null and empty as equal, so
    // no special case is needed. The signs are compared apart because -0.0 == 0.0: for "-0" the
    // values would pass even if one reader lost the minus.
    if (!expected || value != expected->value || QString::fromUtf8(word) != expected->word
        || std::signbit(value) != std::signbit(expected->value)) {
        // Seventeen significant digits tell any two doubles apart, so a difference in the last bit
        // shows in the warning.
        qWarning("%s: %.17g (%s), readValueText: %s", qPrintable(text), value,
                 qPrintable(QString::fromUtf8(word)), expected ? qPrintable(expected->number) : "none");
        return ValueRead::Unsure;
    }
    return read;
}

} // namespace

// Where isNumber is false the last three columns are fillers: readsTheNumberShown returns before
// it reaches them.
void ValueTextTest::readsTheNumberShown_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<bool>("isNumber");
    QTest::addColumn<QString>("number"); // with a full stop
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("word");
    const QChar comma(u','), point(u'.');
    // A null text, used both for "no word" and as the filler of the rows that are no number.
    const QString none;
    // clang-format off
    // Counts and sums in the general form.
    QTest::newRow("integer")            << QStringLiteral("13") << comma << true << QStringLiteral("13") << 13.0 << none;
    QTest::newRow("zero")               << QStringLiteral("0") << comma << true << QStringLiteral("0") << 0.0 << none;
    QTest::newRow("negative")           << QStringLiteral("-27") << comma << true << QStringLiteral("-27") << -27.0 << none;
    // Fractions in the general form with the regional separator: shares, indices, a speed.
    QTest::newRow("regional comma")     << QStringLiteral("-5,6") << comma << true << QStringLiteral("-5.6") << -5.6 << none;
    QTest::newRow("two decimals")       << QStringLiteral("66,66") << comma << true << QStringLiteral("66.66") << 66.66 << none;
    QTest::newRow("zero before comma")  << QStringLiteral("0,04") << comma << true << QStringLiteral("0.04") << 0.04 << none;
    QTest::newRow("full stop locale")   << QStringLiteral("38.4") << point << true << QStringLiteral("38.4") << 38.4 << none;
    // A full stop is read whatever the separator, since some forms always write it. The reverse
    // does not hold: "5,6" under a full stop is no number, as a row further down expects.
    QTest::newRow("full stop under a comma locale") << QStringLiteral("2.1") << comma << true << QStringLiteral("2.1") << 2.1 << none;
    // The signed-blank form: a blank before a value that is not negative, always a full stop,
    // no zero before it.
    QTest::newRow("signed blank")       << QStringLiteral(" 36") << comma << true << QStringLiteral("36") << 36.0 << none;
    QTest::newRow("signed blank minus") << QStringLiteral("-3") << point << true << QStringLiteral("-3") << -3.0 << none;
    // The number is brought to one form, so the missing zero is put in: " .5" gives "0.5", and
    // "-.25" in the next row gives "-0.25", the zero going after the minus.
    QTest::newRow("signed blank below one") << QStringLiteral(" .5") << comma << true << QStringLiteral("0.5") << 0.5 << none;
    QTest::newRow("signed blank below minus one") << QStringLiteral("-.25") << comma << true << QStringLiteral("-0.25") << -0.25 << none;
    // A percentage after it.
    QTest::newRow("percent")            << QStringLiteral(" 66.66 %") << comma << true << QStringLiteral("66.66") << 66.66 << none;
    QTest::newRow("percent zero")       << QStringLiteral(" 0 %") << point << true << QStringLiteral("0") << 0.0 << none;
    QTest::newRow("percent whole")      << QStringLiteral(" 100 %") << comma << true << QStringLiteral("100") << 100.0 << none;
    QTest::newRow("percent close")      << QStringLiteral("12.5%") << comma << true << QStringLiteral("12.5") << 12.5 << none;
    // A level word in brackets after it.
    QTest::newRow("level word")         << QStringLiteral("7 (высокий)") << comma << true << QStringLiteral("7") << 7.0 << QStringLiteral("высокий");
    QTest::newRow("level word at zero") << QStringLiteral("0 (низкий)") << point << true << QStringLiteral("0") << 0.0 << QStringLiteral("низкий");
    QTest::newRow("level word close")   << QStringLiteral("21(средний)") << comma << true << QStringLiteral("21") << 21.0 << QStringLiteral("средний");
    // A number passed on as it was typed (the minutes of a timed method).
    QTest::newRow("leading zero")       << QStringLiteral("025") << comma << true << QStringLiteral("25") << 25.0 << none;
    // Leading zeros go from the number, "007" to "7", but one digit must stay before the end or
    // the separator: "000" gives "0" and "00,5" gives "0.5".
    QTest::newRow("leading zeros")      << QStringLiteral("007") << comma << true << QStringLiteral("7") << 7.0 << none;
    QTest::newRow("zeros only")         << QStringLiteral("000") << comma << true << QStringLiteral("0") << 0.0 << none;
    QTest::newRow("zero before a fraction") << QStringLiteral("00,5") << comma << true << QStringLiteral("0.5") << 0.5 << none;
    // Twenty-one digits, above the largest unsigned 64-bit integer of about 1.8e19. The number
    // keeps every digit as text while the value is the nearest double, so reading by way of an
    // integer would overflow here.
    QTest::newRow("beyond 64 bits")     << QStringLiteral("123456789012345678901") << comma << true
                                        << QStringLiteral("123456789012345678901") << 123456789012345678901.0 << none;
    // No number: an undefined value, and texts no step writes.
    QTest::newRow("undefined")          << QString() << comma << false << none << 0.0 << none;
    QTest::newRow("blanks only")        << QStringLiteral("   ") << comma << false << none << 0.0 << none;
    QTest::newRow("a minus alone")      << QStringLiteral("-") << comma << false << none << 0.0 << none;
    QTest::newRow("a point alone")      << QStringLiteral(".") << comma << false << none << 0.0 << none;
    // A separator needs a digit after it, though " .5" shows that it needs none before it.
    QTest::newRow("a point last")       << QStringLiteral("1.") << comma << false << none << 0.0 << none;
    QTest::newRow("a fraction")         << QStringLiteral("5/3") << comma << false << none << 0.0 << none;
    QTest::newRow("letters after digits") << QStringLiteral("12ab") << comma << false << none << 0.0 << none;
    QTest::newRow("a word after a blank") << QStringLiteral("12 ab") << comma << false << none << 0.0 << none;
    QTest::newRow("two points")         << QStringLiteral("1.2.3") << point << false << none << 0.0 << none;
    QTest::newRow("comma under a full-stop locale") << QStringLiteral("5,6") << point << false << none << 0.0 << none;
    QTest::newRow("a percent alone")    << QStringLiteral("%") << comma << false << none << 0.0 << none;
    QTest::newRow("a word alone")       << QStringLiteral("(высокий)") << comma << false << none << 0.0 << none;
    // Brackets must hold a word; an empty pair makes the whole text no number, instead of a 7
    // without a word.
    QTest::newRow("empty brackets")     << QStringLiteral("7 ()") << comma << false << none << 0.0 << none;
    QTest::newRow("an open bracket")    << QStringLiteral("7 (высокий") << comma << false << none << 0.0 << none;
    QTest::newRow("a close bracket")    << QStringLiteral("7 высокий)") << comma << false << none << 0.0 << none;
    // Unicode counts these as decimal digits, so a reader that asked for digits of any script
    // would take them for 12.
    QTest::newRow("Arabic-Indic digits") << QStringLiteral("\u0661\u0662") << comma << false << none << 0.0 << none;
    // clang-format on
}

void ValueTextTest::readsTheNumberShown()
{
    QFETCH(QString, text);
    QFETCH(QChar, separator);
    QFETCH(bool, isNumber);
    QFETCH(QString, number);
    QFETCH(double, value);
    QFETCH(QString, word);
    const std::optional<ValueText> got = readValueText(text, separator);
    // Compared before anything is read from got. A row that should be a number but is not stops
    // here, as QCOMPARE returns from the test on failure.
    QCOMPARE(got.has_value(), isNumber);
    if (!got)
        return;
    QCOMPARE(got->number, number);
    // QCOMPARE allows doubles a tiny relative difference; the exact digits are held by the
    // comparison of number above, and the exact double by readBytes.
    QCOMPARE(got->value, value);
    QCOMPARE(got->word, word);
}

// Number, value and word are not fetched: readBytes compares them with readValueText, whose
// results for the same rows readsTheNumberShown has checked.
void ValueTextTest::bytesReadAlike()
{
    QFETCH(QString, text);
    QFETCH(QChar, separator);
    QFETCH(bool, isNumber);
    // Sure of every text the steps write; unsure of a number of more than 15 digits, and of
    // letters beyond ASCII outside the brackets of a word.
    const ValueRead read = readBytes(text, separator);
    const QByteArray tag = QTest::currentDataTag();
    // The tags are compared by content and must match the row names letter for letter; a renamed
    // row would fall to the other branch and be expected to be sure. "beyond 64 bits" is a number
    // for readValueText, yet the byte reader leaves it open.
    if (tag == "beyond 64 bits" || tag == "an open bracket" || tag == "Arabic-Indic digits")
        QCOMPARE(read, ValueRead::Unsure);
    else
        QCOMPARE(read, isNumber ? ValueRead::Number : ValueRead::NoNumber);
}

void ValueTextTest::bytesBeyondAscii_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<ValueRead>("read");
    const QChar comma(u','), point(u'.');
    // clang-format off
    QTest::newRow("a word of Cyrillic")       << QStringLiteral("12 (высокий)") << comma << ValueRead::Number;
    QTest::newRow("a word with a blank")      << QStringLiteral("3 (очень высокий)") << comma << ValueRead::Number;
    // One character of four bytes in UTF-8 and of two units in UTF-16: the word must come back
    // whole from the view of bytes.
    QTest::newRow("a word of four bytes")     << QStringLiteral("3 (\U0001F600)") << point << ValueRead::Number;
    // Here for its sign: the row passes only if both readers give a negative zero.
    QTest::newRow("minus zero")               << QStringLiteral("-0") << point << ValueRead::Number;
    // U+00A0 is a space in Unicode but two bytes in UTF-8, neither of them the ASCII blank. The
    // byte reader leaves such edges open, here and for the other wide blanks below.
    QTest::newRow("no-break blank after")     << QStringLiteral("12\u00a0") << comma << ValueRead::Unsure;
    QTest::newRow("no-break blank before")    << QStringLiteral("\u00a012") << comma << ValueRead::Unsure;
    QTest::newRow("no-break blank in a word") << QStringLiteral("12 (\u00a0высокий)") << comma << ValueRead::Unsure;
    QTest::newRow("ideographic blank ending") << QStringLiteral("12 (высокий\u3000)") << comma << ValueRead::Unsure;
    QTest::newRow("a blank word")             << QStringLiteral("12 (\u2003)") << comma << ValueRead::Unsure;
    QTest::newRow("after the brackets")       << QStringLiteral("12 (высокий)\u00a0") << comma << ValueRead::Unsure;
    QTest::newRow("a letter before")          << QStringLiteral("\u0431 12") << comma << ValueRead::Unsure;
    // This separator takes two bytes in UTF-8, so no single byte can be compared with it.
    QTest::newRow("another separator")        << QStringLiteral("12\u066b5") << QChar(u'\u066b') << ValueRead::Unsure;
    QTest::newRow("a percent after a letter") << QStringLiteral("12\u0431%") << comma << ValueRead::Unsure;
    // clang-format on
}

void ValueTextTest::bytesBeyondAscii()
{
    QFETCH(QString, text);
    QFETCH(QChar, separator);
    QFETCH(ValueRead, read);
    // A row of Number asks for more than the word Number: readBytes returns it only when value,
    // sign and word agree with readValueText.
    QCOMPARE(readBytes(text, separator), read);
}

QTEST_APPLESS_MAIN(ValueTextTest)
#include "valuetext_test.moc"
