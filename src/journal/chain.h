// The audit trail as a chain of digests.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVariant>

#include <span>

class QSqlDatabase;

namespace tala::journal {

// The audit trail as a chain: each line carries the SHA-256 of the digest of the line before it
// and of its own content, so that a line changed, taken out or put in shows at the line after it;
// a line that writes a record carries the digest of the record's content as it left it, so that a
// record changed behind the program's back shows against its last line. Digests are written as 64
// lowercase hexadecimal digits.

// The columns of journal_audit a line is written with, in this order; its digest follows them.
// What can name or describe a subject (its code, a value before and after, the digest of its
// record's content) is kept apart: a line's own random salt and those have a digest of their own,
// the private digest, and the line's digest covers that instead of them. Erasing a subject sets
// them and the salt to null in its lines, and the chain still holds; with the salt gone, the
// private digest tells nothing of what they were.
constexpr const char *kAuditContentColumns =
    "happened_at, actor, host, what, record_id, code, field, old_value, new_value, last_record_id, "
    "record_digest, salt, private_digest";
enum AuditColumn : size_t {
    kLineAt,
    kLineActor,
    kLineHost,
    kLineWhat,
    kLineRecord,
    kLineCode,
    kLineField,
    kLineBefore,
    kLineAfter,
    kLineLastRecord,
    kLineRecordDigest,
    kLineSalt,
    kLinePrivateDigest,
    kAuditColumnCount
};
// The columns a line's digest covered up to schema version 4, code and values among them.
constexpr const char *kAuditContentColumnsOfVersion4 =
    "happened_at, actor, host, what, record_id, code, field, old_value, new_value, last_record_id, "
    "record_digest";
// The columns of journal_record a record's digest covers, in this order.
constexpr const char *kRecordContentColumns =
    "id, method, rating, code, tested_on, note, answers, value_texts, decimal_separator, program_version, "
    "saved_at, saved_by, host, verified_by, verified_at";

// The digest of values (texts, numbers or nulls) in order: each told apart from the next by its
// length, a null from an empty text.
QString contentDigest(std::span<const QVariant> values);
// A line's digest: its content after the digest of the line before it (empty for the first).
QString lineDigest(const QString &previous, std::span<const QVariant> content);

// A new salt: 16 random bytes from the system's source, as hexadecimal digits, that nobody can
// work out from the salts of other lines.
QString newSalt();
// The private digest of a line (in the order of kAuditContentColumns): of its salt, code, value
// before, value after and record's digest.
QString privateDigest(std::span<const QVariant, kAuditColumnCount> line);
// The digest of a line (in the order of kAuditContentColumns) chained to the one before it: of
// all its columns but the code, the values, the record's digest and the salt, which its private
// digest stands for.
QString auditLineDigest(const QString &previous, std::span<const QVariant, kAuditColumnCount> line);
// The stream that contentDigest() and lineDigest() hash, built a value at a time, for a caller
// that holds the values' texts as UTF-8 already.
class DigestStream {
public:
    DigestStream() { m_bytes.reserve(1024); }
    void clear() { m_bytes.truncate(0); }
    void addText(QByteArrayView utf8);
    void addString(QStringView text);
    void addNumber(qint64 n);
    void addNull() { m_bytes += 'N'; }
    void add(const QVariant &v);
    QString digest() const;

private:
    QByteArray m_bytes; // the values one after the other, the buffer kept across clear()
};

// The journal of the version before the chain made part of it (schema version 4): its lines
// chained as they are found, and a "seal" line for each record binding the record as it is. What
// was changed before this cannot be told; whatever changes after it can. Run within the
// migration's transaction, with the audit's append-only triggers dropped for it.
bool chainExisting(QSqlDatabase &db, QString &error);

// The journal of schema version 4, whose lines' digests covered their codes and values: each line
// salted, and the chain made again over the private digests (schema version 5). The chain as it
// was is checked first, and a "rechain" line at the end says which lines did not hold (in its
// value before; null when all held), which `check` tells for good. Earlier erasures, which left
// their subjects' codes in the trail, are completed: the lines of their records, and the erase
// lines' codes, redacted as an erasure now does. Run within the migration's transaction, with the
// append-only triggers dropped for it.
bool rechainPrivately(QSqlDatabase &db, QString &error);

} // namespace tala::journal
