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

QFont fontFor(const FontSpec &spec, const QFont &base)
{
    if (spec.points <= 0 && !spec.bold && !spec.italic)
        return base;
    QFont f = base;
    if (spec.points > 0) {
        f.setFamilies({QStringLiteral("MS Sans Serif")});
        f.setStyleHint(QFont::SansSerif);
        f.setPointSizeF(spec.points);
    }
    f.setBold(spec.bold);
    f.setItalic(spec.italic);
    return f;
}

QLabel *makeLabel(QWidget *parent, const LabelSpec &spec)
{
    auto *label = new QLabel(parent);
    label->setObjectName(spec.name);
    label->setAccessibleDescription(spec.name);
    label->setTextFormat(Qt::PlainText);
    label->setText(spec.text);
    label->setGeometry(toPixels(spec.rect));
    label->setAlignment(spec.centred ? Qt::AlignHCenter | Qt::AlignTop : Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(spec.wraps);
    if (spec.font.points > 0 || spec.font.bold || spec.font.italic)
        label->setFont(fontFor(spec.font, label->font()));
    return label;
}

QPushButton *makeButton(QWidget *parent, const ButtonSpec &spec)
{
    auto *button = new QPushButton(spec.text, parent);
    button->setObjectName(spec.name);
    button->setAccessibleDescription(spec.name);
    button->setGeometry(toPixels(spec.rect));
    button->setAutoDefault(true); // Enter on the focused button presses it
    if (spec.font.points > 0 || spec.font.bold || spec.font.italic)
        button->setFont(fontFor(spec.font, button->font()));
    return button;
}

} // namespace tala
