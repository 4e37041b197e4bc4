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

// A label or button of a window, placed and named as declared.
QLabel *makeLabel(QWidget *parent, const LabelDecl &decl);
// Buttons press on Enter as well as on Space when they hold the focus.
QPushButton *makeButton(QWidget *parent, const ButtonDecl &decl);

} // namespace tala
