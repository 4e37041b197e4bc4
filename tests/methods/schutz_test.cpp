// Schutz: the entry window declaration (where its rows break, its fixed controls, its keystrokes;
// what it shares with the other windows is checked in entrydeclarations_test), the scoring of the
// six scales with their sums and differences, and the results window declaration.
#include "declarationcheck.h"
#include "support/scoringtable.h"

#include <QRegularExpression>
#include <QTest>

#include <array>
#include <cstring>

using namespace tala;
using namespace tala::check;
using namespace Qt::StringLiterals;

static const EntryWindowDecl &decl()
{
    return entryDeclaration(scoringtable::method("schutz"));
}

namespace {

constexpr int kItems = 54;

enum Scale { Ie, Iw, Ce, Cw, Ae, Aw };
const char *const kScaleNames[] = {"Ie", "Iw", "Ce", "Cw", "Ae", "Aw"};

// The key once more, item by item: the scale of each item and the digits that score for it,
// spelt out rather than given as ranges.
struct ItemKey {
    Scale scale;
    const char *digits;
};
// clang-format off
const ItemKey kByItem[kItems] = {
    /*  1 */ {Ie, "1234"},   {Cw, "12345"},  {Ie, "12345"},  {Ae, "12"},     {Ie, "12345"},  {Cw, "123"},
    /*  7 */ {Ie, "123"},    {Ae, "12"},     {Ie, "123"},    {Cw, "123"},    {Ie, "12"},     {Ae, "1"},
    /* 13 */ {Ie, "1"},      {Cw, "1234"},   {Ie, "1"},      {Ie, "1"},      {Ae, "123"},    {Cw, "1234"},
    /* 19 */ {Ae, "3456"},   {Cw, "1234"},   {Ae, "1"},      {Cw, "1234"},   {Ae, "1"},      {Cw, "12"},
    /* 25 */ {Ae, "3456"},   {Cw, "12"},     {Ae, "1"},      {Iw, "12"},     {Aw, "1"},      {Ce, "1234"},
    /* 31 */ {Iw, "12"},     {Aw, "12"},     {Ce, "12345"},  {Iw, "12"},     {Aw, "56"},     {Ce, "123"},
    /* 37 */ {Iw, "1"},      {Aw, "123"},    {Iw, "1"},      {Aw, "56"},     {Ce, "12345"},  {Iw, "123"},
    /* 43 */ {Aw, "1"},      {Ce, "1234"},   {Iw, "123"},    {Aw, "456"},    {Ce, "12345"},  {Iw, "1234"},
    /* 49 */ {Aw, "1"},      {Ce, "12"},     {Iw, "123"},    {Aw, "56"},     {Ce, "1234"},   {Ce, "123"},
};
// clang-format on

bool digitScores(int item, int digit)
{
    return std::strchr(kByItem[item - 1].digits, '0' + digit) != nullptr;
}

// The six counts Ie, Iw, Ce, Cw, Ae, Aw.
struct Counts : std::array<int, 6> {};

// All fourteen values in label order: the counts, SI, SC, Sa, Sum, DI, DC, DA, DS.
struct Values : std::array<int, 14> {};

Values fromCounts(const Counts &c)
{
    const int si = c[Ie] + c[Iw], sc = c[Ce] + c[Cw], sa = c[Ae] + c[Aw];
    const int di = c[Ie] - c[Iw], dc = c[Ce] - c[Cw], da = c[Ae] - c[Aw];
    return {c[0], c[1], c[2], c[3], c[4], c[5], si, sc, sa, si + sc + sa, di, dc, da, di + dc + da};
}

// A sheet of all ten digits in no order.
const char kMixed[] = "314159265358979323846264338327950288419716939937510582";
static_assert(sizeof kMixed == kItems + 1);

const int kValueLabels[14] = {7, 8, 9, 10, 11, 12, 17, 18, 19, 20, 25, 26, 27, 28};

scoringtable::Expected labels(const Values &v)
{
    scoringtable::Expected e;
    for (size_t k = 0; k < v.size(); ++k)
        e[QStringLiteral("Label%1").arg(kValueLabels[k])] = QString::number(v[k]);
    return e;
}

// The fourteen label texts exactly as given, in label order.
scoringtable::Expected exactly(const std::array<const char *, 14> &texts)
{
    scoringtable::Expected e;
    for (size_t k = 0; k < texts.size(); ++k)
        e[QStringLiteral("Label%1").arg(kValueLabels[k])] = QString::fromUtf8(texts[k]);
    return e;
}

scoringtable::Expected counts(const Counts &c)
{
    return labels(fromCounts(c));
}

// The counts of a sheet of digits by the key above (texts other than a single digit not allowed).
Counts modelCounts(const scoringtable::Answers &answers)
{
    Counts c{};
    for (int item = 1; item <= kItems; ++item) {
        const QString &a = answers.at(item - 1);
        if (a.size() == 1 && a.at(0).isDigit() && digitScores(item, a.at(0).digitValue()))
            ++c[kByItem[item - 1].scale];
    }
    return c;
}

char *toString(const Values &v)
{
    QStringList parts;
    for (int x : v)
        parts << QString::number(x);
    return QTest::toString(parts.join(QLatin1Char(' ')));
}

// Scores the sheet and reads the fourteen labels back; each must be a plain integer, a minus
// sign for negatives and nothing else (a label missing or malformed fails the test).
Values score(const scoringtable::Answers &answers, QChar separator = QLatin1Char(','))
{
    const Method m = scoringtable::method("schutz");
    const scoringtable::Expected got =
        scoringtable::written(m.score(scoringtable::sheetFor(m, answers), separator));
    static const QRegularExpression plain(QStringLiteral("^-?(0|[1-9][0-9]*)$"));
    Values v{};
    for (size_t k = 0; k < v.size(); ++k) {
        const QString name = QStringLiteral("Label%1").arg(kValueLabels[k]);
        const auto it = got.find(name);
        if (it == got.end() || !plain.match(it->second).hasMatch() || it->second == QStringLiteral("-0")) {
            qWarning("%s: \"%s\"", qPrintable(name),
                     it == got.end() ? "(not written)" : qPrintable(it->second));
            v[k] = -1000;
        } else {
            v[k] = it->second.toInt();
        }
    }
    return v;
}

} // namespace

class SchutzTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rowBreaks_data();
    void rowBreaks() { checkRowBreak(decl(), QStringLiteral("Label3")); }
    void fixedControls_data();
    void fixedControls() { checkFixedControl(decl()); }
    void keys_data();
    void keys() { checkItemKeyRow(decl()); }

    void scores_data();
    void scores() { scoringtable::check(scoringtable::method("schutz")); }
    void oneItemChangesOnlyItsOwnScale_data();
    void oneItemChangesOnlyItsOwnScale();
    void everyItemInExactlyOneScale();
    void separatorChangesNothing();

    void resultsControls_data();
    void resultsControls() { checkResultsControl(resultsDeclaration(scoringtable::method("schutz"))); }
    void resultsWindow();
};

void SchutzTest::rowBreaks_data()
{
    addRowBreakColumns();
    QTest::newRow("item 1") << 1 << "1" << 240 << 960 << 600;
    QTest::newRow("item 18 ends row 1") << 18 << "18" << 4320 << 960 << 600;
    QTest::newRow("item 19 starts row 2") << 19 << "19" << 240 << 1680 << 1320;
    QTest::newRow("item 36 ends row 2") << 36 << "36" << 4320 << 1680 << 1320;
    QTest::newRow("item 37 starts row 3") << 37 << "37" << 240 << 2400 << 2040;
    QTest::newRow("item 54 ends row 3") << 54 << "54" << 4320 << 2400 << 2040;
}

void SchutzTest::fixedControls_data()
{
    addFixedControlColumns();
    // clang-format off
    QTest::newRow("title")
        << "Label1" << "Методика В.Шутца" << 12.0 << true << -1 << -1 << -1 << -1;
    QTest::newRow("hint with ten trailing blanks")
        << "Label2" << "Результат 0 - 9          " << 0.0 << false << -1 << -1 << -1 << -1;
    // clang-format on
    addEntryButtonRows({120, 3240, 1455, 375}, {2520, 3240, 1455, 375}, {4440, 3240, 1455, 375});
}

// Keystrokes in the answer boxes, named by item.
void SchutzTest::keys_data()
{
    addItemKeyColumns();
    // clang-format off
    QTest::newRow("a digit in item 54 moves to Результат")
        << 54 << "" << -1 << uint('7') << false << true << "7" << "Command2" << "";
    QTest::newRow("0 in item 1 moves on")
        << 1 << "" << -1 << uint('0') << false << true << "0" << "Text1(1)" << "";
    QTest::newRow("9 replaces a filled box")
        << 5 << "3" << 0 << uint('9') << false << true << "9" << "Text1(5)" << "";
    QTest::newRow("Backspace in item 1 empties only item 1")
        << 1 << "4" << -1 << uint(Code::Backspace) << false << true << "" << "Text1(0)" << "";
    QTest::newRow("Backspace in item 10 empties item 9 too")
        << 10 << "4" << -1 << uint(Code::Backspace) << false << true << "" << "Text1(8)" << "Text1(8)";
    QTest::newRow("Backspace in item 19 steps back over the row break")
        << 19 << "" << -1 << uint(Code::Backspace) << false << true << "" << "Text1(17)" << "Text1(17)";
    QTest::newRow("Ctrl+U empties the current box only")
        << 20 << "5" << -1 << uint(Code::CtrlU) << false << true << "" << "Text1(19)" << "";
    QTest::newRow("letter beeps") << 3 << "2" << -1 << uint('a') << true << false << "" << "Text1(2)" << "";
    QTest::newRow("minus beeps") << 3 << "" << -1 << uint('-') << true << false << "" << "Text1(2)" << "";
    QTest::newRow("Enter beeps")
        << 54 << "1" << -1 << uint(Code::Enter) << true << false << "" << "Text1(53)" << "";
    QTest::newRow("Ctrl+V beeps") << 8 << "" << -1 << uint(22) << true << false << "" << "Text1(7)" << "";
    // clang-format on
}

// Whole sheets with the values worked out by hand, in label order (Ie Iw Ce Cw Ae Aw, SI SC Sa
// Sum, DI DC DA DS), each with both decimal separators.
void SchutzTest::scores_data()
{
    using namespace scoringtable;
    addColumns();
    const Answers zeros = same(kItems, '0');
    struct Row {
        QByteArray name;
        Answers answers;
        Expected expected;
    };
    // clang-format off
    std::vector<Row> rows = {
        {"all 1", same(kItems, '1'), labels({9, 9, 9, 9, 7, 5, 18, 18, 12, 48, 0, 0, 2, 2})},
        // Negative differences with a minus sign, no blank.
        {"all 6",
         same(kItems, '6'),
         exactly({"0", "0", "0", "0", "2", "4", "0", "0", "6", "6", "0", "0", "-2", "-2"})},
        {"all 3", same(kItems, '3'), labels({5, 4, 8, 7, 3, 1, 9, 15, 4, 28, 1, 1, 2, 4})},
        {"all 0", zeros, labels({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
        {"all 7", same(kItems, '7'), labels({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
        {"all 8", same(kItems, '8'), labels({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
        {"all 9", same(kItems, '9'), labels({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
    };
    // clang-format on
    // Reverse-keyed and high-keyed affection items, one at a time on an all-0 sheet.
    for (int item : {19, 25})
        for (int d = 1; d <= 6; ++d)
            rows.push_back({(QStringLiteral("item %1 answered %2").arg(item).arg(d).toUtf8()),
                            with(zeros, item, QString::number(d)), counts({0, 0, 0, 0, d >= 3 ? 1 : 0, 0})});
    for (int item : {35, 40, 52, 46})
        for (int d = 1; d <= 9; ++d)
            rows.push_back({(QStringLiteral("item %1 answered %2").arg(item).arg(d).toUtf8()),
                            with(zeros, item, QString::number(d)),
                            counts({0, 0, 0, 0, 0, (d >= 5 || (item == 46 && d == 4)) && d <= 6 ? 1 : 0})});

    rows.insert(rows.end(),
                {
                    {"all 2", same(kItems, '2'), labels({6, 7, 9, 9, 3, 2, 13, 18, 5, 36, -1, 0, 1, 0})},
                    {"all 4", same(kItems, '4'), labels({3, 1, 6, 5, 2, 1, 4, 11, 3, 18, 2, 1, 1, 4})},
                    {"all 5", same(kItems, '5'), labels({2, 0, 3, 1, 2, 4, 2, 4, 6, 12, 2, 2, -2, 2})},
                    {"alternating 1 6", alternating(kItems, QStringLiteral("1"), QStringLiteral("6")),
                     labels({8, 5, 4, 0, 4, 6, 13, 4, 10, 27, 3, 4, -2, 5})},
                    {"alternating 6 1", alternating(kItems, QStringLiteral("6"), QStringLiteral("1")),
                     exactly({"1", "4", "5", "9", "5", "3", "5", "14", "8", "27", "-3", "-4", "2", "-5"})},
                    {"alternating 3 0", alternating(kItems, QStringLiteral("3"), QStringLiteral("0")),
                     labels({5, 2, 4, 0, 3, 0, 7, 4, 3, 14, 3, 4, 3, 10})},
                    {"alternating 0 3", alternating(kItems, QStringLiteral("0"), QStringLiteral("3")),
                     labels({0, 2, 4, 7, 0, 1, 2, 11, 1, 14, -2, -3, -1, -6})},
                    {"alternating 2 5", alternating(kItems, QStringLiteral("2"), QStringLiteral("5")),
                     labels({6, 3, 4, 1, 1, 3, 9, 5, 4, 18, 3, 3, -2, 4})},
                    {"alternating 4 9", alternating(kItems, QStringLiteral("4"), QStringLiteral("9")),
                     labels({3, 0, 4, 0, 2, 0, 3, 4, 2, 9, 3, 4, 2, 9})},
                });
    // Expressed forms full and wanted forms empty, and the other way round: the extreme
    // differences ±9 and DS ±27. Each item gets the last digit that scores for it.
    Answers expressed = zeros, wanted = zeros;
    for (int item = 1; item <= kItems; ++item) {
        const Scale s = kByItem[item - 1].scale;
        const char *digits = kByItem[item - 1].digits;
        (s == Ie || s == Ce || s == Ae ? expressed : wanted)[item - 1] =
            QString(QLatin1Char(digits[std::strlen(digits) - 1]));
    }
    rows.push_back({"expressed forms full", expressed, labels({9, 0, 9, 0, 9, 0, 9, 9, 9, 27, 9, 9, 9, 27})});
    rows.push_back({"wanted forms full", wanted, labels({0, 9, 0, 9, 0, 9, 9, 9, 9, 27, -9, -9, -9, -27})});
    Answers full = zeros;
    for (int item = 1; item <= kItems; ++item)
        full[item - 1] = QString(QLatin1Char(kByItem[item - 1].digits[0]));
    rows.push_back({"every item scoring", full, labels({9, 9, 9, 9, 9, 9, 18, 18, 18, 54, 0, 0, 0, 0})});

    // Texts that were not typed: the number at the start counts, and a number with a fraction
    // lies between its neighbours. Item 7 scores for 1–3 (Ie), item 19 for 3–6 (Ae).
    const struct {
        int item;
        const char *text;
        bool scores;
    } pasted[] = {
        {7, " 1", true},    {7, "\t2", true},   {7, "3 ", true},
        {7, "10", false},   {7, "x", false},    {7, "", false},
        {7, "+2", true},    {7, "-1", false},   {7, "1x", true},
        {7, "03", true},    {7, "3.0", true},   {7, "2.5", true},
        {7, "3.5", false},  {7, "3.01", false}, {7, "0.5", false},
        {7, ".5", false},   {7, "1,5", true},   {7, "99999999999999999999", false},
        {19, "2.5", false}, {19, "3.5", true},  {19, "5.9", true},
        {19, "6.5", false}, {19, "6.0", true},  {19, " 4", true},
        {19, "-4", false},  {19, "٣", false},
    };
    for (const auto &p : pasted)
        rows.push_back(
            {(QStringLiteral("item %1 holding \"%2\"").arg(p.item).arg(QString::fromUtf8(p.text)).toUtf8()),
             with(zeros, p.item, QString::fromUtf8(p.text)),
             counts({p.item == 7 && p.scores ? 1 : 0, 0, 0, 0, p.item == 19 && p.scores ? 1 : 0, 0})});
    rows.push_back(
        {"every box empty", same(kItems, QString()), labels({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})});
    rows.push_back(
        {"every box \"x\"", same(kItems, 'x'), labels({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})});
    rows.push_back({"every box \" 1\"", same(kItems, QStringLiteral(" 1")),
                    labels({9, 9, 9, 9, 7, 5, 18, 18, 12, 48, 0, 0, 2, 2})});

    for (const Row &r : rows) {
        addRow((r.name + ", comma").constData(), r.answers, r.expected);
        addRow((r.name + ", full stop").constData(), r.answers, r.expected, QLatin1Char('.'));
    }
}

// Changing one item from "0" to any digit changes its own scale by 1 where the digit scores,
// and nothing else; on an all-0 sheet and on a mixed one.
void SchutzTest::oneItemChangesOnlyItsOwnScale_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<scoringtable::Answers>("base");
    const scoringtable::Answers mixed = scoringtable::chars(kMixed);
    for (int item = 1; item <= kItems; ++item) {
        QTest::addRow("item %d from all 0", item) << item << scoringtable::same(kItems, '0');
        QTest::addRow("item %d from a mixed sheet", item) << item << mixed;
    }
}

void SchutzTest::oneItemChangesOnlyItsOwnScale()
{
    QFETCH(int, item);
    QFETCH(scoringtable::Answers, base);
    const scoringtable::Answers before = scoringtable::with(base, item, QStringLiteral("0"));
    const Counts countsBefore = modelCounts(before);
    QCOMPARE(score(before), fromCounts(countsBefore));
    for (int d = 0; d <= 9; ++d) {
        Counts expected = countsBefore;
        if (digitScores(item, d))
            ++expected[kByItem[item - 1].scale];
        const Values got = score(scoringtable::with(base, item, QString::number(d)));
        if (got != fromCounts(expected))
            qWarning("item %d answered %d (scale %s)", item, d, kScaleNames[kByItem[item - 1].scale]);
        QCOMPARE(got, fromCounts(expected));
    }
}

// Built from the scoring alone: every item scores for exactly one scale whatever the digit, the
// digits that score form one run within 1–6, and each scale has nine items.
void SchutzTest::everyItemInExactlyOneScale()
{
    Counts itemsPerScale{};
    for (int item = 1; item <= kItems; ++item) {
        int scale = -1;
        QString scoring;
        for (int d = 0; d <= 9; ++d) {
            const Values v =
                score(scoringtable::with(scoringtable::same(kItems, '0'), item, QString::number(d)));
            for (int s = 0; s < 6; ++s) {
                QVERIFY(v[size_t(s)] == 0 || v[size_t(s)] == 1);
                if (v[size_t(s)] == 1) {
                    QVERIFY2(scale == -1 || scale == s, qPrintable(QStringLiteral("item %1").arg(item)));
                    scale = s;
                    scoring += QString::number(d);
                }
            }
        }
        QVERIFY2(scale >= 0, qPrintable(QStringLiteral("item %1 never scores").arg(item)));
        QVERIFY2(QStringLiteral("123456").contains(scoring),
                 qPrintable(QStringLiteral("item %1: %2").arg(item).arg(scoring)));
        ++itemsPerScale[size_t(scale)];
    }
    QCOMPARE(itemsPerScale, (Counts{9, 9, 9, 9, 9, 9}));
}

// The values are integers: the regional separator changes no label.
void SchutzTest::separatorChangesNothing()
{
    const Method m = scoringtable::method("schutz");
    for (const scoringtable::Answers &a :
         {scoringtable::same(kItems, '1'),
          scoringtable::alternating(kItems, QStringLiteral("6"), QStringLiteral("1")),
          scoringtable::chars(kMixed)}) {
        const LabelTexts comma = m.score(scoringtable::sheetFor(m, a), QLatin1Char(','));
        QCOMPARE(m.score(scoringtable::sheetFor(m, a), QLatin1Char('.')), comma);
        for (const LabelText &l : comma)
            QVERIFY2(!l.text.contains(u',') && !l.text.contains(u'.') && !l.text.contains(u' '),
                     qPrintable(l.text));
    }
}

void SchutzTest::resultsControls_data()
{
    addResultsControlColumns();
    const struct {
        const char *caption;
        const char *text;
        const char *value;
        int captionLeft, captionWidth, valueLeft, top;
    } rows[] = {
        {"Label1", " Ie=", "Label7", 120, 375, 600, 120},
        {"Label2", " Iw=", "Label8", 120, 375, 600, 480},
        {"Label3", " Ce=", "Label9", 120, 375, 600, 840},
        {"Label4", "Cw=", "Label10", 120, 375, 600, 1200},
        {"Label5", " Ae=", "Label11", 120, 375, 600, 1560},
        {"Label6", "Aw=", "Label12", 120, 375, 600, 1920},
        {"Label13", " SI=", "Label17", 1560, 495, 2160, 120},
        {"Label14", " SC=", "Label18", 1560, 495, 2160, 480},
        {"Label15", " Sa=", "Label19", 1560, 495, 2160, 840},
        {"Label16", "Sum=", "Label20", 1560, 495, 2160, 1200},
        {"Label21", " DI=", "Label25", 3000, 495, 3720, 120},
        {"Label22", " DC=", "Label26", 3000, 495, 3720, 480},
        {"Label23", " DA=", "Label27", 3000, 495, 3720, 840},
        {"Label24", " DS=", "Label28", 3000, 495, 3720, 1200},
    };
    // Captions and values in the toolkit's default font.
    for (const auto &r : rows) {
        addPlainLabelRow(r.caption, QString::fromUtf8(r.caption), QString::fromUtf8(r.text),
                         {r.captionLeft, r.top, r.captionWidth, 255});
        addPlainLabelRow(r.value, QString::fromUtf8(r.value), QString(), {r.valueLeft, r.top, 615, 255});
    }
    // clang-format off
    QTest::newRow("OK!") << "Command1" << "OK!" << TwipsRect{2280, 1800, 1455, 375} << 9.75 << true << false;
    // clang-format on
}

void SchutzTest::resultsWindow()
{
    QStringList values;
    for (int n : kValueLabels)
        values << QStringLiteral("Label%1").arg(n);
    checkResultsWindow("schutz",
                       {.name = QStringLiteral("Form7"),
                        .caption = QStringLiteral("Результаты В.Щутца"),
                        .client = {4590, 2505},
                        .valueLabels = values,
                        .valueLabelsInOrder = false,
                        .labels = 28});
}

QTEST_GUILESS_MAIN(SchutzTest)
#include "schutz_test.moc"
