// The font families the window layouts are drawn in.
#include "windows/fonts.h"

namespace tala {

QStringList layoutFamilies()
{
    // The family the layouts were measured for, then free ones of the same widths or narrower
    // (Arial's metrics, then a narrow cut); the toolkit's sans-serif comes last by the style hint.
    return {QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
            QStringLiteral("Liberation Sans Narrow"), QStringLiteral("DejaVu Sans Condensed")};
}

QFont fontFor(const FontDecl &decl, const QFont &base)
{
    if (decl.points <= 0 && !decl.bold && !decl.italic)
        return base;
    QFont f = base;
    if (decl.points > 0) {
        f.setFamilies(layoutFamilies());
        f.setStyleHint(QFont::SansSerif);
        f.setPointSizeF(decl.points);
    }
    f.setBold(decl.bold);
    f.setItalic(decl.italic);
    return f;
}

} // namespace tala
