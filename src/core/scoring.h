// The scoring contract: answer sheets in, label texts out.
#pragma once

#include "core/windowdecl.h"

#include <QChar>
#include <QString>

#include <map>
#include <span>
#include <utility>
#include <vector>

namespace tala {

// The box texts of an entry window as the scoring step reads them.
//
// The texts of all grids lie in one array, each grid a stretch of it; reading a box is a look
// along the (few) grids and an index, with no allocation and no copy of the text.
class AnswerSheet {
public:
    AnswerSheet() = default;
    explicit AnswerSheet(std::map<int, std::vector<QString>> grids, std::map<QString, QString> fields = {});

    // Element `index` of grid Text<grid>; empty for a box that does not exist.
    const QString &text(int grid, int index) const
    {
        const std::span<const QString> texts = this->grid(grid);
        return size_t(index) < texts.size() ? texts[size_t(index)] : s_noText;
    }
    const QString &text(BoxRef box) const { return text(box.grid, box.index); }
    // The texts of grid Text<number>, element i at i; none for a grid the sheet lacks.
    std::span<const QString> grid(int number) const
    {
        for (const Grid &g : m_grids)
            if (g.number == number)
                return {m_texts.data() + g.first, g.size};
        return {};
    }
    // The text of a named single box (a time box, "Text2"); empty for one the sheet lacks.
    const QString &field(const QString &name) const;

    // For a sheet filled again for each of many sets of answers (tala score) rather than built
    // anew: the text of the box, to be written in place; nullptr for a box that does not exist.
    // The pointer stays good as long as the sheet, unless the sheet is assigned to.
    QString *box(BoxRef box);
    // Sets the text of a named single box, adding the box if the sheet lacks it.
    void setField(const QString &name, QString text);

private:
    struct Grid {
        int number;
        size_t first; // its element 0 in m_texts
        size_t size;
    };
    static const QString s_noText;

    std::vector<Grid> m_grids; // by ascending number
    std::vector<QString> m_texts;
    std::vector<std::pair<QString, QString>> m_fields; // by ascending name
};

struct LabelText {
    QString label; // objectName of a value label of the results window
    QString text;

    friend bool operator==(const LabelText &, const LabelText &) = default;
};
using LabelTexts = std::vector<LabelText>;

// A scoring step: box texts in, value-label texts out, in the order they are written.
using ScoringStep = LabelTexts (*)(const AnswerSheet &answers, QChar decimalSeparator);

} // namespace tala
