// "О создателях" (Form14).
#pragma once

#include "windows/window.h"

class QImage;

namespace tala {

// "О создателях": a picture and the credits.
class AboutWindow : public Window {
    Q_OBJECT
public:
    AboutWindow();
    void goodByePressed(); // "Good Bye!"

    // The window's 145 × 170 picture, drawn here at the given device pixel ratio, so that it
    // stays sharp on a high-density screen.
    static QImage picture(qreal devicePixelRatio = 1);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void drawPicture();
    bool m_watchingScreen = false;
};

} // namespace tala
