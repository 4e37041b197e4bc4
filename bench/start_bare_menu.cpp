// A second bare counterpart of Tala's start-up: the plain full-screen window and a window with
// the menu's own controls (a label, an editable combo box holding the method names given on the
// command line and two buttons, at the menu's geometry), in the font of Tala's layouts and with
// Tala's window icon; it ends once both have been painted. Against it, what remains of Tala's start-up is
// Tala's own doing, not the controls'. tala_bench passes it the entries of the method list.
#include "firstpaint.h"

#include <QApplication>
#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // What a program with this fixed layout sets before its first window, as Tala does: the font
    // the layout was measured for (the families of windows/fonts.cpp, 8.25 pt) and the window
    // icon in the sizes Tala embeds (bench/CMakeLists.txt compiles in the same files).
    QFont font = QApplication::font();
    font.setFamilies(QStringList{QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                                 QStringLiteral("Liberation Sans Narrow"),
                                 QStringLiteral("DejaVu Sans Condensed")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(8.25);
    QApplication::setFont(font);
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64})
        icon.addFile(QStringLiteral(":/icons/%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);
    ExitOnFirstPaints watch({QStringLiteral("Form1"), QStringLiteral("Form2")});
    app.installEventFilter(&watch);

    QWidget backdrop(nullptr, Qt::Window | Qt::FramelessWindowHint);
    backdrop.setObjectName(QStringLiteral("Form2"));
    backdrop.setGeometry(QGuiApplication::primaryScreen()->geometry());
    backdrop.show();

    QWidget menu;
    menu.setObjectName(QStringLiteral("Form1"));
    menu.setWindowTitle(QStringLiteral("Вступление"));
    menu.setFixedSize(223, 135);
    auto *label = new QLabel(QStringLiteral("Выберите необходимую методику."), &menu);
    label->setGeometry(8, 8, 209, 25);
    auto *combo = new QComboBox(&menu);
    combo->setEditable(true);
    combo->setGeometry(8, 48, 209, 21);
    combo->addItems(QApplication::arguments().mid(1));
    combo->setCurrentIndex(-1);
    auto *forward = new QPushButton(QStringLiteral("Вперед >"), &menu);
    forward->setGeometry(8, 88, 89, 25);
    auto *cancel = new QPushButton(QStringLiteral("Отмена"), &menu);
    cancel->setGeometry(120, 88, 89, 25);
    forward->setFocus();
    menu.show();

    return QApplication::exec();
}
