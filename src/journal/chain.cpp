// The audit trail as a chain of digests, and a record's content digest.
#include "journal/chain.h"

#include "core/message.h"
#include "journal/journal.h"
#include "journal/sheettext.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <nettle/sha2.h>

#include <charconv>
#include <cstring>
#include <vector>

namespace tala::journal {

namespace {

bool failed(QSqlQuery &q, QString &error)
{
    error = Message::tr("chaining the audit trail: %1").arg(q.lastError().text().simplified());
    return false;
}

} // namespace

namespace {

// "T", the length and ":", before a value's bytes: no two lists of values give the same stream.
constexpr qsizetype kMostPrefix = 24;
qsizetype writePrefix(char *to, qsizetype length)
{
    to[0] = 'T';
    char *const end = std::to_chars(to + 1, to + kMostPrefix - 1, length).ptr;
    *end = ':';
    return end + 1 - to;
}

} // namespace

// A value in one step of the buffer, not four appends: a save of many sheets adds some thirty
// values a record.
void DigestStream::addText(QByteArrayView utf8)
{
    char prefix[kMostPrefix];
    const qsizetype n = writePrefix(prefix, utf8.size());
    const qsizetype start = m_bytes.size();
    m_bytes.resize(start + n + utf8.size());
    char *const to = m_bytes.data() + start;
    std::memcpy(to, prefix, size_t(n));
    if (!utf8.isEmpty())
        std::memcpy(to + n, utf8.data(), size_t(utf8.size()));
}

// Encoded straight into the buffer after room for the longest prefix, then moved up to the prefix
// once the length is known: no buffer between.
void DigestStream::addString(QStringView text)
{
    const qsizetype start = m_bytes.size();
    m_bytes.resize(start + kMostPrefix);
    appendUtf8(m_bytes, text);
    const qsizetype length = m_bytes.size() - start - kMostPrefix;
    char *const at = m_bytes.data() + start;
    const qsizetype n = writePrefix(at, length);
    std::memmove(at + n, at + kMostPrefix, size_t(length));
    m_bytes.truncate(start + n + length);
}

void DigestStream::addNumber(qint64 n)
{
    char number[24];
    addText(QByteArrayView(number, std::to_chars(number, number + sizeof number, n).ptr - number));
}

void DigestStream::add(const QVariant &v)
{
    if (v.isNull()) {
        addNull();
        return;
    }
    // A number as its decimal text: the same digest whichever type a driver hands it back as.
    // A text and a number are read in place, without the copy that toString() makes: a save of
    // many sheets makes two streams of a dozen values a record.
    const int type = v.metaType().id();
    if (type == QMetaType::LongLong)
        return addNumber(*static_cast<const qint64 *>(v.constData()));
    if (type == QMetaType::Int)
        return addNumber(*static_cast<const int *>(v.constData()));
    if (type == QMetaType::QString)
        return addString(*static_cast<const QString *>(v.constData()));
    addText(v.toString().toUtf8());
}

// Nettle's SHA-256, not Qt's: it uses the processor's SHA instructions where there are any, and
// hashed a save of many sheets' two streams a record in a sixth of the time, which was a good
// part of the save. The stream is hashed in one piece: a call of the hash a value cost more than
// the hashing.
QString DigestStream::digest() const
{
    sha256_ctx context;
    sha256_init(&context);
    sha256_update(&context, size_t(m_bytes.size()), reinterpret_cast<const uint8_t *>(m_bytes.constData()));
    uint8_t digest[SHA256_DIGEST_SIZE];
    sha256_digest(&context, sizeof digest, digest);
    // As lowercase hexadecimal digits, written straight into the text.
    static const char16_t hex[] = u"0123456789abcdef";
    QString text(2 * qsizetype(sizeof digest), Qt::Uninitialized);
    QChar *to = text.data();
    for (const uint8_t byte : digest) {
        *to++ = QChar(hex[byte >> 4]);
        *to++ = QChar(hex[byte & 0xF]);
    }
    return text;
}

QString contentDigest(std::span<const QVariant> values)
{
    // A stream a thread, its buffer kept: one made for every digest of a save of many sheets was
    // an allocation a line.
    thread_local DigestStream stream;
    stream.clear();
    for (const QVariant &v : values)
        stream.add(v);
    return stream.digest();
}

QString lineDigest(const QString &previous, std::span<const QVariant> content)
{
    thread_local DigestStream stream; // as contentDigest()'s
    stream.clear();
    stream.add(previous);
    for (const QVariant &v : content)
        stream.add(v);
    return stream.digest();
}

bool chainExisting(QSqlDatabase &db, QString &error)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Read whole before any line is written: a query still reading while the table changes
    // under it is not something either database promises.
    if (!q.exec(QStringLiteral("SELECT id, %1 FROM journal_audit ORDER BY id")
                    .arg(QLatin1String(kAuditContentColumns))))
        return failed(q, error);
    struct Line {
        qint64 id;
        std::vector<QVariant> content;
    };
    std::vector<Line> lines;
    const int columns = q.record().count();
    while (q.next()) {
        Line line{q.value(0).toLongLong(), {}};
        for (int c = 1; c < columns; ++c)
            line.content.push_back(q.value(c));
        lines.push_back(std::move(line));
    }
    q.finish();
    QString previous;
    QSqlQuery u(db);
    u.prepare(QStringLiteral("UPDATE journal_audit SET digest = ? WHERE id = ?"));
    for (const Line &line : lines) {
        previous = lineDigest(previous, line.content);
        u.addBindValue(previous);
        u.addBindValue(line.id);
        if (!u.exec())
            return failed(u, error);
    }
    // Each record bound as it is now, by a line of its own.
    if (!q.exec(QStringLiteral("SELECT %1 FROM journal_record ORDER BY id")
                    .arg(QLatin1String(kRecordContentColumns))))
        return failed(q, error);
    std::vector<std::pair<qint64, std::pair<QString, QString>>> records; // id, code, digest
    while (q.next()) {
        std::vector<QVariant> content;
        for (int c = 0; c < q.record().count(); ++c)
            content.push_back(q.value(c));
        records.push_back({q.value(0).toLongLong(), {q.value(3).toString(), contentDigest(content)}});
    }
    q.finish();
    const Actor actor = currentActor();
    const QString at = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral("INSERT INTO journal_audit (%1, digest) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                  "?, ?, ?)")
                       .arg(QLatin1String(kAuditContentColumns)));
    for (const auto &[id, codeAndDigest] : records) {
        const QVariant content[] = {at,
                                    actor.login,
                                    actor.host,
                                    QStringLiteral("seal"),
                                    id,
                                    codeAndDigest.first,
                                    QVariant(),
                                    QVariant(),
                                    QStringLiteral("the record as found when the audit trail was chained"),
                                    QVariant(),
                                    codeAndDigest.second};
        previous = lineDigest(previous, content);
        for (const QVariant &v : content)
            insert.addBindValue(v.isNull() ? QVariant(QMetaType(QMetaType::QString)) : v);
        insert.addBindValue(previous);
        if (!insert.exec())
            return failed(insert, error);
    }
    return true;
}

} // namespace tala::journal
