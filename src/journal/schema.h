// The journal's schema and its migrations.
#pragma once

#include <QString>

class QSqlDatabase;

namespace tala::journal {

// The schema version this program writes. A journal of an earlier version is brought up to it on
// opening; one of a later version is not opened.
constexpr int kSchemaVersion = 5;

enum class Dialect { SQLite, PostgreSQL };
Dialect dialectOf(const QSqlDatabase &db);

// The version of the journal's schema: 0 for an empty database, -1 with `error` set when it
// cannot be read or the database holds tables of something else.
int schemaVersion(QSqlDatabase &db, QString &error);

// Brings the schema from its version to `target`, one step at a time, all in one transaction,
// which also keeps out another process migrating the same journal at once. False with `error`
// set when a step fails (then nothing changed) or the journal is newer than `target`.
bool migrate(QSqlDatabase &db, int target, QString &error);

// PostgreSQL: what the operators' role (a quoted identifier) may do with the tables, which are
// the administrator's: save, read, correct, enter again and export; the audit trail appended to
// only. No DELETE, TRUNCATE or trigger rights: those stay with the tables' owner.
QStringList operatorGrants(const QString &role);

} // namespace tala::journal
