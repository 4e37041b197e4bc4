#pragma once

#include "core/windowdecl.h"

#include <QString>

class QLabel;
class QPushButton;
class QWidget;

namespace tala {

// A label or button of a window, placed and named as declared.
QLabel *makeLabel(QWidget *parent, const LabelDecl &decl);
// Buttons press on Enter as well as on Space when they hold the focus, and the one that holds
// it (the one Enter presses) is drawn in the palette's highlight (buttonStyleSheet).
QPushButton *makeButton(QWidget *parent, const ButtonDecl &decl);

// The look of the button that Enter presses, the focused or default one: filled with the
// palette's highlight colour and lettered in its highlighted-text colour, so that it stands out
// from the others at a glance; the others keep the style's own look. Given to each button (and
// to each message box) rather than to the whole program, where the toolkit would run every
// widget through the style sheet.
QString buttonStyleSheet();

} // namespace tala
