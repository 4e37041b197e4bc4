// The profile window of a results window.
#pragma once

#include "core/profiledecl.h"
#include "report/profilegeometry.h"

#include <QWidget>

#include <vector>

class QPushButton;
class QScrollArea;

namespace tala {

// The profile of a results window's values, drawn beside the numbers in a window of its own.
// It belongs to its results window and goes with it; "Закрыть", Esc or the close box close it.
// On a screen too small for the whole picture the picture scrolls.
class ProfileWindow : public QWidget {
    Q_OBJECT
public:
    ProfileWindow(QWidget *results, const QString &title, std::vector<report::SectionGeometry> profile);

    QPushButton *closeButton() const { return m_close; }
    // The picture, whole (it may be larger than the part the window shows).
    QWidget *picture() const { return m_picture; }
    // Sized for a room of this size (the window without its frame): the whole picture where it
    // fits, else the picture scrolls; never smaller than a readable part of it.
    void fitInto(QSize room);
    // As large as the picture, as far as the screen allows (as made).
    void fitToScreen();
    // Whether the picture is shown whole, not scrolled.
    bool showsWholePicture() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // The picture is named by the window's title, whatever it becomes.
    void changeEvent(QEvent *event) override;

private:
    QWidget *m_picture = nullptr;
    QScrollArea *m_scroll = nullptr;
    QPushButton *m_close = nullptr;
};

} // namespace tala
