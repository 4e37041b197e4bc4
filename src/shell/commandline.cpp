#include "shell/commandline.h"

#include "version.h"

#include <QCommandLineParser>

#include <xcb/xcb.h>

namespace tala::commandline {

Request parse(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Scores paper-and-pencil psychological questionnaires: pick a method in the menu, type the\n"
        "subject's answers, press \"Результат\".\n\n"
        "  tala score METHOD [FILE|-]   scores answer sheets from a CSV file without a display\n"
        "                               (tala score --help tells more)\n"
        "  tala journal COMMAND ...     the journal of saved sheets: list, show, export, audit,\n"
        "                               backup, check, erase (tala journal --help tells more)"));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help and exit."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version and exit."));
    parser.addOption(help);
    parser.addOption(version);
    if (!parser.parse(QStringList{QStringLiteral("tala")} + arguments))
        return {Request::Error, QStringLiteral("tala: ") + parser.errorText() + QStringLiteral(" (tala --help shows the usage)")};
    if (!parser.positionalArguments().isEmpty())
        return {Request::Error, QStringLiteral("tala: unexpected argument '%1' (tala --help shows the usage)")
                                    .arg(parser.positionalArguments().first())};
    if (parser.isSet(help)) {
        // Before any application object exists the parser does not know the program's name.
        QString text = parser.helpText().replace(QStringLiteral("<executable_name>"), QStringLiteral("tala"));
        if (!text.endsWith(QLatin1Char('\n')))
            text += QLatin1Char('\n');
        return {Request::Help, text};
    }
    if (parser.isSet(version))
        return {Request::Version, QStringLiteral("tala " TALA_VERSION "\n")};
    return {};
}

QString missingDisplay()
{
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM").section(QLatin1Char(';'), 0, 0).section(QLatin1Char(':'), 0, 0);
    if (!platform.isEmpty() && platform != QLatin1String("xcb"))
        return {};
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty()) {
        if (qEnvironmentVariableIsSet("WAYLAND_DISPLAY"))
            return QStringLiteral("tala: no graphical display: DISPLAY is not set, and Tala needs X11 or XWayland");
        return QStringLiteral("tala: no graphical display: DISPLAY and WAYLAND_DISPLAY are not set; start Tala in a graphical session");
    }
    xcb_connection_t *connection = xcb_connect(display.constData(), nullptr);
    const bool reached = connection && !xcb_connection_has_error(connection);
    if (connection)
        xcb_disconnect(connection);
    if (!reached)
        return QStringLiteral("tala: no graphical display: cannot connect to the X server at DISPLAY=%1")
            .arg(QString::fromLocal8Bit(display));
    return {};
}

} // namespace tala::commandline
