// Tala's windows as the window manager handles them on a real X server: centred by their
// frames, the backdrop kept behind and unfocused, and a disabled entry window that the window
// manager cannot close.
#include "x11/desktop.h"

#include "windows/resultswindow.h"

#include <QLabel>
#include <QPointer>

using desktop::Server;
namespace windows = tala::windows;

namespace {

// The names windows::find and windows::isLoaded take. The data rows carry them too, and the test
// functions compare a row's name with them to choose what must be opened first.
const QString kLsiEntry = QStringLiteral("Form4");
const QString kLsiResults = QStringLiteral("Form5");

const tala::Method &lsi()
{
    return *tala::methodByMenuEntry(QStringLiteral("LSI"));
}

// Counts the close requests that reach a window from the window manager.
class CloseRequests : public QObject {
public:
    // The filter is this object itself, and Qt drops a filter that is destroyed, so an instance
    // can live on a test function's stack.
    explicit CloseRequests(QObject *watched) { watched->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Close)
            ++count;
        // Passing the event on leaves the answer to the window: the close is counted here, not
        // prevented.
        return false;
    }
};

} // namespace

class FramingTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { desktop::setUpTestCase(m_server, false); }
    // QtTest runs this before each data row as well, so every row begins with a new menu, no noted
    // messages and no bells.
    void init() { desktop::startCase(m_server, m_platform); }
    // Runs after a failed check too, so windows left open by one row don't reach the next.
    void cleanup() { desktop::endProgram(); }

    void windowsAreCentredByTheirFrames_data();
    void windowsAreCentredByTheirFrames();
    void backdropStaysBehindAndUnfocused_data();
    void backdropStaysBehindAndUnfocused();
    void disabledEntryWindowIgnoresTheCloseBox();

private:
    // Returns nullptr unless the window came up active and its boxes read back exactly as the run
    // of answers expects.
    tala::EntryWindow *openLsiWithAnswers(bool typed);

    desktop::Platform m_platform;
    Server m_server;
};

// The LSI entry window, its 97 boxes filled (typed with real keys, or set directly).
tala::EntryWindow *FramingTest::openLsiWithAnswers(bool typed)
{
    tala::EntryWindow *entry = desktop::openMethod(m_server, lsi());
    if (!entry)
        return nullptr;
    const desktop::AnswerRun run = desktop::answerRun(entry->decl());
    if (typed) {
        if (!desktop::typeText(run.keys))
            return nullptr;
        // xdotool may be done before Qt has handled the last keys; waiting runs the event loop
        // until the focus has moved past the last box. The outcome isn't tested here because the
        // comparison at the end decides.
        desktop::waitFor([&] { return QApplication::focusWidget() == entry->resultButton(); });
    } else {
        // answerRun adds one text for each item of entryOrder, so one index serves both lists.
        for (qsizetype k = 0; k < run.boxTexts.size(); ++k)
            entry->box(entry->decl().entryOrder[size_t(k)])->setAnswerText(run.boxTexts.at(k));
    }
    return desktop::boxTexts(entry) == run.boxTexts ? entry : nullptr;
}

void FramingTest::windowsAreCentredByTheirFrames_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("method menu") << tala::shell::kMenu;
    QTest::newRow("LSI entry window") << kLsiEntry;
    QTest::newRow("LSI results window") << kLsiResults;
}

void FramingTest::windowsAreCentredByTheirFrames()
{
    QFETCH(QString, window);
    // The menu's row needs no step of its own: init() has already opened it.
    if (window == kLsiEntry)
        QVERIFY(desktop::openMethod(m_server, lsi()));
    if (window == kLsiResults) {
        tala::EntryWindow *entry = openLsiWithAnswers(false);
        QVERIFY(entry);
        entry->resultPressed();
        // The test platform notes a message box instead of showing it, so a complaint about the
        // answers would turn up here.
        QVERIFY(m_platform.messages.isEmpty());
    }
    QWidget *w = windows::find(window);
    QVERIFY(w);
    QTRY_VERIFY_WITH_TIMEOUT(m_server.isViewable(w->winId()), 5000);

    const QSize screen = m_server.screenSize();
    QRect frame, client;
    QPoint offCentre;
    // Each poll measures afresh into the outer variables, so the log and checks below see the last
    // measurement. Example: on a screen 1280 wide, a frame 400 wide belongs at left (1280 - 400) /
    // 2 = 440; at 443 it is 3 off and fails.
    const auto look = [&] {
        frame = m_server.frameRect(w->winId());
        client = m_server.clientRect(w->winId());
        offCentre = QPoint(frame.left() - (screen.width() - frame.width()) / 2,
                           frame.top() - (screen.height() - frame.height()) / 2);
        // Really framed: a title bar above the client area, the frame holding it.
        const bool framed =
            frame.height() > client.height() && frame.width() >= client.width() && frame.contains(client);
        // Until the window manager has reparented the window, topLevel() returns the client itself
        // and both rectangles are equal. Requiring a frame keeps a window centred only by its
        // client area from passing early.
        return framed && qAbs(offCentre.x()) <= 2 && qAbs(offCentre.y()) <= 2;
    };
    // The window is placed again once the window manager has framed it.
    const bool centred = desktop::waitFor(look);
    qInfo().noquote() << window << "client" << client << "frame" << frame << "screen" << screen
                      << "off centre" << offCentre;
    QVERIFY2(frame.height() > client.height() && frame.width() >= client.width(), "the window is not framed");
    QVERIFY2(centred, "not centred by its frame");
    // The server counts in its own pixels and Qt in logical ones, so this equality holds at a
    // scale factor of 1.
    QCOMPARE(client.size(), w->size());
}

void FramingTest::backdropStaysBehindAndUnfocused_data()
{
    QTest::addColumn<QString>("front");
    QTest::newRow("in front of the menu") << tala::shell::kMenu;
    QTest::newRow("in front of an entry window") << kLsiEntry;
}

void FramingTest::backdropStaysBehindAndUnfocused()
{
    QFETCH(QString, front);
    if (front != tala::shell::kMenu)
        QVERIFY(desktop::openMethod(m_server, lsi()));
    QWidget *frontWindow = windows::find(front);
    QWidget *backdrop = windows::find(tala::shell::kBackdrop);
    QVERIFY(frontWindow && backdrop);
    QVERIFY(desktop::isActiveOnDesktop(m_server, frontWindow));

    // The backdrop covers the whole screen.
    const QSize screen = m_server.screenSize();
    // Frame and client rectangles both equal to the screen also mean that the backdrop has no
    // title bar or border.
    QCOMPARE(m_server.frameRect(backdrop->winId()), QRect(QPoint(0, 0), screen));
    QCOMPARE(m_server.clientRect(backdrop->winId()), QRect(QPoint(0, 0), screen));

    // A click on the backdrop, away from the window in front, twice.
    const QRect frontFrame = m_server.frameRect(frontWindow->winId());
    // Halfway between the screen's corner and the frame's: a frame at (440, 200) gives (220, 100).
    // The minimum of 5 keeps off the very edge, and the next check catches a frame too near the
    // corner for that.
    const QPoint spot(qMax(5, frontFrame.left() / 2), qMax(5, frontFrame.top() / 2));
    QVERIFY(!frontFrame.contains(spot));
    QByteArray under;
    QVERIFY(desktop::run(QStringLiteral("xdotool"),
                         {QStringLiteral("mousemove"), QString::number(spot.x()), QString::number(spot.y()),
                          QStringLiteral("getmouselocation"), QStringLiteral("--shell")},
                         &under));
    const QByteArray backdropOnScreen =
        "WINDOW=" + QByteArray::number(quint64(m_server.topLevel(backdrop->winId())));
    // The newline ends the number, so WINDOW=12 can't match a line WINDOW=123.
    QVERIFY2(under.contains(backdropOnScreen + '\n'), under.constData());
    // No position is given: the clicks land where the pointer was just left.
    QVERIFY(desktop::xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                              QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")}));
    // A fixed wait, because the checks below expect no change: polling for them would succeed
    // before the clicks had any effect.
    QTest::qWait(150);

    QVERIFY(desktop::isActiveOnDesktop(m_server, frontWindow));
    QVERIFY(!backdrop->isActiveWindow());
    QCOMPARE(QApplication::activeWindow(), frontWindow);
    const std::vector<WId> clients = m_server.clientStacking();
    // indexIn() gives -1 for a missing window, which any listed front window would beat; this
    // check makes the comparison below mean something.
    QVERIFY(desktop::indexIn(clients, backdrop->winId()) >= 0);
    QVERIFY2(desktop::indexIn(clients, frontWindow->winId()) > desktop::indexIn(clients, backdrop->winId()),
             "the window manager stacks the backdrop above the window in front");
    const std::vector<WId> screenOrder = m_server.screenStacking();
    // The root's children are the frames, not the clients, so this list is searched by top-level
    // window, unlike the client list above.
    const int backdropAt = desktop::indexIn(screenOrder, WId(m_server.topLevel(backdrop->winId())));
    const int frontAt = desktop::indexIn(screenOrder, WId(m_server.topLevel(frontWindow->winId())));
    qInfo() << "stacking (bottom to top): backdrop" << backdropAt << front << frontAt << "of"
            << screenOrder.size();
    QVERIFY(backdropAt >= 0);
    QVERIFY2(frontAt > backdropAt, "the server stacks the backdrop above the window in front");
}

void FramingTest::disabledEntryWindowIgnoresTheCloseBox()
{
    tala::EntryWindow *entry = openLsiWithAnswers(true);
    QVERIFY(entry);
    const QStringList answers = desktop::boxTexts(entry);
    QVERIFY(desktop::click(entry->resultButton()));
    QTRY_VERIFY_WITH_TIMEOUT(windows::isLoaded(kLsiResults), desktop::kWaitMs);
    auto *results = windows::find<tala::ResultsWindow>(kLsiResults);
    QTRY_VERIFY_WITH_TIMEOUT(desktop::isActiveOnDesktop(m_server, results), desktop::kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!entry->isEnabled(), desktop::kWaitMs);

    // The window manager's close request reaches the disabled entry window and is refused.
    const QPointer<tala::EntryWindow> alive(entry);
    // Watches the QWindow, where the request arrives before it is handed to the widget.
    CloseRequests entryCloses(entry->windowHandle());
    QVERIFY(desktop::askToClose(entry));
    // Without proof of arrival, the window's survival could just mean that the request was still
    // on its way.
    QTRY_VERIFY_WITH_TIMEOUT(entryCloses.count > 0, desktop::kWaitMs);
    QTest::qWait(100);
    // The pointer turns null if the window is destroyed; the lookup by name also catches one that
    // was unloaded.
    QVERIFY2(alive && windows::find(kLsiEntry) == entry,
             "the close request unloaded the disabled entry window");
    QVERIFY(entry->isVisible());
    QVERIFY(m_server.isViewable(entry->winId()));
    QVERIFY(!entry->isEnabled());
    QVERIFY(windows::isLoaded(kLsiResults));
    QCOMPARE(desktop::boxTexts(entry), answers);

    // Closing the results window the same way hands back to the entry window.
    QVERIFY(desktop::askToClose(results));
    // Checked by name, since the results window may be destroyed once it closes.
    QTRY_VERIFY_WITH_TIMEOUT(!windows::isLoaded(kLsiResults), desktop::kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(entry->isEnabled() && desktop::isActiveOnDesktop(m_server, entry),
                             desktop::kWaitMs);
    QVERIFY(m_server.isViewable(entry->winId()));
    QCOMPARE(desktop::boxTexts(entry), answers);
    // The earlier click was on the result button, so the focus has to be moved back to the first
    // box on return.
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), static_cast<QWidget *>(entry->firstBox()),
                              desktop::kWaitMs);
    QVERIFY(!windows::find(tala::shell::kMenu)->isVisible());
}

QTEST_MAIN(FramingTest)
#include "framing_x11test.moc"
