// Window declarations: names of boxes and labels, value ranges, helpers laying out grids and buttons.
#include "core/windowdecl.h"

#include <array>

namespace tala {

QString boxName(BoxRef box)
{
    return QLatin1String("Text") + QString::number(box.grid) + QLatin1Char('(') + QString::number(box.index)
        + QLatin1Char(')');
}

QString elementName(const QString &array, int index)
{
    return array + QLatin1Char('(') + QString::number(index) + QLatin1Char(')');
}

QString labelName(int number)
{
    // Made once and shared: the scoring steps name every value label on every sheet, and
    // composing the name each time cost tala score 18,700 of a Leary row's 151,600 instructions
    // (bench/score --instructions).
    static const std::array<QString, 128> made = [] {
        std::array<QString, 128> names;
        for (size_t i = 0; i < names.size(); ++i)
            names[i] = QStringLiteral("Label") + QString::number(i);
        return names;
    }();
    // Numbers 0 to 127 share the strings made on the first call; a negative number or one from 128
    // up is composed anew each time.
    if (number >= 0 && size_t(number) < made.size())
        return made[size_t(number)];
    return QStringLiteral("Label") + QString::number(number);
}

std::vector<TwipsRect> row(int count, int left, int top, int step, int width, int height)
{
    std::vector<TwipsRect> rects;
    // The count must not be negative: reserve() takes it as an unsigned size.
    rects.reserve(count);
    for (int i = 0; i < count; ++i)
        rects.push_back({left + step * i, top, width, height});
    return rects;
}

void addElementLabels(std::vector<LabelDecl> &labels, const QString &array,
                      const std::vector<TwipsRect> &rects, const QStringList &texts, FontDecl font)
{
    // The rectangles decide how many labels are added. Where texts is shorter, the remaining
    // labels get an empty text; surplus texts are ignored.
    for (size_t k = 0; k < rects.size(); ++k)
        labels.push_back({elementName(array, int(k)), texts.value(qsizetype(k)), rects[k], font});
}

QStringList itemNumbers(int n)
{
    QStringList numbers;
    numbers.reserve(n);
    for (int k = 1; k <= n; ++k)
        numbers << QString::number(k);
    return numbers;
}

void oneGridEntryOrder(EntryWindowDecl &decl, int n)
{
    // Both lists are rebuilt together, since itemNames[i] names the box entryOrder[i]. Calling
    // this again replaces the earlier order rather than adding to it.
    decl.entryOrder.clear();
    decl.itemNames.clear();
    for (int i = 0; i < n; ++i) {
        // Boxes count from 0 and questions from 1: Text1(0) is "Вопрос 1".
        decl.entryOrder.push_back({1, i});
        decl.itemNames.push_back(QStringLiteral("Вопрос ") + QString::number(i + 1));
    }
}

void addOneGrid(EntryWindowDecl &decl, const GridRows &rows, const QStringList &labelTexts)
{
    GridDecl grid{1, {}};
    std::vector<TwipsRect> labelRects;
    // Element numbers run on from row to row: with itemsPerRow {3, 2} the first row holds elements
    // 0 to 2 and the second 3 and 4. Each box gets its label rectangle in the same pass, so
    // Label3(i) belongs to Text1(i).
    for (size_t r = 0; r < rows.itemsPerRow.size(); ++r) {
        const int top = rows.firstTop + rows.rowStep * int(r);
        for (const TwipsRect &box :
             row(rows.itemsPerRow[r], rows.left, top, rows.step, rows.boxWidth, rows.boxHeight)) {
            grid.boxes.push_back(box);
            labelRects.push_back({box.left, box.top - rows.labelRise, 255, 255});
        }
    }
    // Counted here because the next line moves the grid away. That line also replaces whatever
    // grids the window had, while the item labels are appended to those already declared.
    const int items = int(grid.boxes.size());
    decl.grids = {std::move(grid)};
    addElementLabels(decl.labels, QStringLiteral("Label3"), labelRects, labelTexts);
    oneGridEntryOrder(decl, items);
}

QStringList boxesThen(const std::vector<BoxRef> &boxes, const QStringList &after)
{
    QStringList order;
    order.reserve(qsizetype(boxes.size()) + after.size());
    for (const BoxRef &b : boxes)
        order << boxName(b);
    order << after;
    return order;
}

QStringList ResultsWindowDecl::valueLabels() const
{
    QStringList names;
    // An empty text is the only mark of a value label, so a caption declared without a text would
    // be listed here too and expected to receive a value.
    for (const LabelDecl &l : labels)
        if (l.text.isEmpty())
            names << l.name;
    return names;
}

void addStandardButtons(EntryWindowDecl &decl, TwipsRect clear, TwipsRect result, TwipsRect cancel)
{
    decl.clearButton = {QStringLiteral("Command3"), QStringLiteral("Очистить"), clear};
    decl.resultButton = {QStringLiteral("Command2"), QStringLiteral("Результат"), result};
    decl.cancelButton = {QStringLiteral("Command1"), QStringLiteral("Отмена"), cancel};
}

QStringList standardTabOrder(const EntryWindowDecl &decl, const QStringList &after)
{
    // The order is copied from entryOrder as it stands at the call, so the grid has to be laid out
    // first, for instance by addOneGrid.
    return boxesThen(
        decl.entryOrder,
        QStringList{QStringLiteral("Command1"), QStringLiteral("Command2"), QStringLiteral("Command3")}
            + after);
}

const LabelDecl *ResultsWindowDecl::label(const QString &name) const
{
    // The first label of that name wins. The pointer leads into the labels vector, so adding a
    // label may leave it dangling; look labels up once the window is fully declared.
    for (const LabelDecl &l : labels)
        if (l.name == name)
            return &l;
    return nullptr;
}

void addCaptionValueRows(ResultsWindowDecl &w, const CaptionValueRows &rows, const QStringList &captions,
                         const QStringList &valueNames, const std::vector<ValueRange> &ranges)
{
    ResultsBlockDecl block;
    // Captions and values are numbered in two parallel runs: with firstCaption 1, firstValue 10
    // and three captions, Label1 to Label3 name Label10 to Label12. The runs must not overlap, or
    // two labels share a name and label() finds just the first.
    for (qsizetype k = 0; k < captions.size(); ++k) {
        const int top = rows.top + rows.rowStep * int(k);
        const QString caption = labelName(rows.firstCaption + int(k));
        const QString value = labelName(rows.firstValue + int(k));
        w.labels.push_back({caption, captions.at(k), {rows.captionLeft, top, rows.captionWidth, 255}});
        w.labels.push_back({value, QString(), {rows.valueLeft, top, rows.valueWidth, 255}});
        // A row beyond the end of ranges keeps no range, which declares a value label that never
        // shows anything. Pass one range per caption for values that do show.
        std::optional<ValueRange> range;
        if (size_t(k) < ranges.size())
            range = ranges[size_t(k)];
        block.lines.push_back({caption, {{value, valueNames.value(k), range}}});
    }
    // Each call adds a block of its own, and resultsText puts an empty line between blocks; two
    // calls for one column would therefore split it in the copied text.
    w.blocks.push_back(std::move(block));
}

ValueRange wholeRange(qint64 min, qint64 max)
{
    // The remaining members keep their defaults: no digits after the separator, and a value that
    // may not be absent.
    return {Decimal{min, 0}, Decimal{max, 0}};
}

bool isValueName(const QString &name)
{
    if (name.isEmpty() || name.size() > 64)
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        // Compared with ASCII ranges by hand, because QChar::isLetter() would also accept Cyrillic
        // and other letters.
        const char16_t c = name.at(i).unicode();
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        const bool digit = c >= u'0' && c <= u'9';
        // Digits and underscores count only after the first character: "a_1" passes, "1a" and "_a"
        // do not.
        if (!(letter || (i > 0 && (digit || c == u'_'))))
            return false;
    }
    return true;
}

} // namespace tala
