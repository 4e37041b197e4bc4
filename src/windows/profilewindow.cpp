// The profile window: a results window's values drawn beside the numbers.
#include "windows/profilewindow.h"

#include "report/profilepainter.h"
#include "windows/accessibility.h"
#include "windows/controls.h"
#include "windows/platform.h"
#include "windows/twips.h"
#include "windows/window.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <climits>
#include <cmath>

namespace tala {

namespace {

// Room around the picture and below it for the button, in twips like the windows' layouts.
constexpr int kMargin = 180;
constexpr int kButtonWidth = 1215;
constexpr int kButtonHeight = 375;
// The picture's width at the least, so that a bar is long enough to read.
constexpr int kPictureWidth = 6600;
// Room the window leaves on the screen for its frame and title bar.
constexpr int kFrameRoom = 1200;

// The picture on white, as on paper.
class Picture final : public QWidget {
public:
    Picture(QWidget *parent, std::vector<report::SectionGeometry> profile)
        : QWidget(parent)
        , m_profile(std::move(profile))
    {
        setObjectName(QStringLiteral("Picture"));
        // A screen reader reads the values the picture draws.
        setAccessibleDescription(report::profileDescription(m_profile));
        m_least = int(std::ceil(report::profileMinimumWidth(m_profile, font(), this)));
        layOut(INT_MAX);
    }

    // As wide as the room allows up to its usual width, never narrower than its texts need; as
    // tall as it then is.
    void layOut(int roomWidth)
    {
        const int margin = toPixels(kMargin);
        const int width =
            std::max(m_least, std::min(roomWidth - 2 * margin, std::max(toPixels(kPictureWidth), m_least)));
        const int height =
            int(std::ceil(report::drawProfile(nullptr, QRectF(0, 0, width, 0), m_profile, font(), this)));
        setFixedSize(width + 2 * margin, height + 2 * margin);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        const int margin = toPixels(kMargin);
        report::drawProfile(&p, QRectF(rect().adjusted(margin, margin, -margin, -margin)), m_profile, font(),
                            this);
    }

private:
    std::vector<report::SectionGeometry> m_profile;
    int m_least = 0; // the width its texts need
};

} // namespace

ProfileWindow::ProfileWindow(QWidget *results, const QString &title,
                             std::vector<report::SectionGeometry> profile)
    : QWidget(results, Qt::Window)
{
    setObjectName(results->objectName() + QStringLiteral("Profile"));
    describeForAccessibility(this);
    setAttribute(Qt::WA_DeleteOnClose);

    m_picture = new Picture(nullptr, std::move(profile));
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("PictureArea"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidget(m_picture);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_close = makeButton(
        this,
        {QStringLiteral("CloseButton"), QStringLiteral("Закрыть"), {0, 0, kButtonWidth, kButtonHeight}});
    m_close->setDefault(true);
    windows::onPress(m_close, [this] { close(); });
    fitToScreen();
    m_close->setFocus(Qt::OtherFocusReason);
    setWindowTitle(title);
}

void ProfileWindow::fitToScreen()
{
    const QRect screen = platform().screen();
    fitInto(QSize(screen.width() - toPixels(kFrameRoom), screen.height() - toPixels(kFrameRoom)));
}

void ProfileWindow::fitInto(QSize room)
{
    const int margin = toPixels(kMargin);
    const int buttonRow = margin + toPixels(kButtonHeight) + margin;
    const int roomWidth = room.width();
    const int roomHeight = room.height() - buttonRow;
    static_cast<Picture *>(m_picture)->layOut(roomWidth);
    const QSize whole = m_picture->size();
    int w = std::min(whole.width(), std::max(roomWidth, toPixels(kPictureWidth) / 2));
    int h = std::min(whole.height(), std::max(roomHeight, toPixels(kPictureWidth) / 3));
    if (h < whole.height())
        w = std::min(whole.width() + m_scroll->verticalScrollBar()->sizeHint().width(),
                     std::max(roomWidth, w));
    if (w < whole.width())
        h = std::min(whole.height() + m_scroll->horizontalScrollBar()->sizeHint().height(),
                     std::max(roomHeight, h));
    m_scroll->setGeometry(0, 0, w, h);
    m_close->move(w - margin - m_close->width(), h + margin);
    setFixedSize(w, h + buttonRow);
}

bool ProfileWindow::showsWholePicture() const
{
    return m_scroll->width() >= m_picture->width() && m_scroll->height() >= m_picture->height();
}

void ProfileWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::WindowTitleChange && m_picture)
        m_picture->setAccessibleName(windowTitle());
    QWidget::changeEvent(event);
}

void ProfileWindow::keyPressEvent(QKeyEvent *event)
{
    // Esc with a modifier goes to the base class and does not close the window.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace tala
