// Across records: `tala journal compare` and `tala journal summary` over groups of every method,
// their figures worked out here from `tala journal export --values numbers` of the same journal.
// On SQLite and, as journalacross_test_postgresql, on PostgreSQL.
#include "commands/acrossrecords.h"
#include "commands/journalcommand.h"
#include "commands/scorecommand.h"
#include "journalfixture.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <set>

using namespace tala;
using namespace tala::journal;
using journaltest::Backend;

namespace {

// The exit status, standard output and standard error of one command run. The tests below expect
// status 0 for success and 1 or 2 for refusals, so -1 cannot pass for any of them.
struct Outcome {
    int status = -1;
    QString out;
    QString err;
};

// Runs the journal command within the test process, with memory buffers for its three streams. The
// database option is appended here, so callers pass only the subcommand and its own options.
Outcome command(const QString &url, QStringList arguments)
{
    arguments << QStringLiteral("--database") << url;
    // The console refers to these buffers, as a QBuffer cannot be copied, so they have to outlive
    // the call. Input is opened but left empty.
    QBuffer in, out, err;
    in.open(QIODevice::ReadOnly);
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    batch::Console console{in, out, err, QLatin1Char(',')};
    Outcome o;
    o.status = journalCommand(arguments, console);
    o.out = QString::fromUtf8(out.data());
    o.err = QString::fromUtf8(err.data());
    return o;
}

// CSV as the commands write it; no test value holds a quote, and a cell with a comma is quoted.
std::vector<QStringList> table(const QString &csv)
{
    std::vector<QStringList> rows;
    // Skipping empty parts drops the piece after the last newline, which would otherwise count as
    // one more row. Lines are split before quotes are looked at, so a cell must not hold a
    // newline.
    for (const QString &line : csv.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        QStringList cells;
        QString cell;
        bool quoted = false;
        for (const QChar c : line) {
            // A quote only switches the state and is not kept: a,"b,c", becomes the three cells a,
            // then b,c, then an empty one.
            if (c == QLatin1Char('"'))
                quoted = !quoted;
            else if (c == QLatin1Char(',') && !quoted) {
                cells << cell;
                cell.clear();
            } else
                cell += c;
        }
        // The last cell has no comma after it, so it is added here, even when empty. Without this
        // a row ending in undefined values would come out a column short.
        cells << cell;
        rows.push_back(cells);
    }
    return rows;
}

// The export of a method, a map per record from its column names to its cells.
std::vector<std::map<QString, QString>> exported(const QString &url, const QString &method)
{
    const Outcome o = command(url,
                              {QStringLiteral("export"), QStringLiteral("--method"), method,
                               QStringLiteral("--values"), QStringLiteral("numbers")});
    // The QVERIFY macros return without a value and so cannot stand in a function that returns
    // one; a failure here ends the whole program instead.
    if (o.status != 0)
        qFatal("export failed: %s", qPrintable(o.err));
    const std::vector<QStringList> rows = table(o.out);
    std::vector<std::map<QString, QString>> records;
    // Row 0 is the header and gives the keys for every record, so all maps have the same keys. A
    // row shorter than the header gets empty cells from value(), where at() would be out of range.
    for (size_t r = 1; r < rows.size(); ++r) {
        std::map<QString, QString> cells;
        for (qsizetype c = 0; c < rows[0].size(); ++c)
            cells[rows[0].at(c)] = rows[r].value(c);
        records.push_back(cells);
    }
    return records;
}

// NaN stands for text that is no number, the empty text included. Comparisons with NaN are false,
// so a check of the form "difference <= tolerance" fails on such a cell instead of passing by
// chance.
double number(const QString &text)
{
    bool ok = false;
    const double d = text.toDouble(&ok);
    return ok ? d : std::nan("");
}

// The stored values as another writer of the same JSON could have left them: blanks between the
// parts, each value's first character escaped.
QString otherwiseStored(const LabelTexts &values)
{
    QString out = QStringLiteral("{ ");
    for (size_t i = 0; i < values.size(); ++i) {
        // The text is wrapped in an array because a QJsonDocument holds only an array or an object
        // at its top; cutting the first and last character then leaves the quoted, escaped string
        // alone.
        QString text =
            QString::fromUtf8(QJsonDocument(QJsonArray{values[i].text}).toJson(QJsonDocument::Compact));
        text = text.mid(1, text.size() - 2);
        // For 12.5 the first character is 1, code 0x31, so it is written as a four-digit escape
        // with 0031, followed by 2.5 and the closing quote. The cut of two characters, the opening
        // quote and the first character, holds only where JSON does not already escape that first
        // character. Empty texts and those starting outside ASCII stay as they are.
        if (values[i].text.size() > 0 && values[i].text.at(0).unicode() < 0x80)
            text = QStringLiteral("\"\\u%1").arg(values[i].text.at(0).unicode(), 4, 16, QLatin1Char('0'))
                + text.mid(2);
        // Labels go in unescaped, so they must not hold a quote or a backslash.
        out += (i > 0 ? QStringLiteral(" , \"") : QStringLiteral("\"")) + values[i].label
            + QStringLiteral("\" : ") + text;
    }
    return out + QStringLiteral(" }");
}

// A record saved, its values as the method's own step gave them, the value label `blank`
// left empty when given (a value undefined on that sheet), stored otherwise when asked.
qint64 save(Journal &j, const Method &method, int seed, const QString &code, QDate day,
            const QString &blank = {}, bool otherwise = false)
{
    Sheet s = journaltest::sampleSheet(method, seed, QLatin1Char(','));
    s.code = code;
    s.testedOn = day;
    // The values are taken apart only when something has to change; otherwise the sample's own
    // text is saved untouched. The sample must be readable, as the result of valuesFromText is
    // used without a check.
    if (!blank.isEmpty() || otherwise) {
        LabelTexts values = *valuesFromText(s.values);
        for (LabelText &v : values)
            if (v.label == blank)
                v.text.clear();
        // The blanked label is still written, with an empty text, so the record keeps its full set
        // of labels in both forms.
        s.values = otherwise ? otherwiseStored(values) : valuesText(values);
    }
    const std::optional<qint64> id = j.save(s);
    if (!id)
        qFatal("save failed: %s", qPrintable(j.error()));
    return *id;
}

// The value columns of a method's export, by name (its code and record columns left out).
QStringList valueNames(const std::vector<std::map<QString, QString>> &records)
{
    // A record column added to the export has to be listed here too, or the tests take it for a
    // value and look for a row of that name in the command's output.
    static const std::set<QString> recordColumns{QStringLiteral("code"),      QStringLiteral("record"),
                                                 QStringLiteral("tested_on"), QStringLiteral("saved_at"),
                                                 QStringLiteral("rating"),    QStringLiteral("operator"),
                                                 QStringLiteral("verified")};
    QStringList names;
    // The first record speaks for all, as exported gives each the same keys; the list must not be
    // empty. The names come in the map's sorted order, not in the export's, so callers look rows
    // up by name.
    for (const auto &[name, cell] : records.front())
        if (!recordColumns.count(name))
            names << name;
    return names;
}

// A new journal at the location; nullptr with a warning when it cannot be made.
std::unique_ptr<Journal> created(const Location &l)
{
    QString why;
    std::unique_ptr<Journal> j = Journal::open(l, Journal::Open::CreateIfMissing, why);
    if (!j)
        qWarning("%s", qPrintable(why));
    return j;
}

// The ratings of the method's entry window; 1 for a window without them.
int ratingCount(const Method &m)
{
    const std::optional<RatingSwitchDecl> &r = entryDeclaration(m).ratingSwitch;
    // Callers multiply their seeds by this number, so 1 leaves the seeds of a method without
    // ratings unchanged.
    return r ? int(r->cycle.size()) : 1;
}

// The first value of the method's results window that shows a number, from its declaration.
ValueDecl firstNumberValue(const Method &m)
{
    // Blocks, lines and values are searched in declared order, and a value counts as a number when
    // it has a range. With none found the label is empty, and save then blanks nothing.
    for (const ResultsBlockDecl &b : resultsDeclaration(m).blocks)
        for (const ResultsLineDecl &line : b.lines)
            for (const ValueDecl &v : line.values)
                if (v.range)
                    return v;
    return {};
}

} // namespace

// Each test asks its own Backend for a location and fills a journal there, so the class has no
// fields and no test builds on the records of another.
class JournalAcrossTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this once before the other slots, and a failure or skip here keeps all of them
    // from running.
    void initTestCase() { JOURNAL_TEST_REQUIRE_BACKEND(); }

    void summaryFigures_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QList<int>>("seeds"); // a record of each sample sheet
        QTest::addColumn<int>("blankIn");      // the record whose first number is left undefined; -1 none
        QTest::addColumn<QString>("rating");   // --rating; empty for none
        QTest::addColumn<bool>("verifiedOnly");
        QTest::addColumn<int>("otherwiseIn"); // the record whose values are stored otherwise; -1 none
        const auto row = [](const char *form, const QString &key, QList<int> seeds, int blankIn,
                            const QString &rating, bool verifiedOnly, int otherwiseIn = -1) {
            // The second placeholder takes the rating, which is empty for most rows, so the same
            // call gives tags such as "lsi one" and, for a rated method, its key followed by
            // "rating" and the rating.
            QTest::addRow(form, qPrintable(key), qPrintable(rating))
                << key << seeds << blankIn << rating << verifiedOnly << otherwiseIn;
        };
        for (const Method &m : methods()) {
            const QString key = methodKey(m);
            const bool ratings = entryDeclaration(m).ratingSwitch.has_value();
            // Where the method has ratings, the seeds are taken times their count but for the
            // rows of one rating: so sampleSheet gives the first rating only.
            // clang-format off
            row("%s one%s",       key, {0},             -1, QString(), false);
            // Two records are the smallest group with an SD, and their median is the mean of both.
            row("%s two%s",       key, {0, 2},          -1, QString(), false);
            row("%s several%s",   key, {0, 2, 4, 6, 8}, -1, QString(), false);
            // The second of three records lacks its first number, so that value has an n of at
            // most 2 while the group still holds 3 records.
            row("%s undefined%s", key, {0, 2, 4},       1,  QString(), false);
            // The same seed three times gives the same figures three times, for which the SD has
            // to be exactly 0.
            row("%s equal%s",     key, {4, 4, 4},       -1, QString(), false);
            // Only records 0 and 2 get a second entry in the test, so the group shrinks to the
            // seeds 0 and 4.
            row("%s verified%s",  key, {0, 2, 4, 6},    -1, QString(), true);
            // Values another writer might have stored, among those stored as the program does.
            row("%s stored otherwise%s", key, {0, 2, 4}, 1, QString(), false, 2);
            // clang-format on
            if (ratings)
                for (const QString &r : entryDeclaration(m).ratingSwitch->cycle)
                    row("%s rating %s", key, {0, 1, 2, 3, 4, 5}, -1, r, false);
        }
    }

    // Saves a group, exports it, picks out the rows the command should have used, works the
    // figures out again from those cells and compares them with the summary's. The export is the
    // reference here: an error in what both commands read alike would not show.
    void summaryFigures()
    {
        QFETCH(QString, method);
        QFETCH(QList<int>, seeds);
        QFETCH(int, blankIn);
        QFETCH(QString, rating);
        QFETCH(bool, verifiedOnly);
        QFETCH(int, otherwiseIn);
        const Method &m = journaltest::methodOf(method);
        Backend backend;
        const Location l = backend.fresh();
        const std::unique_ptr<Journal> j = created(l);
        QVERIFY(j);
        const ValueDecl first = firstNumberValue(m);
        // The label finds the value in the stored sheet, while the name finds its column in the
        // export and the summary; both are needed to follow the one blanked value.
        const QString firstNumber = first.label;
        for (int k = 0; k < seeds.size(); ++k) {
            // With a cycle of 3 ratings the seeds 0, 2, 4 become 0, 6, 12, all of the first
            // rating, as the summary refuses mixed ratings. When a rating is asked for, the seeds
            // are left as they are, so that the group is mixed and the option has something to
            // pick from.
            const qint64 id = save(*j, m, seeds.at(k) * (rating.isEmpty() ? ratingCount(m) : 1),
                                   QStringLiteral("G-%1").arg(k), QDate(2026, 5, 1 + k),
                                   k == blankIn ? firstNumber : QString(), k == otherwiseIn);
            // Every other record verified by a second entry that agrees.
            if (verifiedOnly && k % 2 == 0) {
                // The second entry repeats the rating and answers read back from the first, so the
                // two cannot differ.
                const Record r = *j->record(id);
                QVERIFY2(j->enterAgain(id, r.rating, r.entries.front().answers), qPrintable(j->error()));
            }
        }
        // Another code's record of another method, and outside the group's codes: never counted.
        const Method &other = journaltest::methodOf(method == QLatin1String("lsi") ? QStringLiteral("b5")
                                                                                   : QStringLiteral("lsi"));
        // This record has a code of the group but another method, the next one the right method
        // but a code outside the group, so leaving out either condition would change the figures.
        save(*j, other, 1, QStringLiteral("G-0"), QDate(2026, 5, 1));
        save(*j, m, 1, QStringLiteral("H-0"), QDate(2026, 5, 1));
        const QString url = l.display();

        // The expected figures from the export of the same records.
        std::vector<std::map<QString, QString>> group;
        // These conditions mirror the arguments built below; a change to one has to be made to the
        // other.
        for (const auto &r : exported(url, method))
            if (r.at(QStringLiteral("code")).startsWith(QLatin1String("G-"))
                && (rating.isEmpty() || r.at(QStringLiteral("rating")) == rating)
                && (!verifiedOnly || r.at(QStringLiteral("verified")) == QLatin1String("yes")))
                group.push_back(r);
        // An empty group would leave nothing to compare, and valueNames reads its first record.
        // For the rows of one rating this also means that the seeds 0 to 5 must reach that rating.
        QVERIFY(!group.empty());

        QStringList arguments{QStringLiteral("summary"), QStringLiteral("--method"), method,
                              QStringLiteral("--code"), QStringLiteral("G-")};
        if (!rating.isEmpty())
            arguments << QStringLiteral("--rating") << rating;
        if (verifiedOnly)
            arguments << QStringLiteral("--verified");
        const Outcome o = command(url, arguments);
        QVERIFY2(o.status == 0, qPrintable(o.err));
        const std::vector<QStringList> rows = table(o.out);
        QCOMPARE(rows.front().join(QLatin1Char(',')),
                 QStringLiteral("name,caption,n,mean,sd,min,median,max"));
        // A list per name, as a level column gives one row for each of its words.
        std::map<QString, std::vector<QStringList>> byName;
        for (size_t r = 1; r < rows.size(); ++r) {
            QCOMPARE(rows[r].size(), 8);
            byName[rows[r].at(0)].push_back(rows[r]);
        }
        int blankSeen = 0;
        for (const QString &name : valueNames(group)) {
            QVERIFY2(byName.count(name), qPrintable(name));
            const std::vector<QStringList> &got = byName[name];
            if (name.endsWith(QLatin1String("_level"))) {
                // A row per level word, its count for n.
                std::map<QString, qint64> counts;
                for (const auto &r : group)
                    if (!r.at(name).isEmpty())
                        ++counts[r.at(name)];
                qint64 total = 0;
                for (const QStringList &row : got) {
                    // A word that no record has is looked up as 0, so a row for it is accepted if
                    // its n is 0 as well.
                    QCOMPARE(row.at(2).toLongLong(), counts[row.at(1)]);
                    total += row.at(2).toLongLong();
                }
                // The rows alone cannot show that a word is missing. With levels a, a and b in the
                // export and a row for a only, that row agrees with its count of 2, but the total
                // of 2 is not 3.
                QCOMPARE(total, qint64(std::count_if(group.begin(), group.end(), [&](const auto &r) {
                             return !r.at(name).isEmpty();
                         })));
                continue;
            }
            QCOMPARE(got.size(), size_t(1));
            const QStringList &row = got.front();
            std::vector<double> xs;
            bool numeric = true;
            for (const auto &r : group) {
                if (r.at(name).isEmpty())
                    continue;
                const double x = number(r.at(name));
                numeric = numeric && !std::isnan(x);
                xs.push_back(x);
            }
            if (!numeric)
                continue; // a value that is no number has n alone
            if (name == first.name && blankIn >= 0)
                blankSeen = int(group.size() - xs.size());
            QCOMPARE(row.at(2), QString::number(xs.size()));
            // A value undefined on every sheet still has its row, with n 0 and empty figures
            // rather than zeros.
            if (xs.empty()) {
                for (int c = 3; c < 8; ++c)
                    QVERIFY2(row.at(c).isEmpty(), qPrintable(name));
                continue;
            }
            // The mean comes first and the squared deviations in a second pass, in long double,
            // which keeps the rounding of the expected figures small where that type is wider than
            // double.
            long double sum = 0;
            for (double x : xs)
                sum += x;
            const long double mean = sum / xs.size();
            long double squares = 0;
            for (double x : xs)
                squares += (x - mean) * (x - mean);
            // Sorting gives the smallest and largest value at the ends and the median in the
            // middle: of 1, 2, 4, 9 the places 1 and 2 give (2 + 4) / 2 = 3, of three values place
            // 1 alone is taken.
            std::sort(xs.begin(), xs.end());
            const double median =
                xs.size() % 2 ? xs[xs.size() / 2] : (xs[xs.size() / 2 - 1] + xs[xs.size() / 2]) / 2;
            // The tolerance is relative for figures above 1 and absolute below: 250 may differ by
            // 2.5e-10, 0.01 by 1e-12. An empty cell reads as NaN and fails the returned
            // comparison.
            const auto close = [&](int c, double expected) {
                const double got = number(row.at(c));
                if (std::abs(got - expected) > 1e-12 * std::max(1.0, std::abs(expected)))
                    qWarning("%s column %d: %s, expected %.17g", qPrintable(name), c, qPrintable(row.at(c)),
                             expected);
                return std::abs(got - expected) <= 1e-12 * std::max(1.0, std::abs(expected));
            };
            QVERIFY(close(3, double(mean)));
            // The divisor is n - 1: for 2 and 4 the mean is 3, the squares add up to 2, and the SD
            // is the root of 2 / 1, about 1.414.
            if (xs.size() > 1)
                QVERIFY(close(4, double(std::sqrt(squares / (xs.size() - 1)))));
            else
                QVERIFY2(row.at(4).isEmpty(), qPrintable(name)); // no SD of one, never 0
            QVERIFY(close(5, xs.front()));
            QVERIFY(close(6, median));
            QVERIFY(close(7, xs.back()));
            // The tolerance above would let a rounding remainder through: 0.1 added three times in
            // double and divided by 3 is not quite 0.1, and leaves an SD near 1e-17. Equal values
            // must give the text 0 itself.
            if (xs.front() == xs.back() && xs.size() > 1)
                QCOMPARE(row.at(4), QStringLiteral("0"));
            // Full precision: each text the shortest that reads back to its double.
            for (int c = 3; c < 8; ++c) {
                if (row.at(c).isEmpty())
                    continue;
                // Without a precision, to_chars writes the shortest text that reads back to the
                // same double, so 0.10000000000000001 would fail where 0.1 passes. It adds no
                // terminating zero, hence the length passed on below; 32 characters hold any
                // double in this form.
                char shortest[32];
                const double d = number(row.at(c));
                const char *end = std::to_chars(shortest, shortest + sizeof shortest, d).ptr;
                QCOMPARE(row.at(c), QString::fromLatin1(shortest, end - shortest));
            }
        }
        if (blankIn >= 0)
            QCOMPARE(blankSeen, 1);
    }

    void compareColumns_data()
    {
        QTest::addColumn<QString>("method");
        for (const Method &m : methods())
            QTest::newRow(qPrintable(methodKey(m))) << methodKey(m);
    }

    // A code's records, saved newest test first, compared oldest first, cell for cell as the
    // export writes them; an undefined value stays empty.
    void compareColumns()
    {
        QFETCH(QString, method);
        const Method &m = journaltest::methodOf(method);
        Backend backend;
        const Location l = backend.fresh();
        const std::unique_ptr<Journal> j = created(l);
        QVERIFY(j);
        const ValueDecl first = firstNumberValue(m);
        const QString firstNumber = first.label;
        // Of the first rating where the method has ratings.
        const int step = ratingCount(m);
        // Saving September, June, March makes the order of saving the reverse of the order of
        // testing, so a comparison in saving order would show. The June record has the undefined
        // value, and C-2 shares the March date to prove that the code is respected.
        save(*j, m, 4 * step, QStringLiteral("C-1"), QDate(2026, 9, 1));
        save(*j, m, 2 * step, QStringLiteral("C-1"), QDate(2026, 6, 1), firstNumber);
        save(*j, m, 0, QStringLiteral("C-1"), QDate(2026, 3, 1));
        save(*j, m, 6 * step, QStringLiteral("C-2"), QDate(2026, 3, 1));
        const QString url = l.display();
        std::vector<std::map<QString, QString>> course;
        for (const auto &r : exported(url, method))
            if (r.at(QStringLiteral("code")) == QLatin1String("C-1"))
                course.push_back(r);
        // The dates are compared as text, which follows time as long as the year comes first and
        // the day last. The three dates differ, so there are no ties.
        std::sort(course.begin(), course.end(), [](const auto &a, const auto &b) {
            return a.at(QStringLiteral("tested_on")) < b.at(QStringLiteral("tested_on"));
        });
        const Outcome o = command(
            url, {QStringLiteral("compare"), QStringLiteral("C-1"), QStringLiteral("--method"), method});
        QVERIFY2(o.status == 0, qPrintable(o.err));
        const std::vector<QStringList> rows = table(o.out);
        QStringList header{QStringLiteral("name"), QStringLiteral("caption")};
        // Each record's heading is its number and test date, such as 3:2026-03-01 for a record
        // numbered 3.
        for (const auto &r : course)
            header << r.at(QStringLiteral("record")) + QLatin1Char(':') + r.at(QStringLiteral("tested_on"));
        QCOMPARE(rows.front(), header);
        const QStringList names = valueNames(course);
        // The number of rows is checked as well as the names, since the name check in the loop
        // would not notice a row left out.
        QCOMPARE(qsizetype(rows.size() - 1), names.size());
        bool emptySeen = false;
        for (size_t r = 1; r < rows.size(); ++r) {
            const QString &name = rows[r].at(0);
            QVERIFY2(names.contains(name), qPrintable(name));
            for (size_t k = 0; k < course.size(); ++k)
                QCOMPARE(rows[r].at(qsizetype(2 + k)), course[k].at(name));
            // Cell 2 is March and cell 3 is June, so a row filled in March and empty in June shows
            // the blanked value kept its place. Only a method with no number to blank may do
            // without such a row.
            emptySeen = emptySeen || (rows[r].at(3).isEmpty() && !rows[r].at(2).isEmpty());
        }
        QVERIFY(emptySeen || firstNumber.isEmpty());
    }

    // Records chosen one by one (the journal window's selection), of a method with level words:
    // their figures alone, worked out from the export of those records.
    void summaryOfChosen()
    {
        Backend backend;
        const Location l = backend.fresh();
        const std::unique_ptr<Journal> j = created(l);
        QVERIFY(j);
        const Method &m = journaltest::methodOf(QStringLiteral("thomas"));
        for (int k = 0; k < 6; ++k)
            save(*j, m, k, QStringLiteral("C-%1").arg(k), QDate(2026, 5, 6 - k));
        const std::vector<RecordSummary> all = *j->list({});
        // Neither neighbours throughout nor in the list's order, so a summary that took a range or
        // the whole list would differ.
        const std::vector<RecordSummary> chosen{all[4], all[1], all[2]};
        std::vector<std::map<QString, QString>> group;
        // Records are matched by id. The group keeps the export's order, which does no harm, as
        // the checks below count or sort.
        for (const auto &r : exported(l.display(), QStringLiteral("thomas")))
            for (const RecordSummary &c : chosen)
                if (r.at(QStringLiteral("record")) == QString::number(c.id))
                    group.push_back(r);
        QCOMPARE(group.size(), size_t(3));
        QString error;
        // Called directly rather than through the command line, whose options in these tests
        // select by code, rating and verification, not by single records.
        const std::optional<GroupSummary> summary = summaryOf(*j, m, chosen, error);
        QVERIFY2(summary, qPrintable(error));
        QCOMPARE(summary->records, qint64(3));
        int levels = 0;
        for (const SummaryRow &row : summary->rows) {
            if (row.kind == batch::DataColumn::Kind::Level) {
                // The words and their counts run in parallel: the count at place w belongs to the
                // word at place w.
                for (qsizetype w = 0; w < row.levels.size(); ++w)
                    QCOMPARE(row.counts[size_t(w)],
                             std::count_if(group.begin(), group.end(), [&](const auto &r) {
                                 return r.at(row.name) == row.levels.at(w);
                             }));
                ++levels;
                continue;
            }
            if (row.kind != batch::DataColumn::Kind::Number)
                continue;
            std::vector<double> xs;
            for (const auto &r : group)
                if (!r.at(row.name).isEmpty())
                    xs.push_back(number(r.at(row.name)));
            QCOMPARE(row.figures.n, qint64(xs.size()));
            if (xs.size() != 3)
                continue; // undefined in some of them: their count alone
            // Exactly three values remain at this point, so after sorting the median is the one at
            // place 1.
            std::sort(xs.begin(), xs.end());
            QCOMPARE(row.figures.min, xs.front());
            QCOMPARE(row.figures.median, xs[1]);
            QCOMPARE(row.figures.max, xs.back());
            QVERIFY(std::abs(row.figures.mean - (xs[0] + xs[1] + xs[2]) / 3)
                    <= 1e-12 * std::max(1.0, std::abs(xs[1])));
        }
        // Guards against a pass in which no level column came up and the counts were never
        // compared.
        QVERIFY(levels > 0);
    }

    // A record whose stored values cannot be read ends a summary, in one line naming it, wherever
    // it stands among the group's records: the first of a thousand read, or the last.
    void unreadableValues_data()
    {
        QTest::addColumn<int>("at");
        QTest::newRow("first") << 0;
        QTest::newRow("among the first read") << 3;
        // The last of the 1200 records, places 0 to 1199, so that the fault lies beyond the first
        // thousand.
        QTest::newRow("last") << 1199;
    }

    void unreadableValues()
    {
        QFETCH(int, at);
        Backend backend;
        const Location l = backend.fresh();
        const std::unique_ptr<Journal> j = created(l);
        QVERIFY(j);
        const Method &m = journaltest::methodOf(QStringLiteral("lsi"));
        // All records go in between begin and commit, as one transaction. The commit has to come
        // before the command, which is given only the location and has to find the records there.
        QVERIFY2(j->begin(), qPrintable(j->error()));
        for (int k = 0; k < 1200; ++k) {
            Sheet s = journaltest::sampleSheet(m, k);
            // The object breaks off after the colon, so it is not valid JSON, while the other
            // records keep the sample's values.
            if (k == at)
                s.values = QStringLiteral("{\"Label1\":");
            QVERIFY2(j->add(s), qPrintable(j->error()));
        }
        QVERIFY2(j->commit(), qPrintable(j->error()));
        const Outcome o = command(
            l.display(), {QStringLiteral("summary"), QStringLiteral("--method"), QStringLiteral("lsi")});
        // Looks up the id of the damaged record by its code, since the expected message names it.
        // The size check makes sure that the code led to one record only.
        Filter broken;
        broken.code = QStringLiteral("S-%1").arg(at);
        const std::optional<std::vector<RecordSummary>> listed = j->list(broken);
        QVERIFY(listed && listed->size() == 1);
        QCOMPARE(o.status, 1);
        QCOMPARE(
            o.err,
            QStringLiteral("tala journal: record %1: its values cannot be read\n").arg(listed->front().id));
        // Even when the damaged record is the last, no part of a table may have been written
        // before the error.
        QVERIFY(o.out.isEmpty());
    }

    // Refusals: one line each, on standard error.
    void refusals()
    {
        Backend backend;
        const Location l = backend.fresh();
        const std::unique_ptr<Journal> j = created(l);
        QVERIFY(j);
        // The first method with ratings serves for all cases, whichever it is, so no method's name
        // is fixed here.
        const Method *rated = nullptr;
        for (const Method &m : methods())
            if (entryDeclaration(m).ratingSwitch && !rated)
                rated = &m;
        QVERIFY(rated);
        const QString key = methodKey(*rated);
        // The seeds 0 and 1 give two different ratings under one code, which the first two cases
        // and the last check depend on.
        save(*j, *rated, 0, QStringLiteral("R-1"), QDate(2026, 1, 1));
        save(*j, *rated, 1, QStringLiteral("R-1"), QDate(2026, 2, 1));
        const QString url = l.display();
        // clang-format off
        const struct { QStringList arguments; int status; const char *start; } cases[] = {
            {{QStringLiteral("compare"), QStringLiteral("R-1"), QStringLiteral("--method"), key}, 2, "tala journal: the records are of several ratings ("},
            {{QStringLiteral("summary"), QStringLiteral("--method"), key}, 2, "tala journal: the records are of several ratings ("},
            {{QStringLiteral("compare"), QStringLiteral("R-2"), QStringLiteral("--method"), key}, 1, "tala journal: no records of the code 'R-2'"},
            {{QStringLiteral("compare"), QStringLiteral("R-1"), QStringLiteral("--method"), QStringLiteral("lsi")}, 1, "tala journal: no records of the code 'R-1'"},
            {{QStringLiteral("compare"), QStringLiteral("R-1")}, 2, "tala journal: 'compare' needs --method"},
            {{QStringLiteral("summary"), QStringLiteral("--method"), QStringLiteral("lsi"), QStringLiteral("--rating"), QStringLiteral("x")}, 2, "tala journal: --rating: lsi has no ratings"},
            {{QStringLiteral("summary"), QStringLiteral("--method"), key, QStringLiteral("--rating"), QStringLiteral("x")}, 2, "tala journal: --rating: 'x' is no rating of"},
            {{QStringLiteral("summary"), QStringLiteral("--method"), key, QStringLiteral("--unverified")}, 2, "tala journal: 'summary' does not take --unverified"},
        };
        // clang-format on
        for (const auto &c : cases) {
            // In these cases status 1 means that no records were found, which includes a known
            // code asked for under another method, and 2 that the request itself cannot be carried
            // out.
            const Outcome o = command(url, c.arguments);
            QVERIFY2(o.status == c.status,
                     qPrintable(c.arguments.join(QLatin1Char(' ')) + QLatin1String(": ") + o.err));
            QVERIFY2(o.err.startsWith(QString::fromUtf8(c.start)), qPrintable(o.err));
            // A refusal with status 2 may have further lines after the first; one with status 1
            // has to be a single line.
            QVERIFY2(o.err.count(QLatin1Char('\n')) == 1 || c.status == 2, qPrintable(o.err));
            QVERIFY(o.out.isEmpty());
        }
        // The error names the ratings found.
        const Outcome o = command(url, {QStringLiteral("summary"), QStringLiteral("--method"), key});
        // The first two ratings of the cycle are those of the two records saved above.
        for (int k = 0; k < 2; ++k)
            QVERIFY2(o.err.contains(entryDeclaration(*rated).ratingSwitch->cycle.at(k)), qPrintable(o.err));
    }
};

// Makes a main with a QCoreApplication, so the tests need no display. The moc file has to be
// included after it because the Q_OBJECT class is defined in this source and not in a header.
QTEST_GUILESS_MAIN(JournalAcrossTest)
#include "journalacross_test.moc"
