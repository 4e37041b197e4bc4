// Thomas: 30 forced-choice items, "1" for alternative a and "0" for alternative b; five
// conflict-mode scales, six sums of two modes, each value shown with its level word.
#include "core/answervalue.h"
#include "core/numbertext.h"
#include "methods/method.h"

#include <array>

namespace tala {

namespace {

constexpr int kItems = 30;

// The five modes: competing, collaborating, compromising, avoiding, accommodating.
enum Mode { SOP, SOT, KOM, IZB, PRI, kModes };

// The mode each alternative of an item adds 1 to.
struct ItemKey {
    Mode a; // answer "1"
    Mode b; // answer "0"
};

const std::array<ItemKey, kItems> kKey = {{
    /*  1 */ {IZB, PRI},
    /*  2 */ {KOM, SOT},
    /*  3 */ {SOP, PRI},
    /*  4 */ {KOM, PRI},
    /*  5 */ {SOT, IZB},
    /*  6 */ {IZB, SOP},
    /*  7 */ {IZB, KOM},
    /*  8 */ {SOP, SOT},
    /*  9 */ {IZB, SOP},
    /* 10 */ {SOP, KOM},
    /* 11 */ {SOT, PRI},
    /* 12 */ {IZB, KOM},
    /* 13 */ {KOM, SOP},
    /* 14 */ {SOT, SOP},
    /* 15 */ {PRI, IZB},
    /* 16 */ {PRI, SOP},
    /* 17 */ {SOP, IZB},
    /* 18 */ {PRI, KOM},
    /* 19 */ {SOT, IZB},
    /* 20 */ {SOT, KOM},
    /* 21 */ {PRI, SOT},
    /* 22 */ {KOM, SOP},
    /* 23 */ {SOT, IZB},
    /* 24 */ {PRI, KOM},
    /* 25 */ {SOP, PRI},
    /* 26 */ {KOM, SOT},
    /* 27 */ {IZB, PRI},
    /* 28 */ {SOP, SOT},
    /* 29 */ {KOM, IZB},
    /* 30 */ {PRI, SOT},
}};

struct Range {
    int low;
    int high;
};

// The values of each level, both ends included: low, middle, high.
struct Levels {
    Range low, middle, high;
};

struct ModeValue {
    Mode mode;
    int label;
    Levels levels;
};

const std::array<ModeValue, kModes> kModeValues = {{
    {SOP, 6, {{0, 2}, {3, 6}, {7, 12}}},
    {SOT, 7, {{0, 4}, {5, 8}, {9, 12}}},
    {KOM, 8, {{0, 4}, {5, 7}, {8, 12}}},
    {IZB, 9, {{0, 3}, {4, 7}, {8, 12}}},
    {PRI, 10, {{0, 5}, {6, 8}, {9, 12}}},
}};

// A sum of two modes.
struct SumValue {
    Mode first;
    Mode second;
    int label;
    Levels levels;
};

const std::array<SumValue, 6> kSums = {{
    /* OBK */ {SOT, PRI, 17, {{0, 11}, {12, 15}, {16, 24}}},
    /* SBK */ {SOP, IZB, 18, {{0, 8}, {9, 12}, {13, 24}}},
    /* EXT */ {SOP, SOT, 19, {{0, 8}, {9, 13}, {14, 24}}},
    /* INT */ {IZB, PRI, 20, {{0, 10}, {11, 15}, {16, 24}}},
    /* AGR */ {SOP, PRI, 21, {{0, 9}, {10, 13}, {14, 24}}},
    /* TOL */ {SOT, IZB, 22, {{0, 10}, {11, 14}, {15, 24}}},
}};

// The level words, lowest first, and the ranges of a value's levels in that order.
constexpr std::array<QStringView, 3> kLevelWords = {u"низкий", u"средний", u"высокий"};

std::array<Range, 3> ranges(const Levels &l)
{
    return {l.low, l.middle, l.high};
}

// The levels as a value declares them: each range with its word, lowest first.
std::vector<ValueLevel> levelsOf(const Levels &l)
{
    std::vector<ValueLevel> levels;
    const std::array<Range, 3> r = ranges(l);
    for (size_t i = 0; i < r.size(); ++i)
        levels.push_back({Decimal{r[i].low, 0}, Decimal{r[i].high, 0}, kLevelWords[i].toString()});
    return levels;
}

// The value followed by the word of the level whose range holds it in brackets; a value outside
// every range gets no word. Read from the ranges themselves, in one allocation: the declared
// levels made anew for every value, and the text grown piece by piece, made tala score spend
// 1.4 times the instructions a row of this method took before (bench/score --instructions).
QString withLevel(int value, const Levels &levels)
{
    const QString number = generalNumberText(qint64(value));
    const std::array<Range, 3> r = ranges(levels);
    for (size_t i = 0; i < r.size(); ++i)
        if (r[i].low <= value && value <= r[i].high) {
            QString text;
            text.reserve(number.size() + 3 + kLevelWords[i].size());
            text += number;
            text += u" (";
            text += kLevelWords[i];
            text += u')';
            return text;
        }
    return number;
}

// A pasted "1.5" is neither 1 nor 0, and neither is ".5".
bool is(const FlooredNumber &value, int n)
{
    return value.whole && value.floor == n;
}

// Every item is answered with one of its two alternatives, so a mode counts from none to all of
// the items offering it, and a sum of two modes at least the items offering both.
ValueRange modeRange(Mode mode)
{
    qint64 offering = 0;
    for (const ItemKey &item : kKey)
        offering += item.a == mode || item.b == mode;
    return wholeRange(0, offering);
}

ValueRange sumRange(Mode first, Mode second)
{
    qint64 both = 0;
    qint64 either = 0;
    for (const ItemKey &item : kKey) {
        const bool offersFirst = item.a == first || item.b == first;
        const bool offersSecond = item.a == second || item.b == second;
        both += offersFirst && offersSecond;
        either += offersFirst || offersSecond;
    }
    return wholeRange(both, either);
}

ResultsWindowDecl resultsWindow()
{
    ResultsWindowDecl w;
    w.name = QStringLiteral("Form13");
    w.caption = QStringLiteral("Результаты Томаса");
    w.client = {4980, 3075};
    // Captions Label1–Label5 and values Label6–Label10 on the left for the modes, captions
    // Label11–Label16 and values Label17–Label22 on the right for the sums; each a block.
    const QStringList modes = {QStringLiteral("SOP="), QStringLiteral("SOT="), QStringLiteral("KOM="),
                               QStringLiteral("IZB="), QStringLiteral("PRI=")};
    const QStringList sums = {QStringLiteral("OBK="), QStringLiteral("SBK="), QStringLiteral("EXT="),
                              QStringLiteral("INT="), QStringLiteral("AGR="), QStringLiteral("TOL=")};
    std::vector<ValueRange> modeRanges, sumRanges;
    for (const ModeValue &m : kModeValues)
        modeRanges.push_back(modeRange(m.mode));
    for (const SumValue &s : kSums)
        sumRanges.push_back(sumRange(s.first, s.second));
    // clang-format off
    addCaptionValueRows(w,
                        {.firstCaption = 1, .firstValue = 6, .top = 120, .captionLeft = 120,
                         .captionWidth = 615, .valueLeft = 840, .valueWidth = 1335},
                        modes,
                        {QStringLiteral("thomas_sop"), QStringLiteral("thomas_sot"), QStringLiteral("thomas_kom"),
                         QStringLiteral("thomas_izb"), QStringLiteral("thomas_pri")},
                        modeRanges);
    // clang-format on
    // clang-format off
    addCaptionValueRows(w,
                        {.firstCaption = 11, .firstValue = 17, .top = 120, .captionLeft = 2520,
                         .captionWidth = 615, .valueLeft = 3240, .valueWidth = 1455},
                        sums,
                        {QStringLiteral("thomas_obk"), QStringLiteral("thomas_sbk"), QStringLiteral("thomas_ext"),
                         QStringLiteral("thomas_int"), QStringLiteral("thomas_agr"), QStringLiteral("thomas_tol")},
                        sumRanges);
    // clang-format on
    // Every value shows the word of its level.
    for (size_t k = 0; k < kModeValues.size(); ++k)
        w.blocks[0].lines[k].values[0].levels = levelsOf(kModeValues[k].levels);
    for (size_t k = 0; k < kSums.size(); ++k)
        w.blocks[1].lines[k].values[0].levels = levelsOf(kSums[k].levels);
    w.okButton = {QStringLiteral("Command1"), QStringLiteral("OK!"), {3120, 2400, 1095, 375}, {9.75, true}};
    return w;
}

EntryWindowDecl entryWindow()
{
    EntryWindowDecl w;
    w.name = QStringLiteral("Form8");
    w.caption = QStringLiteral("Томас");
    w.client = {6030, 2760};
    w.labels = {
        {QStringLiteral("Label1"), QStringLiteral("Методика Томаса"), {360, 120, 2535, 375}, {12, true}},
        {QStringLiteral("Label2"), QStringLiteral("Результат 1 или 0 (a или b)"), {3360, 240, 3135, 255}},
    };
    // clang-format off
    addOneGrid(w,
               {.itemsPerRow = {15, 15}, .left = 1080, .step = 240, .firstTop = 1080, .rowStep = 720,
                .boxWidth = 150, .boxHeight = 285, .labelRise = 360},
               itemNumbers(kItems));
    // clang-format on
    w.keys.accepted = QStringLiteral("01");
    addStandardButtons(w, {240, 2280, 1335, 375}, {3000, 2280, 1215, 375}, {4560, 2280, 1215, 375});
    w.tabOrder = standardTabOrder(w);
    return w;
}

// The scoring step of the Thomas entry window: an answer 1 counts for the item's a-mode, an
// answer 0 for its b-mode, any other number for neither; the modes and their sums are written
// with their level words.
LabelTexts Pod8(const AnswerSheet &answers, QChar)
{
    std::array<int, kModes> count{};
    for (int item = 1; item <= kItems; ++item) {
        const FlooredNumber value = flooredLeadingNumber(answers.text(1, item - 1));
        const ItemKey &key = kKey[size_t(item - 1)];
        if (is(value, 1))
            ++count[key.a];
        else if (is(value, 0))
            ++count[key.b];
    }
    LabelTexts out;
    out.reserve(kModeValues.size() + kSums.size());
    for (const ModeValue &m : kModeValues)
        out.push_back({labelName(m.label), withLevel(count[m.mode], m.levels)});
    for (const SumValue &s : kSums)
        out.push_back({labelName(s.label), withLevel(count[s.first] + count[s.second], s.levels)});
    return out;
}

// The profile: the five modes and the six sums, each bar over the bands of its level words.
ProfileDecl profile()
{
    const char *const modeNames[kModes] = {"SOP", "SOT", "KOM", "IZB", "PRI"};
    const char *const sumNames[] = {"OBK", "SBK", "EXT", "INT", "AGR", "TOL"};
    ProfileSection modes{.heading = QStringLiteral("Стратегии")};
    for (const ModeValue &m : kModeValues) {
        const QString name = QLatin1String(modeNames[m.mode]);
        modes.scales.push_back({QStringLiteral("thomas_") + name.toLower(), name});
    }
    ProfileSection sums{.heading = QStringLiteral("Суммы")};
    for (size_t s = 0; s < kSums.size(); ++s) {
        const QString name = QLatin1String(sumNames[s]);
        // A sum of two modes reaches only 3 to 21, but its level table runs from 0 to 24: the sums
        // are drawn on that, so that each bar shows its three bands whole.
        sums.scales.push_back({.value = QStringLiteral("thomas_") + name.toLower(),
                               .caption = name,
                               .extent = ProfileExtent{0, double(kSums[s].levels.high.high)}});
    }
    return {{modes, sums}};
}

Method thomasMethod()
{
    return {.menuEntry = QStringLiteral("Томаса"),
            .latinName = QStringLiteral("thomas"),
            .entryWindow = entryWindow,
            .resultsWindow = resultsWindow,
            .score = Pod8,
            .profile = profile};
}

// Fifth in the method list.
const MethodRegistration registration{5, thomasMethod};

} // namespace

} // namespace tala
