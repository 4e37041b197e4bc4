// Schutz: 54 items answered with one digit each; six scales of nine items, each item scoring
// for its scale when its answer lies in the item's range.
#include "core/answervalue.h"
#include "core/numbertext.h"
#include "methods/method.h"

#include <array>

namespace tala {

namespace {

constexpr int kItems = 54;

// The six scales: inclusion, control and affection, each expressed (e) and wanted (w).
enum Scale { Ie, Iw, Ce, Cw, Ae, Aw, kScales };

// An item scores one point when its answer lies in low..high (both included).
struct ItemRange {
    int item;
    int low;
    int high;
};

// The items of each scale with their scoring answers.
// clang-format off
const std::array<std::array<ItemRange, 9>, kScales> kKey = {{
    /* Ie */ {{{1, 1, 4}, {3, 1, 5}, {5, 1, 5}, {7, 1, 3}, {9, 1, 3},
              {11, 1, 2}, {13, 1, 1}, {15, 1, 1}, {16, 1, 1}}},
    /* Iw */ {{{28, 1, 2}, {31, 1, 2}, {34, 1, 2}, {37, 1, 1}, {39, 1, 1},
              {42, 1, 3}, {45, 1, 3}, {48, 1, 4}, {51, 1, 3}}},
    /* Ce */ {{{30, 1, 4}, {33, 1, 5}, {36, 1, 3}, {41, 1, 5}, {44, 1, 4},
              {47, 1, 5}, {50, 1, 2}, {53, 1, 4}, {54, 1, 3}}},
    /* Cw */ {{{2, 1, 5}, {6, 1, 3}, {10, 1, 3}, {14, 1, 4}, {18, 1, 4},
              {20, 1, 4}, {22, 1, 4}, {24, 1, 2}, {26, 1, 2}}},
    /* Ae */ {{{4, 1, 2}, {8, 1, 2}, {12, 1, 1}, {17, 1, 3}, {19, 3, 6},
              {21, 1, 1}, {23, 1, 1}, {25, 3, 6}, {27, 1, 1}}},
    /* Aw */ {{{29, 1, 1}, {32, 1, 2}, {35, 5, 6}, {38, 1, 3}, {40, 5, 6},
              {43, 1, 1}, {46, 4, 6}, {49, 1, 1}, {52, 5, 6}}},
}};
// clang-format on

// A pasted "3.5" lies within 1–4 but not within 1–3, and ".5" is not 0: a value with a fraction
// lies strictly between its floor and the next whole number.
bool inRange(const FlooredNumber &value, int low, int high)
{
    return value.whole ? low <= value.floor && value.floor <= high : low <= value.floor && value.floor < high;
}

// How many items a scale has: it counts those answered in their range.
qint64 itemsOf(Scale s)
{
    return qint64(kKey[size_t(s)].size());
}

// Three columns of caption/value pairs, each a block read whole: the counts, the sums per need
// and in all, the differences.
ResultsWindowDecl resultsWindow()
{
    ResultsWindowDecl w;
    w.name = QStringLiteral("Form7");
    w.caption = QStringLiteral("Результаты В.Щутца");
    w.client = {4590, 2505};
    const QStringList counts = {QStringLiteral(" Ie="), QStringLiteral(" Iw="), QStringLiteral(" Ce="),
                                QStringLiteral("Cw="),  QStringLiteral(" Ae="), QStringLiteral("Aw=")};
    const QStringList sums = {QStringLiteral(" SI="), QStringLiteral(" SC="), QStringLiteral(" Sa="),
                              QStringLiteral("Sum=")};
    const QStringList differences = {QStringLiteral(" DI="), QStringLiteral(" DC="), QStringLiteral(" DA="),
                                     QStringLiteral(" DS=")};
    // clang-format off
    addCaptionValueRows(w,
                        {.firstCaption = 1, .firstValue = 7, .top = 120, .captionLeft = 120,
                         .captionWidth = 375, .valueLeft = 600, .valueWidth = 615},
                        counts,
                        {QStringLiteral("schutz_ie"), QStringLiteral("schutz_iw"), QStringLiteral("schutz_ce"),
                         QStringLiteral("schutz_cw"), QStringLiteral("schutz_ae"), QStringLiteral("schutz_aw")},
                        {wholeRange(0, itemsOf(Ie)), wholeRange(0, itemsOf(Iw)), wholeRange(0, itemsOf(Ce)),
                         wholeRange(0, itemsOf(Cw)), wholeRange(0, itemsOf(Ae)), wholeRange(0, itemsOf(Aw))});
    // clang-format on
    // clang-format off
    addCaptionValueRows(w,
                        {.firstCaption = 13, .firstValue = 17, .top = 120, .captionLeft = 1560,
                         .captionWidth = 495, .valueLeft = 2160, .valueWidth = 615},
                        sums,
                        {QStringLiteral("schutz_si"), QStringLiteral("schutz_sc"), QStringLiteral("schutz_sa"),
                         QStringLiteral("schutz_sum")},
                        {wholeRange(0, itemsOf(Ie) + itemsOf(Iw)), wholeRange(0, itemsOf(Ce) + itemsOf(Cw)),
                         wholeRange(0, itemsOf(Ae) + itemsOf(Aw)), wholeRange(0, kItems)});
    // clang-format on
    // clang-format off
    addCaptionValueRows(w,
                        {.firstCaption = 21, .firstValue = 25, .top = 120, .captionLeft = 3000,
                         .captionWidth = 495, .valueLeft = 3720, .valueWidth = 615},
                        differences,
                        {QStringLiteral("schutz_di"), QStringLiteral("schutz_dc"), QStringLiteral("schutz_da"),
                         QStringLiteral("schutz_ds")},
                        {wholeRange(-itemsOf(Iw), itemsOf(Ie)), wholeRange(-itemsOf(Cw), itemsOf(Ce)),
                         wholeRange(-itemsOf(Aw), itemsOf(Ae)),
                         wholeRange(-(itemsOf(Iw) + itemsOf(Cw) + itemsOf(Aw)), itemsOf(Ie) + itemsOf(Ce) + itemsOf(Ae))});
    // clang-format on
    w.okButton = {QStringLiteral("Command1"), QStringLiteral("OK!"), {2280, 1800, 1455, 375}, {9.75, true}};
    return w;
}

EntryWindowDecl entryWindow()
{
    EntryWindowDecl w;
    w.name = QStringLiteral("Form6");
    w.caption = QStringLiteral("В.Шутц");
    w.client = {6210, 3825};
    // The hint stands to the right of the first row of boxes.
    w.labels = {
        {QStringLiteral("Label1"), QStringLiteral("Методика В.Шутца"), {240, 120, 2655, 375}, {12, true}},
        {QStringLiteral("Label2"), QStringLiteral("Результат 0 - 9          "), {4620, 960, 1530, 255}},
    };
    // clang-format off
    addOneGrid(w,
               {.itemsPerRow = {18, 18, 18}, .left = 240, .step = 240, .firstTop = 960, .rowStep = 720,
                .boxWidth = 150, .boxHeight = 285, .labelRise = 360},
               itemNumbers(kItems));
    // clang-format on
    w.keys.accepted = QStringLiteral("0123456789");
    addStandardButtons(w, {120, 3240, 1455, 375}, {2520, 3240, 1455, 375}, {4440, 3240, 1455, 375});
    // "Отмена" and "Результат" come before the boxes in this window's tab order.
    w.tabOrder = QStringList{QStringLiteral("Command1"), QStringLiteral("Command2")}
        + boxesThen(w.entryOrder, {QStringLiteral("Command3")});
    return w;
}

// The scoring step of the Schutz entry window: the six scale counts, their sums per need and in
// all, and the expressed-minus-wanted differences with their sum, as plain integers.
LabelTexts Pod6(const AnswerSheet &answers, QChar)
{
    std::array<int, kScales> count{};
    for (int s = 0; s < kScales; ++s)
        for (const ItemRange &r : kKey[size_t(s)])
            if (inRange(flooredLeadingNumber(answers.text(1, r.item - 1)), r.low, r.high))
                ++count[size_t(s)];

    const int si = count[Ie] + count[Iw];
    const int sc = count[Ce] + count[Cw];
    const int sa = count[Ae] + count[Aw];
    const int di = count[Ie] - count[Iw];
    const int dc = count[Ce] - count[Cw];
    const int da = count[Ae] - count[Aw];
    // clang-format off
    const std::array<std::pair<int, int>, 14> values = {{
        {7, count[Ie]}, {8, count[Iw]}, {9, count[Ce]}, {10, count[Cw]}, {11, count[Ae]}, {12, count[Aw]},
        {17, si}, {18, sc}, {19, sa}, {20, si + sc + sa},
        {25, di}, {26, dc}, {27, da}, {28, di + dc + da},
    }};
    // clang-format on
    LabelTexts out;
    out.reserve(values.size());
    for (const auto &[label, value] : values)
        out.push_back({labelName(label), generalNumberText(qint64(value))});
    return out;
}

// The profile: the six counts, the three needs and their total, the three differences of
// expressed and wanted.
ProfileDecl profile()
{
    const auto scale = [](const char *name, const char *caption) {
        return ProfileScale{QStringLiteral("schutz_") + QLatin1String(name), QLatin1String(caption)};
    };
    ProfileSection counts{.heading = QStringLiteral("Шкалы")};
    counts.scales = {scale("ie", "Ie"), scale("iw", "Iw"), scale("ce", "Ce"),
                     scale("cw", "Cw"), scale("ae", "Ae"), scale("aw", "Aw")};
    ProfileSection needs{.heading = QStringLiteral("Суммы")};
    needs.scales = {scale("si", "SI"), scale("sc", "SC"), scale("sa", "Sa"), scale("sum", "Sum")};
    ProfileSection differences{.heading = QStringLiteral("Разности")};
    differences.scales = {scale("di", "DI"), scale("dc", "DC"), scale("da", "DA"), scale("ds", "DS")};
    return {{counts, needs, differences}};
}

Method schutzMethod()
{
    return {.menuEntry = QStringLiteral("В.Шутца"),
            .latinName = QStringLiteral("schutz"),
            .entryWindow = entryWindow,
            .resultsWindow = resultsWindow,
            .score = Pod6,
            .profile = profile};
}

// Fourth in the method list.
const MethodRegistration registration{4, schutzMethod};

} // namespace

} // namespace tala
