// The audit trail: an export noted, the trail read, and its chain checked against the records.
#include "journal/journalprivate.h"

#include <unordered_set>

namespace tala::journal {

// Faults found are not a failure: they are added to the list and the result is still true. False
// means that a query failed, and the list may then be incomplete. The trail is read first, to
// learn what state each record should be in, and the records are compared with that afterwards.
bool Journal::Private::checkChain(QStringList &faults)
{
    const char *what = QT_TRANSLATE_NOOP("tala", "checking");
    QSqlQuery q(db);
    q.setForwardOnly(true);
    const bool sqlite = dialect == Dialect::SQLite;
    // SQLite guards the table with two triggers, one for updates and one for deletes; PostgreSQL
    // uses a single one, which can also be present but disabled and is then not counted.
    if (!q.exec(sqlite ? QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND name "
                                        "IN ('journal_audit_no_update', 'journal_audit_no_delete')")
                       : QStringLiteral("SELECT count(*) FROM pg_trigger WHERE tgrelid = "
                                        "'journal_audit'::regclass AND tgname = 'journal_audit_append_only' "
                                        "AND tgenabled <> 'D'"))
        || !q.next())
        return fail(what, q.lastError());
    if (q.value(0).toInt() != (sqlite ? 2 : 1))
        faults << Message::tr("the audit trail's triggers that refuse changes to it are gone or disabled");
    // What the audit says of each record: the digest its last writing line left it with, and
    // that line; a deleted record's digest is empty.
    struct Written {
        qint64 line = 0;
        QString digest;
    };
    // Filled in the order of the lines, so a later line about a record replaces what an earlier
    // one said.
    std::unordered_map<qint64, Written> written;
    if (!q.exec(QStringLiteral("SELECT id, %1, digest FROM journal_audit ORDER BY id")
                    .arg(QLatin1String(kAuditContentColumns))))
        return fail(what, q.lastError());
    QString previous;
    std::array<QVariant, kAuditColumnCount> content;
    // Lines whose code and values were erased (no salt), with their records: only a record no
    // longer in the journal may have them.
    std::vector<std::pair<qint64, qint64>> redacted;
    while (q.next()) {
        const qint64 line = q.value(0).toLongLong();
        // Column 0 is the line's id, so the content starts at 1 and the stored digest follows the
        // last content column.
        for (size_t c = 0; c < kAuditColumnCount; ++c)
            content[c] = q.value(int(c) + 1);
        const QString digest = q.value(int(kAuditColumnCount) + 1).toString();
        // Without its salt and values a line's private digest cannot be worked out again, so it is
        // not compared. The stored private digest still enters the line digest below, which is how
        // the chain holds across erased lines.
        if (content[kLineSalt].isNull())
            redacted.emplace_back(line, content[kLineRecord].toLongLong());
        else if (content[kLinePrivateDigest].toString() != privateDigest(content))
            faults << Message::tr("audit line %1 does not hold: what it says of its record was changed")
                          .arg(line);
        if (digest != auditLineDigest(previous, content))
            faults << Message::tr("audit line %1 does not hold: it was changed, or a line before it "
                                  "was taken out or put in")
                          .arg(line);
        previous = digest;
        const QString kind = content[kLineWhat].toString();
        const qint64 record = content[kLineRecord].toLongLong();
        // A line carrying a record digest says how the record was left; deletions and erasures
        // leave an empty digest instead, which the checks below read as "should not be there".
        if (!content[kLineRecordDigest].isNull())
            written[record] = {line, content[kLineRecordDigest].toString()};
        else if (kind == QLatin1String("delete") && record > 0)
            written[record] = {line, {}};
        else if (kind == QLatin1String("erase")) {
            // "2 records: 7, 9"
            const QString ids = content[kLineAfter].toString().section(QLatin1Char(':'), 1);
            // For the text above, the part after the colon splits into " 7" and " 9", trimmed to
            // the ids 7 and 9.
            for (const QString &id : ids.split(QLatin1Char(','), Qt::SkipEmptyParts))
                written[id.trimmed().toLongLong()] = {line, {}};
        } else if (kind == QLatin1String("rechain") && !content[kLineBefore].isNull())
            faults << Message::tr("audit line %1: when it made the chain again, these lines did not hold: %2")
                          .arg(QString::number(line), content[kLineBefore].toString());
    }
    // next() returns false at the end and on an error alike; without this test a read broken off
    // midway would pass for a shorter trail.
    if (q.lastError().isValid())
        return fail(what, q.lastError());
    if (!q.exec(QStringLiteral("SELECT %1 FROM journal_record ORDER BY id")
                    .arg(QLatin1String(kRecordContentColumns))))
        return fail(what, q.lastError());
    // Sized from the query, so the digest covers the selected columns in their order, as it must
    // to match the one made at saving. The first of them is the record's id.
    std::vector<QVariant> record(size_t(q.record().count()));
    std::unordered_set<qint64> present;
    while (q.next()) {
        for (size_t c = 0; c < record.size(); ++c)
            record[c] = q.value(int(c));
        const qint64 id = record[0].toLongLong();
        present.insert(id);
        // The order of the tests matters: a record unknown to the trail has no entry to look at,
        // and an empty digest means deleted, so it must not be compared as if it were content.
        const auto at = written.find(id);
        if (at == written.end())
            faults << Message::tr("record %1: its save is not in the audit trail").arg(id);
        else if (at->second.digest.isEmpty())
            faults << Message::tr("record %1: deleted by audit line %2, yet in the journal")
                          .arg(id)
                          .arg(at->second.line);
        else if (at->second.digest != contentDigest(record))
            faults << Message::tr("record %1: it is not as audit line %2 left it: changed outside "
                                  "the program")
                          .arg(id)
                          .arg(at->second.line);
        // What remains in the map after this loop are the records the trail knows but the journal
        // does not hold.
        if (at != written.end())
            written.erase(at);
    }
    if (q.lastError().isValid())
        return fail(what, q.lastError());
    std::vector<std::pair<qint64, qint64>> missing;
    // An empty digest here is a record properly deleted or erased; one that is not empty should
    // still have its record.
    for (const auto &[id, w] : written)
        if (!w.digest.isEmpty())
            missing.emplace_back(id, w.line);
    // Has to wait until the records are read, since it needs the full set of ids present. A line
    // about no record has a null or 0 there, both read as 0, and so may not be erased.
    for (const auto &[line, id] : redacted)
        if (id <= 0)
            faults << Message::tr("audit line %1: its code and values were erased, though it names no "
                                  "record")
                          .arg(line);
        else if (present.count(id))
            faults << Message::tr("audit line %1: its code and values were erased, yet record %2 is in "
                                  "the journal")
                          .arg(line)
                          .arg(id);
    // The map gives its entries in no fixed order; sorting by record id makes the report the same
    // on every run.
    std::sort(missing.begin(), missing.end());
    for (const auto &[id, line] : missing)
        faults << Message::tr("record %1: written by audit line %2, missing from the journal: deleted "
                              "outside the program")
                      .arg(id)
                      .arg(line);
    return true;
}

// The line belongs to no single record, so its record id is 0 and the details go into the new
// value, for example "M: 12 records to out.csv". It is written in a transaction of its own.
bool Journal::noteExport(const QString &method, int records, const QString &where)
{
    const char *what = QT_TRANSLATE_NOOP("tala", "writing to");
    if (!d->begin(what))
        return false;
    if (!d->audit(QStringLiteral("export"), 0, nullText(), QStringLiteral("method"), nullText(),
                  QStringLiteral("%1: %2 records to %3").arg(method, QString::number(records), where))) {
        // Ends the transaction begun above, so that a failed line does not leave it open on the
        // connection.
        d->rollback();
        return false;
    }
    return d->commit(what);
}

// Gives the whole trail, oldest line first, without checking it. An empty trail is an empty list;
// nullopt means the query could not be run.
std::optional<std::vector<AuditEntry>> Journal::audit()
{
    QSqlQuery q(d->db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral(
            "SELECT id, happened_at, actor, host, what, record_id, code, field, old_value, new_value, "
            "last_record_id FROM journal_audit ORDER BY id"))) {
        d->fail(QT_TRANSLATE_NOOP("tala", "reading"), q.lastError());
        return std::nullopt;
    }
    std::vector<AuditEntry> lines;
    // The fields follow the order of AuditEntry, not of the query: last_record_id, column 10,
    // comes right after record_id, column 5. Nulls turn into 0 or an empty text, so an erased code
    // looks the same as an empty one.
    while (q.next())
        lines.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
                         q.value(3).toString(), q.value(4).toString(), q.value(5).toLongLong(),
                         q.value(10).toLongLong(), q.value(6).toString(), q.value(7).toString(),
                         q.value(8).toString(), q.value(9).toString()});
    return lines;
}

} // namespace tala::journal
