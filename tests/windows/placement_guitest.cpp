// Where windows open on a small screen: a window larger than the screen keeps its frame's
// top-left corner on it; one that fits is centred as anywhere else.
#include "support/fakeplatform.h"
#include "support/guifixture.h"

#include "shell/shell.h"

#include <QTest>

using namespace guitest;
namespace windows = tala::windows;

namespace {

// 640 × 480 at scale 2: 320 × 240 device-independent pixels.
class SmallScreen : public FakePlatform {
public:
    QRect screen() const override { return {0, 0, 320, 240}; }
};

} // namespace

class PlacementTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpProgram(); }
    void cleanup() { discardAllWindows(); }

    void placedOnASmallScreen_data();
    void placedOnASmallScreen();

private:
    SmallScreen m_platform;
};

void PlacementTest::placedOnASmallScreen_data()
{
    QTest::addColumn<QString>("window");
    for (const char *shell : {"Form1", "Form3", "Form14"})
        QTest::newRow(shell) << QString::fromLatin1(shell);
    for (const tala::Method &m : tala::methods()) {
        QTest::newRow(qPrintable(m.entryWindowName())) << m.entryWindowName();
        QTest::newRow(qPrintable(m.resultsWindowName())) << m.resultsWindowName();
    }
}

void PlacementTest::placedOnASmallScreen()
{
    QFETCH(QString, window);
    tala::Window *w = windows::show(window);
    QVERIFY(w);
    QTest::qWait(10);
    const QRect screen = m_platform.screen();
    const QRect frame = w->frameGeometry();
    const bool fits = frame.width() <= screen.width() && frame.height() <= screen.height();
    if (fits) {
        QVERIFY2(becomesCentred(w),
                 qPrintable(QStringLiteral("frame at %1,%2").arg(frame.left()).arg(frame.top())));
        return;
    }
    // Too large: the corner with the title bar is on the screen, and centred along any
    // direction in which the window fits.
    QVERIFY2(screen.contains(frame.topLeft()),
             qPrintable(QStringLiteral("frame at %1,%2").arg(frame.left()).arg(frame.top())));
    if (frame.width() > screen.width())
        QCOMPARE(frame.left(), screen.left());
    else
        QVERIFY(qAbs((frame.left() - screen.left()) - (screen.right() - frame.right())) <= 1);
    if (frame.height() > screen.height())
        QCOMPARE(frame.top(), screen.top());
    else
        QVERIFY(qAbs((frame.top() - screen.top()) - (screen.bottom() - frame.bottom())) <= 1);
}

QTEST_MAIN(PlacementTest)
#include "placement_guitest.moc"
