// What Tala's windows ask of the window manager on a real X server: a window of fixed size asks
// for no maximize button or function (the Motif hints the toolkit writes from the window flags),
// keeping its close box and minimize, and the window manager offers none; a message box leaves
// room for its title; the backdrop is left out of task bars and pagers.
#include "x11/desktop.h"

#include <QMessageBox>
#include <QTimer>

using desktop::Server;
namespace windows = tala::windows;

namespace {

// _MOTIF_WM_HINTS: flags, functions, decorations, …
enum : unsigned long {
    kHintsFunctions = 1,
    kHintsDecorations = 2,
    kFunctionAll = 1,
    kFunctionMinimize = 8,
    kFunctionMaximize = 16,
    kFunctionClose = 32,
    kDecorationAll = 1,
    kDecorationTitle = 8,
    kDecorationMinimize = 32,
    kDecorationMaximize = 64,
};

// What a window asks for and what the window manager offers it, or why not as it should be.
QString misfitHints(const Server &server, WId w, bool minimize)
{
    const std::vector<unsigned long> hints = server.property(w, "_MOTIF_WM_HINTS", AnyPropertyType);
    if (hints.size() < 3)
        return QStringLiteral("no _MOTIF_WM_HINTS");
    const unsigned long flags = hints[0], functions = hints[1], decorations = hints[2];
    const QString seen = QStringLiteral(" (flags %1, functions %2, decorations %3)")
                             .arg(flags, 0, 16)
                             .arg(functions, 0, 16)
                             .arg(decorations, 0, 16);
    // Without the flag every function is asked for, the maximize function among them.
    if (!(flags & kHintsFunctions) || (functions & (kFunctionAll | kFunctionMaximize)))
        return QStringLiteral("asks for the maximize function") + seen;
    if (!(functions & kFunctionClose))
        return QStringLiteral("asks for no close box") + seen;
    if (minimize != bool(functions & kFunctionMinimize))
        return QStringLiteral("minimize asked for: %1").arg(!minimize) + seen;
    if ((flags & kHintsDecorations) && (decorations & (kDecorationAll | kDecorationMaximize)))
        return QStringLiteral("asks for the maximize button") + seen;
    if ((flags & kHintsDecorations) && !(decorations & kDecorationTitle))
        return QStringLiteral("asks for no title bar") + seen;

    const QStringList offered = server.atomNames(w, "_NET_WM_ALLOWED_ACTIONS");
    if (offered.contains(QLatin1String("_NET_WM_ACTION_MAXIMIZE_HORZ"))
        || offered.contains(QLatin1String("_NET_WM_ACTION_MAXIMIZE_VERT"))
        || offered.contains(QLatin1String("_NET_WM_ACTION_RESIZE")))
        return QStringLiteral("the window manager offers to resize or maximize it: ")
            + offered.join(QLatin1Char(' '));
    if (!offered.contains(QLatin1String("_NET_WM_ACTION_CLOSE")))
        return QStringLiteral("the window manager offers no close: ") + offered.join(QLatin1Char(' '));
    return {};
}

} // namespace

class WindowManagerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { desktop::setUpTestCase(m_server, false); }
    void init() { desktop::startCase(m_server, m_platform); }
    void cleanup() { desktop::endProgram(); }

    void fixedSizeWindowsAskForNoMaximize_data();
    void fixedSizeWindowsAskForNoMaximize();
    void messageBoxesAskForNoMaximizeAndShowTheirTitle_data();
    void messageBoxesAskForNoMaximizeAndShowTheirTitle();
    void backdropIsLeftOutOfTaskBarAndPager_data();
    void backdropIsLeftOutOfTaskBarAndPager();

private:
    desktop::Platform m_platform;
    Server m_server;
};

void WindowManagerTest::fixedSizeWindowsAskForNoMaximize_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("method"); // the method whose window it is, or -1
    QTest::newRow("menu") << tala::shell::kMenu << -1;
    QTest::newRow("exit question") << tala::shell::kExitConfirmation << -1;
    QTest::newRow("About") << tala::shell::kAbout << -1;
    const std::vector<tala::Method> &all = tala::methods();
    for (size_t i = 0; i < all.size(); ++i) {
        const QByteArray entry = all[i].menuEntry.toUtf8();
        QTest::addRow("%s entry window", entry.constData()) << all[i].entryWindowName() << int(i);
        QTest::addRow("%s results window", entry.constData()) << all[i].resultsWindowName() << int(i);
    }
}

void WindowManagerTest::fixedSizeWindowsAskForNoMaximize()
{
    QFETCH(QString, window);
    QFETCH(int, method);
    if (method < 0 && window != tala::shell::kMenu) {
        windows::show(window);
    } else if (method >= 0) {
        const tala::Method &m = tala::methods()[size_t(method)];
        tala::EntryWindow *entry = desktop::openMethod(m_server, m);
        QVERIFY(entry);
        if (window == m.resultsWindowName()) {
            const desktop::AnswerRun run = desktop::answerRun(entry->decl());
            for (qsizetype k = 0; k < run.boxTexts.size(); ++k)
                entry->box(entry->decl().entryOrder[size_t(k)])->setAnswerText(run.boxTexts.at(k));
            entry->resultPressed();
            QVERIFY2(m_platform.messages.isEmpty(), qPrintable(m_platform.messages.join(QLatin1Char('|'))));
        }
    }
    QWidget *w = windows::find(window);
    QVERIFY2(w, qPrintable(window));
    QTRY_VERIFY_WITH_TIMEOUT(m_server.isViewable(w->winId()), desktop::kWaitMs);
    QString misfit;
    // The window manager writes its offer once it has framed the window.
    desktop::waitFor([&] { return (misfit = misfitHints(m_server, w->winId(), true)).isEmpty(); });
    QVERIFY2(misfit.isEmpty(), qPrintable(window + QStringLiteral(": ") + misfit));
    // How the caption fares: a window manager that keeps a place for every button it may show
    // (openbox) can still cut it, the window's width being the layout's.
    QFont bold(QStringLiteral("Sans"), 8);
    bold.setBold(true);
    qInfo().noquote() << window << w->windowTitle() << "title room" << m_server.titleRoom(w->winId())
                      << "px, the caption needs" << QFontMetrics(bold).horizontalAdvance(w->windowTitle());
}

void WindowManagerTest::messageBoxesAskForNoMaximizeAndShowTheirTitle_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("no method") << QString::fromUtf8("Выбирите методику!");
    QTest::newRow("answers incomplete") << QString::fromUtf8("Что-то не так!");
    QTest::newRow("working time") << QString::fromUtf8("Не может быть > 25.");
}

// Message boxes are as wide as their text needs; the shortest one too must leave the window
// manager room for "Tala" beside the title bar's icon and buttons.
void WindowManagerTest::messageBoxesAskForNoMaximizeAndShowTheirTitle()
{
    QFETCH(QString, text);
    QWidget *menu = desktop::menu();
    QVERIFY(menu);
    QString misfit = QStringLiteral("no message box came up");
    QString title;
    int room = -1;
    QTimer poll;
    poll.setInterval(20);
    connect(&poll, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !m_server.isViewable(box->winId()))
            return;
        poll.stop();
        title = box->windowTitle();
        desktop::waitFor([&] { return (misfit = misfitHints(m_server, box->winId(), false)).isEmpty(); });
        room = m_server.titleRoom(box->winId());
        box->accept();
    });
    poll.start();
    // The desktop's own message box, not the note this test's platform takes.
    m_platform.tala::Platform::message(menu, text);
    QCOMPARE(title, QStringLiteral("Tala"));
    QVERIFY2(misfit.isEmpty(), qPrintable(misfit));
    // The window manager draws titles in a bold sans-serif of about the program's size.
    QFont bold(QStringLiteral("Sans"), 8);
    bold.setBold(true);
    const int needed = QFontMetrics(bold).horizontalAdvance(title);
    QVERIFY2(room >= needed,
             qPrintable(QStringLiteral("title room %1 px, \"Tala\" needs %2").arg(room).arg(needed)));
}

void WindowManagerTest::backdropIsLeftOutOfTaskBarAndPager_data()
{
    QTest::addColumn<bool>("methodOpened"); // a method opened and closed again meanwhile
    QTest::newRow("at start") << false;
    QTest::newRow("after a method") << true;
}

void WindowManagerTest::backdropIsLeftOutOfTaskBarAndPager()
{
    QFETCH(bool, methodOpened);
    QWidget *backdrop = windows::find(tala::shell::kBackdrop);
    QWidget *menu = desktop::menu();
    QVERIFY(backdrop && menu);
    if (methodOpened) {
        tala::EntryWindow *entry =
            desktop::openMethod(m_server, *tala::methodByMenuEntry(QStringLiteral("LSI")));
        QVERIFY(entry);
        QVERIFY(desktop::askToClose(entry));
        QTRY_VERIFY_WITH_TIMEOUT(desktop::isActiveOnDesktop(m_server, menu), desktop::kWaitMs);
    }
    // _NET_WM_STATE as the window manager keeps it: what it has taken on.
    const auto states = [&](const QWidget *w) { return m_server.atomNames(w->winId(), "_NET_WM_STATE"); };
    QTRY_VERIFY2_WITH_TIMEOUT(states(backdrop).contains(QLatin1String("_NET_WM_STATE_SKIP_TASKBAR")),
                              qPrintable(states(backdrop).join(QLatin1Char(' '))), desktop::kWaitMs);
    QVERIFY2(states(backdrop).contains(QLatin1String("_NET_WM_STATE_SKIP_PAGER")),
             qPrintable(states(backdrop).join(QLatin1Char(' '))));
    // Still behind the others, and covering the screen.
    QVERIFY2(states(backdrop).contains(QLatin1String("_NET_WM_STATE_BELOW")),
             qPrintable(states(backdrop).join(QLatin1Char(' '))));
    QCOMPARE(m_server.frameRect(backdrop->winId()), QRect(QPoint(0, 0), m_server.screenSize()));
    // The menu is a window to switch to.
    QVERIFY(!states(menu).contains(QLatin1String("_NET_WM_STATE_SKIP_TASKBAR")));
    QVERIFY(!states(menu).contains(QLatin1String("_NET_WM_STATE_SKIP_PAGER")));
    QVERIFY(desktop::isActiveOnDesktop(m_server, menu));
}

QTEST_MAIN(WindowManagerTest)
#include "windowmanager_x11test.moc"
