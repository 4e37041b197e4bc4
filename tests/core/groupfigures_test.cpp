// A group's figures and the change between two numbers, worked out by hand.
#include "core/groupfigures.h"

#include <QTest>

#include <cmath>

using namespace tala;

// Checks a group's count, mean, deviation, least, median and greatest values, the texts made from
// single numbers, and the change between two numbers given as text. QtTest runs each slot ending
// in _data first to fill a table, then calls the slot of the same name without that ending once
// per row; twoDecimals has no table and runs once. Undefined numbers enter as NaN or as empty
// bytes, and the text expected for them is empty.
class GroupFiguresTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void figures_data()
    {
        const double u = std::nan("");
        QTest::addColumn<std::vector<double>>("values");
        QTest::addColumn<qint64>("n");
        // Each row must list exactly five figures in this order, since figures() walks both lists
        // by index.
        QTest::addColumn<std::vector<double>>("expected"); // mean, sd, min, median, max
        // clang-format off
        QTest::newRow("none")           << std::vector<double>{}              << qint64(0) << std::vector<double>{u, u, u, u, u};
        QTest::newRow("all undefined")  << std::vector<double>{u, u}          << qint64(0) << std::vector<double>{u, u, u, u, u};
        // A single value has a mean but no deviation: the sum of squares is divided by n - 1,
        // which is 0 here.
        QTest::newRow("one: no sd")     << std::vector<double>{7}             << qint64(1) << std::vector<double>{7, u, 7, 7, 7};
        QTest::newRow("one of two")     << std::vector<double>{u, 3.5}        << qint64(1) << std::vector<double>{3.5, u, 3.5, 3.5, 3.5};
        // The deviations are -1 and 1, so their squares sum to 2, and 2 / (2 - 1) gives sd =
        // sqrt(2).
        QTest::newRow("two")            << std::vector<double>{2, 4}          << qint64(2) << std::vector<double>{3, std::sqrt(2.0), 2, 3, 4};
        // The input is unsorted on purpose: sorted it is 1, 2, 3, 4, and the median is (2 + 3) /
        // 2. The squares 2.25, 0.25, 0.25 and 2.25 sum to 5, divided by 3.
        QTest::newRow("even median")    << std::vector<double>{4, 1, 3, 2}    << qint64(4) << std::vector<double>{2.5, std::sqrt(5.0 / 3), 1, 2.5, 4};
        QTest::newRow("odd median")     << std::vector<double>{9, 1, 5}       << qint64(3) << std::vector<double>{5, 4, 1, 5, 9};
        QTest::newRow("equal: sd 0")    << std::vector<double>{0.1, 0.1, 0.1} << qint64(3) << std::vector<double>{0.1, 0, 0.1, 0.1, 0.1};
        // Undefined values drop out of the count as well as the sums: 10 and 20 give n = 2, mean
        // 15 and sd = sqrt((25 + 25) / 1).
        QTest::newRow("undefined left") << std::vector<double>{u, 10, u, 20}  << qint64(2) << std::vector<double>{15, std::sqrt(50.0), 10, 15, 20};
        // clang-format on
        // A hundred thousand values, each figure its exact value rounded once: summed plainly in
        // double, the tenths' mean is 0.10000000000000019 and their deviations not 0.
        QTest::newRow("many equal") << std::vector<double>(100000, 0.1) << qint64(100000)
                                    << std::vector<double>{0.1, 0, 0.1, 0.1, 0.1};
        std::vector<double> two;
        for (int k = 0; k < 100000; ++k)
            two.push_back(k % 2 ? 0.7 : 0.1);
        // Their exact mean and deviation, each in long double first (exact there) and rounded once.
        const long double half = (static_cast<long double>(0.7) - 0.1) / 2;
        // Half the values are 0.1 and half 0.7, so each lies the same distance from the mean: the
        // squares sum to 100000 * half², divided by 99999. The two middle values of the sorted
        // list are 0.1 and 0.7, so the median is their average.
        QTest::newRow("many of two") << two << qint64(100000)
                                     << std::vector<double>{double((static_cast<long double>(0.1) + 0.7) / 2),
                                                            double(half * std::sqrt(100000.0L / 99999)), 0.1,
                                                            (0.1 + 0.7) / 2, 0.7};
    }

    void figures()
    {
        QFETCH(std::vector<double>, values);
        QFETCH(qint64, n);
        QFETCH(std::vector<double>, expected);
        const GroupFigures f = groupFigures(values);
        QCOMPARE(f.n, n);
        const double got[] = {f.mean, f.sd, f.min, f.median, f.max};
        for (size_t k = 0; k < 5; ++k) {
            // NaN is unequal even to itself, so an undefined figure needs its own check.
            if (std::isnan(expected[k]))
                QVERIFY2(std::isnan(got[k]), qPrintable(QString::number(k)));
            else // to the last digit, which QCOMPARE's fuzzy comparison of doubles would pass over
                QVERIFY2(got[k] == expected[k],
                         qPrintable(QStringLiteral("figure %1: %2, expected %3")
                                        .arg(k)
                                        .arg(got[k], 0, 'g', 17)
                                        .arg(expected[k], 0, 'g', 17)));
        }
    }

    void shortest_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("integer") << 12.0 << QStringLiteral("12");
        QTest::newRow("tenth") << 0.1 << QStringLiteral("0.1");
        // The sum is a different double from 0.3, and only 17 digits tell them apart, so the text
        // must show them all.
        QTest::newRow("sum of tenths") << 0.1 + 0.2 << QStringLiteral("0.30000000000000004");
        QTest::newRow("negative") << -5.6 << QStringLiteral("-5.6");
        QTest::newRow("third") << 1.0 / 3 << QStringLiteral("0.3333333333333333");
        QTest::newRow("undefined") << std::nan("") << QString();
    }

    void shortest()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(shortestNumberText(value), text);
    }

    void twoDecimals()
    {
        QCOMPARE(twoDecimalText(3.5, QLatin1Char(',')), QStringLiteral("3,50"));
        // Rounded, not truncated: 0.666... becomes 0.67.
        QCOMPARE(twoDecimalText(2.0 / 3, QLatin1Char('.')), QStringLiteral("0.67"));
        // A negative that rounds to zero loses its minus sign.
        QCOMPARE(twoDecimalText(-0.001, QLatin1Char('.')), QStringLiteral("0.00"));
        QCOMPARE(twoDecimalText(-1.25, QLatin1Char('.')), QStringLiteral("-1.25"));
        QCOMPARE(twoDecimalText(std::nan(""), QLatin1Char('.')), QString());
    }

    void change_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<QString>("change");
        // clang-format off
        QTest::newRow("down")             << QByteArray("12")   << QByteArray("10")    << QStringLiteral("-2");
        QTest::newRow("decimals")         << QByteArray("0.5")  << QByteArray("1.25")  << QStringLiteral("0.75");
        // The change is after minus before. In doubles 0.3 - 0.1 gives 0.19999999999999998; the
        // decimal digits give exactly 0.2.
        QTest::newRow("no binary noise")  << QByteArray("0.1")  << QByteArray("0.3")   << QStringLiteral("0.2");
        // A zero change keeps the one decimal place of its operands.
        QTest::newRow("same")             << QByteArray("-5.6") << QByteArray("-5.6")  << QStringLiteral("0.0");
        QTest::newRow("across zero")      << QByteArray("1")    << QByteArray("-0.05") << QStringLiteral("-1.05");
        QTest::newRow("small")            << QByteArray("0.25") << QByteArray("0.2")   << QStringLiteral("-0.05");
        QTest::newRow("undefined before") << QByteArray()       << QByteArray("3")     << QString();
        QTest::newRow("undefined after")  << QByteArray("3")    << QByteArray()        << QString();
        QTest::newRow("no number")        << QByteArray("3")    << QByteArray("abc")   << QString();
        // The first number is the largest qint64, which leaves no room to express it in tenths to
        // match 0.5. The expected result is no text, not a wrapped number.
        QTest::newRow("beyond range")     << QByteArray("9223372036854775807") << QByteArray("0.5") << QString();
        // clang-format on
    }

    void change()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QFETCH(QString, change);
        QCOMPARE(numberChange(before, after), change);
    }
};

QTEST_GUILESS_MAIN(GroupFiguresTest)
#include "groupfigures_test.moc"
