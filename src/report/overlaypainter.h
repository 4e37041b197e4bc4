// Profiles of one method drawn over one another.
#pragma once

#include "report/profilegeometry.h"
#include "report/profilepainter.h"

#include <QFont>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

class QPaintDevice;
class QPainter;

namespace tala::report {

// A profile to be marked over the scales of its method: its values' places and what the legend
// calls it (a record's day tested, "среднее").
struct Overlay {
    std::vector<SectionGeometry> profile;
    QString label;
};

// A stretch along every bar, from one profile's values to another's (a group's mean less and
// plus one standard deviation), shaded under the marks.
struct OverlayBand {
    std::vector<SectionGeometry> low;
    std::vector<SectionGeometry> high;
    QString label;
};

// Several profiles of one method over one another: a legend first (each profile's line and mark,
// its label), then the scales of `scales` (the method's picture with no value of its own) as
// drawProfile draws them, and on them each profile's values as marks joined by a line, in a line
// style, mark and grey of its own that a greyscale print tells apart; on a circle each profile's
// polygon and the end of its vector. Returns the height taken; with no painter it only measures.
double drawOverlaidProfiles(QPainter *painter, const QRectF &area, const std::vector<SectionGeometry> &scales,
                            const std::vector<Overlay> &overlays, const std::optional<OverlayBand> &band,
                            const QFont &font, const QPaintDevice *device);

// The width drawOverlaidProfiles needs at the least: the scales' (profileMinimumWidth) and the
// widest entry of its legend.
double overlaidMinimumWidth(const std::vector<SectionGeometry> &scales, const std::vector<Overlay> &overlays,
                            const std::optional<OverlayBand> &band, const QFont &font,
                            const QPaintDevice *device);

} // namespace tala::report
