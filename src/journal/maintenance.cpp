// Keeping the journal: backup, erasure of a code, the operators' roles and the whole check.
#include "journal/journalprivate.h"

namespace tala::journal {

namespace {

// The lists are taken by value, so sorting them leaves the caller's order alone; the order in
// which the labels were stored makes no difference.
bool sameValues(LabelTexts a, LabelTexts b)
{
    const auto byLabel = [](const LabelText &x, const LabelText &y) { return x.label < y.label; };
    std::sort(a.begin(), a.end(), byLabel);
    std::sort(b.begin(), b.end(), byLabel);
    return a == b;
}

} // namespace

// Must follow the commit: PostgreSQL refuses VACUUM inside a transaction block, and the SQLite log
// can be emptied only once the deletion is committed. Without this step the erased texts could
// outlive their rows, in dead row versions or in the write-ahead log.
bool Journal::Private::purge()
{
    const char *what = QT_TRANSLATE_NOOP("tala", "erasing from");
    QSqlQuery q(db);
    if (dialect == Dialect::PostgreSQL) {
        // A role that may not vacuum a table is told so by a warning, not refused.
        return q.exec(QStringLiteral("VACUUM journal_record, journal_entry, journal_audit"))
            || fail(what, q.lastError());
    }
    if (!q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")) || !q.next())
        return fail(what, q.lastError());
    // The first column is the busy flag. A checkpoint held up by another connection still counts
    // as a statement that succeeded, so only this value shows that the log was not emptied.
    if (q.value(0).toInt() != 0) {
        error = Message::tr("the records are erased, but another connection keeps reading an earlier "
                            "state of the journal at %1: the erased pages stay in its log until it ends")
                    .arg(where());
        return false;
    }
    return true;
}

// Returns the number of records deleted. 0 means either that nothing was found, or that only audit
// lines of records deleted earlier were blanked. No value means an error, and where purge() is
// what failed, the deletion is already committed and stays so.
std::optional<int> Journal::erase(const QString &code)
{
    const char *what = QT_TRANSLATE_NOOP("tala", "erasing from");
    if (!d->begin(what))
        return std::nullopt;
    QSqlQuery q(d->db);
    // The numbers are read before the deletion, as both the blanking of the audit lines and the
    // new audit line need them afterwards.
    q.prepare(QStringLiteral("SELECT id FROM journal_record WHERE code = ? ORDER BY id"));
    q.addBindValue(code);
    if (!d->exec(q, what)) {
        d->rollback();
        return std::nullopt;
    }
    QStringList ids;
    while (q.next())
        ids << q.value(0).toString();
    q.finish();
    QSqlQuery del(d->db);
    del.prepare(QStringLiteral("DELETE FROM journal_record WHERE code = ?"));
    del.addBindValue(code);
    // The subject's lines of the audit trail keep their times, actors, kinds, record numbers and
    // chain's digests; their codes, values, records' digests and salts go (journal/chain.h): the
    // lines of its records, and any other line under its code whose record is no longer in the
    // journal (one deleted before). A record still there, once saved under the code and corrected
    // since, keeps its own history.
    QSqlQuery redact(d->db);
    // Say the code has records 4 and 9, and its record 2 was deleted before: the lines of 4 and 9
    // are found by number, those of 2 by the code. With no records the list is "IN (NULL)", which
    // matches nothing but is valid SQL, as an empty list is not in PostgreSQL. The test on the
    // salt passes over lines already blanked.
    redact.prepare(QStringLiteral("UPDATE journal_audit SET code = NULL, old_value = NULL, new_value = NULL, "
                                  "record_digest = NULL, salt = NULL WHERE salt IS NOT NULL AND "
                                  "(record_id IN (%1) OR (code = ? AND record_id NOT IN (SELECT id FROM "
                                  "journal_record)))")
                       .arg(ids.isEmpty() ? QStringLiteral("NULL") : ids.join(QStringLiteral(", "))));
    redact.addBindValue(code);
    if (!d->exec(del, what) || !d->exec(redact, what)) {
        d->rollback();
        return std::nullopt;
    }
    // Lines blanked by an earlier run have no salt and are not counted again, so erasing the same
    // code twice ends here the second time, with no further audit line.
    if (ids.isEmpty() && redact.numRowsAffected() <= 0) {
        d->rollback();
        return 0;
    }
    // The line says which records, never the code; "0 records" where only lines went, those of
    // records deleted before.
    const QString after = ids.isEmpty()
        ? QStringLiteral("0 records")
        : (ids.size() == 1 ? QStringLiteral("1 record: ") : QStringLiteral("%1 records: ").arg(ids.size()))
            + ids.join(QStringLiteral(", "));
    // Written in the same transaction as the deletion, so neither can stand without the other.
    // Records 4 and 9 are noted as "2 records: 4, 9".
    if (!d->audit(QStringLiteral("erase"), 0, nullText(), nullText(), nullText(), after)) {
        d->rollback();
        return std::nullopt;
    }
    if (!d->commit(what) || !d->purge())
        return std::nullopt;
    return int(ids.size());
}

// For SQLite the order is: copy, audit line, file put in its place, commit. Each step can still be
// undone when the next one fails.
bool Journal::backup(const QString &file)
{
    // Nothing is run here: the error carries a command for the user, such as "pg_dump -h
    // db.example -p 5432 -U tala -d practice", with only the parts that the location gives.
    if (d->dialect == Dialect::PostgreSQL) {
        const Location &l = d->location;
        QString command = QStringLiteral("pg_dump");
        if (!l.host.isEmpty())
            command += QStringLiteral(" -h ") + l.host;
        if (l.port > 0)
            command += QStringLiteral(" -p %1").arg(l.port);
        if (!l.user.isEmpty())
            command += QStringLiteral(" -U ") + l.user;
        if (!l.database.isEmpty())
            command += QStringLiteral(" -d ") + l.database;
        d->error = Message::tr("the journal at %1 is kept by a PostgreSQL server: back it up with pg_dump "
                               "(%2 -Fc -f FILE)")
                       .arg(d->where(), command);
        return false;
    }
    // A new file, or a device or FIFO: an existing file is never replaced by a backup. The copy
    // goes to an empty file of its owner's only (core/outputfile.h), which takes the path once
    // the copy is whole and noted in the audit trail; a failure leaves nothing.
    const QString path = QFileInfo(file).absoluteFilePath();
    // Only files and folders are refused, so an existing device or FIFO passes as a target. No
    // system call has failed at this point, hence the fixed EEXIST for the wording.
    if (QFileInfo info(path); info.exists() && (info.isFile() || info.isDir())) {
        d->error = Message::tr("cannot make %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(EEXIST)));
        return false;
    }
    OutputFile copy(path);
    const QString into = copy.open() ? copy.writtenPath() : QString();
    if (into.isEmpty()) {
        d->error = Message::tr("cannot make %1: %2").arg(path, copy.errorString());
        return false;
    }
    QSqlQuery q(d->db);
    // VACUUM INTO writes a whole, compacted copy from one consistent state, and accepts a target
    // that is missing or empty. SQLite refuses it inside a transaction, so it has to come before
    // begin().
    q.prepare(QStringLiteral("VACUUM INTO ?"));
    q.addBindValue(into);
    if (!q.exec()) {
        d->fail(QT_TRANSLATE_NOOP("tala", "backing up"), q.lastError());
        // A damaged journal fails its copy with any of SQLite's words, "database or disk is full"
        // among them: the damage is the cause to tell.
        QSqlQuery c(d->db);
        // The first error stands unless this check runs and finds damage. One finding is enough,
        // hence the limit of 1.
        if (c.exec(QStringLiteral("PRAGMA quick_check(1)")) && c.next()
            && c.value(0).toString() != QLatin1String("ok"))
            d->error = d->failed(QT_TRANSLATE_NOOP("tala", "backing up"),
                                 Message::tr("the journal is damaged (%1); tala journal check tells more")
                                     .arg(oneLine(c.value(0).toString())));
        return false;
    }
    q.finish();
    const char *what = QT_TRANSLATE_NOOP("tala", "writing to");
    // The transaction starts after the copy was made, so the copy does not hold the audit line of
    // its own backup.
    if (!d->begin(what))
        return false;
    if (!d->audit(QStringLiteral("backup"), 0, nullText(), nullText(), nullText(), path)) {
        d->rollback();
        return false;
    }
    // The file takes its place before the database commits: if that fails, the rollback takes the
    // audit line away, and the trail never tells of a backup that was not made.
    if (!copy.commit()) {
        d->rollback();
        d->error = Message::tr("cannot make %1: %2").arg(path, copy.errorString());
        return false;
    }
    // The file is already in place but its audit line is lost, so the file is removed again. A
    // device or FIFO is not a regular file and is left.
    if (!d->commit(what)) {
        if (QFileInfo(path).isFile())
            QFile::remove(path);
        return false;
    }
    return true;
}

bool Journal::setUpOperators(const QString &role)
{
    if (d->dialect != Dialect::PostgreSQL) {
        d->error = Message::tr("the journal at %1 is a SQLite file: its operators are whoever may write "
                               "the file")
                       .arg(d->where());
        return false;
    }
    const char *what = QT_TRANSLATE_NOOP("tala", "setting up");
    if (!d->begin(what))
        return false;
    QSqlQuery q(d->db);
    // True for the owner and for any role that is a member of the owner. The schema is compared as
    // well, since another schema may hold a table of the same name.
    q.prepare(QStringLiteral("SELECT pg_has_role(current_user, tableowner, 'MEMBER') FROM pg_tables "
                             "WHERE tablename = 'journal_audit' AND schemaname = current_schema()"));
    if (!d->exec(q, what)) {
        d->rollback();
        return false;
    }
    // No row means that the current schema has no such table; it is answered like a table of
    // another owner.
    if (!q.next() || !q.value(0).toBool()) {
        d->error = Message::tr("the journal's tables at %1 are not this role's: connect as their owner")
                       .arg(d->where());
        d->rollback();
        return false;
    }
    q.finish();
    // The role's name quoted as an identifier, whatever it holds.
    const QString quoted =
        QLatin1Char('"') + QString(role).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    // A role's name cannot be bound as a value, so it goes into the statements as quoted text: a"b
    // becomes "a""b". PostgreSQL's grants are part of the transaction, so a failure halfway takes
    // back those already given.
    for (const QString &statement : operatorGrants(quoted))
        if (!d->execText(statement, what)) {
            d->rollback();
            return false;
        }
    if (!d->audit(QStringLiteral("setup"), 0, nullText(), nullText(), nullText(),
                  QStringLiteral("operators: ") + role)) {
        d->rollback();
        return false;
    }
    return d->commit(what);
}

// An empty list means that no fault was found; no value means that the check itself could not be
// finished, with the reason in the error. Faults in the data are collected and do not stop the
// check.
std::optional<QStringList> Journal::check()
{
    QStringList faults;
    const char *what = QT_TRANSLATE_NOOP("tala", "checking");
    QSqlQuery q(d->db);
    q.setForwardOnly(true);
    if (d->dialect == Dialect::SQLite) {
        if (!q.exec(QStringLiteral("PRAGMA integrity_check"))) {
            d->fail(what, q.lastError());
            return std::nullopt;
        }
        // A sound file gives the single row "ok"; otherwise each row describes a problem.
        while (q.next())
            if (const QString line = q.value(0).toString(); line != QLatin1String("ok"))
                faults << Message::tr("integrity check: %1").arg(line);
        if (!q.exec(QStringLiteral("PRAGMA foreign_key_check"))) {
            d->fail(what, q.lastError());
            return std::nullopt;
        }
        // Column 0 is the table holding the reference, column 2 the table it refers to.
        while (q.next())
            faults << Message::tr("a row of %1 refers to a missing row of %2")
                          .arg(q.value(0).toString(), q.value(2).toString());
    }
    if (!d->checkChain(faults))
        return std::nullopt;
    if (!q.exec(
            QStringLiteral("SELECT id, method, decimal_separator, value_texts, answers FROM journal_record "
                           "ORDER BY id"))) {
        d->fail(what, q.lastError());
        return std::nullopt;
    }
    while (q.next()) {
        const qint64 id = q.value(0).toLongLong();
        const QString key = q.value(1).toString();
        const Method *method = methodByKey(key);
        // A record that cannot be scored again is reported and passed over, so that one such
        // record does not keep the rest from being checked.
        if (!method || !method->score) {
            faults << Message::tr("record %1: '%2' is no method this program scores").arg(id).arg(key);
            continue;
        }
        const QString separator = q.value(2).toString();
        const std::optional<LabelTexts> stored = valuesFromText(q.value(3).toString());
        if (!stored) {
            faults << Message::tr("record %1: its values cannot be read").arg(id);
            continue;
        }
        const std::optional<AnswerSheet> answers =
            answersFromText(entryDeclaration(*method), q.value(4).toString());
        if (!answers) {
            faults << Message::tr("record %1: its answers are not those of the method %2").arg(id).arg(key);
            continue;
        }
        // Scored with the separator saved in the record, not the present one, because the values
        // are compared as texts: "1,5" and "1.5" would differ. A record with no separator is
        // scored with a point.
        const LabelTexts scored =
            method->score(*answers, separator.isEmpty() ? QLatin1Char('.') : separator.at(0));
        if (sameValues(scored, *stored))
            continue;
        LabelTexts a = scored, b = *stored;
        QStringList differences;
        for (const LabelText &s : a) {
            // With T '50' stored, and T '52' and P '3' scored again, this loop reports "T is '50',
            // scored again '52'" and "P is missing, scored again '3'".
            const auto at =
                std::find_if(b.begin(), b.end(), [&](const LabelText &t) { return t.label == s.label; });
            if (at == b.end())
                differences << Message::tr("%1 is missing, scored again '%2'").arg(s.label, s.text);
            else if (at->text != s.text)
                differences << Message::tr("%1 is '%2', scored again '%3'").arg(s.label, at->text, s.text);
        }
        // The other direction: labels that are stored but that the scoring does not give, which
        // the loop above cannot meet.
        for (const LabelText &t : b)
            if (std::none_of(a.begin(), a.end(), [&](const LabelText &s) { return s.label == t.label; }))
                differences << Message::tr("%1 is not a value of the method").arg(t.label);
        faults
            << Message::tr("record %1: %2").arg(QString::number(id), differences.join(QStringLiteral("; ")));
    }
    // next() returns false at the end of the rows and on an error alike. Without this test, a read
    // broken off halfway would pass for a complete check.
    if (q.lastError().isValid()) {
        d->fail(what, q.lastError());
        return std::nullopt;
    }
    return faults;
}

} // namespace tala::journal
