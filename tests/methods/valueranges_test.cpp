// The range every value of every method declares, and the values of typed sheets against it:
// each range reads as one (min not above max, no more decimals in a bound than the value shows),
// and on sheets the entry window could hold every value lies within its range and keeps the
// relations its method's key gives (tests/support/valuerelations.h; the scoring fuzz target
// checks the same on sheets it makes up); and every value's text reads back as a number
// (core/valuetext.h), with a word of its declared levels where it declares them.
#include "core/valuetext.h"
#include "methods/method.h"
#include "support/scoringtable.h"
#include "support/valuerelations.h"

#include <QTest>

#include <random>

using namespace tala;

class ValueRangesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void declaredRanges_data();
    void declaredRanges();
    void typedSheets_data();
    void typedSheets();
};

namespace {

void addMethodRows()
{
    QTest::addColumn<int>("method");
    for (size_t m = 0; m < methods().size(); ++m)
        QTest::newRow(methods()[m].latinName.toUtf8().constData()) << int(m);
}

// a − b in units of the finer of the two scales; both are small.
qint64 difference(Decimal a, Decimal b)
{
    const int scale = std::max(a.scale, b.scale);
    const auto units = [scale](Decimal d) {
        qint64 u = d.units;
        for (int k = d.scale; k < scale; ++k)
            u *= 10;
        return u;
    };
    return units(a) - units(b);
}

} // namespace

void ValueRangesTest::declaredRanges_data()
{
    addMethodRows();
}

void ValueRangesTest::declaredRanges()
{
    QFETCH(int, method);
    const ResultsWindowDecl &decl = resultsDeclaration(methods()[size_t(method)]);
    int ranged = 0;
    for (const ResultsBlockDecl &block : decl.blocks) {
        for (const ResultsLineDecl &line : block.lines) {
            for (const ValueDecl &v : line.values) {
                if (!v.range)
                    continue; // it never shows anything
                ++ranged;
                const ValueRange &r = *v.range;
                const QByteArray name = v.name.toUtf8();
                QVERIFY2(r.decimals >= 0 && r.decimals <= 6, name.constData());
                QVERIFY2(r.min.scale >= 0 && r.min.scale <= r.decimals, name.constData());
                if (r.max) {
                    QVERIFY2(r.max->scale >= 0 && r.max->scale <= r.decimals, name.constData());
                    QVERIFY2(difference(*r.max, r.min) >= 0, name.constData());
                }
            }
        }
    }
    // A results window shows something.
    QVERIFY(ranged > 0);
}

void ValueRangesTest::typedSheets_data()
{
    addMethodRows();
}

// Sheets as the operator could type them: every box holding the same accepted character, each
// in turn, then a few hundred mixed ones (composed tiles and empty-box marks where the window
// has them); the time box, where there is one, holding what it could hold, up to nothing, 0 or
// more than its limit.
void ValueRangesTest::typedSheets()
{
    QFETCH(int, method);
    const Method &m = methods()[size_t(method)];
    const EntryWindowDecl &decl = entryDeclaration(m);
    const int n = scoringtable::items(m);

    QStringList typed;
    for (QChar c : decl.keys.accepted)
        if (!(decl.keys.typing == Typing::Tile && c == QLatin1Char('/')))
            typed << QString(c);
    if (decl.keys.typing == Typing::Tile)
        for (const QString &first : QStringList(typed))
            for (const QString &second : QStringList(typed))
                typed << first + QLatin1Char('/') + second;
    if (decl.check == Check::MarkEmpty)
        typed << decl.emptyMark;
    QVERIFY(!typed.isEmpty());

    std::vector<scoringtable::Answers> sheets;
    for (const QString &t : typed)
        sheets.push_back(scoringtable::same(n, t));
    std::mt19937 random(20240601u + unsigned(method));
    for (int k = 0; k < 300; ++k) {
        scoringtable::Answers a;
        for (int i = 0; i < n; ++i)
            a << typed.at(qsizetype(random() % typed.size()));
        sheets.push_back(a);
    }
    std::vector<const ValueDecl *> ranged;
    for (const ResultsBlockDecl &block : resultsDeclaration(m).blocks)
        for (const ResultsLineDecl &line : block.lines)
            for (const ValueDecl &v : line.values)
                if (v.range)
                    ranged.push_back(&v);
    const QStringList times = {QStringLiteral("25"), QStringLiteral("1"),   QStringLiteral("0"),  QString(),
                               QStringLiteral("7"),  QStringLiteral("007"), QStringLiteral("999")};

    for (size_t k = 0; k < sheets.size(); ++k) {
        const std::vector<QString> answers(sheets[k].begin(), sheets[k].end());
        scoringtable::Fields fields;
        std::optional<QString> minutes;
        if (decl.minutesBox)
            fields[decl.minutesBox->name] = *(minutes = times.at(qsizetype(k % size_t(times.size()))));
        const AnswerSheet sheet = scoringtable::sheetFor(m, sheets[k], fields);
        for (QChar separator : {QLatin1Char(','), QLatin1Char('.')}) {
            const LabelTexts values = m.score(sheet, separator);
            try {
                const valuecheck::ScoredSheet scored{m, answers, values, separator, minutes};
                valuecheck::checkRanges(scored);
                valuecheck::checkRelations(scored);
            } catch (const valuecheck::Broken &broken) {
                QFAIL(qPrintable(broken.what));
            }
            for (const ValueDecl *v : ranged) {
                QString text;
                for (const LabelText &t : values)
                    if (t.label == v->label)
                        text = t.text;
                const std::optional<ValueText> shown = readValueText(text, separator);
                const QString where = v->name + QStringLiteral(" = '") + text + QLatin1Char('\'');
                QVERIFY2(shown || (text.isEmpty() && v->range->mayBeAbsent), qPrintable(where));
                if (!shown)
                    continue;
                QStringList words;
                for (const ValueLevel &level : v->levels)
                    words << level.word;
                QVERIFY2(words.isEmpty() ? shown->word.isEmpty() : words.contains(shown->word),
                         qPrintable(where));
            }
        }
    }
}

QTEST_GUILESS_MAIN(ValueRangesTest)
#include "valueranges_test.moc"
