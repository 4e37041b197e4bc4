// The shell: the application set up, the methods' windows made from their declarations, the way between.
#include "shell/shell.h"

#include "methods/method.h"
#include "shell/aboutwindow.h"
#include "shell/backdrop.h"
#include "shell/exitwindow.h"
#include "shell/journalfeatures.h"
#include "shell/menuwindow.h"
#include "windows/buttonlook.h"
#include "windows/entrywindow.h"
#include "windows/fonts.h"
#include "windows/platform.h"
#include "windows/resultswindow.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QShortcut>
#include <QTranslator>

namespace tala {

qint16 ExitOrigin = 0;

namespace shell {

namespace {

// Ctrl+J opens the journal from an entry or results window as from the method menu, which is
// hidden while they are open.
void addJournalShortcut(Window *window)
{
    // The shortcut is a child of the window and is deleted with it. Qt's default context lets it
    // fire only while this window is active.
    auto *shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_J), window);
    QObject::connect(shortcut, &QShortcut::activated, window, [window] {
        if (windows::acceptsInput(window))
            if (const JournalFeatures *features = featuresOrMessage())
                features->showJournal();
    });
}

// The factory given to windows::setFactory. It builds a new window without a parent for the name,
// or returns nullptr when neither a fixed name nor a method's entry or results name matches.
Window *create(const QString &name)
{
    if (name == kMenu)
        return new MenuWindow;
    if (name == kBackdrop)
        return new Backdrop;
    if (name == kExitConfirmation)
        return new ExitWindow;
    if (name == kAbout)
        return new AboutWindow;
    for (const Method &m : methods()) {
        if (m.entryWindowName() == name) {
            // The two windows of a method are linked by name: this one is given the results
            // window's name, and the results window the entry window's.
            auto *entry = new EntryWindow(entryDeclaration(m), {m.score, m.resultsWindowName()});
            addJournalShortcut(entry);
            return entry;
        }
        if (m.resultsWindowName() == name) {
            auto *results = new ResultsWindow(resultsDeclaration(m), m.entryWindowName(),
                                              {m.menuEntry, &profileDeclaration(m), &entryDeclaration(m)});
            // The handler keeps the address of m after the loop has ended, so the list behind
            // methods() must outlive the window and keep its elements in place.
            QObject::connect(results, &ResultsWindow::saveRequested, results, [results, method = &m] {
                if (const JournalFeatures *features = featuresOrMessage())
                    features->requestSave(results, *method);
            });
            QObject::connect(results, &ResultsWindow::printRequested, results, [results] {
                if (const JournalFeatures *features = featuresOrMessage())
                    features->printResults(results);
            });
            addJournalShortcut(results);
            return results;
        }
    }
    return nullptr;
}

} // namespace

QIcon programIcon()
{
    QIcon icon;
    // The sizes compiled in (data/CMakeLists.txt, TALA_WINDOW_ICON_SIZES).
    for (int size : {16, 24, 32, 48, 64})
        icon.addFile(QStringLiteral(":/icons/%1.png").arg(size), QSize(size, size));
    return icon;
}

const JournalFeatures *featuresOrMessage()
{
    QString why;
    const JournalFeatures *features = journalFeatures(&why);
    if (!features)
        platform().message(QApplication::activeWindow(),
                           QStringLiteral("Журнал и печать недоступны: ") + why);
    return features;
}

void setUpApplication()
{
    // Qt would otherwise end the program once its last visible window closes, even with hidden
    // ones still loaded.
    QApplication::setQuitOnLastWindowClosed(false);
    // The layouts are measured for an 8.25 pt sans-serif; the toolkit's sans-serif stands in
    // where the named family is missing.
    QApplication::setFont(fontFor({8.25}, QApplication::font()));
    QApplication::setWindowIcon(programIcon());
    installButtonLook();
    // Static because installTranslator takes no ownership: a local object would be destroyed on
    // return and its texts lost. If loading fails, nothing is installed and Qt keeps its built-in
    // texts.
    static QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);
}

void install()
{
    windows::setFactory(create);
}

void start()
{
    // The factory must be in place before the menu is asked for by name.
    install();
    windows::show(kMenu);
}

void returnTo(const QString &window)
{
    // No window may be visible between these two calls; the setting in setUpApplication keeps Qt
    // from quitting there.
    windows::unload(kExitConfirmation);
    windows::show(window);
}

} // namespace shell

} // namespace tala
