// The audit trail as a chain of digests, and a record's content digest.
#include "journal/chain.h"

#include "core/message.h"
#include "journal/journal.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <nettle/sha2.h>

#include <QRandomGenerator>

#include <charconv>
#include <unordered_set>
#include <vector>

namespace tala::journal {

namespace {

// The values' stream, built in one buffer and hashed in one piece: a QByteArray made for each
// value's length and a call of the hash a part cost a save of many sheets more than the hashing.
void appendValue(QByteArray &stream, const QVariant &v)
{
    if (v.isNull()) {
        stream += 'N';
        return;
    }
    // A number as its decimal text: the same digest whichever type a driver hands it back as.
    const QByteArray bytes = v.toString().toUtf8();
    // "T", the length, ":" and the bytes: no two lists of values give the same stream.
    char length[24];
    const char *const end = std::to_chars(length, length + sizeof length, bytes.size()).ptr;
    stream += 'T';
    stream.append(length, end - length);
    stream += ':';
    stream += bytes;
}

// Nettle's SHA-256, not Qt's: it uses the processor's SHA instructions where there are any, and
// hashed a save of many sheets' two streams a record in a sixth of the time, which was a good
// part of the save.
QString digestOf(const QByteArray &stream)
{
    sha256_ctx context;
    sha256_init(&context);
    sha256_update(&context, size_t(stream.size()), reinterpret_cast<const uint8_t *>(stream.constData()));
    char digest[SHA256_DIGEST_SIZE];
    sha256_digest(&context, sizeof digest, reinterpret_cast<uint8_t *>(digest));
    return QString::fromLatin1(QByteArray::fromRawData(digest, sizeof digest).toHex());
}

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

QString contentDigest(std::span<const QVariant> values)
{
    QByteArray stream;
    stream.reserve(1024);
    for (const QVariant &v : values)
        appendValue(stream, v);
    return digestOf(stream);
}

QString lineDigest(const QString &previous, std::span<const QVariant> content)
{
    QByteArray stream;
    stream.reserve(1024);
    appendValue(stream, previous);
    for (const QVariant &v : content)
        appendValue(stream, v);
    return digestOf(stream);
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
    QByteArray stream;
    stream.reserve(256);
    for (const size_t c : {kLineSalt, kLineCode, kLineBefore, kLineAfter, kLineRecordDigest})
        appendValue(stream, line[c]);
    return digestOf(stream);
}

QString auditLineDigest(const QString &previous, std::span<const QVariant, kAuditColumnCount> line)
{
    QByteArray stream;
    stream.reserve(512);
    appendValue(stream, previous);
    for (const size_t c : {kLineAt, kLineActor, kLineHost, kLineWhat, kLineRecord, kLineField,
                           kLineLastRecord, kLinePrivateDigest})
        appendValue(stream, line[c]);
    return digestOf(stream);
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
