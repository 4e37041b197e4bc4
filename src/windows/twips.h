// Twips to pixels.
#pragma once

#include "core/windowdecl.h"

#include <QRect>
#include <QSize>

namespace tala {

// The declarations measure in twips; the windows are drawn at 15 twips a pixel.
constexpr int kTwipsPerPixel = 15;

int toPixels(int twips);
QRect toPixels(const TwipsRect &r);
QSize toPixels(QSize twips);

} // namespace tala
