// Value label texts read back as the numbers they show, under either decimal separator.
#include "report/valuetext.h"

#include <QTest>

#include <optional>

using tala::report::valueNumber;

// Lets QTest keep the optional in a data column and QFETCH take it out again. It has to stand at
// global scope, ahead of the first use of the type as a column.
Q_DECLARE_METATYPE(std::optional<double>)

class ValueTextTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsTheNumberShown_data();
    void readsTheNumberShown();
};

void ValueTextTest::readsTheNumberShown_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<std::optional<double>>("number");
    const QChar comma(u','), point(u'.');
    // The expected result for a text that shows no number, as distinct from a shown 0.
    const std::optional<double> none;
    QTest::newRow("integer") << QStringLiteral("13") << comma << std::optional(13.0);
    QTest::newRow("zero") << QStringLiteral("0") << comma << std::optional(0.0);
    QTest::newRow("negative") << QStringLiteral("-27") << comma << std::optional(-27.0);
    QTest::newRow("regional comma") << QStringLiteral("-5,6") << comma << std::optional(-5.6);
    // A full stop is read even when the separator is a comma, but the reverse fails: "5,6" under a
    // full stop gives no number.
    QTest::newRow("full stop under a comma locale") << QStringLiteral("2.1") << comma << std::optional(2.1);
    QTest::newRow("full stop locale") << QStringLiteral("38.4") << point << std::optional(38.4);
    QTest::newRow("comma under a full-stop locale") << QStringLiteral("5,6") << point << none;
    QTest::newRow("signed blank") << QStringLiteral(" 37") << point << std::optional(37.0);
    // Both a leading blank and a missing zero before the point are accepted: " .5" is 0.5.
    QTest::newRow("signed blank below one") << QStringLiteral(" .5") << comma << std::optional(0.5);
    QTest::newRow("percent") << QStringLiteral(" 66.66 %") << comma << std::optional(66.66);
    QTest::newRow("level word") << QStringLiteral("7 (высокий)") << comma << std::optional(7.0);
    QTest::newRow("undefined") << QString() << comma << none;
    QTest::newRow("blanks only") << QStringLiteral("   ") << comma << none;
    QTest::newRow("a minus alone") << QStringLiteral("-") << comma << none;
    QTest::newRow("a point alone") << QStringLiteral(".") << comma << none;
    QTest::newRow("a tile") << QStringLiteral("5/3") << comma << none;
    // Compare "7 (высокий)", which reads as 7: there a blank parts the number from the word, while
    // here the letters touch the digits.
    QTest::newRow("letters after digits") << QStringLiteral("12ab") << comma << none;
    QTest::newRow("two points") << QStringLiteral("1.2.3") << point << none;
}

void ValueTextTest::readsTheNumberShown()
{
    QFETCH(QString, text);
    QFETCH(QChar, separator);
    QFETCH(std::optional<double>, number);
    const std::optional<double> got = valueNumber(text, separator);
    // Checked first, since QCOMPARE leaves the function on a mismatch; past this line both hold a
    // number or neither does, so reading *got below is valid.
    QCOMPARE(got.has_value(), number.has_value());
    if (number)
        QCOMPARE(*got, *number);
}

// valueNumber gets the separator as an argument, so the test runs without an application object.
QTEST_APPLESS_MAIN(ValueTextTest)
#include "valuetext_test.moc"
