// Where windows open on a small screen: a window larger than the screen keeps its frame's
// top-left corner on it; one that fits is centred as anywhere else.
#include "support/fakeplatform.h"
#include "support/guifixture.h"

#include "shell/shell.h"

#include <QPushButton>
#include <QTest>

using namespace guitest;
namespace windows = tala::windows;

namespace {

// 640 × 480 at scale 2: 320 × 240 device-independent pixels, unless the test says otherwise.
class SmallScreen : public FakePlatform {
public:
    QRect screen() const override { return rect; }
    static constexpr QRect kScaled{0, 0, 320, 240};
    QRect rect = kScaled;
};

// A title bar's height: on a screen the window stands centred with it above.
constexpr int kTitleBar = 30;

} // namespace

class PlacementTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpProgram(); }
    void cleanup()
    {
        discardAllWindows();
        m_platform.rect = SmallScreen::kScaled;
    }

    void placedOnASmallScreen_data();
    void placedOnASmallScreen();
    void buttonsOnA640By480Screen_data() { placedOnASmallScreen_data(); }
    void buttonsOnA640By480Screen();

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

// At 640 × 480 every window of the program fits with its title bar, and so every button of it is on
// the screen ("Профиль" and "Печать…" of PSPT's results window fell below its edge).
void PlacementTest::buttonsOnA640By480Screen()
{
    QFETCH(QString, window);
    m_platform.rect = QRect(0, 0, 640, 480);
    tala::Window *w = windows::show(window);
    QVERIFY(w);
    QTest::qWait(10);
    // Centred with a title bar above, the window's client area would stand half the bar lower.
    const QRect screen = m_platform.rect.adjusted(0, kTitleBar, 0, 0);
    QVERIFY2(w->height() + kTitleBar <= m_platform.rect.height(), qPrintable(QString::number(w->height())));
    for (QPushButton *b : w->findChildren<QPushButton *>()) {
        const QRect global(b->mapToGlobal(QPoint(0, 0)) + QPoint(0, kTitleBar / 2), b->size());
        QVERIFY2(screen.contains(global) && w->rect().contains(b->geometry()), qPrintable(b->objectName()));
    }
}

QTEST_MAIN(PlacementTest)
#include "placement_guitest.moc"
