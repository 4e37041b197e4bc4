// Double entry on a real database: a saved sheet typed again, compared with its first entry,
// settled against the paper, re-scored and verified in one transaction; the operators' rules and
// the agreement rates. Run on SQLite, and on PostgreSQL as journaldoubleentry_test_postgresql.
#include "journalfixture.h"

#include "support/sheetedits.h"

using namespace tala;
using namespace tala::journal;
using journaltest::Backend;
using sheetedits::L;

using namespace Qt::StringLiterals;

namespace {

const Actor kFirst{QStringLiteral("anna"), QStringLiteral("ws-1")};
const Actor kSecond{QStringLiteral("boris"), QStringLiteral("ws-2")};
const Actor kThird{QStringLiteral("vera"), QStringLiteral("ws-3")};

// One journal seen by several operators, each through a connection of their own.
struct Desk {
    Backend backend;
    Location location = backend.fresh();

    std::unique_ptr<Journal> as(const Actor &actor)
    {
        QString error;
        std::unique_ptr<Journal> j = Journal::open(location, Journal::Open::CreateIfMissing, error, actor);
        if (!j)
            qWarning("%s", qPrintable(error));
        return j;
    }
};

// The sheet's answers with the edits of support/sheetedits.h.
QString changed(const Method &m, const QString &answers, const QStringList &edits)
{
    const EntryWindowDecl &e = entryDeclaration(m);
    AnswerSheet sheet = *answersFromText(e, answers);
    QString rating;
    if (!sheetedits::edit(e, sheet, rating, edits))
        qFatal("an edit of no box: %s", qPrintable(edits.join(QLatin1Char(' '))));
    return answersText(e, sheet);
}

std::vector<AuditEntry> auditOf(Journal &j, qint64 record, const QString &what)
{
    std::vector<AuditEntry> lines;
    const std::optional<std::vector<AuditEntry>> all = j.audit();
    for (const AuditEntry &a : *all)
        if (a.record == record && a.what == what)
            lines.push_back(a);
    return lines;
}

} // namespace

class JournalDoubleEntryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { JOURNAL_TEST_REQUIRE_BACKEND(); }
    void agreeingEntriesVerify();
    void differencesSettledAgainstThePaper_data();
    void differencesSettledAgainstThePaper();
    void refused_data();
    void refused();
    void agreementRates();
};

// The same sheet typed again: verified by the second operator, at once, both entries in the audit.
void JournalDoubleEntryTest::agreeingEntriesVerify()
{
    Desk desk;
    const Sheet s = journaltest::sampleSheet(journaltest::methodOf(QStringLiteral("d44")), 2);
    const qint64 id = *desk.as(kFirst)->save(s);
    std::unique_ptr<Journal> j = desk.as(kSecond);
    Filter unverified;
    unverified.unverifiedOnly = true;
    QCOMPARE(j->list(unverified)->size(), size_t(1));

    const std::optional<EntryComparison> c = j->enterAgain(id, QString(), s.answers, {true});
    QVERIFY2(c, qPrintable(j->error()));
    QVERIFY(c->agrees());
    QCOMPARE(c->compared, 45); // 44 tiles and the time box
    const Record r = *j->record(id);
    QVERIFY(r.verified);
    QCOMPARE(r.verifiedBy, kSecond.login);
    QCOMPARE(r.entries.size(), size_t(2));
    QCOMPARE(r.entries[1].enteredBy, kSecond.login);
    QCOMPARE(r.entries[1].answers, s.answers);
    QCOMPARE(r.entries.front().answers, s.answers);
    QCOMPARE(j->list(unverified)->size(), size_t(0));
    const std::vector<AuditEntry> entries = auditOf(*j, id, QStringLiteral("entry"));
    QCOMPARE(entries.size(), size_t(2));
    QCOMPARE(entries[0].field, QStringLiteral("entry 1"));
    QCOMPARE(entries[0].after, s.answers);
    QCOMPARE(entries[1].field, QStringLiteral("entry 2"));
    QCOMPARE(entries[1].actor, kSecond.login);
    QCOMPARE(auditOf(*j, id, QStringLiteral("verify")).size(), size_t(1));
    QVERIFY(auditOf(*j, id, QStringLiteral("correct")).empty());
    // Verified: no other second entry.
    QVERIFY(!desk.as(kThird)->enterAgain(id, QString(), s.answers));
    QCOMPARE(*j->check(), QStringList());
}

void JournalDoubleEntryTest::differencesSettledAgainstThePaper_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QStringList>("firstEdits");  // the first entry's mistakes
    QTest::addColumn<QStringList>("secondEdits"); // the second entry's
    QTest::addColumn<QString>("secondRating");
    QTest::addColumn<QStringList>("paper"); // what the paper says at each difference: a text, or
                                            // "@1", "@2" for the first or the second entry's
    QTest::addColumn<bool>("inTwoSteps");   // stored, then settled by another operator

    QTest::newRow("lsi, one mistake each") << u"lsi"_s << L({"Text1(3)=~"}) << L({"Text1(90)=~"}) << QString()
                                           << L({"Text1(3)=@2", "Text1(90)=@1"}) << false;
    QTest::newRow("lsi, in two steps") << u"lsi"_s << L({"Text1(3)=~"}) << L({"Text1(90)=~"}) << QString()
                                       << L({"Text1(3)=@2", "Text1(90)=@2"}) << true;
    QTest::newRow("d44, a third value and the time")
        << u"d44"_s << L({"Text1(0)=5/3", "Text2=25"}) << L({"Text1(0)=3/5"}) << QString()
        << L({"Text1(0)=2/2", "Text2=25"}) << false;
    QTest::newRow("leary, the rating")
        << u"leary"_s << QStringList() << L({"Text5(7)=~", "Text5(8)=~"}) << QStringLiteral("МПС")
        << L({"Label6=МПС", "Text5(7)=@1", "Text5(8)=@2"}) << true;
}

// Each difference settled with the paper's text: the record's answers corrected, scored again with
// the method's step, verified by whoever settled; every choice in the audit.
void JournalDoubleEntryTest::differencesSettledAgainstThePaper()
{
    QFETCH(QString, method);
    QFETCH(QStringList, firstEdits);
    QFETCH(QStringList, secondEdits);
    QFETCH(QString, secondRating);
    QFETCH(QStringList, paper);
    QFETCH(bool, inTwoSteps);
    const Method &m = journaltest::methodOf(method);
    const EntryWindowDecl &e = entryDeclaration(m);
    const Sheet truth = journaltest::sampleSheet(m, 1);
    Sheet typed = truth;
    typed.answers = changed(m, truth.answers, firstEdits);
    typed.values = valuesText(m.score(*answersFromText(e, typed.answers), typed.decimalSeparator));
    const QString second = changed(m, truth.answers, secondEdits);
    const QString rating = secondRating.isEmpty() ? truth.rating : secondRating;

    Desk desk;
    const qint64 id = *desk.as(kFirst)->save(typed);
    std::map<QString, QString> choices;
    for (const QString &p : paper)
        choices[p.section(QLatin1Char('='), 0, 0)] = p.section(QLatin1Char('='), 1);
    // What the record should become: the first entry with the paper's texts.
    AnswerSheet settled = *answersFromText(e, typed.answers);
    QString settledRating = typed.rating;
    const AnswerSheet secondSheet = *answersFromText(e, second);
    const EntryComparison expected = compareEntries(e, {&settled, typed.rating}, {&secondSheet, rating});
    QCOMPARE(expected.differences.size(), choices.size());
    // "@1", "@2": the first or the second entry's text there.
    for (const EntryDifference &d : expected.differences) {
        QString &chosen = choices.at(d.box);
        chosen = chosen == QLatin1String("@1") ? d.first : chosen == QLatin1String("@2") ? d.second : chosen;
        setEntryText(d, chosen, settled, settledRating);
    }

    std::unique_ptr<Journal> settler = desk.as(inTwoSteps ? kThird : kSecond);
    if (inTwoSteps) {
        std::unique_ptr<Journal> j = desk.as(kSecond);
        const std::optional<EntryComparison> c = j->enterAgain(id, rating, second, {true});
        QVERIFY2(c, qPrintable(j->error()));
        QCOMPARE(c->differences, expected.differences);
        QVERIFY(!j->record(id)->verified);
        QCOMPARE(settler->unsettled(id)->differences, expected.differences);
        QVERIFY2(settler->settle(id, choices, {true}), qPrintable(settler->error()));
    } else
        QVERIFY2(settler->verify(id, rating, second, choices), qPrintable(settler->error()));

    const Record r = *settler->record(id);
    QVERIFY(r.verified);
    QCOMPARE(r.verifiedBy, settler->record(id)->verifiedBy);
    QCOMPARE(r.verifiedBy, (inTwoSteps ? kThird : kSecond).login);
    QCOMPARE(r.entries.front().answers, answersText(e, settled));
    QCOMPARE(r.rating, settledRating);
    QCOMPARE(r.entries.at(1).answers, second);
    QCOMPARE(r.values, valuesText(m.score(settled, typed.decimalSeparator)));
    QVERIFY(settler->unsettled(id)->agrees());
    QCOMPARE(*settler->check(), QStringList());

    // The audit: both entries as typed, every choice with the two texts it chose between, the
    // corrections from the first entry to the settled sheet.
    const std::vector<AuditEntry> entries = auditOf(*settler, id, QStringLiteral("entry"));
    QCOMPARE(entries.size(), size_t(2));
    QVERIFY(entries[0].after.endsWith(typed.answers));
    QVERIFY(entries[1].after.endsWith(second));
    const std::vector<AuditEntry> choicesMade = auditOf(*settler, id, QStringLiteral("settle"));
    QCOMPARE(choicesMade.size(), expected.differences.size());
    for (size_t k = 0; k < choicesMade.size(); ++k) {
        const EntryDifference &d = expected.differences[k];
        QCOMPARE(choicesMade[k].field, d.box);
        QCOMPARE(choicesMade[k].before, QStringLiteral("[\"%1\",\"%2\"]").arg(d.first, d.second));
        QCOMPARE(choicesMade[k].after, choices.at(d.box));
    }
    QStringList corrected;
    for (const AuditEntry &a : auditOf(*settler, id, QStringLiteral("correct")))
        corrected << a.field;
    QVERIFY(corrected.contains(QStringLiteral("answers")));
    QCOMPARE(corrected.contains(QStringLiteral("rating")), settledRating != typed.rating);
    QCOMPARE(auditOf(*settler, id, QStringLiteral("verify")).size(), size_t(1));
}

void JournalDoubleEntryTest::refused_data()
{
    QTest::addColumn<QString>("secondBy");  // who types the second entry
    QTest::addColumn<QString>("settledBy"); // who settles; empty: in one step with the entry
    QTest::addColumn<bool>("otherOperators");
    QTest::addColumn<QStringList>("paper");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("secondStored");

    const QStringList good{u"Text1(3)=0"_s};
    QTest::newRow("second by the first, rule on")
        << u"anna"_s << u""_s << true << good
        << u"must be typed by an operator other than the first entry's (anna)"_s << false;
    QTest::newRow("settled by the second, rule on")
        << u"boris"_s << u"boris"_s << true << good
        << u"must be settled by an operator other than the second entry's (boris)"_s << true;
    QTest::newRow("one step, rule on")
        << u"boris"_s << u""_s << true << good
        << u"must be settled by an operator other than the second entry's"_s << false;
    QTest::newRow("no text for a difference") << u"boris"_s << u""_s << false << QStringList()
                                              << u"no text from the paper for Вопрос 4 (Text1(3))"_s << false;
    QTest::newRow("no answer of the window") << u"boris"_s << u"vera"_s << false << L({"Text1(3)=7"})
                                             << u"'7' is no answer for Вопрос 4"_s << true;
    QTest::newRow("two characters") << u"boris"_s << u""_s << false << L({"Text1(3)=01"})
                                    << u"'01' is no answer"_s << false;
    QTest::newRow("a box that does not differ")
        << u"boris"_s << u""_s << false << L({"Text1(3)=0", "Text1(4)=1"}) << u"do not differ at Text1(4)"_s
        << false;
}

// A refused verification leaves the record as it was: its answers, values and unverified state.
void JournalDoubleEntryTest::refused()
{
    QFETCH(QString, secondBy);
    QFETCH(QString, settledBy);
    QFETCH(bool, otherOperators);
    QFETCH(QStringList, paper);
    QFETCH(QString, error);
    QFETCH(bool, secondStored);
    const Method &lsi = journaltest::methodOf(QStringLiteral("lsi"));
    const Sheet s = journaltest::sampleSheet(lsi, 0);
    const QString second = changed(
        lsi, s.answers,
        {QStringLiteral("Text1(3)=") + (s.answers.mid(10 + 3, 1) == QLatin1String("0") ? u"1"_s : u"0"_s)});
    std::map<QString, QString> choices;
    for (const QString &p : paper)
        choices[p.section(QLatin1Char('='), 0, 0)] = p.section(QLatin1Char('='), 1);
    const auto actor = [](const QString &login) { return Actor{login, QStringLiteral("ws")}; };

    Desk desk;
    const qint64 id = *desk.as(kFirst)->save(s);
    const qsizetype auditBefore = qsizetype(desk.as(kFirst)->audit()->size());
    std::unique_ptr<Journal> j = desk.as(actor(secondBy));
    bool ok;
    if (settledBy.isEmpty())
        ok = j->verify(id, QString(), second, choices, {otherOperators});
    else {
        QVERIFY2(j->enterAgain(id, QString(), second, {otherOperators}), qPrintable(j->error()));
        j = desk.as(actor(settledBy));
        ok = j->settle(id, choices, {otherOperators});
    }
    QVERIFY(!ok);
    QVERIFY2(j->error().contains(error), qPrintable(j->error()));
    const Record r = *j->record(id);
    QVERIFY(!r.verified);
    QCOMPARE(r.entries.front().answers, s.answers);
    QCOMPARE(r.values, s.values);
    QCOMPARE(r.entries.size(), size_t(secondStored ? 2 : 1));
    QCOMPARE(qsizetype(j->audit()->size()), auditBefore + (secondStored ? 2 : 0));
}

// Differing boxes per thousand compared: overall, and for each operator over the comparisons in
// which they typed either entry.
void JournalDoubleEntryTest::agreementRates()
{
    Desk desk;
    const Method &lsi = journaltest::methodOf(QStringLiteral("lsi")); // 97 boxes a sheet
    const Sheet s = journaltest::sampleSheet(lsi, 0);
    const QString flip =
        s.answers.mid(10, 1) == QLatin1String("0") ? QStringLiteral("1") : QStringLiteral("0");
    const QString flip1 =
        s.answers.mid(11, 1) == QLatin1String("0") ? QStringLiteral("1") : QStringLiteral("0");
    std::unique_ptr<Journal> anna = desk.as(kFirst), boris = desk.as(kSecond), vera = desk.as(kThird);
    QCOMPARE(anna->agreement()->size(), size_t(1));
    QVERIFY(!anna->agreement()->front().perThousand());
    // anna's sheet typed again by boris with two differences, vera's by boris agreeing, anna's
    // typed again by herself with one; a fourth sheet has no second entry.
    const qint64 a = *anna->save(s), b = *vera->save(s), c = *anna->save(s);
    anna->save(s);
    QVERIFY(boris->enterAgain(a, QString(),
                              changed(lsi, s.answers, {u"Text1(0)="_s + flip, u"Text1(1)="_s + flip1})));
    QVERIFY(boris->enterAgain(b, QString(), s.answers));
    QVERIFY(anna->enterAgain(c, QString(), changed(lsi, s.answers, {u"Text1(0)="_s + flip})));
    struct Expected {
        QString name;
        qint64 compared, differing;
    };
    const Expected expected[] = {
        {u""_s, 3 * 97, 3}, {u"anna"_s, 2 * 97, 3}, {u"boris"_s, 2 * 97, 2}, {u"vera"_s, 97, 0}};
    const std::vector<Agreement> rates = *vera->agreement();
    QCOMPARE(rates.size(), std::size(expected));
    for (size_t k = 0; k < rates.size(); ++k) {
        QCOMPARE(rates[k].operatorName, expected[k].name);
        QCOMPARE(rates[k].compared, expected[k].compared);
        QCOMPARE(rates[k].differing, expected[k].differing);
    }
    QCOMPARE(*rates[0].perThousand(), 1000.0 * 3 / 291);
}

QTEST_GUILESS_MAIN(JournalDoubleEntryTest)
#include "journaldoubleentry_test.moc"
