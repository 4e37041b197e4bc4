#pragma once

#include "core/windowdecl.h"

#include <QChar>
#include <QString>

#include <map>
#include <vector>

namespace tala {

// The box texts of an entry window as the scoring step reads them.
class AnswerSheet {
public:
    AnswerSheet() = default;
    explicit AnswerSheet(std::map<int, std::vector<QString>> grids, std::map<QString, QString> fields = {});

    // Element `index` of grid Text<grid>; empty for a box that does not exist.
    QString text(int grid, int index) const;
    QString text(BoxRef box) const { return text(box.grid, box.index); }
    // The text of a named single box (D-44's time box "Text2").
    QString field(const QString &name) const;

private:
    std::map<int, std::vector<QString>> m_grids;
    std::map<QString, QString> m_fields;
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
