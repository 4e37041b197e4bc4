// The bare counterpart of Tala's start-up: a plain full-screen window and a plain window of the
// menu's size, ending once both have been painted.
#include "firstpaint.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    ExitOnFirstPaints watch({QStringLiteral("Form1"), QStringLiteral("Form2")});
    app.installEventFilter(&watch);

    QWidget backdrop(nullptr, Qt::Window | Qt::FramelessWindowHint);
    backdrop.setObjectName(QStringLiteral("Form2"));
    backdrop.setGeometry(QGuiApplication::primaryScreen()->geometry());
    backdrop.show();

    QWidget menu;
    menu.setObjectName(QStringLiteral("Form1"));
    menu.setFixedSize(223, 135); // the menu's client area, 3345 × 2025 twips
    menu.show();

    return QApplication::exec();
}
