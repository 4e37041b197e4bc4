#pragma once

// What the tests on a real X server share: real input through xdotool, requests to the window
// manager through wmctrl, a second Xlib connection that sees what the server sees (frames,
// stacking, the active window, the bell), and a platform that keeps the real beep but notes
// message boxes instead of blocking on them.

#include "methods/method.h"
#include "shell/menuwindow.h"
#include "shell/shell.h"
#include "windows/entrywindow.h"
#include "windows/platform.h"

#include <QApplication>
#include <QComboBox>
#include <QDebug>
#include <QProcess>
#include <QPushButton>
#include <QRect>
#include <QStringList>
#include <QTest>

#include <algorithm>
#include <functional>
#include <vector>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
// Xlib's macros collide with Qt's enumerators.
#undef None
#undef Bool
#undef Status
#undef KeyPress
#undef KeyRelease
#undef FocusIn
#undef FocusOut
#undef Expose
#undef Unsorted
#undef CursorShape
#undef FontChange
#undef Success

namespace desktop {

// How long a test waits for the window manager and the X server: a map, a focus change, a frame
// take some tens of milliseconds; a fault fails after this.
constexpr int kWaitMs = 3000;

// The real beep, counted; message boxes are only noted, as if OK had been pressed at once.
class Platform : public tala::Platform {
public:
    Platform() { tala::setPlatform(this); }
    ~Platform() override { tala::setPlatform(nullptr); }

    void message(QWidget *, const QString &text) override { messages << text; }
    void beep() override
    {
        ++beeps;
        tala::Platform::beep();
    }
    void endProgram() override { ++ended; }

    QStringList messages;
    int beeps = 0;
    int ended = 0;
};

// Runs a desktop tool to its end; false (with a warning saying why) when it failed.
inline bool run(const QString &program, const QStringList &args, QByteArray *output = nullptr)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished();
        qWarning() << program << args << "did not finish";
        return false;
    }
    if (output)
        *output = p.readAllStandardOutput();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning() << program << args << "failed:" << p.exitCode() << p.readAllStandardError();
        return false;
    }
    return true;
}

inline bool xdotool(const QStringList &args)
{
    return run(QStringLiteral("xdotool"), args);
}

// Types the text with real key events into whatever window has the X input focus.
inline bool typeText(const QString &text)
{
    return xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("2"), text});
}

// Presses keys given as xdotool names ("Return", "ctrl+u", "BackSpace"), one after another.
inline bool pressKeys(const QStringList &keys)
{
    return xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("10")}
                   + keys);
}

inline bool clickAt(QPoint global)
{
    return xdotool({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()),
                    QStringLiteral("click"), QStringLiteral("1")});
}

// A real mouse click in the middle of the widget.
inline bool click(const QWidget *w)
{
    return w && clickAt(w->mapToGlobal(w->rect().center()));
}

// Asks the window manager to close the window, as its close box does.
inline bool askToClose(const QWidget *w)
{
    return run(QStringLiteral("wmctrl"),
               {QStringLiteral("-i"), QStringLiteral("-c"), QStringLiteral("0x%1").arg(w->winId(), 0, 16)});
}

inline bool waitFor(const std::function<bool()> &condition, int ms = kWaitMs)
{
    return QTest::qWaitFor(condition, ms);
}

// A connection of its own to the X server the program uses.
class Server {
public:
    Server()
        : m_display(XOpenDisplay(nullptr))
    {
        if (!m_display)
            return;
        int opcode = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
        m_xkb = XkbQueryExtension(m_display, &opcode, &m_xkbEvent, &error, &major, &minor);
        if (m_xkb)
            XkbSelectEvents(m_display, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
        XSync(m_display, False);
    }
    ~Server()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    Server(const Server &) = delete;
    Server &operator=(const Server &) = delete;

    bool isOpen() const { return m_display && m_xkb; }

    QSize screenSize() const
    {
        return {DisplayWidth(m_display, DefaultScreen(m_display)),
                DisplayHeight(m_display, DefaultScreen(m_display))};
    }

    // The bells the server has rung since the last forgetBells() (XkbBellNotify events).
    int bells()
    {
        XSync(m_display, False);
        while (XPending(m_display)) {
            XEvent e;
            XNextEvent(m_display, &e);
            if (e.type == m_xkbEvent && reinterpret_cast<XkbAnyEvent &>(e).xkb_type == XkbBellNotify)
                ++m_bells;
        }
        return m_bells;
    }
    void forgetBells()
    {
        bells();
        m_bells = 0;
    }

    // The window on the screen that holds the client window w: the window manager's frame.
    ::Window topLevel(WId w) const
    {
        ::Window current = ::Window(w);
        for (;;) {
            ::Window root = 0, parent = 0, *children = nullptr;
            unsigned int count = 0;
            if (!XQueryTree(m_display, current, &root, &parent, &children, &count))
                return 0;
            if (children)
                XFree(children);
            if (parent == root || parent == 0)
                return current;
            current = parent;
        }
    }

    // A window's rectangle in screen coordinates, border excluded.
    QRect rect(::Window w) const
    {
        ::Window root = 0, child = 0;
        int x = 0, y = 0, ax = 0, ay = 0;
        unsigned int width = 0, height = 0, border = 0, depth = 0;
        if (!w || !XGetGeometry(m_display, w, &root, &x, &y, &width, &height, &border, &depth))
            return {};
        XTranslateCoordinates(m_display, w, root, 0, 0, &ax, &ay, &child);
        return {ax, ay, int(width), int(height)};
    }
    QRect clientRect(WId w) const { return rect(::Window(w)); }
    QRect frameRect(WId w) const { return rect(topLevel(w)); }

    bool isViewable(WId w) const
    {
        XWindowAttributes a;
        return XGetWindowAttributes(m_display, ::Window(w), &a) && a.map_state == IsViewable;
    }

    // The window manager's _NET_ACTIVE_WINDOW.
    WId activeWindow() const
    {
        const std::vector<unsigned long> v = rootWindows("_NET_ACTIVE_WINDOW");
        return v.empty() ? 0 : WId(v.front());
    }
    // The window manager's _NET_CLIENT_LIST_STACKING: the client windows, bottom to top.
    std::vector<WId> clientStacking() const
    {
        const std::vector<unsigned long> v = rootWindows("_NET_CLIENT_LIST_STACKING");
        return {v.begin(), v.end()};
    }
    // The server's own stacking order of the top-level windows, bottom to top.
    std::vector<WId> screenStacking() const
    {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        std::vector<WId> order;
        if (XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count)) {
            order.assign(children, children + count);
            XFree(children);
        }
        return order;
    }

    // The window that holds the X input focus, as its top-level window.
    WId focusedTopLevel() const
    {
        ::Window focus = 0;
        int revert = 0;
        XGetInputFocus(m_display, &focus, &revert);
        return focus > PointerRoot ? WId(topLevel(WId(focus))) : 0;
    }

    // The active keyboard group (0 for the first layout of setxkbmap -layout a,b).
    int keyboardGroup() const
    {
        XkbStateRec state;
        XkbGetState(m_display, XkbUseCoreKbd, &state);
        return state.group;
    }

    // The room the window manager gives the title: in the title bar (the frame's widest shown
    // child above the client window), its widest shown part; the others are the icon and the
    // buttons. 0 when the frame has no such bar.
    int titleRoom(WId w) const
    {
        const ::Window frame = topLevel(w);
        const QRect client = clientRect(w);
        QRect bar;
        ::Window barWindow = 0;
        for (::Window child : children(frame)) {
            const QRect r = rect(child);
            if (isViewable(WId(child)) && r.bottom() < client.top() && r.height() > 8
                && r.width() > bar.width()) {
                bar = r;
                barWindow = child;
            }
        }
        int room = 0;
        for (::Window part : children(barWindow))
            if (isViewable(WId(part)))
                room = std::max(room, rect(part).width());
        return room;
    }

    // A 32-bit property of a window as the server holds it (empty when the window lacks it).
    std::vector<unsigned long> property(WId w, const char *name, Atom type) const
    {
        const Atom atom = XInternAtom(m_display, name, False);
        Atom actual = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char *data = nullptr;
        std::vector<unsigned long> v;
        if (XGetWindowProperty(m_display, ::Window(w), atom, 0, 1024, False, type, &actual, &format, &count,
                               &after, &data)
                == 0
            && data) {
            if (format == 32) {
                const auto *values = reinterpret_cast<const unsigned long *>(data);
                v.assign(values, values + count);
            }
            XFree(data);
        }
        return v;
    }
    // The names of the atoms a window's property lists (_NET_WM_STATE, _NET_WM_ALLOWED_ACTIONS).
    QStringList atomNames(WId w, const char *name) const
    {
        QStringList names;
        for (unsigned long atom : property(w, name, XA_ATOM)) {
            char *text = XGetAtomName(m_display, Atom(atom));
            if (text) {
                names << QString::fromLatin1(text);
                XFree(text);
            }
        }
        return names;
    }

private:
    std::vector<::Window> children(::Window w) const
    {
        ::Window root = 0, parent = 0, *list = nullptr;
        unsigned int count = 0;
        std::vector<::Window> v;
        if (w && XQueryTree(m_display, w, &root, &parent, &list, &count)) {
            v.assign(list, list + count);
            if (list)
                XFree(list);
        }
        return v;
    }

    std::vector<unsigned long> rootWindows(const char *property) const
    {
        const Atom atom = XInternAtom(m_display, property, False);
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char *data = nullptr;
        std::vector<unsigned long> v;
        if (XGetWindowProperty(m_display, DefaultRootWindow(m_display), atom, 0, 1024, False, XA_WINDOW,
                               &type, &format, &count, &after, &data)
                == 0
            && data) {
            if (format == 32) {
                const auto *w = reinterpret_cast<const unsigned long *>(data);
                v.assign(w, w + count);
            }
            XFree(data);
        }
        return v;
    }

    Display *m_display = nullptr;
    bool m_xkb = false;
    int m_xkbEvent = 0;
    int m_bells = 0;
};

inline int indexIn(const std::vector<WId> &list, WId w)
{
    const auto it = std::find(list.begin(), list.end(), w);
    return it == list.end() ? -1 : int(it - list.begin());
}

// Whether the window is Qt's active window and the window manager's too, with the X input focus.
inline bool isActiveOnDesktop(const Server &server, const QWidget *w)
{
    return w && w->isActiveWindow() && server.activeWindow() == w->winId()
        && server.focusedTopLevel() == WId(server.topLevel(w->winId()));
}

inline tala::MenuWindow *menu()
{
    return tala::windows::find<tala::MenuWindow>(tala::shell::kMenu);
}

// Opens a method's entry window through the menu: the method picked in the list, then a real
// click on "Вперед >". nullptr when the window did not come up as the active window.
inline tala::EntryWindow *openMethod(const Server &server, const tala::Method &method)
{
    tala::MenuWindow *m = menu();
    if (!m)
        return nullptr;
    m->methodList()->setCurrentIndex(m->methodList()->findText(method.menuEntry));
    const QString name = method.entryWindow().name;
    if (!click(m->findChild<QPushButton *>(QStringLiteral("Command1"))))
        return nullptr;
    tala::EntryWindow *w = nullptr;
    waitFor([&] {
        w = tala::windows::find<tala::EntryWindow>(name);
        return w && isActiveOnDesktop(server, w);
    });
    return w && isActiveOnDesktop(server, w) ? w : nullptr;
}

// One full run of answers for an entry window, the accepted characters in turn: what to type,
// and what each box of the entry order then holds.
struct AnswerRun {
    QString keys;
    QStringList boxTexts;
};

inline AnswerRun answerRun(const tala::EntryWindowDecl &decl)
{
    AnswerRun run;
    QString digits = decl.keys.accepted;
    digits.remove(QLatin1Char('/'));
    for (size_t k = 0; k < decl.entryOrder.size(); ++k) {
        if (decl.keys.typing == tala::Typing::Tile) {
            // A tile is typed as its two halves; the second one completes "d/d".
            const QChar a = digits.at(qsizetype(k % size_t(digits.size())));
            const QChar b = digits.at(qsizetype((k + 3) % size_t(digits.size())));
            run.keys += a;
            run.keys += b;
            run.boxTexts << QString(a) + QLatin1Char('/') + b;
        } else {
            const QChar c = digits.at(qsizetype(k % size_t(digits.size())));
            run.keys += c;
            run.boxTexts << QString(c);
        }
    }
    return run;
}

inline QStringList boxTexts(const tala::EntryWindow *w)
{
    QStringList texts;
    for (const tala::BoxRef &ref : w->decl().entryOrder)
        texts << w->box(ref)->text();
    return texts;
}

// The program as it starts: the menu on top of the backdrop, active.
inline tala::MenuWindow *startProgram(const Server &server)
{
    tala::shell::start();
    waitFor([&] { return isActiveOnDesktop(server, menu()); });
    return isActiveOnDesktop(server, menu()) ? menu() : nullptr;
}

// Back to nothing loaded, every window destroyed.
inline void endProgram()
{
    tala::windows::discardAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTest::qWait(50);
}

// Sets the server's keyboard layouts ("us", "ru,us"), as a user does with setxkbmap.
inline bool setLayout(const QString &layouts)
{
    return run(QStringLiteral("setxkbmap"), {QStringLiteral("-layout"), layouts});
}

// A test's initTestCase(): the server there, with XKB, and the application set up as the program
// does. With `usLayout` the keys typed are read by the US layout.
inline void setUpTestCase(const Server &server, bool usLayout)
{
    QVERIFY2(server.isOpen(), "no X server with XKB on $DISPLAY");
    if (usLayout)
        QVERIFY(setLayout(QStringLiteral("us")));
    tala::shell::setUpApplication();
}

// A test function's start: nothing noted from the one before, the program started with its menu
// active.
inline void startCase(Server &server, Platform &platform)
{
    platform.messages.clear();
    platform.beeps = 0;
    QVERIFY(startProgram(server));
    server.forgetBells();
}

} // namespace desktop
