// Leary's interpersonal diagnosis: 128 yes/no statements in eight octants of 16, entered in
// turn for the three ratings "Самооценка", "БПС" and "МПС".
#include "core/numbertext.h"
#include "methods/method.h"

namespace tala {

namespace {

constexpr int kItems = 128;
constexpr int kOctants = 8;
constexpr int kBoxesPerOctant = 16;

// The 128 items form four blocks of 32, each one row of the window; inside a block, runs of
// four consecutive items belong to the octants I … VIII in turn. Grid Text<k> holds octant k.
int blockOf(int item) { return (item - 1) / 32; }
int columnOf(int item) { return (item - 1) % 32; }

BoxRef itemBox(int item)
{
    const int c = columnOf(item);
    return {c / 4 + 1, 4 * blockOf(item) + c % 4};
}

// The item labels are too narrow for three digits: from 100 on they show item − 100.
QString itemLabel(int item)
{
    return item < 100 ? QString::number(item) : signedBlankNumberText(double(item - 100));
}

EntryWindowDecl entryWindow()
{
    EntryWindowDecl w;
    w.name = QStringLiteral("Form9");
    w.caption = QStringLiteral("Т.Лири");
    w.client = {7920, 4575};
    w.labels = {
        {QStringLiteral("Label1"), QStringLiteral("Методика Т Лири"), {2040, 120, 3492, 372}, {12}, true},
        {QStringLiteral("Label6"), QStringLiteral("Самооценка"), {240, 720, 996, 192}},
        {QStringLiteral("Label7"), QStringLiteral("Результат 0 или 1  (1 - Да , 0 - Нет )."),
         {4080, 720, 3732, 252}},
    };

    const int labelTops[] = {1200, 1920, 2760, 3480};
    const int boxTops[] = {1440, 2160, 3000, 3720};
    for (int k = 1; k <= kOctants; ++k)
        w.grids.push_back({k, std::vector<TwipsRect>(kBoxesPerOctant)});
    std::vector<TwipsRect> labelRects;
    QStringList labelTexts;
    for (int n = 1; n <= kItems; ++n) {
        const int left = 120 + 240 * columnOf(n);
        labelRects.push_back({left, labelTops[blockOf(n)], 270, 255});
        labelTexts << itemLabel(n);
        const BoxRef box = itemBox(n);
        w.grids[size_t(box.grid - 1)].boxes[size_t(box.index)] = {left, boxTops[blockOf(n)], 168, 288};
        w.entryOrder.push_back(box);
        w.itemNames.push_back(QStringLiteral("Вопрос %1").arg(n));
    }
    addElementLabels(w.labels, QStringLiteral("Label2"), labelRects, labelTexts);

    w.keys.accepted = QStringLiteral("01");
    w.keys.maxLength = 1;
    w.clearButton = {QStringLiteral("Command2"), QStringLiteral("Очистить"), {120, 4080, 1335, 375}};
    w.resultButton = {QStringLiteral("Command4"), QStringLiteral("Результат"), {4800, 4080, 1332, 372}};
    w.cancelButton = {QStringLiteral("Command3"), QStringLiteral("Отмена"), {6360, 4080, 1212, 372}};
    w.ratingSwitch = RatingSwitchDecl{
        {QStringLiteral("Command1"), QStringLiteral("Следующая"), {3360, 4080, 1215, 375}},
        QStringLiteral("Label6"),
        {QStringLiteral("Самооценка"), QStringLiteral("БПС"), QStringLiteral("МПС")},
    };

    // "Отмена", the grids one after another (Text1 begins with its element 1), then
    // "Результат", the rating switch and "Очистить".
    w.tabOrder = {QStringLiteral("Command3"), boxName({1, 1}), boxName({1, 0})};
    for (int k = 1; k <= kOctants; ++k)
        for (int i = 0; i < kBoxesPerOctant; ++i)
            if (k > 1 || i > 1)
                w.tabOrder << boxName({k, i});
    w.tabOrder << QStringLiteral("Command4") << QStringLiteral("Command1") << QStringLiteral("Command2");

    w.check = Check::ExactValues;
    w.failedCheckFocusesFirstBox = false;
    return w;
}

} // namespace

Method learyMethod()
{
    return {.menuEntry = QStringLiteral("Т.Лири"), .entryWindowName = QStringLiteral("Form9"), .entryWindow = entryWindow};
}

} // namespace tala
