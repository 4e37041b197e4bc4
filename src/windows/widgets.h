#pragma once

#include "core/windowdecl.h"

#include <QFont>
#include <QRect>
#include <QSize>
#include <QStringList>

#include <vector>

class QLabel;
class QPushButton;
class QWidget;

namespace tala {

constexpr int kTwipsPerPixel = 15;

int toPixels(int twips);
QRect toPixels(const TwipsRect &r);
QSize toPixels(QSize twips);

// The font families the window layouts are drawn in, in the order they are tried.
QStringList layoutFamilies();

// The named font where the system has it, the free ones of its widths after it, the toolkit's
// sans-serif last.
QFont fontFor(const FontDecl &decl, const QFont &base);

// Screen readers and automation clients find every named widget of a window by its objectName,
// which it carries as accessible description while such a client is active. The description is
// given when the widget is made if a client is active then, and to every named widget of every
// window when one becomes active later.
void describeForAccessibility(QWidget *w);
// Starts following whether a client is active (describeForAccessibility does as well).
void watchAccessibilityClients();

// Gives the controls the tab order first, second, … (the window's first control to the last),
// with the focus chain of the window ending up exactly as from QWidget::setTabOrder(order[k - 1],
// order[k]) for every k in turn. Such a call looks back from order[k] over every widget that
// takes no focus (a window's labels); where many of them stand before a run of controls that
// the calls would move one after another, the run is moved from its end instead.
void setTabOrderOf(const std::vector<QWidget *> &order);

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
