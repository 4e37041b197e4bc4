#pragma once

#include <QString>
#include <QStringList>

namespace tala::commandline {

// What the desktop program's command line asks for.
struct Request {
    enum Kind { Run, Help, Version, Error } kind = Run;
    QString text; // the help or version text to print, or the one-line error
};

// Reads the arguments after the program's name: --help (-h), --version (-v), nothing else.
Request parse(const QStringList &arguments);

// Why no window can be opened (a one-line message), or an empty string when the toolkit will
// find a display: QT_QPA_PLATFORM names a platform other than xcb, or DISPLAY names an X server
// that accepts a connection.
QString missingDisplay();

} // namespace tala::commandline
