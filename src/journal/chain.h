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

// The columns of journal_audit a line's digest covers, in this order.
constexpr const char *kAuditContentColumns =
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

} // namespace tala::journal
