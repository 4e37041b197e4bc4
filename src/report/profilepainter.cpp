// A profile picture painted from its geometry.
#include "report/profilepainter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tala::report {

namespace {

// Colours that print as distinct greys as well.
const QColor kInk(0x20, 0x20, 0x20);
// Also the colour of texts that stand for an absent value, and of the zero lines on the tracks.
const QColor kFaint(0x70, 0x70, 0x70);
const QColor kGrid(0xb4, 0xb4, 0xb4);
const QColor kTrack(0xf0, 0xf0, 0xf0);
const QColor kBar(0x2c, 0x5a, 0x96);
const QColor kSector(0xc6, 0xd6, 0xec);
// The scale's end numbers and the rings' numbers: dark enough to read at their small size.
const QColor kScale(0x40, 0x40, 0x40);
// Leary's polygon lighter than the bars, and the vector darker than both: in greyscale the polygon
// prints at about 55 % grey, the vector at 15 %, the sectors at 83 %.
const QColor kPolygon(0x5b, 0x8a, 0xc6);
// Also used for the difference of a pole pair, both its mark and its text.
const QColor kVector(0x80, 0x10, 0x08);
// Bands beyond the third share the last shade, as the users of this list clamp the index.
const QColor kBands[] = {QColor(0xe6, 0xed, 0xf6), QColor(0xc8, 0xd7, 0xeb), QColor(0xa9, 0xc0, 0xdf)};

// What an absent value shows instead of a number.
const QString kAbsent = QStringLiteral("—");

// The fonts of one picture and their metrics on the target device. Nearly all sizes below are
// multiples of `line` or `gap`, so the picture grows with the font, and measuring must use the
// same font and device as drawing.
struct Fonts {
    // The metrics are built from the static helpers and not from the members, because bold and
    // small are still plain copies of the font at that point and get their real values only in the
    // body.
    Fonts(const QFont &font, const QPaintDevice *device)
        : text(font)
        , bold(font)
        , small(font)
        , mText(font, device)
        , mBold(boldOf(font), device)
        , mSmall(smallOf(font), device)
        , mScale(scaleOf(font), device)
    {
        bold = boldOf(font);
        small = smallOf(font);
        scale = scaleOf(font);
        line = mText.height();
        gap = line * 0.4;
    }
    static QFont boldOf(QFont f)
    {
        f.setBold(true);
        return f;
    }
    static QFont smallOf(QFont f)
    {
        f.setPointSizeF(f.pointSizeF() * 0.8);
        return f;
    }
    // The numbers at a bar's ends: a little larger than the other small texts, to be read at once.
    static QFont scaleOf(QFont f)
    {
        f.setPointSizeF(f.pointSizeF() * 0.92);
        return f;
    }
    QFont text, bold, small, scale;
    QFontMetricsF mText, mBold, mSmall, mScale;
    double line = 0;
    double gap = 0;
};

// Rounded up with one unit to spare, so a text measured here fits its column. An empty list gives
// 1, not 0.
double widest(const QFontMetricsF &m, const QStringList &texts)
{
    double w = 0;
    for (const QString &t : texts)
        w = std::max(w, m.horizontalAdvance(t));
    return std::ceil(w) + 1;
}

void drawText(QPainter *p, const QRectF &r, int flags, const QString &text, const QFont &font,
              const QColor &colour)
{
    // Lets the layout code run with no painter: drawHeading and drawBandKey measure and draw by
    // the same path.
    if (!p)
        return;
    p->setFont(font);
    p->setPen(colour);
    p->drawText(r, flags | Qt::TextDontClip, text);
}

QString shown(const BarGeometry &b)
{
    // Goes by the position and not by the text, so absence means the same here as for the bar
    // itself.
    return b.end ? b.text : kAbsent;
}

// The mark of a value at the very base of its bar: present, unlike an absent one.
double thinWidth(const Fonts &f)
{
    return std::max(1.0, f.line * 0.1);
}

void fillTrack(QPainter *p, const QRectF &track, const BarGeometry &b)
{
    if (b.bands.empty()) {
        p->fillRect(track, kTrack);
        return;
    }
    // The stretches are shares of the track's width: a band from 0 to 0.35 covers the first 70 of
    // a track of 200.
    for (size_t i = 0; i < b.bands.size(); ++i) {
        const BandGeometry &band = b.bands[i];
        const QRectF r(track.left() + band.from * track.width(), track.top(),
                       (band.to - band.from) * track.width(), track.height());
        p->fillRect(r, kBands[std::min(i, std::size(kBands) - 1)]);
    }
}

// A bar along the track from one position to another (0 … 1 of the track's width), `share` of
// the track's height.
void drawBarBetween(QPainter *p, const QRectF &track, double from, double to, const Fonts &f,
                    double share = 0.56)
{
    // Either end may be the greater, which lets a bar run leftward from its base, as for a
    // negative value or a left pole.
    const double x0 = track.left() + std::min(from, to) * track.width();
    const double x1 = track.left() + std::max(from, to) * track.width();
    const double h = track.height() * share;
    // A bar shorter than the thin width is widened to it and centred on its place. On a track of
    // 200 with a line of 20, a bar from 0.5 to 0.5 becomes 2 wide, from 99 to 101.
    const double width = std::max(x1 - x0, thinWidth(f));
    const double left = x1 - x0 < thinWidth(f) ? x0 - width / 2 : x0;
    p->fillRect(QRectF(left, track.center().y() - h / 2, width, h), kBar);
}

void outline(QPainter *p, const QRectF &r)
{
    // A pen of width 0 draws the thinnest line at any scale, and no brush leaves the shades
    // already filled inside.
    p->setPen(QPen(kGrid, 0));
    p->setBrush(Qt::NoBrush);
    p->drawRect(r);
}

double drawHeading(QPainter *p, double x, double y, double w, const QString &heading, const Fonts &f)
{
    // Without a heading no room is taken, so the section begins right at its top.
    if (heading.isEmpty())
        return 0;
    drawText(p, QRectF(x, y, w, f.mBold.height()), Qt::AlignLeft | Qt::AlignVCenter, heading, f.bold, kInk);
    return f.mBold.height() * 1.2;
}

// A key to the shades of level words, in the order the first bar has them; its height, and its
// width in `width` where asked.
double drawBandKey(QPainter *p, double x, double y, const std::vector<BarGeometry> &bars, const Fonts &f,
                   double *width = nullptr)
{
    // The first bar that has bands speaks for all, so the key has one set of words for the
    // section. If no bar has bands, `width` is left as the caller set it.
    const BarGeometry *banded = nullptr;
    for (const BarGeometry &b : bars)
        if (!b.bands.empty()) {
            banded = &b;
            break;
        }
    if (!banded)
        return 0;
    const double h = f.mSmall.height();
    double left = x;
    for (size_t i = 0; i < banded->bands.size(); ++i) {
        if (p) {
            const QRectF swatch(left, y + h * 0.15, h * 1.4, h * 0.7);
            p->fillRect(swatch, kBands[std::min(i, std::size(kBands) - 1)]);
            outline(p, swatch);
        }
        // The step to the right is made with or without a painter, and the width below depends on
        // it.
        left += h * 1.4 + f.gap / 2;
        const QString &word = banded->bands[i].word;
        drawText(p, QRectF(left, y, f.mSmall.horizontalAdvance(word) + 1, h),
                 Qt::AlignLeft | Qt::AlignVCenter, word, f.small, kFaint);
        left += f.mSmall.horizontalAdvance(word) + f.gap * 1.5;
    }
    // Takes off the space added after the last word, which nothing follows.
    if (width)
        *width = left - f.gap * 1.5 - x;
    return h * 1.3;
}

struct BarColumns {
    double caption = 0, min = 0, max = 0, value = 0;
};

BarColumns barColumns(const std::vector<BarGeometry> &bars, const Fonts &f, bool valuesShown)
{
    QStringList captions, mins, maxes, values;
    // The dash for an absent value is measured with the rest, so the column holds it even where it
    // is wider than the values.
    if (valuesShown)
        values << kAbsent;
    for (const BarGeometry &b : bars) {
        captions << b.caption;
        mins << b.minText;
        maxes << b.maxText;
        if (valuesShown)
            values << b.text;
    }
    return {widest(f.mText, captions), widest(f.mScale, mins), widest(f.mScale, maxes),
            widest(f.mText, values)};
}

// The columns of every bar of the picture, so that the tracks of all its sections line up.
BarColumns barColumns(const std::vector<SectionGeometry> &profile, const Fonts &f)
{
    std::vector<BarGeometry> bars;
    bool valuesShown = false;
    for (const SectionGeometry &s : profile)
        if (s.kind == ProfileSection::Kind::Bars) {
            // One value column for all bar sections, kept if any of them shows its values; a
            // section that does not show them leaves it blank.
            bars.insert(bars.end(), s.bars.begin(), s.bars.end());
            valuesShown = valuesShown || s.valuesShown;
        }
    return barColumns(bars, f, valuesShown);
}

// Lays each row out as caption, lower end, track, upper end and value, and gives back the height
// used. The columns come from all bar sections together, so the tracks start and end at the same x
// in each.
double drawBars(QPainter *p, double x, double y, double w, const SectionGeometry &s, const BarColumns &c,
                const Fonts &f, ProfilePlaces *places)
{
    const double top = y;
    y += drawHeading(p, x, y, w, s.heading, f);
    // The marks others draw over bare scales reach past a track's ends: its numbers stand clear.
    const double endGap = s.valuesShown ? f.gap / 2 : f.gap;
    const double trackX = x + c.caption + f.gap + c.min + endGap;
    // What the columns leave goes to the track, and at least one line's height of it, so the width
    // never turns negative. With w = 400, gap 8, end gap 4, caption 80, ends of 20 and value 30,
    // the track starts at 112 and is 226 wide.
    const double trackW = std::max(f.line, x + w - c.value - f.gap - c.max - endGap - trackX);
    const double rowH = f.line * 1.45;
    for (const BarGeometry &b : s.bars) {
        if (p) {
            drawText(p, QRectF(x, y, c.caption, rowH), Qt::AlignLeft | Qt::AlignVCenter, b.caption, f.text,
                     kInk);
            drawText(p, QRectF(trackX - endGap - c.min, y, c.min, rowH), Qt::AlignRight | Qt::AlignVCenter,
                     b.minText, f.scale, kScale);
            const double th = f.line * 0.72;
            // The track is centred in its row: with a line of 20 it is 14.4 high in a row of 29.
            const QRectF track(trackX, y + (rowH - th) / 2, trackW, th);
            // One track for each bar, whether or not it has a value, since marksOf counts the rows
            // to find its places.
            if (places)
                places->tracks.push_back(track);
            fillTrack(p, track, b);
            outline(p, track);
            // A base at either end would only repeat the track's outline. Drawn before the bar,
            // the line stays visible beside it.
            if (b.base > 0 && b.base < 1) {
                p->setPen(QPen(kFaint, thinWidth(f) / 2));
                const double zx = track.left() + b.base * track.width();
                p->drawLine(QPointF(zx, track.top()), QPointF(zx, track.bottom()));
            }
            // Over level words' bands a thinner bar, so that the bands show beside it along its length.
            if (b.end)
                drawBarBetween(p, track, b.base, *b.end, f, b.bands.empty() ? 0.56 : 0.3);
            drawText(p, QRectF(trackX + trackW + endGap, y, c.max, rowH), Qt::AlignLeft | Qt::AlignVCenter,
                     b.maxText, f.scale, kScale);
            if (s.valuesShown)
                drawText(p, QRectF(x + w - c.value, y, c.value, rowH), Qt::AlignRight | Qt::AlignVCenter,
                         shown(b), f.text, b.end ? kInk : kFaint);
        }
        // Outside the painter's branch, so that a measuring call counts the same rows.
        y += rowH;
    }
    y += drawBandKey(p, trackX, y, s.bars, f);
    return y - top;
}

QString differenceText(const BarGeometry &d)
{
    return d.caption + QStringLiteral(" = ") + shown(d);
}

// Draws each pair on one track with the common zero in the middle, the left pole running left and
// the right pole right. Unlike the bars, the columns are measured for this section alone. With
// values not shown, the value columns shrink to almost nothing and the differences get no column
// and no key.
double drawPolePairs(QPainter *p, double x, double y, double w, const SectionGeometry &s, const Fonts &f,
                     ProfilePlaces *places)
{
    const double top = y;
    y += drawHeading(p, x, y, w, s.heading, f);
    QStringList leftCaptions, rightCaptions, leftValues, rightValues, differences, diffCaptions;
    if (s.valuesShown)
        leftValues = rightValues = {kAbsent};
    for (const PolePairGeometry &pair : s.pairs) {
        leftCaptions << pair.left.caption;
        rightCaptions << pair.right.caption;
        if (!s.valuesShown)
            continue;
        leftValues << pair.left.text;
        rightValues << pair.right.text;
        if (pair.difference) {
            // Measured both with its value and with the dash, so the column has room for either.
            differences << differenceText(*pair.difference)
                        << pair.difference->caption + QStringLiteral(" = ") + kAbsent;
            diffCaptions << pair.difference->caption;
        }
    }
    const double leftCap = widest(f.mText, leftCaptions), rightCap = widest(f.mText, rightCaptions);
    const double leftVal = widest(f.mText, leftValues), rightVal = widest(f.mText, rightValues);
    const double diff = differences.isEmpty() ? 0 : widest(f.mText, differences) + f.gap * 2;
    const double trackX = x + leftCap + f.gap + leftVal + f.gap;
    // The rest of the width once both captions, both values and the differences have their room,
    // but at least one line's height.
    const double trackW = std::max(f.line, x + w - diff - rightCap - f.gap - rightVal - f.gap - trackX);
    // A row also holds the scale's numbers under the track, which bars have beside theirs.
    const double rowH = f.line * 1.45 + f.mScale.height();
    const double th = f.line * 0.72;
    for (const PolePairGeometry &pair : s.pairs) {
        if (p) {
            const double trackTop = y + (f.line * 1.45 - th) / 2;
            const QRectF track(trackX, trackTop, trackW, th);
            if (places)
                places->tracks.push_back(track);
            const QRectF lineRect(x, y, w, f.line * 1.45);
            drawText(p, QRectF(x, y, leftCap, lineRect.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     pair.left.caption, f.text, kInk);
            if (s.valuesShown)
                drawText(p, QRectF(x + leftCap + f.gap, y, leftVal, lineRect.height()),
                         Qt::AlignRight | Qt::AlignVCenter, shown(pair.left), f.text,
                         pair.left.end ? kInk : kFaint);
            p->fillRect(track, kTrack);
            outline(p, track);
            const double centre = track.left() + track.width() / 2;
            p->setPen(QPen(kFaint, thinWidth(f) / 2));
            p->drawLine(QPointF(centre, track.top()), QPointF(centre, track.bottom()));
            // The stored end runs from 0 at the middle to 1 at the track's end, so it is halved:
            // 0.6 puts the left pole's end at 0.5 - 0.3 = 0.2 of the track.
            if (pair.left.end)
                drawBarBetween(p, track, 0.5, 0.5 - *pair.left.end / 2, f);
            if (pair.right.end)
                drawBarBetween(p, track, 0.5, 0.5 + *pair.right.end / 2, f);
            if (pair.difference && pair.difference->end) {
                // The difference has a scale of its own over the whole track, not over a half: an
                // end of 0.25 on a track of 200 lies 50 from the left.
                const double dx = track.left() + *pair.difference->end * track.width();
                const double a = th * 0.45;
                // A triangle pointing down from above the track, its tip reaching slightly into
                // it, so the pole bars stay visible.
                const QPolygonF mark({QPointF(dx - a, track.top() - a * 1.1),
                                      QPointF(dx + a, track.top() - a * 1.1),
                                      QPointF(dx, track.top() + a * 0.2)});
                p->setPen(Qt::NoPen);
                p->setBrush(kVector);
                p->drawPolygon(mark);
                p->setBrush(Qt::NoBrush);
            }
            const double rightX = trackX + trackW + f.gap;
            if (s.valuesShown)
                drawText(p, QRectF(rightX, y, rightVal, lineRect.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         shown(pair.right), f.text, pair.right.end ? kInk : kFaint);
            drawText(p, QRectF(rightX + rightVal + f.gap, y, rightCap, lineRect.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, pair.right.caption, f.text, kInk);
            if (pair.difference && s.valuesShown)
                drawText(p, QRectF(x + w - diff + f.gap * 2, y, diff - f.gap * 2, lineRect.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, differenceText(*pair.difference), f.text,
                         pair.difference->end ? kVector : kFaint);
            // The scale under the track: each pole's end, the common zero in the middle.
            const double sy = track.bottom() + f.line * 0.05;
            const double sh = f.mScale.height();
            drawText(p, QRectF(track.left(), sy, trackW / 2, sh), Qt::AlignLeft | Qt::AlignTop,
                     pair.left.maxText, f.scale, kScale);
            // The lower end of the left pole is written as the common zero, centred under the
            // middle line.
            drawText(p, QRectF(centre - trackW / 4, sy, trackW / 2, sh), Qt::AlignHCenter | Qt::AlignTop,
                     pair.left.minText, f.scale, kScale);
            drawText(p, QRectF(centre, sy, trackW / 2, sh), Qt::AlignRight | Qt::AlignTop, pair.right.maxText,
                     f.scale, kScale);
        }
        y += rowH;
    }
    if (!diffCaptions.isEmpty()) {
        const BarGeometry &d = *s.pairs.front().difference;
        const QString key = QStringLiteral("▼ ") + diffCaptions.join(QStringLiteral(", "))
            + QStringLiteral(": ") + d.minText + QStringLiteral(" … ") + d.maxText;
        drawText(p, QRectF(trackX, y, trackW + rightVal + rightCap + diff, f.mSmall.height()),
                 Qt::AlignLeft | Qt::AlignVCenter, key, f.small, kFaint);
        y += f.mSmall.height() * 1.3;
    }
    return y - top;
}

QString spokeText(const SpokeGeometry &s, bool valuesShown)
{
    // circleFrame, layOutCircle and drawCircle all take the text from here; if they differed, the
    // names would not fit the room measured for them.
    if (!valuesShown)
        return s.caption;
    return s.caption + QStringLiteral(" (") + (s.radius ? s.text : kAbsent) + QLatin1Char(')');
}

// The names of an axis's two ends: the key names the index alone, its sign says the end.
QString axisEnd(const QString &caption, bool positive)
{
    return caption.isEmpty() ? QString() : caption + (positive ? QStringLiteral(" +") : QStringLiteral(" −"));
}

struct CircleFrame {
    double left = 0, right = 0, top = 0, bottom = 0; // room around the circle
};

// How far the axes run out past the circle, and the octants' numerals stand out from it: clear
// of the axes' arrow heads.
double axisOver(const Fonts &f)
{
    return f.gap;
}
double spokeOut(const Fonts &f)
{
    // Always further out than the axes run: with a gap of 8 the axes pass the rim by 8 and the
    // names stand 12.8 from it.
    return axisOver(f) + f.gap * 0.6;
}
double arrowSize(const Fonts &f)
{
    return f.line * 0.45;
}

CircleFrame circleFrame(const CircleGeometry &c, const Fonts &f, bool valuesShown)
{
    QStringList spokes;
    for (const SpokeGeometry &s : c.spokes)
        spokes << spokeText(s, valuesShown);
    // The widest name sets the room on both sides alike, which keeps the circle in the middle.
    const double spokeW = widest(f.mText, spokes);
    CircleFrame frame;
    const double axisName = c.yCaption.isEmpty() ? 0 : f.mBold.height() + f.gap * 0.3;
    // The side axis's names lie under its ends from the frame's edge inward: no wider for them.
    frame.left = spokeW + spokeOut(f);
    frame.right = spokeW + spokeOut(f);
    // From the circle outward: the distance to the names, a line for them, and the upward axis's
    // name if it has one. layOutCircle places the texts by the same sums, so a change here needs
    // one there.
    frame.top = f.line + spokeOut(f) + axisName;
    frame.bottom = f.line + spokeOut(f) + axisName;
    return frame;
}

// Where the circle and its texts lie, `y` the top of the picture below its heading.
struct CircleLayoutIn : CircleLayout {
    std::vector<QRectF> spokeTexts;  // by spoke
    QRectF xCaption, yCaption;       // the positive ends' names
    QRectF xNegCaption, yNegCaption; // the negative ends'
    std::vector<QRectF> ringTexts;   // by ring
    QPointF xEnd, yEnd;
    double diameter = 0;
};

// Computes every place without drawing, so that drawCircle and circleLayout agree. Texts that are
// not there keep a null rectangle.
CircleLayoutIn layOutCircle(const CircleGeometry &c, double x, double y, double w, const Fonts &f,
                            bool valuesShown)
{
    CircleLayoutIn l;
    const CircleFrame frame = circleFrame(c, f, valuesShown);
    // As wide as the frame allows, but no more than 62 % of the width and no less than four lines.
    // With w = 600 and 100 of frame on each side, 400 would fit and 0.62 * 600 = 372 is taken.
    l.diameter = std::max(f.line * 4, std::min(w - frame.left - frame.right, w * 0.62));
    const double r = l.diameter / 2;
    // Half of what is left over goes to the left of the circle: in the same example 28 remain, and
    // the centre lies at 14 + 100 + 186 = 300.
    const double slack = std::max(0.0, w - frame.left - frame.right - l.diameter);
    l.centre = QPointF(x + slack / 2 + frame.left + r, y + frame.top + r);
    l.radius = r;
    l.xEnd = QPointF(l.centre.x() + r + axisOver(f), l.centre.y());
    l.yEnd = QPointF(l.centre.x(), l.centre.y() - r - axisOver(f));
    const double a = arrowSize(f);
    // The arrow heads' boxes, each with its tip at the axis's end and going back toward the
    // circle; the sizes match the triangle arrowHead draws.
    l.xHead = QRectF(l.xEnd.x() - a, l.xEnd.y() - a * 0.45, a, a * 0.9);
    l.yHead = QRectF(l.yEnd.x() - a * 0.45, l.yEnd.y(), a * 0.9, a);
    const double out = r + spokeOut(f);
    for (const SpokeGeometry &spoke : c.spokes) {
        const double cs = std::cos(spoke.angle), sn = std::sin(spoke.angle);
        const QPointF anchor(l.centre.x() + cs * out, l.centre.y() - sn * out);
        const double tw = f.mText.horizontalAdvance(spokeText(spoke, valuesShown)) + 1, th = f.line;
        // The text grows away from the circle: to the right of its anchor on the right side, to
        // the left on the left side, and centred where the spoke is nearly upright. The next line
        // does the same for the height. At 90 degrees the text is centred above its anchor; at 45
        // degrees its lower left corner is the anchor.
        const double left = cs > 0.3 ? anchor.x() : cs < -0.3 ? anchor.x() - tw : anchor.x() - tw / 2;
        const double topY = sn > 0.3 ? anchor.y() - th : sn < -0.3 ? anchor.y() : anchor.y() - th / 2;
        l.spokeTexts.emplace_back(left, topY, tw, th);
    }
    if (!c.yCaption.isEmpty()) {
        const double tw = f.mBold.horizontalAdvance(axisEnd(c.yCaption, true)) + 1;
        l.yCaption = QRectF(l.centre.x() - tw / 2, y, tw, f.mBold.height());
        const double nw = f.mBold.horizontalAdvance(axisEnd(c.yCaption, false)) + 1;
        // Below the row of the lowest names; its lower edge falls exactly on the frame's bottom.
        l.yNegCaption = QRectF(l.centre.x() - nw / 2, l.centre.y() + r + spokeOut(f) + f.line + f.gap * 0.3,
                               nw, f.mBold.height());
    }
    if (!c.xCaption.isEmpty()) {
        // Under the axis, each name's outer end at the frame's edge; a name wider than the frame
        // reaches in over the circle's rim, on a ground of its own.
        const double side = frame.right, below = l.centre.y() + f.line * 0.55;
        const double pw = f.mBold.horizontalAdvance(axisEnd(c.xCaption, true)) + 1;
        // Held inside the drawing area on the right, as the negative end's name below is on the
        // left.
        l.xCaption = QRectF(std::min(x + w, l.centre.x() + r + side) - pw, below, pw, f.mBold.height());
        const double nw = f.mBold.horizontalAdvance(axisEnd(c.xCaption, false)) + 1;
        l.xNegCaption = QRectF(std::max(x, l.centre.x() - r - side), below, nw, f.mBold.height());
    }
    for (size_t i = 0; i < c.rings.size(); ++i) {
        // Just inside each ring, beside the upward axis and clear of its arrow head.
        const QString &text = c.ringTexts.value(qsizetype(i));
        // The top of the text lies at the height of its ring, so the number hangs just below the
        // line it belongs to.
        l.ringTexts.emplace_back(l.centre.x() + a * 0.45 + f.gap / 3, l.centre.y() - c.rings[i] * r,
                                 f.mSmall.horizontalAdvance(text) + 1, f.mSmall.height());
    }
    // A circle too small for every ring's number keeps the outer ones that stand clear (a null
    // place: not drawn), the scale's end always.
    QRectF kept;
    // Goes from the outermost ring inward and compares each number with the last one kept. With
    // rings 12 apart and numbers 16 high, the fourth is kept, the third overlaps it and is
    // dropped, the second is 24 away and kept, and the first is dropped. Dropped places become
    // null and are not erased, because drawCircle finds a ring's text by the same index.
    for (size_t i = l.ringTexts.size(); i-- > 0;) {
        if (!kept.isNull() && l.ringTexts[i].intersects(kept))
            l.ringTexts[i] = QRectF();
        else
            kept = l.ringTexts[i];
    }
    // Collects the places of the texts that will be drawn, leaving out null ones, so whoever reads
    // the list need not check for them.
    l.texts.insert(l.texts.end(), l.spokeTexts.begin(), l.spokeTexts.end());
    for (const QRectF &ring : l.ringTexts)
        if (!ring.isNull())
            l.texts.push_back(ring);
    for (const QRectF &caption : {l.xCaption, l.yCaption, l.xNegCaption, l.yNegCaption})
        if (!caption.isNull())
            l.texts.push_back(caption);
    return l;
}

// Draws a filled triangle with its tip at `to`; `from` gives only the direction. For a tip at
// (100, 0), coming from the left with size 10, the base is at x = 90, 4.5 to either side. It
// leaves the painter with no pen.
void arrowHead(QPainter *p, QPointF from, QPointF to, double size, const QColor &colour)
{
    const QPointF d = to - from;
    const double length = std::hypot(d.x(), d.y());
    // A very short line has no clear direction, and one of length 0 would divide by zero below.
    if (length < size / 4)
        return;
    const QPointF u = d / length, n(-u.y(), u.x());
    const QPolygonF head({to, to - u * size + n * size * 0.45, to - u * size - n * size * 0.45});
    p->setPen(Qt::NoPen);
    p->setBrush(colour);
    p->drawPolygon(head);
    p->setBrush(Qt::NoBrush);
}

// Paints from back to front: sectors, rings and borders, axes, polygon, vector, then the texts.
// The order matters, since each layer covers part of those before it.
double drawCircle(QPainter *p, double x, double y, double w, const SectionGeometry &s, const Fonts &f,
                  ProfilePlaces *places)
{
    const double top = y;
    y += drawHeading(p, x, y, w, s.heading, f);
    const CircleGeometry &c = *s.circle;
    const CircleFrame frame = circleFrame(c, f, s.valuesShown);
    const CircleLayoutIn l = layOutCircle(c, x, y, w, f, s.valuesShown);
    const double diameter = l.diameter, r = l.radius;
    const QPointF centre = l.centre;
    // Recorded even without a painter, unlike the tracks, as the place is known from the layout
    // alone.
    if (places)
        places->circles.emplace_back(centre, r);
    // y upward in the geometry, downward on the device.
    const auto at = [&](double fx, double fy) { return QPointF(centre.x() + fx * r, centre.y() - fy * r); };
    const auto degrees = [](double radians) { return radians * 180.0 / std::numbers::pi; };

    if (p) {
        p->setRenderHint(QPainter::Antialiasing, true);
        // The sectors, each out to its value.
        for (const SpokeGeometry &spoke : c.spokes) {
            // An absent value and one at the centre both have no sector to fill.
            if (!spoke.radius || *spoke.radius <= 0)
                continue;
            const double sr = *spoke.radius * r;
            QPainterPath sector(centre);
            // arcTo counts degrees counter-clockwise from the right, as the geometry's angles do,
            // so no sign changes here although y is turned elsewhere.
            sector.arcTo(QRectF(centre.x() - sr, centre.y() - sr, 2 * sr, 2 * sr), degrees(spoke.sectorFrom),
                         degrees(spoke.sectorTo - spoke.sectorFrom));
            sector.closeSubpath();
            p->fillPath(sector, kSector);
        }
        // The rings of the scale, the borders of the sectors.
        p->setPen(QPen(kGrid, 0));
        for (double ring : c.rings)
            p->drawEllipse(centre, ring * r, ring * r);
        // Only each sector's first border is drawn; with evenly spaced spokes it is also the last
        // border of its neighbour.
        for (const SpokeGeometry &spoke : c.spokes)
            p->drawLine(centre, at(std::cos(spoke.sectorFrom), std::sin(spoke.sectorFrom)));
        // The axes of the vector, named at both ends.
        p->setPen(QPen(kInk, thinWidth(f) / 2));
        // Each axis crosses the whole circle from the far rim and runs past the near one, where
        // its arrow head is.
        p->drawLine(QPointF(centre.x() - r, centre.y()), l.xEnd);
        p->drawLine(QPointF(centre.x(), centre.y() + r), l.yEnd);
        arrowHead(p, centre, l.xEnd, arrowSize(f), kInk);
        arrowHead(p, centre, l.yEnd, arrowSize(f), kInk);
        // The polygon through the octants' values.
        if (!c.polygon.empty()) {
            QPolygonF polygon;
            for (const QPointF &q : c.polygon)
                polygon << at(q.x(), q.y());
            p->setPen(
                QPen(kPolygon, std::max(1.0, f.line * 0.1), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            // Closed only when every spoke has a value. With seven values out of eight the line
            // stays open between the last and the first, so it does not suggest a full outline.
            if (c.polygon.size() == c.spokes.size())
                p->drawPolygon(polygon);
            else
                p->drawPolyline(polygon);
            p->setPen(Qt::NoPen);
            p->setBrush(kPolygon);
            for (const QPointF &q : polygon)
                p->drawEllipse(q, f.line * 0.12, f.line * 0.12);
            p->setBrush(Qt::NoBrush);
        }
        if (c.vector) {
            // On a white casing, so that it stands off the axes and the polygon it crosses; its end
            // a dot, so that a vector shorter than its arrow head still shows where it ends.
            const QPointF end = at(c.vector->x(), c.vector->y());
            const double width = std::max(1.0, f.line * 0.12), dot = f.line * 0.2;
            // Three times the vector's width, so a white edge as wide as the vector shows on each
            // side. The casing of both line and dot must be drawn before the vector, or it would
            // cover it.
            p->setPen(QPen(Qt::white, width * 3, Qt::SolidLine, Qt::RoundCap));
            p->drawLine(centre, end);
            p->setBrush(Qt::white);
            p->drawEllipse(end, dot + width, dot + width);
            p->setPen(QPen(kVector, width, Qt::SolidLine, Qt::RoundCap));
            p->drawLine(centre, end);
            arrowHead(p, centre, end, f.line * 0.5, kVector);
            // Set here as well, because arrowHead returns early for a short vector and would leave
            // the vector's pen on, making the dot larger.
            p->setPen(Qt::NoPen);
            p->setBrush(kVector);
            p->drawEllipse(end, dot, dot);
            p->setBrush(Qt::NoBrush);
        }
        // The rings' numbers over the polygon, on a ground of their own where it crosses them.
        for (size_t i = 0; i < l.ringTexts.size(); ++i) {
            const QString &text = c.ringTexts.value(qsizetype(i));
            const QRectF &place = l.ringTexts[i];
            if (place.isNull())
                continue;
            // The ground covers the middle 70 % of the text's height, so less of the ring above it
            // and of the picture below is paled.
            const QRectF ground(place.left(), place.top() + place.height() * 0.15, place.width(),
                                place.height() * 0.7);
            p->fillRect(ground, QColor(255, 255, 255, 190));
            drawText(p, place, Qt::AlignLeft | Qt::AlignTop, text, f.small, kScale);
        }
        // The octants' numerals outside the circle, each with its value.
        for (size_t i = 0; i < c.spokes.size(); ++i)
            drawText(p, l.spokeTexts[i], Qt::AlignCenter, spokeText(c.spokes[i], s.valuesShown), f.text,
                     c.spokes[i].radius ? kInk : kFaint);
        if (!c.yCaption.isEmpty()) {
            drawText(p, l.yCaption, Qt::AlignHCenter | Qt::AlignVCenter, axisEnd(c.yCaption, true), f.bold,
                     kInk);
            drawText(p, l.yNegCaption, Qt::AlignHCenter | Qt::AlignVCenter, axisEnd(c.yCaption, false),
                     f.bold, kInk);
        }
        if (!c.xCaption.isEmpty()) {
            for (const QRectF &name : {l.xCaption, l.xNegCaption})
                p->fillRect(name, QColor(255, 255, 255, 190));
            drawText(p, l.xCaption, Qt::AlignLeft | Qt::AlignVCenter, axisEnd(c.xCaption, true), f.bold,
                     kInk);
            drawText(p, l.xNegCaption, Qt::AlignLeft | Qt::AlignVCenter, axisEnd(c.xCaption, false), f.bold,
                     kInk);
        }
        // Sections after the circle are drawn without antialiasing; a caller that draws over the
        // picture and wants it has to turn it on again.
        p->setRenderHint(QPainter::Antialiasing, false);
    }
    // Uses the same frame and diameter as the layout, so the height is right in a measuring call
    // too.
    y += frame.top + diameter + frame.bottom;
    if (s.valuesShown && (!c.xCaption.isEmpty() || !c.yCaption.isEmpty())) {
        const QString key = c.yCaption + QStringLiteral(": ") + (c.yText.isEmpty() ? kAbsent : c.yText)
            + QStringLiteral("     ") + c.xCaption + QStringLiteral(": ")
            + (c.xText.isEmpty() ? kAbsent : c.xText);
        if (p) {
            const double sw = f.line * 1.2;
            p->setPen(QPen(kVector, std::max(1.0, f.line * 0.12)));
            p->drawLine(QPointF(x, y + f.line / 2), QPointF(x + sw, y + f.line / 2));
            arrowHead(p, QPointF(x, y + f.line / 2), QPointF(x + sw, y + f.line / 2), f.line * 0.4, kVector);
            // Faint unless both values are there, as a single one gives no vector, though its
            // number is still written.
            drawText(p, QRectF(x + sw + f.gap, y, w - sw - f.gap, f.line), Qt::AlignLeft | Qt::AlignVCenter,
                     key, f.text, c.vector ? kInk : kFaint);
        }
        y += f.line * 1.3;
    }
    return y - top;
}

} // namespace

// Repeats the steps of drawCircle without drawing, so the places match the picture when `area` is
// where the section itself is drawn. A section with no circle gives an empty layout.
CircleLayout circleLayout(const SectionGeometry &circle, const QRectF &area, const QFont &font,
                          const QPaintDevice *device)
{
    const Fonts f(font, device);
    if (!circle.circle)
        return {};
    // A null painter makes drawHeading return its height only.
    const double y =
        area.top() + drawHeading(nullptr, area.left(), area.top(), area.width(), circle.heading, f);
    return layOutCircle(*circle.circle, area.left(), y, area.width(), f, circle.valuesShown);
}

// Stacks the sections from the top of the area and returns the height used; the area's own height
// sets no limit. With no painter it measures by the same path. `places` is filled in section
// order, which marksOf depends on to match values with tracks.
double drawProfile(QPainter *painter, const QRectF &area, const std::vector<SectionGeometry> &profile,
                   const QFont &font, const QPaintDevice *device, ProfilePlaces *places)
{
    const Fonts f(font, device);
    const BarColumns columns = barColumns(profile, f);
    double y = area.top();
    for (size_t i = 0; i < profile.size(); ++i) {
        if (i > 0)
            y += f.line * 0.6;
        const SectionGeometry &s = profile[i];
        switch (s.kind) {
        case ProfileSection::Kind::Bars:
            y += drawBars(painter, area.left(), y, area.width(), s, columns, f, places);
            break;
        case ProfileSection::Kind::PolePairs:
            y += drawPolePairs(painter, area.left(), y, area.width(), s, f, places);
            break;
        case ProfileSection::Kind::Circle:
            // A section without a circle is passed over and records no place, though the space
            // between sections is still added.
            if (s.circle)
                y += drawCircle(painter, area.left(), y, area.width(), s, f, places);
            break;
        }
    }
    return y - area.top();
}

// The greatest width that any one section asks for, heading included. Sections lie under one
// another, so their widths are not added up.
double profileMinimumWidth(const std::vector<SectionGeometry> &profile, const QFont &font,
                           const QPaintDevice *device)
{
    const Fonts f(font, device);
    const BarColumns lined = barColumns(profile, f);
    double w = 0;
    for (const SectionGeometry &s : profile) {
        switch (s.kind) {
        case ProfileSection::Kind::Bars: {
            const BarColumns c = barColumns(s.bars, f, s.valuesShown);
            // The text columns with their gaps, and eight lines' height for the track.
            w = std::max(w, c.caption + c.min + c.max + c.value + 3 * f.gap + f.line * 8);
            // The level words' key, from the left of the tracks, which line up across sections.
            double key = 0;
            drawBandKey(nullptr, 0, 0, s.bars, f, &key);
            // Uses the shared columns, because the key starts where the tracks do, and a long
            // caption in another section moves it to the right. A full gap before the key covers
            // both end gaps that drawBars uses.
            w = std::max(w, lined.caption + f.gap + lined.min + f.gap + key + 1);
            break;
        }
        case ProfileSection::Kind::PolePairs: {
            QStringList texts;
            for (const PolePairGeometry &pair : s.pairs) {
                texts << pair.left.caption + pair.right.caption;
                if (!s.valuesShown)
                    continue;
                // The texts of one pair are joined and measured as a single string, as they stand
                // in one row.
                texts.back() += pair.left.text + pair.right.text;
                if (pair.difference)
                    texts.back() += differenceText(*pair.difference);
            }
            w = std::max(w, widest(f.mText, texts) + 8 * f.gap + f.line * 10);
            break;
        }
        case ProfileSection::Kind::Circle:
            if (s.circle) {
                const CircleFrame frame = circleFrame(*s.circle, f, s.valuesShown);
                w = std::max(w, frame.left + frame.right + f.line * 12);
            }
            break;
        }
        // A heading is drawn on one line without wrapping, so it can be what decides the width.
        w = std::max(w, f.mBold.horizontalAdvance(s.heading) + 1);
    }
    return std::ceil(w);
}

} // namespace tala::report
