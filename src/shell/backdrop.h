// The backdrop behind the program's windows (Form2).
#pragma once

#include "windows/window.h"

namespace tala {

// The borderless, disabled window that covers the whole screen behind the program's windows.
// It never takes the focus and never comes in front. It is scenery, not a window to switch
// to: task bars, pagers and window switchers leave it out.
class Backdrop : public Window {
    Q_OBJECT
public:
    Backdrop();

protected:
    void showEvent(QShowEvent *event) override;
};

} // namespace tala
