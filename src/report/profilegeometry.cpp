// A profile's geometry, a pure function of the declared profile and the values.
#include "report/profilegeometry.h"

#include "core/numbertext.h"
#include "core/valuetext.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tala::report {

// Goes through every block and line of the window and files each value under its name; where a
// name occurs twice the later value replaces the earlier. Text that does not read as a number is
// kept as text with no number, and the geometry then treats the value as absent.
ProfileValues profileValues(const ResultsWindowDecl &decl,
                            const std::function<QString(const QString &label)> &textOf,
                            QChar decimalSeparator)
{
    ProfileValues values;
    for (const ResultsBlockDecl &block : decl.blocks)
        for (const ResultsLineDecl &line : block.lines)
            for (const ValueDecl &v : line.values) {
                const QString text = textOf(v.label).trimmed();
                const std::optional<ValueText> shown = readValueText(text, decimalSeparator);
                values.insert(v.name,
                              {text, shown ? std::optional(shown->value) : std::nullopt, v.range, v.levels});
            }
    return values;
}

// For example 15 on a scale of 10 to 30 gives 5 / 20 = 0.25, and 40 gives 1.
double scalePosition(double value, double min, double max)
{
    // Guards the division: a scale with equal or reversed ends gives 0. Written as a negation, it
    // also catches ends that are not numbers, for which the comparison is false.
    if (!(max > min))
        return 0;
    return std::clamp((value - min) / (max - min), 0.0, 1.0);
}

namespace {

// A name that is not there gives a shared empty value, with no number, range or levels, so callers
// need no check of their own. The reference points into `values` and holds only while that hash is
// left unchanged.
const ProfileValue &valueOf(const ProfileValues &values, const QString &name)
{
    static const ProfileValue none;
    const auto it = values.constFind(name);
    return it == values.constEnd() ? none : *it;
}

// The units are divided by ten to the power of the scale: 125 units at scale 1 are 12.5.
double toDouble(Decimal d)
{
    return double(d.units) / std::pow(10.0, d.scale);
}

} // namespace

std::optional<ProfileExtent> scaleExtent(const ProfileScale &scale, const ProfileValues &values)
{
    if (scale.extent)
        return scale.extent;
    const std::optional<ValueRange> &range = valueOf(values, scale.value).range;
    if (!range || !range->max)
        return std::nullopt;
    return ProfileExtent{toDouble(range->min), toDouble(*range->max)};
}

namespace {

// Builds one bar, also for each pole and for the difference of a pole pair. The text is set only
// together with the number, so an absent bar has neither text nor end. Where scaleExtent finds no
// scale, a default extent stands in for it.
BarGeometry bar(const ProfileScale &scale, const ProfileValues &values, QChar separator)
{
    BarGeometry g;
    g.caption = scale.caption;
    const ProfileValue &v = valueOf(values, scale.value);
    const ProfileExtent s = scaleExtent(scale, values).value_or(ProfileExtent{});
    // Zero is first brought inside the scale: -10 to 30 gives a base of 0.25, 5 to 20 gives 0 and
    // -20 to -5 gives 1. The clamp needs ends in rising order.
    g.base = scalePosition(std::clamp(0.0, s.min, s.max), s.min, s.max);
    if (v.number) {
        g.text = v.text;
        g.end = scalePosition(*v.number, s.min, s.max);
        // Tested on the number itself, as scalePosition has already clamped the end.
        g.outside = *v.number < s.min || *v.number > s.max;
    }
    g.minText = generalNumberText(s.min, separator);
    g.maxText = generalNumberText(s.max, separator);
    // A band's integer values reach halfway to the next band's.
    const std::vector<ValueLevel> &bands = v.levels;
    for (size_t b = 0; b < bands.size(); ++b) {
        const ValueLevel &band = bands[b];
        // The bands must be in rising order, as each border is the midpoint between neighbours:
        // after a band of 0 to 3 and before one of 4 to 7 it is 3.5, or 0.35 on a scale of 0 to
        // 10. The first and last band take the scale's own ends, so no part of the track is left
        // without a shade.
        const double from = b == 0 ? s.min : (toDouble(bands[b - 1].high) + toDouble(band.low)) / 2;
        const double to =
            b + 1 == bands.size() ? s.max : (toDouble(band.high) + toDouble(bands[b + 1].low)) / 2;
        g.bands.push_back({scalePosition(from, s.min, s.max), scalePosition(to, s.min, s.max), band.word});
    }
    return g;
}

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

CircleGeometry circle(const ProfileSection &section, const ProfileValues &values, QChar separator)
{
    CircleGeometry c;
    // Half a sector, from the number of scales alone: eight scales give 22.5 degrees on either
    // side of a spoke. With no scales the division is skipped.
    const double half = section.scales.empty() ? 0 : std::numbers::pi / double(section.scales.size());
    for (const ProfileScale &scale : section.scales) {
        SpokeGeometry spoke;
        spoke.caption = scale.caption;
        spoke.angle = radians(scale.direction);
        spoke.sectorFrom = spoke.angle - half;
        spoke.sectorTo = spoke.angle + half;
        const ProfileValue &v = valueOf(values, scale.value);
        const ProfileExtent s = scaleExtent(scale, values).value_or(ProfileExtent{});
        if (v.number) {
            spoke.text = v.text;
            spoke.radius = scalePosition(*v.number, s.min, s.max);
            // Corners are added in declared order and absent values add none, so the polygon can
            // have fewer points than there are spokes; drawCircle compares the two counts. A value
            // at 90 degrees and radius 0.5 becomes (0, 0.5).
            c.polygon.push_back(
                {*spoke.radius * std::cos(spoke.angle), *spoke.radius * std::sin(spoke.angle)});
        }
        c.spokes.push_back(spoke);
    }
    if (!section.scales.empty()) {
        // The numbers of the rings come from the first scale, while each spoke's radius is
        // measured on its own. On a scale of 0 to 16 the rings read 4, 8, 12 and 16.
        const ProfileExtent first = scaleExtent(section.scales.front(), values).value_or(ProfileExtent{});
        for (int q = 1; q <= 4; ++q) {
            c.rings.push_back(q / 4.0);
            c.ringTexts << generalNumberText(first.min + (first.max - first.min) * q / 4.0, separator);
        }
    }
    if (section.vectorX && section.vectorY) {
        c.xCaption = section.vectorX->caption;
        c.yCaption = section.vectorY->caption;
        const ProfileValue &vx = valueOf(values, section.vectorX->value);
        const ProfileValue &vy = valueOf(values, section.vectorY->value);
        const ProfileExtent x = scaleExtent(*section.vectorX, values).value_or(ProfileExtent{});
        const ProfileExtent y = scaleExtent(*section.vectorY, values).value_or(ProfileExtent{});
        // Each text depends on its own number, so one axis can show a value while the vector
        // itself is absent.
        c.xText = vx.number ? vx.text : QString();
        c.yText = vy.number ? vy.text : QString();
        // The vector needs both numbers. Each position from 0 to 1 is stretched to -1 to 1, so the
        // middle of a scale falls on the circle's centre: 10 on -20 to 20 is at 0.75 and becomes
        // 0.5. With both values at their upper ends the vector is (1, 1), beyond the circle's rim.
        if (vx.number && vy.number)
            c.vector = QPointF(2 * scalePosition(*vx.number, x.min, x.max) - 1,
                               2 * scalePosition(*vy.number, y.min, y.max) - 1);
    }
    return c;
}

} // namespace

// Gives one geometry for each declared section, in declared order, which the painter and the marks
// of overlaid profiles rely on. Only the fields of the section's kind are filled.
std::vector<SectionGeometry> profileGeometry(const ProfileDecl &decl, const ProfileValues &values,
                                             QChar decimalSeparator)
{
    std::vector<SectionGeometry> out;
    for (const ProfileSection &section : decl.sections) {
        SectionGeometry g;
        g.kind = section.kind;
        g.heading = section.heading;
        switch (section.kind) {
        case ProfileSection::Kind::Bars:
            for (const ProfileScale &s : section.scales)
                g.bars.push_back(bar(s, values, decimalSeparator));
            break;
        case ProfileSection::Kind::PolePairs:
            for (const ProfilePolePair &p : section.pairs) {
                // Both poles are built as plain bars from their lower end; turning the left one
                // round is left to whoever draws it.
                PolePairGeometry pair{
                    bar(p.left, values, decimalSeparator), bar(p.right, values, decimalSeparator), {}};
                if (p.difference)
                    pair.difference = bar(*p.difference, values, decimalSeparator);
                g.pairs.push_back(pair);
            }
            break;
        case ProfileSection::Kind::Circle:
            g.circle = circle(section, values, decimalSeparator);
            break;
        }
        out.push_back(std::move(g));
    }
    return out;
}

namespace {

QString spoken(const QString &caption, const QString &text, bool present)
{
    return caption + QStringLiteral(": ") + (present ? text : QStringLiteral("нет значения"));
}

QString spokenBar(const BarGeometry &b)
{
    QString s = spoken(b.caption, b.text, b.end.has_value());
    // Both ends go into one arg call, which replaces the two places in a single pass, so a percent
    // sign in a text is not taken for a place.
    if (!b.minText.isEmpty() || !b.maxText.isEmpty())
        s += QStringLiteral(" (шкала %1 … %2)").arg(b.minText, b.maxText);
    return s;
}

} // namespace

// Reads whatever a section holds without looking at its kind, as the fields of the other kinds are
// empty.
QString profileDescription(const std::vector<SectionGeometry> &profile)
{
    QStringList sentences;
    for (const SectionGeometry &section : profile) {
        QStringList parts;
        for (const BarGeometry &b : section.bars)
            parts << spokenBar(b);
        for (const PolePairGeometry &pair : section.pairs) {
            parts << spokenBar(pair.left) << spokenBar(pair.right);
            if (pair.difference)
                parts << spokenBar(*pair.difference);
        }
        if (section.circle) {
            const CircleGeometry &c = *section.circle;
            for (const SpokeGeometry &spoke : c.spokes)
                parts << spoken(spoke.caption, spoke.text, spoke.radius.has_value());
            // An empty text can stand for an absent value here because circle() fills it only when
            // there is a number. The upward axis comes first, as in the key drawCircle writes
            // under the picture.
            if (!c.yCaption.isEmpty())
                parts << spoken(c.yCaption, c.yText, !c.yText.isEmpty());
            if (!c.xCaption.isEmpty())
                parts << spoken(c.xCaption, c.xText, !c.xText.isEmpty());
        }
        QString sentence = parts.join(QStringLiteral("; ")) + QLatin1Char('.');
        if (!section.heading.isEmpty())
            sentence = section.heading + QStringLiteral(". ") + sentence;
        sentences << sentence;
    }
    return sentences.join(QLatin1Char('\n'));
}

} // namespace tala::report
