/*
 * Works out from label rectangles and ruled lines which caption names which value, then turns that
 * into headings and clipboard text. resultsLayout() splits the labels into captions and value
 * items, lets each item look for a caption in up to three searches, then sorts captions into rows
 * and items within their line. valueHeadings() and resultsText() each compute the layout afresh.
 * Captions are passed around as indexes into one vector, with -1 for none, so that vector must
 * keep its order throughout.
 */
#include "core/resultslayout.h"

#include <algorithm>
#include <map>
#include <optional>

namespace tala {

namespace {

struct Box {
    int left, top, right, bottom;

    int centreX() const { return (left + right) / 2; }
    int centreY() const { return (top + bottom) / 2; }
    int height() const { return bottom - top; }
};

Box boxOf(const TwipsRect &r)
{
    return {r.left, r.top, r.left + r.width, r.top + r.height};
}

Box unite(const Box &a, const Box &b)
{
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

bool overlapsHorizontally(const Box &a, const Box &b)
{
    return a.left < b.right && b.left < a.right;
}

// Declared rectangles touch or overlap by a few twips where the layout meant them side by side.
constexpr int kSlack = 60;
// Boxes of one row share their top or their middle, to a few twips.
constexpr int kRowSlack = 30;

bool alignedInRow(const Box &caption, const Box &value)
{
    return qAbs(caption.top - value.top) <= kRowSlack
        || qAbs(caption.centreY() - value.centreY()) <= kRowSlack;
}

// Looser than alignedInRow(): the middle of either box has to lie within the height of the other,
// so a small value beside a tall caption still matches.
bool overlapsVertically(const Box &caption, const Box &value)
{
    const int vc = value.centreY();
    const int cc = caption.centreY();
    return (vc >= caption.top && vc <= caption.bottom) || (cc >= value.top && cc <= value.bottom);
}

struct Caption {
    const LabelDecl *decl;
    Box box;
};

struct Item {
    ResultsValue value;
    Box box;
    int caption = -1; // index into the captions
};

// Whether a horizontal rule above and one below the boxes both reach across them: cells of one
// table, which its column rules do not part.
bool inOneTable(const std::vector<LineDecl> &lines, const Box &a, const Box &b)
{
    // Rules are measured against the union of both boxes, so one that runs under a single box does
    // not count. Each end may fall short by kSlack: for a union from 100 to 900, a rule from 150
    // to 850 still reaches across.
    const Box both = unite(a, b);
    bool above = false;
    bool below = false;
    for (const LineDecl &l : lines) {
        if (l.y1 != l.y2 || std::min(l.x1, l.x2) > both.left + kSlack
            || std::max(l.x1, l.x2) < both.right - kSlack)
            continue;
        above = above || l.y1 <= both.top;
        below = below || l.y1 >= both.bottom;
    }
    return above && below;
}

// Whether a vertical rule of the window parts the caption from the value on its left: a rule
// between them at the value's height, unless both are cells of one table.
bool ruleParts(const std::vector<LineDecl> &lines, const Box &caption, const Box &value)
{
    const int y = value.centreY();
    for (const LineDecl &l : lines) {
        // Measuring from the caption's middle, not its right edge, still catches a rule that cuts
        // through the right part of a wide caption box.
        if (l.x1 != l.x2 || l.x1 <= caption.centreX() || l.x1 >= value.left + kSlack)
            continue;
        if (y >= std::min(l.y1, l.y2) && y <= std::max(l.y1, l.y2))
            return !inOneTable(lines, caption, value);
    }
    return false;
}

// Whether a horizontal rule runs between the upper and the lower box, across both.
bool ruleUnder(const std::vector<LineDecl> &lines, const Box &upper, const Box &lower)
{
    for (const LineDecl &l : lines) {
        if (l.y1 != l.y2)
            continue;
        const Box rule{std::min(l.x1, l.x2), l.y1, std::max(l.x1, l.x2), l.y1};
        // The rule needs to overlap each box, not span it. Its height is compared with the middles
        // rather than the facing edges, so a rule lying slightly inside either box still counts.
        if (overlapsHorizontally(rule, upper) && overlapsHorizontally(rule, lower) && l.y1 >= upper.centreY()
            && l.y1 <= lower.centreY())
            return true;
    }
    return false;
}

// Two value labels, one right over the other, with a rule between them.
bool isFraction(const std::vector<LineDecl> &lines, const Box &upper, const Box &lower)
{
    if (!overlapsHorizontally(upper, lower) || lower.top <= upper.top)
        return false;
    const int gap = lower.top - upper.bottom;
    // For boxes 240 and 300 high the limit is 120: the lower box may start up to 120 twips below
    // the upper one's bottom, or overlap it by as much.
    const int limit = std::min(upper.height(), lower.height()) / 2;
    return gap <= limit && gap >= -limit && ruleUnder(lines, upper, lower);
}

// A label declared without text is a value label. The used flags keep a denominator from being
// listed a second time as a value of its own.
std::vector<Item> valueItems(const ResultsWindowDecl &decl)
{
    std::vector<const LabelDecl *> values;
    for (const LabelDecl &l : decl.labels)
        if (l.text.isEmpty())
            values.push_back(&l);
    std::vector<bool> used(values.size(), false);
    std::vector<Item> items;
    for (size_t i = 0; i < values.size(); ++i) {
        if (used[i])
            continue;
        const Box upper = boxOf(values[i]->rect);
        std::optional<size_t> below;
        for (size_t j = 0; j < values.size(); ++j)
            if (j != i && !used[j] && isFraction(decl.lines, upper, boxOf(values[j]->rect)))
                if (!below || boxOf(values[j]->rect).top < boxOf(values[*below]->rect).top)
                    below = j;
        used[i] = true;
        if (below) {
            used[*below] = true;
            items.push_back(
                {{{values[i]->name, values[*below]->name}, {}}, unite(upper, boxOf(values[*below]->rect))});
        } else {
            items.push_back({{{values[i]->name}, {}}, upper});
        }
    }
    return items;
}

// The nearest caption left of the value whose row it shares by the test given, no rule parting them.
int captionLeft(const std::vector<Caption> &captions, const std::vector<LineDecl> &lines, const Box &value,
                bool (*inRow)(const Box &, const Box &))
{
    int best = -1;
    for (int c = 0; c < int(captions.size()); ++c) {
        const Box &cb = captions[size_t(c)].box;
        // A caption may run up to kSlack into the value, but its middle has to stay left of the
        // value's edge; otherwise a narrow caption lying over that edge could pass as standing
        // beside it.
        if (cb.right > value.left + kSlack || cb.centreX() >= value.left || !inRow(cb, value)
            || ruleParts(lines, cb, value))
            continue;
        if (best < 0 || cb.right > captions[size_t(best)].box.right)
            best = c;
    }
    return best;
}

// Picks the caption with the lowest bottom edge among those above the value, or -1. The index in
// except is passed over; -1 excludes none.
int captionAbove(const std::vector<Caption> &captions, const Box &value, int except)
{
    int best = -1;
    for (int c = 0; c < int(captions.size()); ++c) {
        const Box &cb = captions[size_t(c)].box;
        if (c == except || !overlapsHorizontally(cb, value) || cb.bottom > value.top + kSlack
            || cb.centreY() >= value.top)
            continue;
        if (best < 0 || cb.bottom > captions[size_t(best)].box.bottom)
            best = c;
    }
    return best;
}

} // namespace

ResultsLayout resultsLayout(const ResultsWindowDecl &decl)
{
    std::vector<Caption> captions;
    for (const LabelDecl &l : decl.labels)
        if (!l.text.isEmpty())
            captions.push_back({&l, boxOf(l.rect)});

    std::vector<Item> items = valueItems(decl);
    ResultsLayout layout;
    // These lists hold pointers into items, so items must not grow or be reordered from here on.
    std::map<int, std::vector<Item *>> byCaption;
    for (Item &item : items) {
        item.caption = captionLeft(captions, decl.lines, item.box, alignedInRow);
        // The row search comes first because a table cell can have both a row caption beside it
        // and a column header above it, and the row caption has to win.
        if (item.caption < 0)
            item.caption = captionAbove(captions, item.box, -1);
        if (item.caption < 0)
            item.caption = captionLeft(captions, decl.lines, item.box, overlapsVertically);
        if (item.caption < 0)
            layout.uncaptioned << item.value.labels;
        else
            byCaption[item.caption].push_back(&item);
    }

    // Reading order of the lines: by their captions, rows of nearly the same top, left to right.
    std::vector<int> order;
    for (const auto &[c, lineItems] : byCaption)
        order.push_back(c);
    // Exact tops are compared here, since a tolerance would not be transitive and std::sort needs
    // a consistent order. Nearly equal tops are merged into rows afterwards.
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        const Box &ba = captions[size_t(a)].box;
        const Box &bb = captions[size_t(b)].box;
        return ba.top != bb.top ? ba.top < bb.top : ba.left < bb.left;
    });
    std::vector<std::vector<int>> rows;
    for (int c : order) {
        const Box &cb = captions[size_t(c)].box;
        if (!rows.empty()) {
            const Box &first = captions[size_t(rows.back().front())].box;
            // Compared with the row's first caption rather than its last, so small steps cannot
            // add up to a drifting row. With captions 240 high and a first top of 1000, a top of
            // 1110 joins the row and 1130 starts a new one.
            if (cb.top - first.top < std::min(first.height(), cb.height()) / 2) {
                rows.back().push_back(c);
                continue;
            }
        }
        rows.push_back({c});
    }
    for (std::vector<int> &row : rows) {
        std::stable_sort(row.begin(), row.end(), [&](int a, int b) {
            return captions[size_t(a)].box.left < captions[size_t(b)].box.left;
        });
        for (int c : row) {
            std::vector<Item *> &lineItems = byCaption[c];
            std::stable_sort(lineItems.begin(), lineItems.end(), [](const Item *a, const Item *b) {
                return a->box.left != b->box.left ? a->box.left < b->box.left : a->box.top < b->box.top;
            });
            ResultsLine line{captions[size_t(c)].decl->name, captions[size_t(c)].decl->text, {}};
            for (Item *item : lineItems) {
                if (lineItems.size() > 1) {
                    // The line's own caption is left out because it may itself be the nearest one
                    // above, when captionAbove() chose it. A lone value keeps an empty column.
                    const int column = captionAbove(captions, item->box, c);
                    if (column >= 0)
                        item->value.column = captions[size_t(column)].decl->text;
                }
                line.values.push_back(item->value);
            }
            layout.lines.push_back(std::move(line));
        }
    }
    return layout;
}

QStringList valueHeadings(const ResultsWindowDecl &decl)
{
    // Layout order and declaration order may differ, so headings are gathered by label first and
    // read out in the order of valueLabels() at the end.
    std::map<QString, QString> heading;
    for (const ResultsLine &line : resultsLayout(decl).lines) {
        const QString caption = line.caption.trimmed();
        for (size_t v = 0; v < line.values.size(); ++v) {
            const ResultsValue &value = line.values[v];
            QString text = caption;
            if (line.values.size() > 1)
                text += QLatin1Char(' ')
                    + (value.column.trimmed().isEmpty() ? QString::number(v + 1) : value.column.trimmed());
            if (value.isFraction()) {
                heading[value.labels.at(0)] = text + QStringLiteral(" числитель");
                heading[value.labels.at(1)] = text + QStringLiteral(" знаменатель");
            } else {
                heading[value.labels.at(0)] = text;
            }
        }
    }
    QStringList headings;
    for (const QString &label : decl.valueLabels()) {
        const auto it = heading.find(label);
        headings << (it == heading.end() ? QString() : it->second);
    }
    return headings;
}

QString resultsText(const ResultsWindowDecl &decl, const std::function<QString(const QString &label)> &textOf)
{
    QString text = decl.caption + QLatin1Char('\n');
    // Values without a caption belong to no line and so do not appear in the text.
    for (const ResultsLine &line : resultsLayout(decl).lines) {
        text += line.caption;
        for (const ResultsValue &value : line.values) {
            text += QLatin1Char('\t');
            for (qsizetype part = 0; part < value.labels.size(); ++part) {
                if (part > 0)
                    text += QLatin1Char('/');
                text += textOf(value.labels.at(part));
            }
        }
        text += QLatin1Char('\n');
    }
    return text;
}

} // namespace tala
