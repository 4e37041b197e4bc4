// A second bare counterpart of Tala's start-up: the plain full-screen window and a window with
// the menu's own controls (a label, an editable combo box holding the method names given on the
// command line and two buttons, at the menu's geometry), in the toolkit's default font; it ends
// once both have been painted. Against it, what remains of Tala's start-up is Tala's own doing,
// not the controls'. tala_bench passes it the entries of the method list.
#include "firstpaint.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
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
