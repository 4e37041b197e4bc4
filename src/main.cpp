#include "entry/window.h"
#include "shell/shell.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tala"));
    tala::shell::setUpApplication();
    tala::shell::start();
    const int code = QApplication::exec();
    tala::windows::discardAll();
    return code;
}
