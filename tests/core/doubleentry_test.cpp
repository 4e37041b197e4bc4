// Two entries of one sheet compared box by box, on the methods' own entry windows.
#include "core/doubleentry.h"
#include "methods/method.h"
#include "support/sheetedits.h"

#include <QTest>

using namespace tala;
using sheetedits::L;

using namespace Qt::StringLiterals;

namespace {

// qFatal() ends the program, so the reference returned is never made from a null pointer and a
// misspelt name stops the run at once.
const Method &method(const QString &latinName)
{
    const Method *m = methodByLatinName(latinName);
    if (!m)
        qFatal("no method %s", qPrintable(latinName));
    return *m;
}

// A sheet of the window: every item box its first accepted character, spare boxes their text,
// a time box "20".
AnswerSheet plainSheet(const EntryWindowDecl &e)
{
    std::map<int, std::vector<QString>> grids;
    // The first accepted character is taken as the answer, so a window whose scheme accepts
    // nothing cannot be used here.
    for (const GridDecl &g : e.grids)
        grids[g.number].assign(g.boxes.size(), QString(e.keys.accepted.at(0)));
    // The spare boxes are written after the fill, which had put an answer into them too. at()
    // throws if a declared spare box lies outside its grid.
    for (const BoxRef &b : e.spareBoxes)
        grids[b.grid].at(size_t(b.index)) = e.spareText;
    std::map<QString, QString> fields;
    if (e.minutesBox)
        fields[e.minutesBox->name] = QStringLiteral("20");
    return AnswerSheet(std::move(grids), std::move(fields));
}

} // namespace

// Both entries start as the same plainSheet() and get their own edits, so each difference found
// comes from an edit. The edits are written as "box=text", and the differences come back as texts
// that can be compared in order.
class DoubleEntryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void compare_data();
    void compare();
    void settledTextsWrittenBack();
};

void DoubleEntryTest::compare_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QStringList>("firstEdits");
    QTest::addColumn<QStringList>("secondEdits");
    // This count tells two equal entries from a comparison that looked at nothing.
    QTest::addColumn<int>("compared");
    // "box|item|first|second", in the order of the entry.
    QTest::addColumn<QStringList>("differences");

    // LSI: 97 items, no time box, no rating.
    QTest::newRow("all equal") << u"lsi"_s << QStringList() << QStringList() << 97 << QStringList();
    // Box indexes start at 0 and questions at 1, so Text1(4) is question 5. The unedited first
    // entry still holds the plain sheet's "0".
    QTest::newRow("one box") << u"lsi"_s << QStringList() << L({"Text1(4)=1"}) << 97
                             << L({"Text1(4)|Вопрос 5|0|1"});
    // The edits are given out of order and in both entries, yet the differences come in the order
    // of entry. A box emptied in one entry differs like any other, with an empty last part.
    QTest::newRow("many boxes, in entry order")
        << u"lsi"_s << L({"Text1(96)=1"}) << L({"Text1(50)=1", "Text1(0)=1", "Text1(95)="}) << 97
        << L({"Text1(0)|Вопрос 1|0|1", "Text1(50)|Вопрос 51|0|1", "Text1(95)|Вопрос 96|0|",
              "Text1(96)|Вопрос 97|1|0"});
    QTest::newRow("every box") << u"lsi"_s << QStringList()
                               << [] {
        QStringList all;
        for (int i = 0; i < 97; ++i)
            all << QStringLiteral("Text1(%1)=1").arg(i);
        // The lambda is called on the spot, so the column receives the finished list and not the
        // function.
        return all;
    }() << 97
        << [] {
        QStringList all;
        // The box is numbered from 0 and the question from 1, so the last line is Text1(96) with
        // question 97.
        for (int i = 0; i < 97; ++i)
            all << QStringLiteral("Text1(%1)|Вопрос %2|0|1").arg(i).arg(i + 1);
        return all;
        }();
    // D-44: 44 tiles compared as typed, a turned tile differing, then the time box.
    QTest::newRow("d44 tiles and the time box")
        << u"d44"_s << L({"Text1(0)=3/5", "Text1(1)=-", "Text1(2)=2/2", "Text2=25"})
        << L({"Text1(0)=5/3", "Text1(1)=4/1", "Text1(2)=2/2", "Text2=20"}) << 45
        << L({"Text1(0)|Вопрос 1|3/5|5/3", "Text1(1)|Вопрос 2|-|4/1", "Text2|Время|25|20"});
    // The texts are compared as typed, so "2" and "20" differ although one begins with the other.
    // The count is the 44 tiles and the time box.
    QTest::newRow("d44 time box alone")
        << u"d44"_s << QStringList() << L({"Text2=2"}) << 45 << L({"Text2|Время|20|2"});
    // Guilford: 14 + 15 + 12 + 14 items in rows of 15 boxes; the spare boxes are no answers.
    QTest::newRow("guilford spare boxes left out")
        << u"guilford"_s << L({"Text1(14)=None"}) << L({"Text1(14)=", "Text3(12)=4", "Text4(14)=1"}) << 55
        << QStringList();
    // Both entries hold 1 in box 13, the last of the 14 items, until the second is edited. Box 14
    // beside it is spare, so its edit to 2 is neither reported nor counted among the 55.
    QTest::newRow("guilford item beside a spare")
        << u"guilford"_s << QStringList() << L({"Text1(13)=2", "Text1(14)=2"}) << 55
        << L({"Text1(13)|Субтест №1, вопрос 14|1|2"});
    // Leary: 128 items and the rating, compared as one box more.
    QTest::newRow("leary rating") << u"leary"_s << L({"rating=БПС"}) << L({"rating=Самооценка"}) << 129
                                  << L({"Label6|Оценка|БПС|Самооценка"});
    // The rating is counted in the 129 when it agrees as well, not only when it differs.
    QTest::newRow("leary rating agrees")
        << u"leary"_s << L({"rating=МПС"}) << L({"rating=МПС"}) << 129 << QStringList();
}

void DoubleEntryTest::compare()
{
    QFETCH(QString, method);
    QFETCH(QStringList, firstEdits);
    QFETCH(QStringList, secondEdits);
    QFETCH(int, compared);
    QFETCH(QStringList, differences);
    // The leading :: is needed because QFETCH has just declared a local QString named method,
    // which hides the function.
    const EntryWindowDecl &e = entryDeclaration(::method(method));
    AnswerSheet first = plainSheet(e), second = plainSheet(e);
    QString firstRating, secondRating;
    // Both entries start from the first rating of the cycle, so without an edit they agree. A
    // window without a rating switch leaves both empty.
    if (e.ratingSwitch)
        firstRating = secondRating = e.ratingSwitch->cycle.front();
    // An edit that is not accepted ends the row here; otherwise the comparison would run on a
    // sheet that is not the one the row describes.
    QVERIFY(sheetedits::edit(e, first, firstRating, firstEdits));
    QVERIFY(sheetedits::edit(e, second, secondRating, secondEdits));
    const EntryComparison c = compareEntries(e, {&first, firstRating}, {&second, secondRating});
    QCOMPARE(c.compared, compared);
    QStringList found;
    for (const EntryDifference &d : c.differences)
        found << QStringList{d.box, d.item, d.first, d.second}.join(QLatin1Char('|'));
    // The list is compared as a whole, so a wrong order fails just as a missing difference does.
    QCOMPARE(found, differences);
    QCOMPARE(c.agrees(), differences.isEmpty());
}

// The paper's texts written at the differences make the entries agree.
void DoubleEntryTest::settledTextsWrittenBack()
{
    const EntryWindowDecl &e = entryDeclaration(method(QStringLiteral("d44")));
    AnswerSheet first = plainSheet(e), second = plainSheet(e);
    QString firstRating, secondRating;
    // Only the first entry is edited. The second keeps the plain texts, so exactly two boxes
    // differ: tile 8 and the time box, 25 against 20.
    QVERIFY(sheetedits::edit(e, first, firstRating,
                             {QStringLiteral("Text1(7)=3/5"), QStringLiteral("Text2=25")}));
    const EntryComparison c = compareEntries(e, {&first, {}}, {&second, {}});
    QCOMPARE(c.differences.size(), size_t(2));
    // The differences were found before any writing, so the loop goes through a finished list
    // while both sheets change. Each difference tells setEntryText() where to write, be it a grid
    // box or a named field.
    for (const EntryDifference &d : c.differences) {
        setEntryText(d, QStringLiteral("6/6"), first, firstRating);
        setEntryText(d, QStringLiteral("6/6"), second, secondRating);
    }
    // The entries are compared anew, because c still holds the differences from before the
    // writing.
    QVERIFY(compareEntries(e, {&first, {}}, {&second, {}}).agrees());
    QCOMPARE(first.text({1, 7}), QStringLiteral("6/6"));
    // The time box has taken "6/6" as it was given, so setEntryText() does not check whether a
    // text suits its box. That is left to the caller.
    QCOMPARE(first.field(QStringLiteral("Text2")), QStringLiteral("6/6"));
}

// No application object is created for this test, unlike the others, so nothing in it may depend
// on one, such as a running event loop.
QTEST_APPLESS_MAIN(DoubleEntryTest)
#include "doubleentry_test.moc"
