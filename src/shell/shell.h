// The shell: the application set up, its windows installed and started, the way back between them.
#pragma once

#include "windows/window.h"

#include <QIcon>
#include <QString>
#include <QtGlobal>

namespace tala {

// Which window asked for the exit confirmation (1 = the method menu).
extern qint16 ExitOrigin;

namespace shell {

// The name of the program's folders (~/.local/share/tala/, ~/.config/tala/) and its windows'
// class. No display name is set: the toolkit would append it to every window's title.
inline const QString kApplicationName = QStringLiteral("tala");

inline const QString kMenu = windows::kMethodMenu;
inline const QString kBackdrop = QStringLiteral("Form2");
inline const QString kExitConfirmation = QStringLiteral("Form3");
inline const QString kAbout = QStringLiteral("Form14");

// The program's own icon, in every size it is drawn in.
QIcon programIcon();

// What every run of the program sets up before its first window: the default font, the
// toolkit's own texts in Russian where installed, and ending only when no window is loaded.
void setUpApplication();
// Installs the program's windows into the window registry.
void install();
// Starts the program: loads the method menu and shows it once its load step has finished.
void start();
// The journal's features (shell/journalfeatures.h), loaded on their first use; nullptr, and a
// message box saying why, when they cannot be loaded.
struct JournalFeatures;
const JournalFeatures *featuresOrMessage();
// The shared return step: unloads the exit confirmation and shows the given window.
void returnTo(const QString &window);

} // namespace shell

} // namespace tala
