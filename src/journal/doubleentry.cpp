// Double entry: a record's second entry compared, stored, settled and verified; the agreement
// between first and second entries.
#include "journal/journalprivate.h"

namespace tala::journal {

// What double entry reads of a record, within a transaction.
struct Journal::Private::Entries {
    qint64 id = 0;
    // Non-null once readEntries() has returned true, since a key that matches no method fails
    // there; the functions that take an Entries dereference it without a check of their own.
    const Method *method = nullptr;
    QString code, rating, answers, values, savedBy;
    QChar decimalSeparator;
    bool verified = false;
    // Tells whether the three fields below were read; without a second entry they stay empty and
    // the record can still be read.
    bool hasSecond = false;
    QString secondRating, secondAnswers, secondBy;
};

// Fills `e` with the record and, where there is one, its second entry, from two queries; expects
// begin() to have been called. On false the error is set and `e` may be half filled; the
// transaction is left for the caller to roll back.
bool Journal::Private::readEntries(qint64 id, Entries &e, const char *what)
{
    QSqlQuery q(db);
    q.prepare(
        QStringLiteral("SELECT method, code, rating, answers, value_texts, saved_by, decimal_separator, "
                       "verified_at FROM journal_record WHERE id = ?"));
    q.addBindValue(id);
    if (!exec(q, what))
        return false;
    if (!q.next()) {
        error = Message::tr("there is no record %1 in the journal at %2").arg(id).arg(where());
        return false;
    }
    e.id = id;
    e.method = methodByKey(q.value(0).toString());
    e.code = q.value(1).toString();
    e.rating = q.value(2).toString();
    e.answers = q.value(3).toString();
    e.values = q.value(4).toString();
    e.savedBy = q.value(5).toString();
    e.decimalSeparator = separatorOf(q.value(6).toString());
    e.verified = !q.value(7).isNull();
    // Copied out while the query still stands on its row, because finish() below gives the row up
    // and the message for an unknown method still needs the key.
    const QString key = q.value(0).toString();
    q.finish();
    if (!e.method) {
        error = Message::tr("record %1 is of a method this program does not know (%2)").arg(id).arg(key);
        return false;
    }
    QSqlQuery s(db);
    s.prepare(QStringLiteral(
        "SELECT rating, answers, entered_by FROM journal_entry WHERE record_id = ? AND entry = 2"));
    s.addBindValue(id);
    if (!exec(s, what))
        return false;
    // No row here is no failure: the record just waits for its second entry.
    if ((e.hasSecond = s.next())) {
        e.secondRating = s.value(0).toString();
        e.secondAnswers = s.value(1).toString();
        e.secondBy = s.value(2).toString();
    }
    return true;
}

// Reads both answer texts against the method's window and compares them, the record's own entry as
// the first. `first` receives the first entry's sheet only when both texts and the rating are
// accepted; settling starts from that sheet. Nothing is written, so unsettled() can use it too.
std::optional<EntryComparison> Journal::Private::compared(const Entries &e, const QString &rating,
                                                          const QString &answers, AnswerSheet &first)
{
    const EntryWindowDecl &decl = entryDeclaration(*e.method);
    std::optional<AnswerSheet> firstSheet = answersFromText(decl, e.answers);
    const std::optional<AnswerSheet> second = answersFromText(decl, answers);
    if (!firstSheet || !second) {
        error = Message::tr("record %1: %2 entry is not the answers of the method's window")
                    .arg(e.id)
                    .arg(firstSheet ? Message::tr("the second") : Message::tr("the first"));
        return std::nullopt;
    }
    // A method with a rating switch takes only a rating from the switch's cycle; one without takes
    // only an empty rating, so any rating given for it is refused rather than dropped.
    if (decl.ratingSwitch ? !decl.ratingSwitch->cycle.contains(rating) : !rating.isEmpty()) {
        error = Message::tr("record %1: '%2' is not a rating of the method").arg(e.id).arg(rating);
        return std::nullopt;
    }
    first = std::move(*firstSheet);
    return compareEntries(decl, {&first, e.rating}, {&*second, rating});
}

// Why the operator may not settle the differences of the record's second entry, which they typed.
static QString settlerRefusal(qint64 id, const QString &secondBy)
{
    // Shared by settle() and verify(), which learn the second operator's login from different
    // places.
    return Message::tr("the differences of record %1 must be settled by an operator other than the "
                       "second entry's (%2)")
        .arg(id)
        .arg(secondBy);
}

// A record's entry in the audit: its rating, if any, before its answers.
static QString entryAuditText(const QString &rating, const QString &answers)
{
    // A rating "B" with answers "x" gives "B x"; without a rating the text is "x", with no leading
    // space.
    return rating.isEmpty() ? answers : rating + QLatin1Char(' ') + answers;
}

// Refuses a record that is verified, has a second entry or, under the rules, was typed first by
// the same login; then compares, stores and audits the entry, and verifies the record at once if
// the two agree. Differences are a result, not a failure: the comparison comes back and the record
// stays unverified. After nullopt the caller must roll back, as the row may be inserted already.
std::optional<EntryComparison> Journal::Private::storeSecond(const Entries &e, const QString &rating,
                                                             const QString &answers, EntryRules rules,
                                                             AnswerSheet &first, const char *what)
{
    if (e.verified) {
        error = Message::tr("record %1 is verified already").arg(e.id);
        return std::nullopt;
    }
    if (e.hasSecond) {
        error = Message::tr("record %1 has its second entry already (by %2)").arg(e.id).arg(e.secondBy);
        return std::nullopt;
    }
    if (rules.otherOperators && actor.login == e.savedBy) {
        error = Message::tr("the second entry of record %1 must be typed by an operator other than "
                            "the first entry's (%2)")
                    .arg(e.id)
                    .arg(e.savedBy);
        return std::nullopt;
    }
    std::optional<EntryComparison> c = compared(e, rating, answers, first);
    if (!c)
        return std::nullopt;
    QSqlQuery q(db);
    q.prepare(
        QStringLiteral("INSERT INTO journal_entry (record_id, entry, rating, answers, entered_by, host, "
                       "entered_at, compared, differing) VALUES (?, 2, ?, ?, ?, ?, ?, ?, ?)"));
    // The order is that of the columns above, the entry number being the literal 2. The two counts
    // are those found as the entry was typed; settling does not rewrite them, so agreement() still
    // sees the differences after they are resolved.
    for (const QVariant &v : {QVariant(e.id), QVariant(text(rating)), QVariant(text(answers)),
                              QVariant(actor.login), QVariant(actor.host), QVariant(nowUtc()),
                              QVariant(c->compared), QVariant(int(c->differences.size()))})
        q.addBindValue(v);
    // The first entry goes into the trail beside the second because settling may overwrite the
    // record's rating and answers; the trail then still tells what was typed first.
    if (!exec(q, what)
        || !audit(QStringLiteral("entry"), e.id, e.code, QStringLiteral("entry 1"), nullText(),
                  entryAuditText(e.rating, e.answers))
        || !audit(QStringLiteral("entry"), e.id, e.code, QStringLiteral("entry 2"), nullText(),
                  entryAuditText(rating, answers))
        || (c->agrees() && !markVerified(e)))
        return std::nullopt;
    return c;
}

// Needs the record's other columns in their final state, since the digest it puts in the trail is
// of the whole record.
bool Journal::Private::markVerified(const Entries &e)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("UPDATE journal_record SET verified_by = ?, verified_at = ? WHERE id = ?"));
    q.addBindValue(actor.login);
    q.addBindValue(nowUtc());
    q.addBindValue(e.id);
    const char *what = QT_TRANSLATE_NOOP("tala", "marking a record verified in");
    QString digest;
    // The digest is read after the update because verified_by and verified_at are among the
    // columns it covers; taken earlier, it would not match the record as left. An empty digest
    // means it could not be had, and fails the call.
    return exec(q, what) && !(digest = storedDigest(e.id, what)).isEmpty()
        && audit(QStringLiteral("verify"), e.id, e.code, nullText(), nullText(), actor.login, 0, digest);
}

// Starts from the first entry's sheet, passed by value, and puts the paper's text in at each
// difference. `paper` must name exactly the boxes that differ: with differences at a and b, {a, b}
// passes, {a, b, c} fails in the first loop and {a} in the second. All checks come before the
// first write.
bool Journal::Private::settleDifferences(const Entries &e, const EntryComparison &c, AnswerSheet settled,
                                         const std::map<QString, QString> &paper, const char *what)
{
    const EntryWindowDecl &decl = entryDeclaration(*e.method);
    // Starts as the first entry's and goes to setEntryText() beside the sheet, so that both are
    // stored as settled.
    QString rating = e.rating;
    for (const auto &[box, value] : paper) {
        // Within this loop the name means the box and hides the sheet of the same name.
        const auto &settled = box; // clang 14 cannot capture a structured binding
        if (std::none_of(c.differences.begin(), c.differences.end(),
                         [&settled](const EntryDifference &d) { return d.box == settled; })) {
            error =
                Message::tr("not settled: the entries of record %1 do not differ at %2").arg(e.id).arg(box);
            return false;
        }
    }
    for (const EntryDifference &d : c.differences) {
        const auto chosen = paper.find(d.box);
        if (chosen == paper.end()) {
            error = Message::tr("not settled: no text from the paper for %1 (%2) of record %3")
                        .arg(d.item, d.box, QString::number(e.id));
            return false;
        }
        if (!acceptsPaperText(decl, d, chosen->second)) {
            error =
                Message::tr("not settled: '%1' is no answer for %2 (%3)").arg(chosen->second, d.item, d.box);
            return false;
        }
        setEntryText(d, chosen->second, settled, rating);
    }
    // Checked once all boxes are set, so that the sheet is judged as it will be stored and not in
    // a mixture of old and new answers; only the first failing box is named.
    if (const std::vector<FailedBox> failed = failedBoxes(decl, settled); !failed.empty()) {
        error = Message::tr("not settled: the sheet as settled fails its window's check at %1")
                    .arg(boxName(failed.front().box));
        return false;
    }
    // paper.at() cannot throw here: the loop above has found a text for each difference.
    for (const EntryDifference &d : c.differences) {
        // Before: the two entries' texts, as a JSON array ["first","second"].
        const QString both =
            QString::fromUtf8(QJsonDocument(QJsonArray{d.first, d.second}).toJson(QJsonDocument::Compact));
        if (!audit(QStringLiteral("settle"), e.id, e.code, d.box, both, paper.at(d.box)))
            return false;
    }
    const QString answers = answersText(decl, settled);
    // The values are scored again from the settled answers, with the separator the record was
    // saved with rather than a current setting.
    const QString values = valuesText(e.method->score(settled, e.decimalSeparator));
    QSqlQuery u(db);
    u.prepare(
        QStringLiteral("UPDATE journal_record SET rating = ?, answers = ?, value_texts = ? WHERE id = ?"));
    u.addBindValue(text(rating));
    u.addBindValue(text(answers));
    u.addBindValue(text(values));
    u.addBindValue(e.id);
    if (!exec(u, what))
        return false;
    // `e` still holds the texts read before the update, which makes it the source of the values
    // before.
    const std::tuple<const char *, const QString &, const QString &> changes[] = {
        {"rating", e.rating, rating}, {"answers", e.answers, answers}, {"value_texts", e.values, values}};
    // Only a column whose text changed gets a line: if the paper bears out the first entry
    // everywhere and the texts come out the same, the trail has "settle" lines but no "correct"
    // ones.
    for (const auto &[column, before, after] : changes)
        if (before != after
            && !audit(QStringLiteral("correct"), e.id, e.code, QLatin1String(column), before, after))
            return false;
    // Last, because the digest taken there covers the rating, answers and values just written.
    return markVerified(e);
}

// Stores a second entry without settling it. The comparison is returned and the entry committed
// even when the two differ; settle() can then finish the record in a later transaction.
std::optional<EntryComparison> Journal::enterAgain(qint64 id, const QString &rating, const QString &answers,
                                                   EntryRules rules)
{
    const char *what = QT_TRANSLATE_NOOP("tala", "saving to");
    if (!d->begin(what))
        return std::nullopt;
    Private::Entries e;
    AnswerSheet first;
    std::optional<EntryComparison> c;
    // The steps stop at the first failure. A failed commit() has rolled back already, and the
    // rollback() below then finds no transaction to drop.
    if (!d->readEntries(id, e, what) || !(c = d->storeSecond(e, rating, answers, rules, first, what))
        || !d->commit(what)) {
        d->rollback();
        return std::nullopt;
    }
    return c;
}

// Settles a second entry stored earlier. The stored texts are compared again, since the table
// keeps only the counts of differences and not the boxes.
bool Journal::settle(qint64 id, const std::map<QString, QString> &paper, EntryRules rules)
{
    const char *what = QT_TRANSLATE_NOOP("tala", "settling in");
    if (!d->begin(what))
        return false;
    Private::Entries e;
    AnswerSheet first;
    std::optional<EntryComparison> c;
    bool ok = d->readEntries(id, e, what);
    if (ok && e.verified) {
        d->error = Message::tr("record %1 is verified already").arg(id);
        ok = false;
    } else if (ok && !e.hasSecond) {
        d->error = Message::tr("record %1 has no second entry to settle").arg(id);
        // Only the second entry's login is barred; the first entry's operator may settle.
        ok = false;
    } else if (ok && rules.otherOperators && d->actor.login == e.secondBy) {
        d->error = settlerRefusal(id, e.secondBy);
        ok = false;
    }
    ok = ok && (c = d->compared(e, e.secondRating, e.secondAnswers, first))
        && d->settleDifferences(e, *c, std::move(first), paper, what) && d->commit(what);
    if (!ok)
        d->rollback();
    return ok;
}

// Second entry and settlement in one transaction: if the settlement fails, the entry is not kept
// either.
bool Journal::verify(qint64 id, const QString &rating, const QString &answers,
                     const std::map<QString, QString> &paper, EntryRules rules)
{
    const char *what = QT_TRANSLATE_NOOP("tala", "verifying in");
    if (!d->begin(what))
        return false;
    Private::Entries e;
    AnswerSheet first;
    std::optional<EntryComparison> c;
    bool ok = d->readEntries(id, e, what) && (c = d->storeSecond(e, rating, answers, rules, first, what));
    // Whoever typed the entry in this call would also settle it, which the rule forbids. The
    // refusal undoes the entry too; under this rule differing entries go through enterAgain() and
    // then settle().
    if (ok && !c->agrees() && rules.otherOperators) {
        // The login is the actor's because `e` was read before the insert and its secondBy is
        // still empty.
        d->error = settlerRefusal(id, d->actor.login);
        ok = false;
    }
    // Entries that agree were marked verified by storeSecond(), so settling is skipped and `paper`
    // is not looked at.
    ok = ok && (c->agrees() || d->settleDifferences(e, *c, std::move(first), paper, what)) && d->commit(what);
    if (!ok)
        d->rollback();
    return ok;
}

// Nullopt means a failure, with error() set; an empty comparison means that nothing waits to be
// settled, the record being verified or without a second entry.
std::optional<EntryComparison> Journal::unsettled(qint64 id)
{
    d->error.clear();
    const char *what = QT_TRANSLATE_NOOP("tala", "reading");
    // On SQLite this takes the write lock, so no other connection can change the record between
    // the two reads.
    if (!d->begin(what))
        return std::nullopt;
    Private::Entries e;
    AnswerSheet first;
    std::optional<EntryComparison> c;
    if (d->readEntries(id, e, what)) {
        if (e.verified || !e.hasSecond)
            c = EntryComparison{};
        else
            c = d->compared(e, e.secondRating, e.secondAnswers, first);
    }
    // Nothing was written; this only ends the transaction and leaves the error as it is.
    d->rollback();
    return c;
}

// Gives the totals first, then one row for each operator in the order of their names. With no
// second entries the totals stand alone.
std::optional<std::vector<Agreement>> Journal::agreement()
{
    QSqlQuery q(d->db);
    q.setForwardOnly(true);
    if (!q.exec(
            QStringLiteral("SELECT r.saved_by, e.entered_by, e.compared, e.differing FROM journal_entry e "
                           "JOIN journal_record r ON r.id = e.record_id WHERE e.compared IS NOT NULL"))) {
        d->fail(QT_TRANSLATE_NOOP("tala", "reading"), q.lastError());
        return std::nullopt;
    }
    Agreement all;
    std::map<QString, Agreement> by;
    while (q.next()) {
        const qint64 compared = q.value(2).toLongLong(), differing = q.value(3).toLongLong();
        all.compared += compared;
        all.differing += differing;
        // A comparison counts for both its operators, but once where one person typed both
        // entries. With 40 compared and 2 differing between A and B, the total, A and B each gain
        // 40 and 2, so the operators' rows can add up to more than the total.
        QStringList operators{q.value(0).toString()};
        if (q.value(1).toString() != operators.front())
            operators << q.value(1).toString();
        for (const QString &name : operators) {
            Agreement &a = by[name];
            a.operatorName = name;
            a.compared += compared;
            a.differing += differing;
        }
    }
    std::vector<Agreement> rates{all};
    for (auto &[name, a] : by)
        rates.push_back(a);
    return rates;
}

} // namespace tala::journal
