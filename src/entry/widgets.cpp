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

QFont fontFor(const FontDecl &decl, const QFont &base)
{
    if (decl.points <= 0 && !decl.bold && !decl.italic)
        return base;
    QFont f = base;
    if (decl.points > 0) {
        f.setFamilies({QStringLiteral("MS Sans Serif")});
        f.setStyleHint(QFont::SansSerif);
        f.setPointSizeF(decl.points);
    }
    f.setBold(decl.bold);
    f.setItalic(decl.italic);
    return f;
}

QLabel *makeLabel(QWidget *parent, const LabelDecl &decl)
{
    auto *label = new QLabel(parent);
    label->setObjectName(decl.name);
    label->setAccessibleDescription(decl.name);
    label->setTextFormat(Qt::PlainText);
    label->setText(decl.text);
    label->setGeometry(toPixels(decl.rect));
    label->setAlignment(decl.centred ? Qt::AlignHCenter | Qt::AlignTop : Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(decl.wraps);
    if (decl.font.points > 0 || decl.font.bold || decl.font.italic)
        label->setFont(fontFor(decl.font, label->font()));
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
