// MLV: 26 items answered "1" or "0", placed on the three bipolar dimensions Up–Down, Pos–Neg
// and For–Bac.
#include "core/numbertext.h"
#include "methods/method.h"

#include <algorithm>
#include <array>

namespace tala {

namespace {

constexpr int kItems = 26;

enum Pole { Up, Down, Pos, Neg, For, Bac, kPoles };

// Answer "1" counts the item's own poles, answer "0" the opposite ones.
struct Item {
    std::vector<Pole> one;
    std::vector<Pole> zero;
};

const std::array<Item, kItems> kKey = {{
    {{Up}, {Down}},                     // 1
    {{Up, Pos}, {Down, Neg}},           // 2
    {{Up, Pos, For}, {Down, Neg, Bac}}, // 3
    {{Up, For}, {Down, Bac}},           // 4
    {{Up, Neg, For}, {Down, Pos, Bac}}, // 5
    {{Up, Neg}, {Down, Pos}},           // 6
    {{Up, Neg, Bac}, {Down, Pos, For}}, // 7
    {{Up, Bac}, {Down, For}},           // 8
    {{Up, Pos, Bac}, {Down, Neg, For}}, // 9
    {{Pos}, {Neg}},                     // 10
    {{Pos, For}, {Neg, Bac}},           // 11
    {{For}, {Bac}},                     // 12
    {{Neg, For}, {Pos, Bac}},           // 13
    {{Neg}, {Pos}},                     // 14
    {{Neg, Bac}, {Pos, For}},           // 15
    {{Bac}, {For}},                     // 16
    {{Pos, Bac}, {Neg, For}},           // 17
    {{Down, Pos}, {Up, Neg}},           // 18
    {{Down, Pos, For}, {Up, Neg, Bac}}, // 19
    {{Down, For}, {Up, Bac}},           // 20
    {{Down, Neg, For}, {Up, Pos, Bac}}, // 21
    {{Down, Neg}, {Up, Pos}},           // 22
    {{Down, Neg, Bac}, {Up, Pos, For}}, // 23
    {{Down, Bac}, {Up, For}},           // 24
    {{Down, Pos, Bac}, {Up, Neg, For}}, // 25
    {{Down}, {Up}},                     // 26
}};

EntryWindowDecl entryWindow()
{
    EntryWindowDecl w;
    w.name = QStringLiteral("Form23");
    w.caption = QStringLiteral("МЛВ");
    w.client = {7830, 2520};
    // clang-format off
    w.labels = {
        {QStringLiteral("Label1"), QStringLiteral("Методика МЛВ"), {240, 120, 2535, 375}, {13.5, true}},
        {QStringLiteral("Label2"), QStringLiteral("Результаты: 1 или 0"), {5400, 240, 2175, 255}, {8.25, true}},
    };
    // clang-format on
    // clang-format off
    addOneGrid(w,
               {.itemsPerRow = {13, 13}, .left = 360, .step = 360, .firstTop = 1080, .rowStep = 720,
                .boxWidth = 150, .boxHeight = 285, .labelRise = 240},
               itemNumbers(kItems));
    // clang-format on
    // A digit is added at the caret, not put in the box's place; Esc empties the box.
    w.keys.accepted = QStringLiteral("01");
    w.keys.typing = Typing::Append;
    w.keys.clearKey = Code::Esc;
    addStandardButtons(w, {5760, 720, 1335, 375}, {5760, 1440, 1335, 375}, {5760, 1920, 1335, 375});
    w.tabOrder = standardTabOrder(w);
    // Deliberately stricter than a completeness check: a box holding two digits ("10") would pass
    // it and then count for no pole, so "Результат" refuses every box that is not exactly "1" or
    // "0" with the usual message, and the focus stays on the button.
    w.check = Check::ExactValues;
    w.failedCheckFocusesFirstBox = false;
    w.clearFocusesFirstBox = true;
    return w;
}

// A pole counts the items whose answer, one way or the other, places it there.
qint64 itemsPlacing(Pole pole)
{
    qint64 n = 0;
    for (const Item &item : kKey)
        n += std::count(item.one.begin(), item.one.end(), pole)
            + std::count(item.zero.begin(), item.zero.end(), pole);
    return n;
}

ValueRange poleRange(Pole pole)
{
    return wholeRange(0, itemsPlacing(pole));
}

// A dimension index: the first pole's count less the second's.
ValueRange indexRange(Pole first, Pole second)
{
    return wholeRange(-itemsPlacing(second), itemsPlacing(first));
}

// Nine rows: the six pole counters and the three dimension indices, captions in Label1 …
// Label9, values in Label10 … Label18.
ResultsWindowDecl resultsWindow()
{
    const QStringList captions = {
        QStringLiteral("Up="),  QStringLiteral("Down="), QStringLiteral("Pos="),
        QStringLiteral("Neg="), QStringLiteral("For="),  QStringLiteral("Bac="),
        QStringLiteral("F1="),  QStringLiteral("F2="),   QStringLiteral("F3="),
    };
    ResultsWindowDecl w;
    w.name = QStringLiteral("Form24");
    w.caption = QStringLiteral("Результаты МЛВ");
    w.client = {2730, 4185};
    // clang-format off
    addCaptionValueRows(w,
                        {.firstCaption = 1, .firstValue = 10, .top = 120, .captionLeft = 600,
                         .captionWidth = 495, .valueLeft = 1200, .valueWidth = 855},
                        captions,
                        {QStringLiteral("mlv_up"), QStringLiteral("mlv_down"), QStringLiteral("mlv_pos"),
                         QStringLiteral("mlv_neg"), QStringLiteral("mlv_for"), QStringLiteral("mlv_bac"),
                         QStringLiteral("mlv_f1"), QStringLiteral("mlv_f2"), QStringLiteral("mlv_f3")},
                        {poleRange(Up), poleRange(Down), poleRange(Pos), poleRange(Neg), poleRange(For),
                         poleRange(Bac), indexRange(Up, Down), indexRange(Pos, Neg), indexRange(For, Bac)});
    // clang-format on
    w.okButton = {QStringLiteral("Command1"), QStringLiteral("OK!"), {720, 3480, 1215, 375}, {8.25, true}};
    return w;
}

// The scoring step of the MLV entry window. A box counts only when it holds exactly "1" or
// "0"; any other text counts for no pole.
LabelTexts Pod23(const AnswerSheet &answers, QChar)
{
    std::array<qint64, kPoles> count{};
    for (int item = 1; item <= kItems; ++item) {
        const QString text = answers.text(1, item - 1);
        const Item &key = kKey[size_t(item - 1)];
        const std::vector<Pole> *poles = text == QLatin1String("1") ? &key.one
            : text == QLatin1String("0")                            ? &key.zero
                                                                    : nullptr;
        if (poles)
            for (Pole p : *poles)
                ++count[p];
    }
    // clang-format off
    const std::array<qint64, 9> values = {
        count[Up], count[Down], count[Pos], count[Neg], count[For], count[Bac],
        count[Up] - count[Down], count[Pos] - count[Neg], count[For] - count[Bac],
    };
    // clang-format on
    LabelTexts out;
    out.reserve(values.size());
    for (int r = 0; r < int(values.size()); ++r)
        out.push_back({labelName(10 + r), generalNumberText(values[size_t(r)])});
    return out;
}

// The profile: each dimension a two-sided bar, its negative pole to the left and its positive
// pole to the right, and the index between them.
ProfileDecl profile()
{
    const auto pair = [](const char *leftName, const char *rightName, const char *index) {
        const QString l = QLatin1String(leftName), r = QLatin1String(rightName);
        return ProfilePolePair{{QStringLiteral("mlv_") + l.toLower(), l},
                               {QStringLiteral("mlv_") + r.toLower(), r},
                               ProfileScale{QStringLiteral("mlv_") + QString::fromLatin1(index).toLower(),
                                            QLatin1String(index)}};
    };
    ProfileSection dimensions{.kind = ProfileSection::Kind::PolePairs};
    dimensions.pairs = {pair("Down", "Up", "F1"), pair("Neg", "Pos", "F2"), pair("Bac", "For", "F3")};
    return {{dimensions}};
}

Method mlvMethod()
{
    return {.menuEntry = QStringLiteral("МЛВ"),
            .latinName = QStringLiteral("mlv"),
            .entryWindow = entryWindow,
            .resultsWindow = resultsWindow,
            .score = Pod23,
            .profile = profile};
}

// Tenth in the method list.
const MethodRegistration registration{10, mlvMethod};

} // namespace

} // namespace tala
