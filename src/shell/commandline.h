// The desktop program's command line.
#pragma once

#include <QString>
#include <QStringList>

namespace tala::commandline {

// What the desktop program's command line asks for.
struct Request {
    enum Kind { Run, Help, Version, Error } kind = Run;
    QString text; // the help or version text to print, or the one-line error
    // The toolkit's own options, handed on to it as given: -platform NAME[:OPTIONS][;FALLBACK…]
    // and -platformpluginpath DIRECTORY. Empty: not given.
    QString platform;
    QString platformPluginPath;
};

// Reads the arguments after the program's name: --help (-h), --version (-v), the toolkit's
// -platform and -platformpluginpath (also with two dashes), nothing else.
Request parse(const QStringList &arguments);

// The arguments the toolkit is started with: the program's name, then the toolkit's options of
// the request.
QStringList toolkitArguments(const QString &program, const Request &request);

// Why no window can be opened (a one-line message naming what is missing and how to mend it), or
// an empty string when the toolkit will start. The toolkit tries the platforms asked for (by
// -platform, else QT_QPA_PLATFORM, else X11: xcb) in turn; one of them must have its plugin
// installed where the toolkit looks for it, and xcb needs an X server that accepts a connection
// at DISPLAY. Called before any application object exists.
QString missingPlatform(const Request &request);

} // namespace tala::commandline
