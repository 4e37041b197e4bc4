// The platform layer: message boxes, the beep, the screen, the decimal separator.
#include "windows/platform.h"

#include <QApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QStyle>

namespace tala {

Platform::~Platform() = default;

void Platform::message(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Tala"), text, QMessageBox::Ok, parent);
    // A title bar holds the window's icon and its buttons beside the title. The toolkit sizes
    // the box for the text and leaves the title only 50 pixels besides, so that a short text
    // ("Что-то не так!") made a box in whose title bar a window manager cut "Tala" to "…". The
    // box is made wide enough for the title in bold beside room for five title-bar buttons.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout())) {
        QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
        titleFont.setBold(true);
        const int buttonRoom = box.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &box);
        const int titleBar = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + 5 * buttonRoom;
        grid->addItem(new QSpacerItem(titleBar, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    box.exec();
}

bool Platform::question(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Tala"), text, QMessageBox::Yes | QMessageBox::No,
                    parent);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Да"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Нет"));
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void Platform::beep()
{
    QApplication::beep();
}

QRect Platform::screen() const
{
    const QScreen *s = QGuiApplication::primaryScreen();
    return s ? s->geometry() : QRect(0, 0, 1024, 768);
}

QChar Platform::decimalSeparator() const
{
    const QString separator = QLocale::system().decimalPoint();
    return separator.isEmpty() ? QLatin1Char('.') : separator.at(0);
}

void Platform::endProgram()
{
    QCoreApplication::exit(0);
}

namespace {
Platform *g_installed = nullptr;
} // namespace

Platform &platform()
{
    static Platform real;
    return g_installed ? *g_installed : real;
}

void setPlatform(Platform *p)
{
    g_installed = p;
}

} // namespace tala
