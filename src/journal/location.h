// Where the journal is kept.
#pragma once

#include <QString>

namespace tala::journal {

// Where the journal is kept: a SQLite file on this workstation, or a PostgreSQL database.
struct Location {
    enum Kind { SQLite, PostgreSQL } kind = SQLite;
    QString path; // SQLite: the database file, absolute
    // PostgreSQL: what is not given is left to libpq (PGHOST, PGUSER, …, the local socket).
    QString user;
    QString host; // a host name or address, or a folder holding the server's Unix socket
    int port = -1;
    QString database;
    QString options; // further libpq parameters, values quoted: "sslmode='require';connect_timeout='5'"

    // The location as a person reads it, with no secret in it: "/home/a/.local/share/tala/journal.sqlite",
    // "postgresql://tala@db.example:5432/practice".
    QString display() const;
};

// A location as written on the command line, in TALA_DATABASE or in the settings:
//   sqlite:PATH, or a bare PATH               a SQLite file
//   postgresql://[USER@][HOST][:PORT][/DATABASE][?PARAM=VALUE&…]   (postgres:// too)
// HOST may be a socket folder written percent-encoded (postgresql://tala@%2Fvar%2Frun%2Fpostgresql/db)
// or given as ?host=/var/run/postgresql; other parameters go to libpq as they are (sslmode,
// connect_timeout, …), each value as one value whatever it holds. A password is refused anywhere
// in the text (the user part, ?password=, a value holding "password="): it belongs in ~/.pgpass
// or PGPASSWORD, where libpq finds it. Returns an empty string, or why the text is no
// location.
QString parseLocation(const QString &text, Location &location);

// The default: journal.sqlite in the program's data folder (~/.local/share/tala/).
Location defaultLocation();

// The location in force: the --database option when given, else TALA_DATABASE, else the setting
// "journal/database" of the program's settings, else the default. Returns an empty string, or
// why the chosen text is no location (naming where it came from).
QString chosenLocation(const QString &option, Location &location);

} // namespace tala::journal
