// The desktop program's command line: what it asks for, and the toolkit's part of it.
#include "shell/commandline.h"

#include "version.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibrary>
#include <QLibraryInfo>
#include <QPluginLoader>

#include <xcb/xcb.h>

namespace tala::commandline {

namespace {

// For the requests that end in a text: an error, the help or the version. The platform fields stay
// as a new Request has them.
Request answer(Request::Kind kind, const QString &text)
{
    Request r;
    r.kind = kind;
    r.text = text;
    return r;
}

} // namespace

// Turns the arguments, given without the program's name, into one request and prints nothing
// itself. Errors come first, then help, then the version: "--help --version" shows the help, and
// an unknown option beside --help is still an error.
Request parse(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Scores paper-and-pencil psychological questionnaires: pick a method in the menu, type the\n"
        "subject's answers, press \"Результат\".\n\n"
        "  tala score METHOD [FILE|-]   scores answer sheets from a CSV file without a display\n"
        "                               (tala score --help tells more)\n"
        "  tala journal COMMAND ...     the journal of saved sheets: list, show, export, compare,\n"
        "                               summary, audit, backup, check, erase, report, setup\n"
        "                               (tala journal --help tells more)"));
    // The toolkit's options are single words after one dash, as the toolkit reads them.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version and exit."));
    // These two belong to the toolkit. They are declared so that the parser accepts them and the
    // help lists them; toolkitArguments() later passes them on.
    const QCommandLineOption platform(QStringLiteral("platform"),
                                      QStringLiteral("The toolkit's platform plugin (xcb, offscreen, ...)."),
                                      QStringLiteral("name"));
    const QCommandLineOption pluginPath(QStringLiteral("platformpluginpath"),
                                        QStringLiteral("A folder of further platform plugins."),
                                        QStringLiteral("folder"));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(platform);
    parser.addOption(pluginPath);
    // The parser skips the first entry as the program's name, so one is put in front; without it
    // the first real argument would be lost. parse() is used because process() would print and
    // exit by itself.
    if (!parser.parse(QStringList{QStringLiteral("tala")} + arguments))
        return answer(Request::Error,
                      QStringLiteral("tala: ") + parser.errorText()
                          + QStringLiteral(" (tala --help shows the usage)"));
    if (!parser.positionalArguments().isEmpty())
        return answer(Request::Error,
                      QStringLiteral("tala: unexpected argument '%1' (tala --help shows the usage)")
                          .arg(parser.positionalArguments().first()));
    if (parser.isSet(help)) {
        // Before any application object exists the parser does not know the program's name.
        QString text = parser.helpText().replace(QStringLiteral("<executable_name>"), QStringLiteral("tala"));
        if (!text.endsWith(QLatin1Char('\n')))
            text += QLatin1Char('\n');
        return answer(Request::Help, text);
    }
    if (parser.isSet(version))
        return answer(Request::Version, QStringLiteral("tala " TALA_VERSION "\n"));
    Request run;
    // An option that was not given has an empty value, which toolkitArguments() and
    // missingPlatform() take as not asked for.
    run.platform = parser.value(platform);
    run.platformPluginPath = parser.value(pluginPath);
    return run;
}

// Rebuilds the command line for the toolkit from the parsed request, with the program first as in
// argv. A platform "offscreen" gives the program, "-platform", "offscreen"; an empty field adds
// nothing.
QStringList toolkitArguments(const QString &program, const Request &request)
{
    QStringList arguments{program};
    if (!request.platform.isEmpty())
        arguments << QStringLiteral("-platform") << request.platform;
    if (!request.platformPluginPath.isEmpty())
        arguments << QStringLiteral("-platformpluginpath") << request.platformPluginPath;
    return arguments;
}

namespace {

const QString kXcb = QStringLiteral("xcb");
// The interface identifier in a plugin's metadata. It is compared exactly, so plugins of other
// sorts lying in the same folders are passed over.
const QLatin1String kPlatformPluginIid("org.qt-project.Qt.QPA.QPlatformIntegrationFactoryInterface.5.3");

// Why the X server at DISPLAY cannot be reached, or empty.
QString missingDisplay()
{
    const QByteArray display = qgetenv("DISPLAY");
    // A variable set to nothing is treated like one that is not set. A Wayland session gets its
    // own message, since there only the X11 side is missing.
    if (display.isEmpty()) {
        if (qEnvironmentVariableIsSet("WAYLAND_DISPLAY"))
            return QStringLiteral(
                "tala: no graphical display: DISPLAY is not set, and Tala needs X11 or XWayland");
        return QStringLiteral("tala: no graphical display: DISPLAY and WAYLAND_DISPLAY are not set; start "
                              "Tala in a graphical session");
    }
    // A failed connection is still returned as an object, and its error state tells the outcome.
    // It is therefore released in both cases; the connection serves only as a trial.
    xcb_connection_t *connection = xcb_connect(display.constData(), nullptr);
    const bool reached = connection && !xcb_connection_has_error(connection);
    if (connection)
        xcb_disconnect(connection);
    if (!reached)
        return QStringLiteral("tala: no graphical display: cannot connect to the X server at DISPLAY=%1")
            .arg(QString::fromLocal8Bit(display));
    return {};
}

// The platform plugins the toolkit can load, by their keys: those linked in, then
// those in the folders the toolkit searches: the plugin path of -platformpluginpath or
// QT_QPA_PLATFORM_PLUGIN_PATH itself, then platforms/ in each folder of QT_PLUGIN_PATH, in the
// toolkit's plugin folder and beside the program. A plugin's keys are read from its metadata
// without loading it.
QStringList platformPlugins(const Request &request)
{
    QStringList keys;
    // Adds the keys of one plugin, each key once however many folders offer it.
    auto take = [&keys](const QJsonObject &metaData) {
        if (metaData.value(QLatin1String("IID")).toString() != kPlatformPluginIid)
            return;
        for (const QJsonValue &key :
             metaData.value(QLatin1String("MetaData")).toObject().value(QLatin1String("Keys")).toArray())
            if (!keys.contains(key.toString()))
                keys << key.toString();
    };
    for (const QStaticPlugin &plugin : QPluginLoader::staticPlugins())
        take(plugin.metaData());

    QStringList folders;
    // The option wins over the variable. This folder is searched as it stands, while "/platforms"
    // is appended to the library paths below.
    const QString pluginPath = !request.platformPluginPath.isEmpty()
        ? request.platformPluginPath
        : qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH");
    if (!pluginPath.isEmpty())
        folders << pluginPath;
    QStringList libraryPaths =
        qEnvironmentVariable("QT_PLUGIN_PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts);
    // The program's own folder is found through /proc because no application object is needed for
    // that. For /usr/bin/tala it is /usr/bin, which makes /usr/bin/platforms one of the folders.
    libraryPaths << QLibraryInfo::path(QLibraryInfo::PluginsPath)
                 << QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    for (const QString &path : libraryPaths)
        folders << path + QStringLiteral("/platforms");
    for (const QString &folder : folders) {
        // A folder that does not exist lists no files, so the paths need no check beforehand.
        const QDir dir(folder);
        for (const QString &name : dir.entryList(QDir::Files))
            if (QLibrary::isLibrary(name))
                take(QPluginLoader(dir.filePath(name)).metaData());
    }
    // Sorted for the message that lists the installed plugins; the search for a name does not
    // depend on the order.
    keys.sort();
    return keys;
}

} // namespace

// Returns an empty text as soon as one of the platforms asked for looks able to start, otherwise
// the reason why the first of them cannot.
QString missingPlatform(const Request &request)
{
    // Where the platform comes from, as the toolkit takes it: -platform over QT_QPA_PLATFORM.
    QString asked = request.platform;
    // The source of the name and the way to undo it are kept beside the name, so that the message
    // can speak of the setting the user really made.
    QString askedBy = QStringLiteral("-platform ") + asked;
    QString instead = QStringLiteral("leave out -platform");
    if (asked.isEmpty()) {
        asked = qEnvironmentVariable("QT_QPA_PLATFORM");
        askedBy = QStringLiteral("QT_QPA_PLATFORM=") + asked;
        instead = QStringLiteral("unset QT_QPA_PLATFORM");
    }
    if (asked.isEmpty()) {
        asked = kXcb;
        askedBy = QStringLiteral("the default platform");
    }

    // "name:options", fallbacks after ";": the first that starts is taken. The toolkit looks the
    // name up in lower case, among the keys as the plugins give them.
    QStringList plugins;
    // The folders are read once, at the first usable name. A flag is needed because an empty list
    // of plugins is also a valid result.
    bool listed = false;
    QString firstFault;
    for (const QString &candidate : asked.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // For "Wayland;xcb:opt" the names tried are "wayland" and then "xcb". If the first has no
        // plugin but the second has one and its display answers, the result is empty and the first
        // fault is dropped.
        const QString name = candidate.section(QLatin1Char(':'), 0, 0).trimmed().toLower();
        if (name.isEmpty())
            continue;
        if (!listed) {
            plugins = platformPlugins(request);
            listed = true;
        }
        QString fault;
        if (!plugins.contains(name)) {
            QString mend;
            // The prefix test also covers longer names such as "wayland-egl". Any other name gets
            // the list of what is installed.
            if (name == kXcb)
                mend = QStringLiteral("install the package qt6-qpa-plugins");
            else if (name.startsWith(QLatin1String("wayland")))
                mend = QStringLiteral("install the package qt6-wayland, or %1 to use X11").arg(instead);
            else
                mend =
                    QStringLiteral("the installed ones: %1; %2 to use X11")
                        .arg(plugins.isEmpty() ? QStringLiteral("none") : plugins.join(QStringLiteral(", ")),
                             instead);
            fault = QStringLiteral("tala: no platform plugin \"%1\" (%2): %3").arg(name, askedBy, mend);
        } else if (name == kXcb) {
            // Only xcb has its display tried; for any other platform it is enough that the plugin
            // is there.
            fault = missingDisplay();
        }
        if (fault.isEmpty())
            return {};
        // The first fault is kept because it concerns the platform that was preferred; those after
        // it are fallbacks.
        if (firstFault.isEmpty())
            firstFault = fault;
    }
    // No fault is recorded when the setting holds no name at all, as with ";". The display is then
    // checked as it would be for xcb.
    return firstFault.isEmpty() ? missingDisplay() : firstFault;
}

} // namespace tala::commandline
