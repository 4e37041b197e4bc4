// Labels and buttons made from their declarations.
#include "windows/controls.h"

#include "windows/accessibility.h"
#include "windows/fonts.h"
#include "windows/textfit.h"
#include "windows/twips.h"

#include <QLabel>
#include <QPushButton>

namespace tala {

// Builds a window's labels and buttons as children of the given parent, which owns them. Each
// function names its control before passing it to describeForAccessibility, and replaces the
// toolkit's font only where the declaration asks for a size, bold or italic.
QLabel *makeLabel(QWidget *parent, const LabelDecl &decl)
{
    auto *label = new QLabel(parent);
    label->setObjectName(decl.name);
    describeForAccessibility(label);
    // Keeps a declared text holding < or & from being read as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setText(decl.text);
    label->setGeometry(toPixels(decl.rect));
    label->setWordWrap(decl.wraps);
    if (decl.font.points > 0 || decl.font.bold || decl.font.italic)
        label->setFont(fontFor(decl.font, label->font()));
    fitText(label, decl);
    return label;
}

QPushButton *makeButton(QWidget *parent, const ButtonDecl &decl)
{
    auto *button = new QPushButton(decl.text, parent);
    button->setObjectName(decl.name);
    describeForAccessibility(button);
    button->setGeometry(toPixels(decl.rect));
    button->setAutoDefault(true); // Enter on the focused button presses it
    if (decl.font.points > 0 || decl.font.bold || decl.font.italic)
        button->setFont(fontFor(decl.font, button->font()));
    return button;
}

} // namespace tala
