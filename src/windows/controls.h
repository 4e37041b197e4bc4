// Labels and buttons made from their declarations.
#pragma once

#include "core/windowdecl.h"

class QLabel;
class QPushButton;
class QWidget;

namespace tala {

// A label or button of a window, placed and named as declared.
QLabel *makeLabel(QWidget *parent, const LabelDecl &decl);
// Buttons press on Enter as well as on Space when they hold the focus; the one that holds it
// (the one Enter presses) is drawn in the palette's highlight (buttonlook.h).
QPushButton *makeButton(QWidget *parent, const ButtonDecl &decl);

} // namespace tala
