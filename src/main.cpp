#include "entry/window.h"
#include "shell/shell.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tala"));
    // The program ends when no window of it is loaded any more, not when the last one closes.
    QApplication::setQuitOnLastWindowClosed(false);
    // The layouts are measured for an 8.25 pt sans-serif; the toolkit's sans-serif stands in
    // where the named family is missing.
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(8.25);
    QApplication::setFont(font);

    // The toolkit's own texts (context menus, the message box's button) in Russian when available.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);

    tala::shell::start();
    const int code = QApplication::exec();
    tala::windows::discardAll();
    return code;
}
