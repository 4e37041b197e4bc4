#include "shell/backdrop.h"

#include "windows/platform.h"
#include "shell/shell.h"

namespace tala {

Backdrop::Backdrop()
    : Window(shell::kBackdrop, QString(), {15, 15},
             Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint | Qt::WindowDoesNotAcceptFocus)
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

} // namespace tala
