#pragma once

// Sheets changed box by box, for the tests of double entry: edits written as "Text1(4)=1" (a box
// of a grid), "Text2=25" (the time box), "rating=БПС", "Text1(4)=~" (the accepted character after
// the one the box holds).

#include "core/scoring.h"
#include "core/windowdecl.h"

#include <QStringList>

#include <initializer_list>

namespace sheetedits {

inline QStringList L(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *t : texts)
        list << QString::fromUtf8(t);
    return list;
}

// Applies the edits; false for one naming a box the sheet lacks.
inline bool edit(const tala::EntryWindowDecl &e, tala::AnswerSheet &sheet, QString &rating,
                 const QStringList &edits)
{
    for (const QString &edit : edits) {
        const QString box = edit.section(QLatin1Char('='), 0, 0);
        const QString text = edit.section(QLatin1Char('='), 1);
        if (box == QLatin1String("rating")) {
            rating = text;
            continue;
        }
        if (e.minutesBox && box == e.minutesBox->name) {
            sheet.setField(box, text);
            continue;
        }
        const int open = int(box.indexOf(QLatin1Char('(')));
        QString *t = sheet.box({box.mid(4, open - 4).toInt(), box.mid(open + 1).chopped(1).toInt()});
        if (!box.startsWith(QLatin1String("Text")) || open < 0 || !t)
            return false;
        const QString &accepted = e.keys.accepted;
        *t = text != QLatin1String("~") ? text
                                        : QString(accepted.at((accepted.indexOf(*t) + 1) % accepted.size()));
    }
    return true;
}

} // namespace sheetedits
