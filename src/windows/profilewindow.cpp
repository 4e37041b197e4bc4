#include "windows/profilewindow.h"

#include "report/profilepainter.h"
#include "windows/accessibility.h"
#include "windows/controls.h"
#include "windows/twips.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>

#include <cmath>

namespace tala {

namespace {

// Room around the picture and below it for the button, in twips like the windows' layouts.
constexpr int kMargin = 180;
constexpr int kButtonWidth = 1215;
constexpr int kButtonHeight = 375;
// The picture's width at the least, so that a bar is long enough to read.
constexpr int kPictureWidth = 6600;

} // namespace

ProfileWindow::ProfileWindow(QWidget *results, const QString &title, std::vector<report::SectionGeometry> profile)
    : QWidget(results, Qt::Window)
    , m_profile(std::move(profile))
{
    setObjectName(results->objectName() + QStringLiteral("Profile"));
    describeForAccessibility(this);
    setWindowTitle(title);
    setAttribute(Qt::WA_DeleteOnClose);
    const int margin = toPixels(kMargin);
    const int width =
        std::max(toPixels(kPictureWidth), int(std::ceil(report::profileMinimumWidth(m_profile, font(), this))));
    m_pictureHeight = int(std::ceil(report::drawProfile(nullptr, QRectF(0, 0, width, 0), m_profile, font(), this)));
    m_close = makeButton(this, {QStringLiteral("CloseButton"), QStringLiteral("Закрыть"),
                                {0, 0, kButtonWidth, kButtonHeight}});
    m_close->setDefault(true);
    const int buttonTop = margin + m_pictureHeight + margin;
    m_close->move(margin + width - m_close->width(), buttonTop);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    setFixedSize(width + 2 * margin, buttonTop + m_close->height() + margin);
    m_close->setFocus(Qt::OtherFocusReason);
}

QRect ProfileWindow::pictureRect() const
{
    const int margin = toPixels(kMargin);
    return QRect(margin, margin, width() - 2 * margin, m_pictureHeight);
}

void ProfileWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect picture = pictureRect();
    const int margin = toPixels(kMargin) / 2;
    // The picture on white, as on paper.
    p.fillRect(picture.adjusted(-margin, -margin, margin, margin), Qt::white);
    report::drawProfile(&p, picture, m_profile, font(), this);
}

void ProfileWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace tala
