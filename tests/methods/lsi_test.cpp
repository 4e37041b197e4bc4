// LSI scoring: eight scales A to H, each counting the answers "1" of its items.
#include "methods/method.h"
#include "numberrows.h"
#include "support/scoringtable.h"

#include <QTest>

#include <array>

using namespace tala;

namespace {

constexpr int kItems = 97;
// The eight scale scores A to H as the value labels show them (-1: a label missing or not a
// plain integer).
struct Scores : std::array<int, 8> {};

char *toString(const Scores &s)
{
    QStringList parts;
    for (int v : s)
        parts << QString::number(v);
    return QTest::toString(parts.join(QLatin1Char(' ')));
}

// The scale of every item, item 1 first, written out in item order (rows of 25) so that it is an
// independent reading of the answer key, not a copy of the scoring's lists.
const char kScaleOfItem[] = "ACDGHBEFEDBHGCFAGCBFHAEDB"
                            "CEADGFHCABGDEHFEABGDHFCBC"
                            "ADHFEGHCBFAGEDDBFACGEHEDB"
                            "FACHGGAFEBCGCBAFECACEF";
static_assert(sizeof kScaleOfItem == kItems + 1);

int scaleOf(int item)
{
    return kScaleOfItem[item - 1] - 'A';
}

std::vector<QString> answers(const QString &fill)
{
    return std::vector<QString>(kItems, fill);
}

AnswerSheet sheet(std::vector<QString> texts)
{
    return AnswerSheet({{1, std::move(texts)}});
}

// Scores the sheet and checks the labels: Label10 … Label17 in this order, each a plain integer.
Scores score(const AnswerSheet &answers)
{
    const LabelTexts out = scoringtable::method("lsi").score(answers, QLatin1Char(','));
    Scores s{};
    if (out.size() != 8) {
        qWarning("expected 8 value labels, got %d", int(out.size()));
        s.fill(-1);
        return s;
    }
    for (int k = 0; k < 8; ++k) {
        bool ok = false;
        s[size_t(k)] = out[size_t(k)].text.toInt(&ok);
        if (out[size_t(k)].label != QStringLiteral("Label%1").arg(10 + k) || !ok
            || out[size_t(k)].text != QString::number(s[size_t(k)])) {
            qWarning("label %d: %s = \"%s\"", k, qPrintable(out[size_t(k)].label),
                     qPrintable(out[size_t(k)].text));
            s[size_t(k)] = -1;
        }
    }
    return s;
}

Scores scoreOnly(std::initializer_list<int> itemsAnsweredOne)
{
    std::vector<QString> texts = answers(QStringLiteral("0"));
    for (int item : itemsAnsweredOne)
        texts[size_t(item - 1)] = QStringLiteral("1");
    return score(sheet(texts));
}

} // namespace

Q_DECLARE_METATYPE(Scores)

class LsiTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void edgeCases_data();
    void edgeCases();
    void oneMoreYesRaisesItsOwnScale_data();
    void oneMoreYesRaisesItsOwnScale();
    void everyItemInExactlyOneScale();
    void textsThatWereNotTyped_data();
    void textsThatWereNotTyped();
};

// The value labels Label10 … Label17 holding the scales A … H.
scoringtable::Expected scales(const Scores &s)
{
    return numberrows::labels(10, s);
}

void LsiTest::edgeCases_data()
{
    using namespace scoringtable;
    addColumns();
    const Answers zeros = same(kItems, '0');
    addRow("all 0", zeros, scales({0, 0, 0, 0, 0, 0, 0, 0}));
    addRow("all 1", same(kItems, '1'), scales({13, 12, 14, 10, 13, 13, 12, 10}));
    addRow("all 1, full stop", same(kItems, '1'), scales({13, 12, 14, 10, 13, 13, 12, 10}), QLatin1Char('.'));
    addRow("only item 1", with(zeros, 1, QStringLiteral("1")), scales({1, 0, 0, 0, 0, 0, 0, 0}));
    addRow("only item 97", with(zeros, 97, QStringLiteral("1")), scales({0, 0, 0, 0, 0, 1, 0, 0}));
    addRow("items 64 and 65", with(zeros, {64, 65}, QStringLiteral("1")), scales({0, 0, 0, 2, 0, 0, 0, 0}));
    addRow("the H items", with(zeros, {5, 12, 21, 32, 39, 46, 53, 57, 72, 79}, QStringLiteral("1")),
           scales({0, 0, 0, 0, 0, 0, 0, 10}));
    addRow("the C items",
           with(zeros, {2, 14, 18, 26, 33, 48, 50, 58, 69, 78, 86, 88, 93, 95}, QStringLiteral("1")),
           scales({0, 0, 14, 0, 0, 0, 0, 0}));
    Answers first25 = zeros;
    for (int item = 1; item <= 25; ++item)
        first25 = with(first25, item, QStringLiteral("1"));
    addRow("items 1 to 25", first25, scales({3, 4, 3, 3, 3, 3, 3, 3}));
    addRow("alternating 1 and 0", alternating(kItems, QStringLiteral("1"), QStringLiteral("0")),
           scales({4, 10, 4, 5, 9, 7, 4, 6}));
}

void LsiTest::edgeCases()
{
    scoringtable::check(scoringtable::method("lsi"));
}

// Changing one "0" to "1" raises exactly the scale of that item by 1, from an all-"0" sheet and
// from a mixed one (every third item "1", the changed item "0" before).
void LsiTest::oneMoreYesRaisesItsOwnScale_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<bool>("mixed");
    for (int item = 1; item <= kItems; ++item) {
        QTest::addRow("item %d from all 0", item) << item << false;
        QTest::addRow("item %d from a mixed sheet", item) << item << true;
    }
}

void LsiTest::oneMoreYesRaisesItsOwnScale()
{
    QFETCH(int, item);
    QFETCH(bool, mixed);
    std::vector<QString> texts = answers(QStringLiteral("0"));
    if (mixed)
        for (int n = 1; n <= kItems; n += 3)
            texts[size_t(n - 1)] = QStringLiteral("1");
    texts[size_t(item - 1)] = QStringLiteral("0");
    const Scores before = score(sheet(texts));
    texts[size_t(item - 1)] = QStringLiteral("1");
    const Scores after = score(sheet(texts));
    Scores expected = before;
    ++expected[size_t(scaleOf(item))];
    QCOMPARE(after, expected);
}

// Built from the scoring alone: each item, answered "1" on its own, counts for exactly one scale,
// and the scales so found hold 13, 12, 14, 10, 13, 13, 12 and 10 items, 97 in all.
void LsiTest::everyItemInExactlyOneScale()
{
    Scores itemsPerScale{};
    for (int item = 1; item <= kItems; ++item) {
        const Scores s = scoreOnly({item});
        int scales = 0;
        for (int k = 0; k < 8; ++k) {
            QVERIFY2(s[size_t(k)] == 0 || s[size_t(k)] == 1, qPrintable(QStringLiteral("item %1").arg(item)));
            if (s[size_t(k)] == 1) {
                ++scales;
                ++itemsPerScale[size_t(k)];
            }
        }
        QVERIFY2(scales == 1,
                 qPrintable(QStringLiteral("item %1 counts for %2 scales").arg(item).arg(scales)));
    }
    QCOMPARE(itemsPerScale, (Scores{13, 12, 14, 10, 13, 13, 12, 10}));
    QCOMPARE(itemsPerScale, score(sheet(answers(QStringLiteral("1")))));
}

// Text that reached a box without the keystroke scheme: the number at its start counts.
void LsiTest::textsThatWereNotTyped_data()
{
    QTest::addColumn<QString>("item1");
    QTest::addColumn<int>("scaleA");
    QTest::newRow("leading blank") << QStringLiteral(" 1") << 1;
    QTest::newRow("digit then text") << QStringLiteral("1x") << 1;
    QTest::newRow("two digits") << QStringLiteral("10") << 10;
    QTest::newRow("a 7") << QStringLiteral("7") << 7;
    QTest::newRow("a letter") << QStringLiteral("x") << 0;
    QTest::newRow("empty") << QString() << 0;
}

void LsiTest::textsThatWereNotTyped()
{
    QFETCH(QString, item1);
    QFETCH(int, scaleA);
    std::vector<QString> texts = answers(QStringLiteral("0"));
    texts[0] = item1;
    QCOMPARE(score(sheet(texts)), (Scores{scaleA, 0, 0, 0, 0, 0, 0, 0}));
}

QTEST_GUILESS_MAIN(LsiTest)
#include "lsi_test.moc"
