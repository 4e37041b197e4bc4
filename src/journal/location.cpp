// Where the journal is kept: the forms of --database and the settings that choose it.
#include "journal/location.h"

#include "core/message.h"
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>
#include <QUrlQuery>

namespace tala::journal {

namespace {

// Decodes only percent escapes: "%2Fvar%2Frun" gives "/var/run", while a "+" stays a plus.
QString decoded(const QString &part)
{
    return QUrl::fromPercentEncoding(part.toUtf8());
}

// A value as libpq reads it in a connection string: quoted, its quotes and backslashes escaped,
// so that a blank in it cannot start another keyword (the driver quotes the user, host and
// database itself, but passes the further parameters as they are).
QString connectionValue(QString value)
{
    // Backslashes go first: done after the quotes, this would double the backslash that escapes a
    // quote, and the quote would then end the value. it's becomes 'it\'s'.
    value.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + value + QLatin1Char('\'');
}

// Returns an empty string on success, else the reason. The parts are gathered in a local Location
// and copied out at the very end, so a refused URL leaves the caller's location as it was.
QString parsePostgreSQL(const QString &text, Location &location)
{
    const QString noPassword =
        Message::tr("a password does not belong in the database URL; put it in ~/.pgpass or PGPASSWORD");
    // Nowhere in it, in any part or value, as any parameter (password, sslpassword): a password
    // in a URL ends up in shell histories and settings files.
    static const QRegularExpression password(QStringLiteral("password\\s*="),
                                             QRegularExpression::CaseInsensitiveOption);
    // The whole text is decoded before the search, so an escaped letter, as in "passw%6Frd=", does
    // not hide the word.
    if (password.match(QUrl::fromPercentEncoding(text.toUtf8())).hasMatch())
        return noPassword;
    // postgresql://[user[:password]@][host][:port][/database][?parameters]
    static const QRegularExpression pattern(QStringLiteral(
        "^postgres(?:ql)?://(?:([^@/?]*)@)?(\\[[^\\]]*\\]|[^:/?]*)(?::([^/?]*))?(?:/([^?]*))?(?:\\?(.*))?$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return Message::tr("'%1' is not a PostgreSQL URL of the form postgresql://user@host:port/database")
            .arg(text);
    Location l;
    l.kind = Location::PostgreSQL;
    const QString userPart = m.captured(1);
    // Tested before decoding: a bare colon separates a password, even an empty one, while "%3A" is
    // a colon within the user's name.
    if (userPart.contains(QLatin1Char(':')))
        return noPassword;
    l.user = decoded(userPart);
    QString host = m.captured(2);
    // The brackets only fence off the address: "[::1]" has 5 characters, and the 3 from position 1
    // are "::1".
    if (host.startsWith(QLatin1Char('[')))
        host = host.mid(1, host.size() - 2);
    l.host = decoded(host);
    // "host:" with nothing after the colon counts as no port given, and l.port stays -1.
    if (const QString port = m.captured(3); !port.isEmpty()) {
        bool ok = false;
        l.port = port.toInt(&ok);
        if (!ok || l.port <= 0 || l.port > 65535)
            return Message::tr("'%1' is not a port number").arg(port);
    }
    l.database = decoded(m.captured(4));
    QStringList options;
    const QUrlQuery query(m.captured(5));
    // The parameters are applied after the URL's own parts and in their order, so they override
    // them: "/a?dbname=b" gives the database b, and the last of a repeated parameter wins.
    for (const auto &[key, value] : query.queryItems(QUrl::FullyDecoded)) {
        // Catches what the search above lets through for want of an equals sign, such as a bare
        // "?password".
        if (key.contains(QLatin1String("password")))
            return noPassword;
        if (key == QLatin1String("host"))
            l.host = value;
        else if (key == QLatin1String("port")) {
            bool ok = false;
            l.port = value.toInt(&ok);
            if (!ok || l.port <= 0 || l.port > 65535)
                return Message::tr("'%1' is not a port number").arg(value);
        } else if (key == QLatin1String("user"))
            l.user = value;
        else if (key == QLatin1String("dbname"))
            l.database = value;
        else {
            // libpq's parameters are plain words; the driver joins them with ';', which it turns
            // into blanks, so none may be in a value.
            static const QRegularExpression word(QStringLiteral("^[a-z_]+$"));
            if (!word.match(key).hasMatch() || value.contains(QLatin1Char(';')))
                return Message::tr("'%1=%2' is not a connection parameter").arg(key, value);
            options << key + QLatin1Char('=') + connectionValue(value);
        }
    }
    l.options = options.join(QLatin1Char(';'));
    location = l;
    return {};
}

} // namespace

// The further parameters are left out. Each part is encoded again, so a socket folder shows as
// "%2Fvar%2Frun%2Fpostgresql" and parseLocation reads it back as the same host.
QString Location::display() const
{
    if (kind == SQLite)
        return path;
    QString text = QStringLiteral("postgresql://");
    if (!user.isEmpty())
        text += QString::fromUtf8(QUrl::toPercentEncoding(user)) + QLatin1Char('@');
    text += QString::fromUtf8(QUrl::toPercentEncoding(host));
    if (port > 0)
        text += QLatin1Char(':') + QString::number(port);
    if (!database.isEmpty())
        text += QLatin1Char('/') + QString::fromUtf8(QUrl::toPercentEncoding(database));
    return text;
}

QString parseLocation(const QString &text, Location &location)
{
    if (text.startsWith(QLatin1String("postgres://")) || text.startsWith(QLatin1String("postgresql://")))
        return parsePostgreSQL(text, location);
    QString path = text;
    if (path.startsWith(QLatin1String("sqlite:")))
        path = path.mid(7);
    else if (static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
             scheme.match(path).hasMatch())
        return Message::tr(
                   "'%1': the database is sqlite:PATH, a path, or postgresql://user@host:port/database")
            .arg(text);
    if (path.isEmpty())
        return Message::tr("no path given for the SQLite database");
    Location l;
    l.kind = Location::SQLite;
    // A relative path is taken from the working directory of this moment: "data/../j.db" in
    // /home/a becomes /home/a/j.db. Whether the file exists is not looked at here.
    l.path = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    location = l;
    return {};
}

Location defaultLocation()
{
    Location l;
    l.kind = Location::SQLite;
    l.path = QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                 .filePath(QStringLiteral("journal.sqlite"));
    return l;
}

// The first source that is not empty decides alone. A fault in it is returned and the later ones
// are not tried, so a mistyped option cannot quietly open another journal.
QString chosenLocation(const QString &option, Location &location)
{
    if (!option.isEmpty()) {
        const QString why = parseLocation(option, location);
        return why.isEmpty() ? why : Message::tr("--database: %1").arg(why);
    }
    // A variable set to nothing counts as not set.
    if (const QString env = qEnvironmentVariable("TALA_DATABASE"); !env.isEmpty()) {
        const QString why = parseLocation(env, location);
        return why.isEmpty() ? why : Message::tr("TALA_DATABASE: %1").arg(why);
    }
    const QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("tala"),
                             QStringLiteral("tala"));
    if (const QString setting = settings.value(QStringLiteral("journal/database")).toString();
        !setting.isEmpty()) {
        const QString why = parseLocation(setting, location);
        return why.isEmpty()
            ? why
            : Message::tr("the setting journal/database in %1: %2").arg(settings.fileName(), why);
    }
    location = defaultLocation();
    return {};
}

} // namespace tala::journal
