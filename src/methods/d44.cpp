// D-44: 44 domino tiles "d/d" and the working time in minutes.
#include "core/answervalue.h"
#include "core/numbertext.h"
#include "methods/method.h"

#include <array>
#include <vector>

namespace tala {

namespace {

constexpr int kItems = 44;

// What "Результат" writes into an empty answer box: the item was not attempted.
const QString kNotAttempted = QStringLiteral("-");
// The box for the working time in minutes.
const QString kTimeBox = QStringLiteral("Text2");

// The key: the correct tile of every item, by item group (groups 1 to 8, items 1 to 44 in order).
// An answer counts only when it is exactly the key's text; "5/3" is not "3/5".
const std::array<std::vector<const char *>, 8> kKey = {{
    {"2/2", "3/5", "3/1", "4/2", "5/5", "1/1"},        // items 1–6
    {"4/1", "6/4", "4/2", "4/4", "4/0", "3/2", "3/4"}, // items 7–13
    {"4/2", "6/4", "6/2", "5/4", "3/4", "2/3"},        // items 14–19
    {"3/5", "6/5", "3/3", "4/2", "2/4", "4/0", "5/3"}, // items 20–26
    {"6/0", "4/3", "0/2", "0/6", "3/0", "6/0"},        // items 27–32
    {"6/6", "3/6", "0/2", "2/1", "5/4", "4/5"},        // items 33–38
    {"6/6", "6/0"},                                    // items 39–40
    {"1/3", "5/5", "2/6", "2/4"},                      // items 41–44
}};

EntryWindowDecl entryWindow()
{
    EntryWindowDecl w;
    w.name = QStringLiteral("Form21");
    w.caption = QStringLiteral("D-44");
    w.client = {7770, 3270};
    w.labels = {
        {QStringLiteral("Label1"), QStringLiteral("Методика D-44"), {120, 120, 2415, 375}, {13.5, true}},
        {QStringLiteral("Label2"), QStringLiteral("Пример ввода: 5/3"), {4440, 240, 1935, 255}, {8.25, true}},
        {QStringLiteral("Label4"), QStringLiteral("Время:"), {5760, 720, 975, 255}, {8.25, true}},
    };
    // clang-format off
    addOneGrid(w,
               {.itemsPerRow = {11, 11, 11, 11}, .left = 120, .step = 480, .firstTop = 960, .rowStep = 600,
                .boxWidth = 375, .boxHeight = 285, .labelRise = 240},
               itemNumbers(kItems));
    // clang-format on
    // Digits compose a tile with the box's first character; "/" is typed in place.
    w.keys.accepted = QStringLiteral("0123456/");
    w.keys.typing = Typing::Tile;
    w.keys.maxLength = 3;
    w.keys.firstBoxBackspaceEdits = true;
    // clang-format off
    w.minutesBox = MinutesBoxDecl{kTimeBox, {6960, 720, 495, 285}, QStringLiteral("25"), 25,
                     QStringLiteral("Не может быть > 25."), QStringLiteral("Время")};
    // clang-format on
    addStandardButtons(w, {5880, 1560, 1455, 375}, {5880, 2160, 1455, 375}, {5880, 2760, 1455, 375});
    w.tabOrder = standardTabOrder(w, {kTimeBox});
    // No check: empty answers are marked and count as not attempted.
    w.check = Check::MarkEmpty;
    w.emptyMark = kNotAttempted;
    w.activationFocusesFirstBox = false; // box 1 has the focus only by being first in tab order
    return w;
}

// What the values can be: a group counts its items answered with the key's tile, the total and
// the items attempted run up to all items; the time is the time box's digits as typed, above the
// limit too where no Enter confirmed it; the speed is the items attempted in at least a minute.
// Without a time there is no speed, and nothing attempted gives no productivity.
std::vector<ValueRange> leftRanges()
{
    std::vector<ValueRange> ranges;
    for (const std::vector<const char *> &group : kKey)
        ranges.push_back(wholeRange(0, qint64(group.size())));
    ranges.push_back(wholeRange(0, kItems)); // IDSUM
    ranges.push_back(wholeRange(0, kItems)); // ID0
    ranges.push_back({.min = {0, 0}, .max = std::nullopt, .mayBeAbsent = true});
    ranges.push_back({.min = {0, 2}, .max = Decimal{100 * kItems, 2}, .decimals = 2, .mayBeAbsent = true});
    return ranges;
}

// The sums Ст1 … Ст5: the groups 1 and 2, 3 and 4, 5 and 6, then 7 and 8 alone.
ValueRange sumRange(int sum)
{
    const auto items = [](int group) { return qint64(kKey[size_t(group)].size()); };
    return wholeRange(0, sum < 3 ? items(2 * sum) + items(2 * sum + 1) : items(sum + 3));
}

ResultsWindowDecl resultsWindow()
{
    ResultsWindowDecl w;
    w.name = QStringLiteral("Form22");
    w.caption = QStringLiteral("Результаты D-44");
    w.client = {5250, 5190};
    // The counts of the eight item groups down the left, then their total, the items attempted,
    // the time and the speed; each caption Label1 … Label12 with its value Label13 … Label24.
    const QStringList left = {QStringLiteral("ID1="), QStringLiteral("ID2="),  QStringLiteral("ID3="),
                              QStringLiteral("ID4="), QStringLiteral("ID5="),  QStringLiteral("ID6="),
                              QStringLiteral("ID7="), QStringLiteral("ID8="),  QStringLiteral("IDSUM="),
                              QStringLiteral("ID0="), QStringLiteral("Time="), QStringLiteral("IDV=")};
    // clang-format off
    addCaptionValueRows(w,
                        {.firstCaption = 1, .firstValue = 13, .top = 240, .captionLeft = 600,
                         .captionWidth = 700, .valueLeft = 1440, .valueWidth = 855},
                        left,
                        {QStringLiteral("d44_id1"), QStringLiteral("d44_id2"), QStringLiteral("d44_id3"),
                         QStringLiteral("d44_id4"), QStringLiteral("d44_id5"), QStringLiteral("d44_id6"),
                         QStringLiteral("d44_id7"), QStringLiteral("d44_id8"), QStringLiteral("d44_idsum"),
                         QStringLiteral("d44_id0"), QStringLiteral("d44_time"), QStringLiteral("d44_idv")},
                        leftRanges());
    // clang-format on
    for (ResultsLineDecl &line : w.blocks.back().lines)
        for (ValueDecl &v : line.values)
            v.typedMinutes = v.name == QLatin1String("d44_time");
    w.labels.push_back({QStringLiteral("Label25"), QStringLiteral("Производ.="), {2760, 3960, 975, 255}});
    w.labels.push_back({QStringLiteral("Label36"), QString(), {3840, 3960, 735, 255}});
    // The five sums on the right, each level with the group rows it adds up: captions
    // Label26 … Label30, values Label31 … Label35. The left column is read whole, then the right
    // one with the productivity below its sums.
    ResultsBlockDecl right;
    struct SumRow {
        int top;
        int valueWidth;
    };
    const std::array<SumRow, 5> sums = {{{360, 735}, {1080, 735}, {1800, 615}, {2400, 615}, {2760, 615}}};
    for (int r = 0; r < int(sums.size()); ++r) {
        const SumRow &s = sums[size_t(r)];
        w.labels.push_back({labelName(26 + r), QStringLiteral("Ст%1=").arg(1 + r), {2400, s.top, 615, 255}});
        w.labels.push_back({labelName(31 + r), QString(), {3120, s.top, s.valueWidth, 255}});
        right.lines.push_back(
            {labelName(26 + r), {{labelName(31 + r), QStringLiteral("d44_st%1").arg(1 + r), sumRange(r)}}});
    }
    const ValueRange productivity{
        .min = {0, 2}, .max = Decimal{10000, 2}, .decimals = 2, .mayBeAbsent = true};
    right.lines.push_back({QStringLiteral("Label25"),
                           {{QStringLiteral("Label36"), QStringLiteral("d44_productivity"), productivity}}});
    w.blocks.push_back(std::move(right));
    w.okButton = {QStringLiteral("Command1"), QStringLiteral("OK!"), {1920, 4680, 1215, 375}, {8.25, true}};
    return w;
}

// The scoring step of the D-44 entry window: the correct tiles of every item group, the items
// attempted, and from these the speed (items per minute) and the productivity (correct among the
// attempted, in percent), both truncated to two decimals. They are worked out exactly, so that 23
// items in 5 minutes read 4.6 and not a hair below it. A time that is not positive leaves the
// speed empty, nothing attempted the productivity; neither has a value then.
LabelTexts Pod21(const AnswerSheet &answers, QChar decimalSeparator)
{
    std::array<qint64, 8> correct{};
    qint64 attempted = 0;
    int index = 0;
    for (size_t g = 0; g < kKey.size(); ++g) {
        for (const char *key : kKey[g]) {
            const QString text = answers.text(1, index++);
            // "Результат" marks an empty box before scoring; an unmarked one means the same.
            if (text != kNotAttempted && !text.isEmpty())
                ++attempted;
            if (text == QLatin1String(key))
                ++correct[g];
        }
    }
    qint64 total = 0;
    for (qint64 c : correct)
        total += c;

    const QString time = answers.field(kTimeBox);
    const long long minutes = leadingNumber(time);
    const QString speed =
        minutes > 0 ? generalNumberText(truncatedQuotient(attempted, minutes), decimalSeparator) : QString();
    const QString productivity = attempted > 0
        ? signedBlankNumberText(truncatedPercentage(total, attempted)) + QStringLiteral(" %")
        : QString();

    const std::array<qint64, 5> sums = {correct[0] + correct[1], correct[2] + correct[3],
                                        correct[4] + correct[5], correct[6], correct[7]};
    LabelTexts out;
    out.reserve(correct.size() + 5 + sums.size());
    for (size_t g = 0; g < correct.size(); ++g)
        out.push_back({labelName(13 + int(g)), generalNumberText(correct[g])});
    out.push_back({QStringLiteral("Label21"), generalNumberText(total)});
    out.push_back({QStringLiteral("Label22"), generalNumberText(attempted)});
    out.push_back({QStringLiteral("Label23"), time});
    out.push_back({QStringLiteral("Label24"), speed});
    out.push_back({QStringLiteral("Label36"), productivity});
    for (size_t s = 0; s < sums.size(); ++s)
        out.push_back({labelName(31 + int(s)), generalNumberText(sums[s])});
    return out;
}

// The profile: the correct tiles of each item group; the total, the items attempted, the speed
// and the productivity in percent; the five sums of groups.
ProfileDecl profile()
{
    ProfileSection groups{.heading = QStringLiteral("Группы заданий")};
    for (size_t g = 0; g < kKey.size(); ++g)
        groups.scales.push_back({QStringLiteral("d44_id%1").arg(g + 1), QStringLiteral("ID%1").arg(g + 1)});
    ProfileSection totals{.heading = QStringLiteral("Итог")};
    totals.scales = {{QStringLiteral("d44_idsum"), QStringLiteral("IDSUM")},
                     {QStringLiteral("d44_id0"), QStringLiteral("ID0")},
                     {QStringLiteral("d44_idv"), QStringLiteral("IDV")},
                     {QStringLiteral("d44_productivity"), QStringLiteral("Производ.")}};
    ProfileSection sums{.heading = QStringLiteral("Суммы групп")};
    for (int s = 1; s <= 5; ++s)
        sums.scales.push_back({QStringLiteral("d44_st%1").arg(s), QStringLiteral("Ст%1").arg(s)});
    return {{groups, totals, sums}};
}

Method d44Method()
{
    return {.menuEntry = QStringLiteral("D-44"),
            .latinName = QStringLiteral("d44"),
            .entryWindow = entryWindow,
            .resultsWindow = resultsWindow,
            .score = Pod21,
            .inputNote = QStringLiteral("44 tiles (\"3/5\"), then the working time in minutes; an empty "
                                        "answer counts as not attempted (\"-\"), and a box holds what the "
                                        "window's keys can leave (\"-/4\": a digit typed into a box marked "
                                        "\"-\", attempted and wrong)."),
            .profile = profile};
}

// Ninth in the method list.
const MethodRegistration registration{9, d44Method};

} // namespace

} // namespace tala
