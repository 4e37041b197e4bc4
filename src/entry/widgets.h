#pragma once

#include "core/windowdecl.h"

#include <QFont>
#include <QRect>
#include <QSize>
#include <QStringList>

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

// A label or button of a window, placed and named as declared.
QLabel *makeLabel(QWidget *parent, const LabelDecl &decl);
// Buttons press on Enter as well as on Space when they hold the focus.
QPushButton *makeButton(QWidget *parent, const ButtonDecl &decl);

} // namespace tala
