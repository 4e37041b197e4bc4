#include "windows/platform.h"

#include "windows/widgets.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLocale>
#include <QMessageBox>
#include <QScreen>

namespace tala {

Platform::~Platform() = default;

void Platform::message(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Tala"), text, QMessageBox::Ok, parent);
    box.setStyleSheet(buttonStyleSheet()); // its OK button looks like the program's own
    box.exec();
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
