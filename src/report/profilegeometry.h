// A profile's geometry from the declared profile and the values.
#pragma once

#include "core/profiledecl.h"
#include "core/windowdecl.h"

#include <QChar>
#include <QHash>
#include <QPointF>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace tala::report {

// A value as the results window shows it, the number its text reads as, and what its declaration
// gives of its scale.
struct ProfileValue {
    QString text;                 // the value label's text, blanks around it trimmed
    std::optional<double> number; // none for a value left undefined (an empty label)
    std::optional<ValueRange> range = {};
    std::vector<ValueLevel> levels = {}; // its declared level words, drawn as bands
};
using ProfileValues = QHash<QString, ProfileValue>; // by the value's stable name

// The values of a results window by their stable names, each read from its value label's text as
// textOf gives it (core/valuetext.h), with its declared range and levels.
ProfileValues profileValues(const ResultsWindowDecl &decl,
                            const std::function<QString(const QString &label)> &textOf,
                            QChar decimalSeparator);

// The picture in proportions: every position is a share of its scale's length (0 its lower end,
// 1 its upper one), every radius a share of the circle's; the painter turns them into a drawing
// of any size. A value with no number is absent: it has no end and no radius, which is not the
// same as a value at the lower end.

// A stretch of a scale that carries one level word.
struct BandGeometry {
    double from = 0;
    double to = 0;
    QString word;
};

struct BarGeometry {
    QString caption;
    QString text;              // the value as the window shows it; empty when absent
    double base = 0;           // where the bar starts: the scale's zero, or its nearer end
    std::optional<double> end; // where the value lies; none when absent
    bool outside = false;      // the value lies beyond the scale and is drawn to its end
    QString minText;           // the scale's ends as numbers
    QString maxText;
    std::vector<BandGeometry> bands;
};

// Both poles measured outward from the common centre (0 the centre, 1 the end of their side);
// the difference along its own scale from its left end.
struct PolePairGeometry {
    BarGeometry left;
    BarGeometry right;
    std::optional<BarGeometry> difference;
};

struct SpokeGeometry {
    QString caption;
    QString text;
    double angle = 0;      // radians, counter-clockwise from the right
    double sectorFrom = 0; // the spoke's sector, radians
    double sectorTo = 0;
    std::optional<double> radius;
};

struct CircleGeometry {
    std::vector<SpokeGeometry> spokes;
    std::vector<QPointF> polygon;  // the ends of the spokes that have a value, y upward
    std::vector<double> rings;     // radii of the scale's quarters
    QStringList ringTexts;         // the value each ring stands for
    QString xCaption, yCaption;    // the axes of the vector
    QString xText, yText;          // its two values as shown
    std::optional<QPointF> vector; // its end inside the unit circle's square, y upward; none when absent
};

struct SectionGeometry {
    ProfileSection::Kind kind = ProfileSection::Kind::Bars;
    QString heading;
    std::vector<BarGeometry> bars;
    std::vector<PolePairGeometry> pairs;
    std::optional<CircleGeometry> circle;
    // Whether the picture writes each value's text ("—" for an absent one); not for the bare
    // scales that the values of several records, or a group's mean, are marked over.
    bool valuesShown = true;
};

// Where a value lies along the scale min … max: 0 at min, 1 at max, clamped to the scale.
double scalePosition(double value, double min, double max);

// The ends of the scale the picture draws the value on: the profile's own where it gives them,
// otherwise the value's declared range; none for a value declared without an upper end (or not
// declared), which has no scale to be drawn on.
std::optional<ProfileExtent> scaleExtent(const ProfileScale &scale, const ProfileValues &values);

std::vector<SectionGeometry> profileGeometry(const ProfileDecl &decl, const ProfileValues &values,
                                             QChar decimalSeparator);

// What a screen reader says of the picture: section by section, each value it draws with its
// caption, its text as shown ("нет значения" for an absent one) and its scale's ends, the
// section's vector by its axes' values. A sentence a section, a line each.
QString profileDescription(const std::vector<SectionGeometry> &profile);

} // namespace tala::report
