// Tala's own start-up (as in src/main.cpp), ending once the method menu Form1 and the backdrop
// Form2 have been painted.
#include "firstpaint.h"

#include "shell/shell.h"
#include "windows/window.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    ExitOnFirstPaints watch({QStringLiteral("Form1"), QStringLiteral("Form2")});
    app.installEventFilter(&watch);
    QApplication::setApplicationName(QStringLiteral("Tala"));
    tala::shell::setUpApplication();
    tala::shell::start();
    const int code = QApplication::exec();
    tala::windows::discardAll();
    return code;
}
