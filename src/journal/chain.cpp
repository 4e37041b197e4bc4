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

#include <QRandomGenerator>

#include <charconv>
#include <cstring>
#include <unordered_set>
#include <vector>

namespace tala::journal {

namespace {

bool failed(QSqlQuery &q, QString &error)
{
    error = Message::tr("chaining the audit trail: %1").arg(q.lastError().text().simplified());
    return false;
}

// A value bound as itself, a null as a null text: PostgreSQL's driver needs a null's type.
QVariant bound(const QVariant &v)
{
    return v.isNull() ? QVariant(QMetaType(QMetaType::QString)) : v;
}

// The lines that did not hold, the first hundred of them by number and how many more: a chain
// broken all through would make a text of a million numbers, which `check` tells on every run.
QString brokenLines(const QStringList &lines)
{
    constexpr qsizetype kNamed = 100;
    QString text = lines.mid(0, kNamed).join(QStringLiteral(", "));
    if (lines.size() > kNamed)
        text += QStringLiteral(" and %1 more").arg(lines.size() - kNamed);
    return text;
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

QString newSalt()
{
    // The system's source asked for many salts at once: asked once a line, it cost a save of many
    // sheets a system call a sheet.
    constexpr size_t kSaltWords = 4;
    thread_local std::array<quint32, 256 * kSaltWords> words;
    thread_local size_t used = words.size();
    if (used == words.size()) {
        QRandomGenerator::system()->fillRange(words.data(), qsizetype(words.size()));
        used = 0;
    }
    const QByteArray salt(reinterpret_cast<const char *>(words.data() + used), kSaltWords * sizeof(quint32));
    used += kSaltWords;
    return QString::fromLatin1(salt.toHex());
}

QString privateDigest(std::span<const QVariant, kAuditColumnCount> line)
{
    thread_local DigestStream stream; // as contentDigest()'s
    stream.clear();
    for (const size_t c : {kLineSalt, kLineCode, kLineBefore, kLineAfter, kLineRecordDigest})
        stream.add(line[c]);
    return stream.digest();
}

QString auditLineDigest(const QString &previous, std::span<const QVariant, kAuditColumnCount> line)
{
    thread_local DigestStream stream; // as contentDigest()'s
    stream.clear();
    stream.add(previous);
    for (const size_t c : {kLineAt, kLineActor, kLineHost, kLineWhat, kLineRecord, kLineField,
                           kLineLastRecord, kLinePrivateDigest})
        stream.add(line[c]);
    return stream.digest();
}

bool chainExisting(QSqlDatabase &db, QString &error)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Read whole before any line is written: a query still reading while the table changes
    // under it is not something either database promises.
    if (!q.exec(QStringLiteral("SELECT id, %1 FROM journal_audit ORDER BY id")
                    .arg(QLatin1String(kAuditContentColumnsOfVersion4))))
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
                       .arg(QLatin1String(kAuditContentColumnsOfVersion4)));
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

bool rechainPrivately(QSqlDatabase &db, QString &error)
{
    using Line = std::array<QVariant, kAuditColumnCount>;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Read whole before any line is written, as chainExisting() does; each checked as the check
    // of version 4 did.
    if (!q.exec(QStringLiteral("SELECT id, %1, digest FROM journal_audit ORDER BY id")
                    .arg(QLatin1String(kAuditContentColumnsOfVersion4))))
        return failed(q, error);
    std::vector<std::pair<qint64, Line>> lines;
    QStringList broken;
    QString previous;
    while (q.next()) {
        Line line;
        for (size_t c = 0; c < kLineSalt; ++c)
            line[c] = q.value(int(c) + 1);
        const QString digest = q.value(int(kLineSalt) + 1).toString();
        if (digest != lineDigest(previous, std::span<const QVariant>(line.data(), kLineSalt)))
            broken << q.value(0).toString();
        previous = digest;
        lines.emplace_back(q.value(0).toLongLong(), std::move(line));
    }
    if (q.lastError().isValid())
        return failed(q, error);
    q.finish();
    if (lines.empty())
        return true;
    // The erasures before: their records' numbers ("2 records: 7, 9") and codes.
    std::unordered_set<qint64> erased;
    QSet<QString> erasedCodes;
    for (auto &[id, line] : lines)
        if (line[kLineWhat].toString() == QLatin1String("erase")) {
            const QString ids = line[kLineAfter].toString().section(QLatin1Char(':'), 1);
            for (const QString &record : ids.split(QLatin1Char(','), Qt::SkipEmptyParts))
                erased.insert(record.trimmed().toLongLong());
            if (!line[kLineCode].isNull())
                erasedCodes.insert(line[kLineCode].toString());
            line[kLineCode] = QVariant();
        }
    std::unordered_set<qint64> present;
    if (!q.exec(QStringLiteral("SELECT id FROM journal_record")))
        return failed(q, error);
    while (q.next())
        present.insert(q.value(0).toLongLong());
    q.finish();
    QSqlQuery u(db);
    u.prepare(
        QStringLiteral("UPDATE journal_audit SET code = ?, old_value = ?, new_value = ?, record_digest = ?, "
                       "salt = ?, private_digest = ?, digest = ? WHERE id = ?"));
    previous.clear();
    for (auto &[id, line] : lines) {
        line[kLineSalt] = newSalt();
        line[kLinePrivateDigest] = privateDigest(line);
        const qint64 record = line[kLineRecord].isNull() ? 0 : line[kLineRecord].toLongLong();
        if (record > 0 && !present.count(record)
            && (erased.count(record)
                || (!line[kLineCode].isNull() && erasedCodes.contains(line[kLineCode].toString()))))
            for (const size_t c : {kLineCode, kLineBefore, kLineAfter, kLineRecordDigest, kLineSalt})
                line[c] = QVariant();
        previous = auditLineDigest(previous, line);
        for (const size_t c :
             {kLineCode, kLineBefore, kLineAfter, kLineRecordDigest, kLineSalt, kLinePrivateDigest})
            u.addBindValue(bound(line[c]));
        u.addBindValue(previous);
        u.addBindValue(id);
        if (!u.exec())
            return failed(u, error);
    }
    Line made = {QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs),
                 currentActor().login,
                 currentActor().host,
                 QStringLiteral("rechain"),
                 QVariant(),
                 QVariant(),
                 QVariant(),
                 broken.isEmpty() ? QVariant() : QVariant(brokenLines(broken)),
                 QStringLiteral("the chain made again over the lines' private digests"),
                 QVariant(),
                 QVariant(),
                 newSalt(),
                 QVariant()};
    made[kLinePrivateDigest] = privateDigest(made);
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral("INSERT INTO journal_audit (%1, digest) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                  "?, ?, ?, ?, ?)")
                       .arg(QLatin1String(kAuditContentColumns)));
    for (const QVariant &v : made)
        insert.addBindValue(bound(v));
    insert.addBindValue(auditLineDigest(previous, made));
    return insert.exec() || failed(insert, error);
}

} // namespace tala::journal
