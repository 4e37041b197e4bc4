#pragma once

#include "entry/window.h"

class QImage;

namespace tala {

// "О создателях": a picture and the credits.
class AboutWindow : public Window {
    Q_OBJECT
public:
    AboutWindow();
    void goodByePressed(); // "Good Bye!"

    // The window's 145 × 170 picture, drawn here.
    static QImage picture();
};

} // namespace tala
