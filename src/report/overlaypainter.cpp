// Profiles of one method drawn over one another on its scales.
#include "report/overlaypainter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>

namespace tala::report {

namespace {

// Line styles, marks and greys that stay apart on a greyscale print, the first the darkest.
struct Style {
    Qt::PenStyle line;
    int mark; // 0 disc, 1 square, 2 triangle, 3 diamond, 4 ring, 5 cross
    QColor ink;
};

// The three lists cycle at different lengths, so a style comes back only after 30 profiles: 5 line
// styles, 6 marks, and a grey that changes at every second profile and so repeats after 6. For k =
// 7 the line is dotted (7 % 5 = 2), the mark a square (7 % 6 = 1) and the grey the darkest (7 / 2
// = 3, 3 % 3 = 0). The legend and the scales both ask by the overlay's index, which keeps them in
// step.
Style styleOf(size_t k)
{
    static const std::array<Qt::PenStyle, 5> lines{Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                                   Qt::DashDotDotLine};
    static const std::array<QColor, 3> inks{QColor(0x10, 0x10, 0x10), QColor(0x50, 0x50, 0x50),
                                            QColor(0x80, 0x80, 0x80)};
    return {lines[k % lines.size()], int(k % 6), inks[(k / 2) % inks.size()]};
}

// Draws one mark centred on `at`, with a solid pen whatever the profile's line style. It leaves
// its own pen on the painter, so a caller that goes on with lines has to set the line pen again.
void drawMark(QPainter *p, QPointF at, double size, const Style &s)
{
    const double a = size / 2;
    // A sixth of the size but at least 1: a mark of 9 is outlined at 1.5, a mark of 4 at 1.
    p->setPen(QPen(s.ink, std::max(1.0, size / 6)));
    p->setBrush(s.ink);
    switch (s.mark) {
    case 0:
        p->drawEllipse(at, a, a);
        break;
    case 1:
        p->drawRect(QRectF(at.x() - a, at.y() - a, size, size));
        break;
    case 2:
        p->drawPolygon(QPolygonF(
            {QPointF(at.x(), at.y() - a), QPointF(at.x() + a, at.y() + a), QPointF(at.x() - a, at.y() + a)}));
        break;
    case 3:
        p->drawPolygon(QPolygonF({QPointF(at.x(), at.y() - a), QPointF(at.x() + a, at.y()),
                                  QPointF(at.x(), at.y() + a), QPointF(at.x() - a, at.y())}));
        break;
    case 4:
        // The ring is filled white, since the profile's line is drawn first and would otherwise
        // show through it.
        p->setBrush(Qt::white);
        p->drawEllipse(at, a, a);
        break;
    default:
        p->drawLine(QPointF(at.x() - a, at.y() - a), QPointF(at.x() + a, at.y() + a));
        p->drawLine(QPointF(at.x() - a, at.y() + a), QPointF(at.x() + a, at.y() - a));
        break;
    }
    // With a brush left on, the next drawPolygon, a profile's outline on a circle, would be filled
    // with ink and cover the scales.
    p->setBrush(Qt::NoBrush);
}

QPen linePen(const Style &s, double width)
{
    return QPen(s.ink, width, s.line, Qt::RoundCap, Qt::RoundJoin);
}

// The places of one profile's values on the drawn scales: per track the bar's end (a pole pair
// gives its left and right ends), per circle its polygon and vector, absent values left out.
struct Marks {
    std::vector<std::vector<QPointF>> runs; // each a line of marks: a section's bars, a pole side
    std::vector<QPolygonF> polygons;
    std::vector<std::optional<QPointF>> vectors;
    std::vector<std::optional<QPointF>> circleCentres;
};

// Walks the profile beside the places drawProfile recorded: a track for each bar or pole pair and
// a circle for each circle section, in drawing order. Both counters run on across sections, so the
// profile needs the same sections and rows as the scales that were drawn. When the places run out,
// the marks end there. The polygons, vectors and centres grow together and share one index.
Marks marksOf(const std::vector<SectionGeometry> &profile, const ProfilePlaces &places)
{
    Marks m;
    size_t track = 0, circle = 0;
    const auto along = [](const QRectF &t, double share) {
        return QPointF(t.left() + share * t.width(), t.center().y());
    };
    for (const SectionGeometry &s : profile) {
        switch (s.kind) {
        case ProfileSection::Kind::Bars: {
            std::vector<QPointF> run;
            for (const BarGeometry &b : s.bars) {
                if (track >= places.tracks.size())
                    break;
                // The track is used up before the value is looked at, so an absent value still
                // takes its row and the values after it stay on their own.
                const QRectF &t = places.tracks[track++];
                if (b.end)
                    run.push_back(along(t, *b.end));
            }
            m.runs.push_back(run);
            break;
        }
        case ProfileSection::Kind::PolePairs: {
            std::vector<QPointF> left, right;
            for (const PolePairGeometry &pair : s.pairs) {
                if (track >= places.tracks.size())
                    break;
                const QRectF &t = places.tracks[track++];
                // A pole's end is a share of its half of the track, counted from the middle: 0.4
                // lies at 0.5 - 0.2 = 0.3 of the track for the left pole and at 0.5 + 0.2 = 0.7
                // for the right.
                if (pair.left.end)
                    left.push_back(along(t, 0.5 - *pair.left.end / 2));
                if (pair.right.end)
                    right.push_back(along(t, 0.5 + *pair.right.end / 2));
            }
            m.runs.push_back(left);
            m.runs.push_back(right);
            break;
        }
        case ProfileSection::Kind::Circle:
            // drawProfile records no place for a section without a circle, so the counter must not
            // advance for one here either.
            if (!s.circle || circle >= places.circles.size())
                break;
            const QPointF centre = places.circles[circle].first;
            const double r = places.circles[circle].second;
            ++circle;
            const auto at = [&](QPointF q) {
                return QPointF(centre.x() + q.x() * r, centre.y() - q.y() * r);
            };
            QPolygonF polygon;
            for (const QPointF &q : s.circle->polygon)
                polygon << at(q);
            m.polygons.push_back(polygon);
            // An absent vector still gets an entry, which keeps the index the same as the
            // polygon's.
            m.vectors.push_back(s.circle->vector ? std::optional<QPointF>(at(*s.circle->vector))
                                                 : std::nullopt);
            m.circleCentres.push_back(centre);
            break;
        }
    }
    return m;
}

// A legend entry's sample of line and mark, and its width with the label beside it.
double sampleWidth(const QFontMetricsF &fm)
{
    return fm.height() * 2.4;
}

double entryWidth(const QFontMetricsF &fm, const QString &label)
{
    // The 0.4 of a line between sample and label is repeated where the legend is drawn, and the
    // two must change together. With a line of 20 and a label 100 wide an entry takes 48 + 8 + 100
    // = 156.
    return sampleWidth(fm) + fm.height() * 0.4 + fm.horizontalAdvance(label);
}

// The band of one standard deviation: a light grey outlined in dark, which a greyscale print
// tells apart from the lighter shades of level words under it.
void drawBandStretch(QPainter *p, const QRectF &r, double line)
{
    p->setPen(QPen(QColor(0x30, 0x30, 0x30), std::max(1.0, line * 0.07)));
    p->setBrush(QColor(0x80, 0x80, 0x80, 0x60));
    p->drawRect(r);
    p->setBrush(Qt::NoBrush);
}

} // namespace

double overlaidMinimumWidth(const std::vector<SectionGeometry> &scales, const std::vector<Overlay> &overlays,
                            const std::optional<OverlayBand> &band, const QFont &font,
                            const QPaintDevice *device)
{
    const QFontMetricsF fm(font, device);
    double w = profileMinimumWidth(scales, font, device);
    if (band)
        w = std::max(w, entryWidth(fm, band->label));
    // The widest single entry is enough, as the legend can give each entry a line of its own.
    for (const Overlay &o : overlays)
        w = std::max(w, entryWidth(fm, o.label));
    return std::ceil(w);
}

double drawOverlaidProfiles(QPainter *painter, const QRectF &area, const std::vector<SectionGeometry> &scales,
                            const std::vector<Overlay> &overlays, const std::optional<OverlayBand> &band,
                            const QFont &font, const QPaintDevice *device)
{
    const QFontMetricsF fm(font, device);
    const double line = fm.height();
    const double sample = sampleWidth(fm), markSize = line * 0.45;
    // The legend: as many entries a line as fit.
    double x = area.left(), y = area.top();
    // Hands out the next entry's place and wraps when it would pass the right edge. With 300 of
    // width, a line of 20 and entries of 120, the first two start at 0 and 140; the third would
    // end at 400, so it goes to 0, 26 lower. The first entry of a line is never wrapped, however
    // wide, or an empty line would come before it.
    const auto legendEntry = [&](double width) {
        if (x > area.left() && x + width > area.right()) {
            x = area.left();
            y += line * 1.3;
        }
        const QPointF at(x, y);
        x += width + line;
        return at;
    };
    if (band) {
        const QPointF at = legendEntry(entryWidth(fm, band->label));
        if (painter) {
            drawBandStretch(painter, QRectF(at.x(), at.y() + line * 0.2, sample, line * 0.6), line);
            painter->setPen(QColor(0x20, 0x20, 0x20));
            painter->setFont(font);
            painter->drawText(QRectF(at.x() + sample + line * 0.4, at.y(), area.width(), line),
                              Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, band->label);
        }
    }
    for (size_t k = 0; k < overlays.size(); ++k) {
        const QPointF at = legendEntry(entryWidth(fm, overlays[k].label));
        // The place is taken even when only measuring, so that wrapping and height come out as
        // they do in the drawing.
        if (!painter)
            continue;
        const Style s = styleOf(k);
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(linePen(s, std::max(1.0, line * 0.09)));
        const double cy = at.y() + line / 2;
        painter->drawLine(QPointF(at.x(), cy), QPointF(at.x() + sample, cy));
        drawMark(painter, QPointF(at.x() + sample / 2, cy), markSize, s);
        painter->setPen(QColor(0x20, 0x20, 0x20));
        painter->setFont(font);
        painter->drawText(QRectF(at.x() + sample + line * 0.4, at.y(), area.width(), line),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, overlays[k].label);
    }
    // Steps below the last legend line, as legendEntry moves down only when it wraps.
    y += line * 1.6;
    ProfilePlaces places;
    const double height = drawProfile(painter, QRectF(area.left(), y, area.width(), area.bottom() - y),
                                      scales, font, device, &places);
    // Tracks are recorded only while painting, so there is nothing to place marks on in a
    // measuring call.
    if (!painter)
        return y + height - area.top();
    // Set again because drawProfile turns antialiasing off after each circle.
    painter->setRenderHint(QPainter::Antialiasing, true);
    if (band) {
        // The band: on each track the stretch between the two profiles' ends.
        const Marks low = marksOf(band->low, places), high = marksOf(band->high, places);
        for (size_t r = 0; r < std::min(low.runs.size(), high.runs.size()); ++r)
            for (size_t i = 0; i < std::min(low.runs[r].size(), high.runs[r].size()); ++i) {
                const QPointF a = low.runs[r][i], b = high.runs[r][i];
                // The smaller x and the absolute distance make the stretch come out right
                // whichever profile has the greater value; it reaches 0.3 of a line above and
                // below the track's middle.
                drawBandStretch(
                    painter,
                    QRectF(std::min(a.x(), b.x()), a.y() - line * 0.3, std::abs(b.x() - a.x()), line * 0.6),
                    line);
            }
    }
    for (size_t k = 0; k < overlays.size(); ++k) {
        const Style s = styleOf(k);
        const Marks m = marksOf(overlays[k].profile, places);
        const QPen pen = linePen(s, std::max(1.0, line * 0.09));
        for (const std::vector<QPointF> &run : m.runs) {
            // Set for each run, since the marks of the run before, or the band, left another pen.
            painter->setPen(pen);
            for (size_t i = 1; i < run.size(); ++i)
                painter->drawLine(run[i - 1], run[i]);
            for (const QPointF &q : run)
                drawMark(painter, q, markSize, s);
        }
        for (size_t c = 0; c < m.polygons.size(); ++c) {
            painter->setPen(pen);
            painter->drawPolygon(m.polygons[c]);
            for (const QPointF &q : m.polygons[c])
                drawMark(painter, q, markSize * 0.8, s);
            // The vector's line starts at the centre and only its end is marked, larger than the
            // polygon's corners (1.3 against 0.8 of the mark size).
            if (m.vectors[c] && m.circleCentres[c]) {
                painter->setPen(pen);
                painter->drawLine(*m.circleCentres[c], *m.vectors[c]);
                drawMark(painter, *m.vectors[c], markSize * 1.3, s);
            }
        }
    }
    return y + height - area.top();
}

} // namespace tala::report
