// The circle picture's texts as laid out for drawing: at the ends of the scale and between them,
// in a window's font and on a report page's resolution, no numeral, ring number or axis name
// covers another, nor the arrow head of an axis.
#include "report/profilegeometry.h"
#include "report/profilepainter.h"
#include "reportfixture.h"

#include "methods/method.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace tala;
using namespace tala::report;

namespace {

QString rectText(const QRectF &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

// Qt Test pairs each slot with its _data function by name and runs it once per row. The two tests
// share no members: each finds the method, builds a scored sheet and turns it into geometry on its
// own, the first checking rectangles only, the second painted pixels.
class ProfileLayoutTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void circleTextsStandClear_data();
    void circleTextsStandClear();
    void vectorStandsApartInGrey_data();
    void vectorStandsApartInGrey();
};

void ProfileLayoutTest::circleTextsStandClear_data()
{
    // An empty answer is the marker for a random sheet, so QString() in a row selects randomSheet
    // instead of filling the boxes with nothing.
    QTest::addColumn<QString>("answer"); // every box's answer; empty: a random sheet
    QTest::addColumn<int>("dpi");
    QTest::addColumn<double>("points");
    QTest::addColumn<double>("width"); // in points
    // clang-format off
    QTest::newRow("every octant full, window")  << QStringLiteral("1") << 96  << 9.0 << 330.0;
    QTest::newRow("every octant empty, window") << QStringLiteral("0") << 96  << 9.0 << 330.0;
    QTest::newRow("random, window")             << QString()           << 96  << 9.0 << 330.0;
    QTest::newRow("every octant full, page")    << QStringLiteral("1") << 600 << 8.0 << 260.0;
    QTest::newRow("random, page, narrow")       << QString()           << 600 << 8.0 << 180.0;
    QTest::newRow("every octant full, 2x")      << QStringLiteral("1") << 192 << 9.0 << 330.0;
    // clang-format on
}

void ProfileLayoutTest::circleTextsStandClear()
{
    QFETCH(QString, answer);
    QFETCH(int, dpi);
    QFETCH(double, points);
    QFETCH(double, width);
    const Method *leary = nullptr;
    for (const Method &m : methods())
        if (m.latinName == QLatin1String("leary"))
            leary = &m;
    // A failed QVERIFY returns from the slot, so the pointer and the profile function are known to
    // be set before they are used below.
    QVERIFY(leary && leary->profile);
    // Kept in a local because scoredSheet stores the address of the profile in the sheet; it has
    // to outlive s.
    const ProfileDecl profile = leary->profile();
    const EntryWindowDecl &entry = entryDeclaration(*leary);
    // The fixed seed gives the same random answers on each run, so a failing layout can be
    // repeated.
    const AnswerSheet answers = answer.isEmpty() ? reporttest::randomSheet(entry, 17)
                                                 : reporttest::sheetOf(entry, [&](int) { return answer; });
    const ReportSheet s = reporttest::scoredSheet(*leary, answers, profile, {});
    // The values are texts looked up by label. The comma given here and to profileGeometry has to
    // match the separator scoredSheet formatted them with, which is its default.
    const ProfileValues values = profileValues(
        *s.results, [&s](const QString &label) { return s.values.value(label); }, QLatin1Char(','));
    const std::vector<SectionGeometry> geometry = profileGeometry(profile, values, QLatin1Char(','));

    // Nothing is painted on this image; it only carries the resolution the layout measures its
    // fonts against. Qt wants dots per metre, so 96 dpi becomes 96 / 0.0254, rounded to 3780.
    QImage device(8, 8, QImage::Format_RGB32);
    device.setDotsPerMeterX(qRound(dpi / 0.0254));
    device.setDotsPerMeterY(qRound(dpi / 0.0254));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(points);
    // Points to device pixels: 330 points at 96 dpi are 440 pixels, 180 points at 600 dpi are
    // 1500. The huge height leaves the width as the limit that matters.
    const QRectF area(0, 0, width * dpi / 72.0, 1e6);
    bool circles = false;
    for (const SectionGeometry &g : geometry) {
        if (g.kind != ProfileSection::Kind::Circle)
            continue;
        // Without this flag a profile that yields no circle section would pass with nothing
        // checked.
        circles = true;
        const CircleLayout l = circleLayout(g, area, font, &device);
        QVERIFY(l.radius > 0);
        // A hair of room: texts may not touch an arrow's tip.
        const double hair = dpi / 96.0;
        // Grown on all four sides by one pixel at 96 dpi, 6.25 at 600, so the gap stays the same
        // size on paper.
        const QRectF heads[] = {l.xHead.adjusted(-hair, -hair, hair, hair),
                                l.yHead.adjusted(-hair, -hair, hair, hair)};
        for (size_t i = 0; i < l.texts.size(); ++i) {
            for (const QRectF &head : heads)
                QVERIFY2(!l.texts[i].intersects(head),
                         qPrintable(QStringLiteral("text %1 at %2 on the arrow head at %3")
                                        .arg(i)
                                        .arg(rectText(l.texts[i]), rectText(head))));
            // Starting at i + 1 checks each pair once. QRectF does not count a shared edge as an
            // intersection, so two texts may touch each other.
            for (size_t k = i + 1; k < l.texts.size(); ++k)
                QVERIFY2(!l.texts[i].intersects(l.texts[k]),
                         qPrintable(QStringLiteral("texts %1 at %2 and %3 at %4 overlap")
                                        .arg(i)
                                        .arg(rectText(l.texts[i]))
                                        .arg(k)
                                        .arg(rectText(l.texts[k]))));
            QVERIFY2(area.contains(l.texts[i]), qPrintable(rectText(l.texts[i])));
        }
    }
    QVERIFY(circles);
}

void ProfileLayoutTest::vectorStandsApartInGrey_data()
{
    QTest::addColumn<QString>("answers"); // octant by octant, a digit each: how many of its 16 are "1"
    // clang-format off
    QTest::newRow("I and II")         << QStringLiteral("16 8 0 0 0 0 0 0");
    QTest::newRow("mixed")            << QStringLiteral("3 9 14 2 7 11 5 16");
    QTest::newRow("all full, zero")   << QStringLiteral("16 16 16 16 16 16 16 16");
    QTest::newRow("nearly even")      << QStringLiteral("8 8 8 8 8 8 8 9");
    // clang-format on
}

// Leary's picture printed in greyscale: the vector darker than the polygon by far, and its end a
// dark dot that shows over the axes however short the vector is.
void ProfileLayoutTest::vectorStandsApartInGrey()
{
    QFETCH(QString, answers);
    const Method *leary = nullptr;
    for (const Method &m : methods())
        if (m.latinName == QLatin1String("leary"))
            leary = &m;
    QVERIFY(leary);
    const ProfileDecl profile = leary->profile();
    const EntryWindowDecl &entry = entryDeclaration(*leary);
    // Octant g holds grid g; its first n boxes "1".
    const QStringList counts = answers.split(u' ');
    // Grid numbers start at 1 and box indices at 0. With "3 9 …" grid 1 answers "1" in boxes 0, 1
    // and 2 and "0" in the rest. Each row needs a count for every grid in the entry order.
    AnswerSheet sheet = reporttest::sheetOf(entry, [&](int k) {
        const BoxRef b = entry.entryOrder[size_t(k)];
        return b.index < counts.at(b.grid - 1).toInt() ? QStringLiteral("1") : QStringLiteral("0");
    });
    const ReportSheet s = reporttest::scoredSheet(*leary, sheet, profile, {});
    const ProfileValues values = profileValues(
        *s.results, [&s](const QString &label) { return s.values.value(label); }, QLatin1Char(','));
    const std::vector<SectionGeometry> geometry = profileGeometry(profile, values, QLatin1Char(','));
    // Points into geometry, which must stay alive and unchanged while circle is used.
    const SectionGeometry *circle = nullptr;
    for (const SectionGeometry &g : geometry)
        if (g.kind == ProfileSection::Kind::Circle)
            circle = &g;
    QVERIFY(circle && circle->circle && circle->circle->vector);

    const int dpi = 300;
    QImage probe(8, 8, QImage::Format_RGB32);
    probe.setDotsPerMeterX(qRound(dpi / 0.0254));
    probe.setDotsPerMeterY(qRound(dpi / 0.0254));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(8.5);
    const QRectF area(0, 0, 300.0 * dpi / 72, 0);
    // This pass has no painter and serves to learn the height, which the image needs before it can
    // be created.
    const double height = drawProfile(nullptr, area, {*circle}, font, &probe);
    // One pixel is added because int() drops the fraction; the width of 300 points at 300 dpi is
    // 1250 pixels.
    QImage image(int(area.width()) + 1, int(height) + 1, QImage::Format_RGB32);
    // The same resolution as the probe, or the font's point size would come out different from the
    // one measured.
    image.setDotsPerMeterX(probe.dotsPerMeterX());
    image.setDotsPerMeterY(probe.dotsPerMeterY());
    // A new QImage has undefined contents, and the grey checks need a known white ground.
    image.fill(Qt::white);
    {
        // The inner block destroys the painter, which ends the painting before the image is read.
        QPainter p(&image);
        drawProfile(&p, area, {*circle}, font, &image);
    }
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    const auto greyAt = [&](QPointF at) { return qGray(grey.pixel(at.toPoint())); };
    // Laid out again with the same area, font and resolution as the drawing, so that the centre
    // and radius can be used to find its pixels.
    const CircleLayout l = circleLayout(*circle, area, font, &probe);
    // Maps the circle's own coordinates, in units of the radius with y upwards, to pixels with y
    // downwards: (0, 1) lands one radius above the centre.
    const auto at = [&](QPointF q) {
        return QPointF(l.centre.x() + q.x() * l.radius, l.centre.y() - q.y() * l.radius);
    };
    const QPointF end = at(*circle->circle->vector);
    const double line = QFontMetricsF(font, &probe).height();

    // The vector's end: dark all round, off the axes too (its diagonals).
    for (int k = 0; k < 4; ++k) {
        // Gives 45, 135, 225 and 315 degrees; each sample lies a tenth of a text line from the
        // end.
        const double a = std::numbers::pi / 4 + k * std::numbers::pi / 2;
        const QPointF q = end + QPointF(std::cos(a), std::sin(a)) * line * 0.1;
        QVERIFY2(greyAt(q) <= 70, qPrintable(QStringLiteral("end %1: grey %2").arg(k).arg(greyAt(q))));
    }
    // A vertex of the polygon away from the vector: a lighter grey by far.
    const auto distance = [](QPointF q, QPointF a, QPointF b) {
        const QPointF d = b - a;
        // The nearest point of the segment a–b, with t clamped to its ends. If a and b coincide,
        // the floor of 1e-9 avoids dividing by zero, t becomes 0 and the result is the plain
        // distance to a.
        const double t =
            std::clamp(QPointF::dotProduct(q - a, d) / std::max(1e-9, QPointF::dotProduct(d, d)), 0.0, 1.0);
        const QPointF n = a + d * t - q;
        return std::hypot(n.x(), n.y());
    };
    int checked = 0;
    for (const QPointF &vertex : circle->circle->polygon) {
        const QPointF v = at(vertex);
        // Near the vector or the centre, a dark pixel could belong to the vector or its dot and
        // says nothing about the polygon's grey.
        if (distance(v, l.centre, end) < line * 0.6 || distance(v, l.centre, l.centre) < line * 0.6)
            continue;
        // On the scale from 0 for black to 255 for white, this leaves at least 40 levels between
        // the polygon and the limit of 70 for the vector's end.
        QVERIFY2(greyAt(v) >= 110, qPrintable(QStringLiteral("polygon vertex grey %1").arg(greyAt(v))));
        ++checked;
    }
    // Guards against a picture whose vertices were all skipped, where the loop would have proved
    // nothing.
    QVERIFY(checked > 0);
}

QTEST_MAIN(ProfileLayoutTest)
#include "profilelayout_guitest.moc"
