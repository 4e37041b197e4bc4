#include "entry/widgets.h"

#include <QLabel>
#include <QPushButton>

namespace tala {

int toPixels(int twips)
{
    return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel;
}

QRect toPixels(const TwipsRect &r)
{
    return {toPixels(r.left), toPixels(r.top), toPixels(r.width), toPixels(r.height)};
}

QSize toPixels(QSize twips)
{
    return {toPixels(twips.width()), toPixels(twips.height())};
}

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

namespace {

// A fixed text that is wider than its rectangle in the first of the layout families is drawn
// in the next one in which it fits (they get narrower down the list), at the same size.
void narrowToFit(QWidget *w, const QString &text, int room)
{
    QString shown = text;
    while (shown.endsWith(QLatin1Char(' ')))
        shown.chop(1);
    if (shown.isEmpty() || QFontMetrics(w->font()).horizontalAdvance(shown) <= room)
        return;
    const QStringList families = layoutFamilies();
    QFont f = w->font();
    for (qsizetype k = 1; k < families.size(); ++k) {
        f.setFamilies(families.mid(k));
        if (QFontMetrics(f).horizontalAdvance(shown) <= room) {
            w->setFont(f);
            return;
        }
    }
}

} // namespace

QLabel *makeLabel(QWidget *parent, const LabelDecl &decl)
{
    auto *label = new QLabel(parent);
    label->setObjectName(decl.name);
    label->setAccessibleDescription(decl.name);
    label->setTextFormat(Qt::PlainText);
    label->setText(decl.text);
    label->setGeometry(toPixels(decl.rect));
    label->setWordWrap(decl.wraps);
    if (decl.font.points > 0 || decl.font.bold || decl.font.italic)
        label->setFont(fontFor(decl.font, label->font()));
    if (!decl.wraps && !decl.text.contains(QLatin1Char('\n')))
        narrowToFit(label, decl.text, label->width());
    // A line taller than its label (a large title in a tight rectangle) stands on the label's
    // bottom edge: the descenders stay whole, only the empty leading above the capitals is cut.
    const bool tall = !decl.wraps && QFontMetrics(label->font()).height() > label->height();
    label->setAlignment((decl.centred ? Qt::AlignHCenter : Qt::AlignLeft) | (tall ? Qt::AlignBottom : Qt::AlignTop));
    return label;
}

QPushButton *makeButton(QWidget *parent, const ButtonDecl &decl)
{
    auto *button = new QPushButton(decl.text, parent);
    button->setObjectName(decl.name);
    button->setAccessibleDescription(decl.name);
    button->setGeometry(toPixels(decl.rect));
    button->setAutoDefault(true); // Enter on the focused button presses it
    if (decl.font.points > 0 || decl.font.bold || decl.font.italic)
        button->setFont(fontFor(decl.font, button->font()));
    return button;
}

} // namespace tala
