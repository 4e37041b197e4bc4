#pragma once

#include "windows/window.h"

#include <QIcon>
#include <QString>
#include <QtGlobal>

namespace tala {

// Which window asked for the exit confirmation (1 = the method menu).
extern qint16 ExitOrigin;

namespace shell {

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
// The shared return step: unloads the exit confirmation and shows the given window.
void returnTo(const QString &window);

} // namespace shell

} // namespace tala
