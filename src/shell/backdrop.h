#pragma once

#include "windows/window.h"

namespace tala {

// The borderless, disabled window that covers the whole screen behind the program's windows.
// It never takes the focus and never comes in front.
class Backdrop : public Window {
    Q_OBJECT
public:
    Backdrop();
};

} // namespace tala
