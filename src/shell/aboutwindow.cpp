// "О создателях" (Form14): a picture and the credits.
#include "shell/aboutwindow.h"

#include "shell/shell.h"
#include "version.h"
#include "windows/controls.h"
#include "windows/twips.h"

#include <QImage>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

namespace tala {

// Shows the credits beside a picture that is painted in code rather than loaded, with a button
// that leads back to the menu. The constructor lays out the labels and button; drawPicture() finds
// the picture's label by name and fills it with what picture() paints for the window's current
// pixel ratio. That happens at construction, at each show, and whenever the window moves to
// another screen, so the picture stays sharp on each.
QImage AboutWindow::picture(qreal devicePixelRatio)
{
    // A ratio of zero or less counts as 1, so the image never comes out empty.
    const qreal dpr = devicePixelRatio > 0 ? devicePixelRatio : 1;
    QImage image(qRound(145 * dpr), qRound(170 * dpr), QImage::Format_RGB888);
    // Set before the painter starts, so that all drawing below is in logical units: at ratio 2 the
    // image has 290 by 340 pixels but is still drawn as 145 by 170.
    image.setDevicePixelRatio(dpr);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 170);
    sky.setColorAt(0, QColor(0x1d, 0x3b, 0x5c));
    sky.setColorAt(1, QColor(0x7f, 0xb2, 0xd9));
    p.fillRect(QRectF(0, 0, 145, 170), sky);
    // An answer sheet with a column of ticked boxes.
    p.setPen(QPen(QColor(0x33, 0x33, 0x33), 1.5));
    p.setBrush(QColor(0xfa, 0xf7, 0xee));
    p.drawRoundedRect(QRectF(28, 22, 90, 122), 4, 4);
    for (int r = 0; r < 5; ++r) {
        // The rows start at 36, 56, 76, 96 and 116, so the last box ends at 128, inside the
        // sheet's lower edge at 144.
        const qreal y = 36 + r * 20;
        p.setBrush(Qt::white);
        p.drawRect(QRectF(40, y, 12, 12));
        p.drawLine(QPointF(60, y + 6), QPointF(106, y + 6));
        // Ticks the first, third and fifth boxes.
        if (r % 2 == 0) {
            QPainterPath tick;
            tick.moveTo(42, y + 6);
            tick.lineTo(46, y + 10);
            tick.lineTo(52, y - 1);
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(QColor(0x1e, 0x7a, 0x3c), 2.2));
            p.drawPath(tick);
            // Back to the grey pen, or the next row's box and line would be drawn in the tick's
            // green.
            p.setPen(QPen(QColor(0x33, 0x33, 0x33), 1.5));
        }
    }
    // The painter must let go of the image before it is returned.
    p.end();
    return image;
}

AboutWindow::AboutWindow()
    : Window(shell::kAbout, QStringLiteral("О создателях"), {4080, 6030})
{
    auto *picture = new QLabel(this);
    // drawPicture() looks the label up by this name, so it has to be set before the call below.
    picture->setObjectName(QStringLiteral("Picture1"));
    picture->setAccessibleDescription(picture->objectName());
    picture->setAccessibleName(QStringLiteral("Рисунок"));
    picture->setGeometry(toPixels(TwipsRect{120, 120, 2205, 2580}));
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    drawPicture();

    const FontDecl alias{13.5, true, true};
    // The credits, read top to bottom: what the program is, what it holds, who makes it, when.
    makeLabel(this,
              {QStringLiteral("Label1"), QStringLiteral("Рабочее место\nпсихолога"), {2400, 240, 1575, 615}});
    makeLabel(this, {QStringLiteral("Label2"), QStringLiteral("Tala"), {2400, 960, 1575, 375}, alias});
    makeLabel(this,
              {QStringLiteral("Label3"), QStringLiteral("Методик\nв программе —"), {2520, 2880, 1455, 615}});
    makeLabel(this, {QStringLiteral("Label4"), QStringLiteral("десять"), {2520, 3600, 1455, 375}, alias});
    makeLabel(this,
              {QStringLiteral("Label6"),
               QStringLiteral("Разработчики программы Tala"),
               {360, 4200, 3135, 375},
               {9.75, true}});
    makeLabel(this, {QStringLiteral("Label5"), QStringLiteral("2026"), {1560, 4680, 855, 375}, alias});
    // The program's version, in the free space right of the year.
    makeLabel(this,
              {QStringLiteral("Label7"),
               QStringLiteral("версия ") + QStringLiteral(TALA_VERSION),
               {2640, 4800, 1320, 255}});
    QPushButton *goodBye =
        makeButton(this, {QStringLiteral("Command1"), QStringLiteral("Good Bye!"), {1320, 5400, 1455, 375}});
    onPress(goodBye, [this] { goodByePressed(); });
    goodBye->setFocus(Qt::OtherFocusReason);
    centreOnScreen();
}

void AboutWindow::drawPicture()
{
    if (auto *picture = findChild<QLabel *>(QStringLiteral("Picture1")))
        picture->setPixmap(QPixmap::fromImage(AboutWindow::picture(devicePixelRatioF())));
}

void AboutWindow::showEvent(QShowEvent *event)
{
    Window::showEvent(event);
    // Shown, the window knows its screen; moved to a screen of another density, the picture is
    // drawn again for that one.
    drawPicture();
    // The native window may not exist before the first show. The flag keeps later shows from
    // connecting again, which would redraw the picture several times for one change of screen.
    if (!m_watchingScreen && windowHandle()) {
        m_watchingScreen = true;
        connect(windowHandle(), &QWindow::screenChanged, this, [this] { drawPicture(); });
    }
}

void AboutWindow::goodByePressed()
{
    // The window's name is read before the unloading, and the line after it uses no member of this
    // window.
    windows::unload(objectName());
    windows::show(shell::kMenu);
}

} // namespace tala
