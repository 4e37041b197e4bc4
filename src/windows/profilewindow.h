#pragma once

#include "core/profiledecl.h"
#include "report/profilegeometry.h"

#include <QWidget>

#include <vector>

class QPushButton;

namespace tala {

// The profile of a results window's values, drawn beside the numbers in a window of its own.
// It belongs to its results window and goes with it; "Закрыть", Esc or the close box close it.
class ProfileWindow : public QWidget {
    Q_OBJECT
public:
    ProfileWindow(QWidget *results, const QString &title, std::vector<report::SectionGeometry> profile);

    QPushButton *closeButton() const { return m_close; }
    // The picture's area inside the window.
    QRect pictureRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::vector<report::SectionGeometry> m_profile;
    QPushButton *m_close = nullptr;
    int m_pictureHeight = 0;
};

} // namespace tala
