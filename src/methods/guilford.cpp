// Guilford's social intelligence test: four subtests of 14, 15, 12 and 14 multiple-choice items,
// the choices a to d typed as 1 to 4.
#include "methods/method.h"

#include <array>

namespace tala {

namespace {

constexpr int kSubtests = 4;
constexpr int kBoxesPerRow = 15;
constexpr std::array<int, kSubtests> kItemCounts = {14, 15, 12, 14};
constexpr std::array<int, kSubtests> kRowTops = {1080, 1440, 1800, 2160};

EntryWindowDecl entryWindow()
{
    EntryWindowDecl w;
    w.name = QStringLiteral("Form15");
    w.caption = QStringLiteral("Гилфорд");
    w.client = {6780, 3315};
    w.labels = {
        {QStringLiteral("Label1"), QStringLiteral("Методика Гилфорда"), {120, 120, 2655, 255}, {9.75, true}},
        {QStringLiteral("Label2"), QStringLiteral("Ввод результатов: a - 1; b - 2; c - 3; d - 4"),
         {2880, 240, 3780, 255}},
    };

    // One row of 15 boxes per subtest; the boxes beyond a subtest's items are spares that
    // always hold "None", so that the completeness check over all sixty boxes passes on them.
    for (int s = 0; s < kSubtests; ++s) {
        const int grid = s + 1;
        w.labels.push_back({QStringLiteral("Label%1").arg(3 + s), QStringLiteral("Субтест №%1").arg(grid),
                            {120, kRowTops[size_t(s)], 1095, 255}, {8.25, true}});
        w.grids.push_back({grid, row(kBoxesPerRow, 1320, kRowTops[size_t(s)], 360, 255, 285)});
        for (int j = 0; j < kBoxesPerRow; ++j) {
            if (j < kItemCounts[size_t(s)]) {
                w.entryOrder.push_back({grid, j});
                w.itemNames.push_back(QStringLiteral("Субтест №%1, вопрос %2").arg(grid).arg(j + 1));
            } else {
                w.spareBoxes.push_back({grid, j});
            }
        }
    }
    w.spareText = QStringLiteral("None");
    // Item numbers restart in every subtest, so the labels above the first row number the columns.
    addElementLabels(w.labels, QStringLiteral("Label7"), row(kBoxesPerRow, 1320, 720, 360, 255, 255),
                     itemNumbers(kBoxesPerRow));

    w.keys.accepted = QStringLiteral("1234");
    // Backspace in the first box of a subtest steps back to the previous subtest's last item
    // and leaves that answer alone.
    w.keys.stepBackAcrossGridsKeepsPrevious = true;
    addStandardButtons(w, {240, 2760, 1215, 375}, {3600, 2760, 1215, 375}, {5040, 2760, 1215, 375});
    w.tabOrder = standardTabOrder(w);

    return w;
}

} // namespace

Method guilfordMethod()
{
    return {.menuEntry = QStringLiteral("Гилфорда"), .entryWindowName = QStringLiteral("Form15"), .entryWindow = entryWindow};
}

} // namespace tala
