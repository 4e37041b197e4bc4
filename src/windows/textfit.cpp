#include "windows/textfit.h"

#include "windows/fonts.h"

#include <QFontMetrics>
#include <QLabel>

namespace tala {

void fitText(QLabel *label, const LabelDecl &decl)
{
    QString shown = decl.text;
    while (shown.endsWith(QLatin1Char(' ')))
        shown.chop(1);
    const bool oneLine = !decl.wraps && !decl.text.contains(QLatin1Char('\n'));
    if (oneLine && !shown.isEmpty() && QFontMetrics(label->font()).horizontalAdvance(shown) > label->width()) {
        const QStringList families = layoutFamilies();
        for (qsizetype k = 1; k < families.size(); ++k) {
            QFont f = label->font();
            f.setFamilies(families.mid(k));
            if (QFontMetrics(f).horizontalAdvance(shown) <= label->width()) {
                label->setFont(f);
                break;
            }
        }
    }
    const bool tall = !decl.wraps && QFontMetrics(label->font()).height() > label->height();
    label->setAlignment((decl.centred ? Qt::AlignHCenter : Qt::AlignLeft) | (tall ? Qt::AlignBottom : Qt::AlignTop));
}

} // namespace tala
