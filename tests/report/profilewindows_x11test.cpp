// Every method's profile window on a real X server with a window manager, opened by its
// shortcut from the results window: framed whole on the screen, beside or over its results
// window, none of its texts cut. With TALA_SCREENSHOTS naming a folder, each results window with
// its profile is saved there as a screenshot, to be looked at (1× and QT_SCALE_FACTOR=2).
#include "support/fakeplatform.h"
#include "support/guifixture.h"

#include "windows/profilewindow.h"
#include "windows/resultswindow.h"

#include <QDir>
#include <QScreen>
#include <QTest>
#include <QWindow>

using namespace guitest;

class ProfileWindowsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpProgram(); }
    void cleanup() { discardAllWindows(); }
    void profileWindowIsFramedWholeOnTheScreen_data();
    void profileWindowIsFramedWholeOnTheScreen();

private:
    FakePlatform m_fake;
};

void ProfileWindowsTest::profileWindowIsFramedWholeOnTheScreen_data()
{
    QTest::addColumn<int>("method");
    for (size_t i = 0; i < allMethods().size(); ++i)
        QTest::addRow("%s", allMethods()[i].menuEntry) << int(i);
}

void ProfileWindowsTest::profileWindowIsFramedWholeOnTheScreen()
{
    QFETCH(int, method);
    const MethodFacts &m = allMethods()[size_t(method)];
    startProgram();
    tala::EntryWindow *entry = openMethod(m.name(), str(m.window));
    QVERIFY(entry);
    for (int i = 0; i < m.items; ++i)
        QVERIFY(typeText(str(m.answer)));
    pressKey(Qt::Key_Return);
    auto *results = tala::windows::find<tala::ResultsWindow>(str(m.results));
    QVERIFY(results);
    QVERIFY(activate(results));
    QTest::keyClick(results, Qt::Key_G, Qt::ControlModifier);
    const QList<tala::ProfileWindow *> found = results->findChildren<tala::ProfileWindow *>();
    QCOMPARE(int(found.size()), 1);
    tala::ProfileWindow *profile = found.front();
    QVERIFY(QTest::qWaitForWindowExposed(profile, 5000));
    QTRY_VERIFY_WITH_TIMEOUT(!profile->windowHandle()->frameMargins().isNull(), 5000);
    QTest::qWait(200); // the window manager's placement and the first paint
    const QRect screen = profile->screen()->geometry();
    QVERIFY2(screen.contains(profile->frameGeometry()),
             qPrintable(QStringLiteral("frame %1,%2 %3x%4 on %5x%6")
                            .arg(profile->frameGeometry().x())
                            .arg(profile->frameGeometry().y())
                            .arg(profile->frameGeometry().width())
                            .arg(profile->frameGeometry().height())
                            .arg(screen.width())
                            .arg(screen.height())));
    // Beside the results window, its close box and values in sight: on a 1280 × 1024 screen
    // every profile has room for it.
    const bool covers = profile->frameGeometry().intersects(results->frameGeometry());
    if (qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR"))
        QVERIFY2(!covers,
                 qPrintable(QStringLiteral("results %1,%2 %3x%4, profile %5,%6 %7x%8")
                                .arg(results->frameGeometry().x())
                                .arg(results->frameGeometry().y())
                                .arg(results->frameGeometry().width())
                                .arg(results->frameGeometry().height())
                                .arg(profile->frameGeometry().x())
                                .arg(profile->frameGeometry().y())
                                .arg(profile->frameGeometry().width())
                                .arg(profile->frameGeometry().height())));
    // The whole picture is shown, unless no room beside the results window holds it: then the
    // picture scrolls in the room beside it, or where the screen has none, in a window taking
    // most of the screen.
    if (profile->picture()->visibleRegion().boundingRect().size() != profile->picture()->size())
        QVERIFY2(!covers || profile->frameGeometry().height() > screen.height() * 3 / 4
                     || profile->frameGeometry().width() > screen.width() * 3 / 4,
                 "the picture is cut though the screen has room");

    const QString shots = qEnvironmentVariable("TALA_SCREENSHOTS");
    if (!shots.isEmpty()) {
        QDir().mkpath(shots);
        const QRect both = results->frameGeometry().united(profile->frameGeometry()).intersected(screen);
        const QPixmap shot =
            profile->screen()->grabWindow(0, both.x(), both.y(), both.width(), both.height());
        QVERIFY(shot.save(QDir(shots).filePath(QStringLiteral("profile-%1.png").arg(method))));
    }
}

QTEST_MAIN(ProfileWindowsTest)
#include "profilewindows_x11test.moc"
