// A profile picture painted.
#pragma once

#include "report/profilegeometry.h"

#include <QFont>
#include <QPointF>
#include <QRectF>

#include <vector>

class QPaintDevice;
class QPainter;

namespace tala::report {

// Where drawProfile put each value's scale, for pictures that mark other values over it (the
// course of several records, a group's mean): each bar's and each pole pair's track in the order
// of the sections and their bars or pairs, and each circle's centre and radius.
struct ProfilePlaces {
    std::vector<QRectF> tracks;
    std::vector<std::pair<QPointF, double>> circles;
};

// Draws a profile in the given width from the top of `area` down, with the font for its texts
// (the other texts are sized from it), in the units of the device it is drawn on: a window or a
// report page. With no painter it only measures. Returns the height the profile takes.
double drawProfile(QPainter *painter, const QRectF &area, const std::vector<SectionGeometry> &profile,
                   const QFont &font, const QPaintDevice *device, ProfilePlaces *places = nullptr);

// Where a circle section's picture lies when drawn at the top of `area`, as drawProfile draws
// it: for checking that no text covers another or an axis's arrow head.
struct CircleLayout {
    QPointF centre;
    double radius = 0;
    QRectF xHead, yHead;       // the arrow heads of the axes
    std::vector<QRectF> texts; // the octants' numerals, the rings' numbers, the axes' names
};
CircleLayout circleLayout(const SectionGeometry &circle, const QRectF &area, const QFont &font,
                          const QPaintDevice *device);

// The width a profile needs at the least for its texts and a readable picture.
double profileMinimumWidth(const std::vector<SectionGeometry> &profile, const QFont &font,
                           const QPaintDevice *device);

} // namespace tala::report
