// The circle picture's texts as laid out for drawing: at the ends of the scale and between them,
// in a window's font and on a report page's resolution, no numeral, ring number or axis name
// covers another, nor the arrow head of an axis.
#include "report/profilegeometry.h"
#include "report/profilepainter.h"
#include "reportfixture.h"

#include "methods/method.h"

#include <QImage>
#include <QTest>

using namespace tala;
using namespace tala::report;

namespace {

// Used only in failure messages: the corner first, then the size, so a rectangle at (10, 2.5) of
// 40 by 12 reads "10,2.5 40x12".
QString rectText(const QRectF &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

class ProfileLayoutTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void circleTextsStandClear_data();
    void circleTextsStandClear();
};

void ProfileLayoutTest::circleTextsStandClear_data()
{
    QTest::addColumn<QString>("answer"); // every box's answer; empty: a random sheet
    QTest::addColumn<int>("dpi");
    QTest::addColumn<double>("points");
    QTest::addColumn<double>("width"); // in points
    // clang-format off
    QTest::newRow("every octant full, window")  << QStringLiteral("1") << 96  << 9.0 << 330.0;
    QTest::newRow("every octant empty, window") << QStringLiteral("0") << 96  << 9.0 << 330.0;
    // A null QString counts as empty, which sends the row down the random branch of the test.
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
    // The pointer is used after the loop, so methods() has to hand out a list that outlives it,
    // not a temporary copy.
    const Method *leary = nullptr;
    for (const Method &m : methods())
        if (m.latinName == QLatin1String("leary"))
            leary = &m;
    QVERIFY(leary && leary->profile);
    const ProfileDecl profile = leary->profile();
    const EntryWindowDecl &entry = entryDeclaration(*leary);
    // The lambda ignores the box's index, so a fixed answer fills every box alike; it refers to
    // the local `answer`, which lives to the end of the test.
    const AnswerSheet answers = answer.isEmpty() ? reporttest::randomSheet(entry, 17)
                                                 : reporttest::sheetOf(entry, [&](int) { return answer; });
    const ReportSheet s = reporttest::scoredSheet(*leary, answers, profile, {});
    const ProfileValues values = profileValues(
        *s.results, [&s](const QString &label) { return s.values.value(label); }, QLatin1Char(','));
    const std::vector<SectionGeometry> geometry = profileGeometry(profile, values, QLatin1Char(','));

    // Nothing is painted here: the image only carries the resolution to the layout, so its size
    // does not matter. Qt wants dots per metre, hence the division by 0.0254 m to the inch: 96 dpi
    // gives 3780.
    QImage device(8, 8, QImage::Format_RGB32);
    device.setDotsPerMeterX(qRound(dpi / 0.0254));
    device.setDotsPerMeterY(qRound(dpi / 0.0254));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(points);
    // Points become device pixels at 72 to the inch: 330 points at 96 dpi are 440 pixels. The huge
    // height leaves the width as the only real limit.
    const QRectF area(0, 0, width * dpi / 72.0, 1e6);
    // Without this flag a profile with no circle section would skip the whole loop and pass with
    // nothing checked.
    bool circles = false;
    for (const SectionGeometry &g : geometry) {
        if (g.kind != ProfileSection::Kind::Circle)
            continue;
        circles = true;
        const CircleLayout l = circleLayout(g, area, font, &device);
        QVERIFY(l.radius > 0);
        // A hair of room: texts may not touch an arrow's tip.
        const double hair = dpi / 96.0;
        // Each side moves out by one pixel at 96 dpi and 6.25 at 600, the same distance on paper.
        const QRectF heads[] = {l.xHead.adjusted(-hair, -hair, hair, hair),
                                l.yHead.adjusted(-hair, -hair, hair, hair)};
        for (size_t i = 0; i < l.texts.size(); ++i) {
            for (const QRectF &head : heads)
                QVERIFY2(!l.texts[i].intersects(head),
                         qPrintable(QStringLiteral("text %1 at %2 on the arrow head at %3")
                                        .arg(i)
                                        .arg(rectText(l.texts[i]), rectText(head))));
            // Starting at i + 1 compares each pair once and no text with itself. Rectangles that
            // merely share an edge do not intersect, so neighbouring texts may touch.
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

// Fonts need a running application object, which this macro creates.
QTEST_MAIN(ProfileLayoutTest)
#include "profilelayout_guitest.moc"
