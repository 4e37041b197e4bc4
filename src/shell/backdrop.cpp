// The backdrop (Form2) covering the screen behind the program's windows.
#include "shell/backdrop.h"

#include "shell/shell.h"
#include "windows/platform.h"

#include <QGuiApplication>
#include <qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace tala {

namespace {

xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, uint16_t(qstrlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// Asks the window manager to leave the window out of task bars and pagers. The toolkit has no
// flag for it on X11 but keeps what it finds in _NET_WM_STATE of a window it has not mapped yet,
// adding its own states, so the request is written there just before each showing (a window
// manager may drop the property when the window is withdrawn).
void skipTaskbarAndPager(QWidget *window)
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t *connection = x11->connection();
    const auto id = xcb_window_t(window->winId());
    const xcb_atom_t state = internAtom(connection, "_NET_WM_STATE");
    if (state == XCB_ATOM_NONE)
        return;
    std::vector<xcb_atom_t> atoms;
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, id, state, XCB_ATOM_ATOM, 0, 1024);
    if (xcb_get_property_reply_t *reply = xcb_get_property_reply(connection, cookie, nullptr)) {
        if (reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
            const auto *data = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
            atoms.assign(data, data + xcb_get_property_value_length(reply) / int(sizeof(xcb_atom_t)));
        }
        std::free(reply);
    }
    for (const char *name : {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}) {
        const xcb_atom_t atom = internAtom(connection, name);
        if (atom != XCB_ATOM_NONE && std::find(atoms.begin(), atoms.end(), atom) == atoms.end())
            atoms.push_back(atom);
    }
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
                        uint32_t(atoms.size()), atoms.data());
    xcb_flush(connection);
}

} // namespace

Backdrop::Backdrop()
    : Window(shell::kBackdrop, QString(), {15, 15},
             Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint
                 | Qt::WindowDoesNotAcceptFocus)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setEnabled(false);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0x3a, 0x6e, 0xa5));
    p.setColor(QPalette::Disabled, QPalette::Window, QColor(0x3a, 0x6e, 0xa5));
    setPalette(p);
    setAutoFillBackground(true);
    const QRect screen = platform().screen();
    setFixedSize(screen.size());
    move(screen.topLeft());
}

void Backdrop::showEvent(QShowEvent *event)
{
    // Sent before the window is mapped.
    skipTaskbarAndPager(this);
    Window::showEvent(event);
}

} // namespace tala
