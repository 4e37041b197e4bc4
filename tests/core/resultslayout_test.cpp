// Reading a results window from its geometry: the caption beside every value, the lines in reading
// order, and the column headings derived from them, over every scored method's results window and
// over small windows that show each rule on its own.
#include "core/resultslayout.h"
#include "methods/method.h"

#include <QTest>

#include <map>
#include <set>

using namespace tala;

namespace {

// The lines as "caption|value|value…", a fraction as "numerator/denominator", a value with a
// column as "column:value".
QStringList render(const ResultsLayout &layout)
{
    // Each line becomes one string so that a whole layout compares as a list: the caption comes
    // first, then a part per value, as in "I|raw:A1|B1", where B1 has no column and so no prefix.
    QStringList lines;
    for (const ResultsLine &line : layout.lines) {
        QStringList parts{line.caption};
        for (const ResultsValue &v : line.values)
            parts << (v.column.isEmpty() ? QString() : v.column + QLatin1Char(':')) + v.labels.join(u'/');
        lines << parts.join(u'|');
    }
    return lines;
}

QStringList U(std::initializer_list<const char *> texts)
{
    // The literals are UTF-8, so Cyrillic captions have to be decoded as such before they can
    // equal the declared texts.
    QStringList list;
    for (const char *t : texts)
        list << QString::fromUtf8(t);
    return list;
}

LabelDecl caption(const char *name, const char *text, TwipsRect r)
{
    // The rectangle is left, top, width, height: {400, 0, 300, 255} covers 400 to 700 across and 0
    // to 255 down.
    return {QString::fromLatin1(name), QString::fromUtf8(text), r};
}

LabelDecl value(const char *name, TwipsRect r)
{
    // The empty text is what makes this a value label; a label with a text serves as a caption.
    return {QString::fromLatin1(name), QString(), r};
}

// Builds a window with labels and ruled lines alone, so the expected layout can follow from
// geometry only. A ruled line is x1, y1, x2, y2, and the order of the labels matters because
// headings are returned in that order.
ResultsWindowDecl window(std::vector<LabelDecl> labels, std::vector<LineDecl> lines = {})
{
    ResultsWindowDecl w;
    w.name = QStringLiteral("FormX");
    w.labels = std::move(labels);
    w.lines = std::move(lines);
    return w;
}

} // namespace

// Lets a whole window travel in a data row through addColumn and QFETCH. The macro has to stand at
// global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(ResultsWindowDecl)

class ResultsLayoutTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyValueOfEveryWindowHasOneCaption_data();
    void everyValueOfEveryWindowHasOneCaption();
    void simpleColumn();
    void tableWithFractionsAndCaptionsAbove();
    void rules_data();
    void rules();
};

void ResultsLayoutTest::everyValueOfEveryWindowHasOneCaption_data()
{
    // A row carries the index of the method and is named by its menu entry. The entry goes through
    // "%s" so that a percent sign in it could not be taken for a format.
    QTest::addColumn<int>("method");
    for (size_t m = 0; m < methods().size(); ++m)
        QTest::addRow("%s", methods()[m].menuEntry.toUtf8().constData()) << int(m);
}

// Every value label stands in exactly one line, with a non-empty caption, and gets a heading of
// its own: two value labels share a heading only where the window repeats the caption text.
void ResultsLayoutTest::everyValueOfEveryWindowHasOneCaption()
{
    QFETCH(int, method);
    const Method &m = methods()[size_t(method)];
    // Skips this data row only; the other methods' rows still run.
    if (!m.score)
        QSKIP("this method is not scored yet");
    const ResultsWindowDecl &decl = resultsDeclaration(m);
    const ResultsLayout layout = resultsLayout(decl);
    // Checked first, since a value left without a caption would be absent from the lines counted
    // below; the message lists such labels.
    QVERIFY2(layout.uncaptioned.isEmpty(), qPrintable(layout.uncaptioned.join(u' ')));

    // Counts how often each label is placed. A fraction adds both of its labels, so numerator and
    // denominator are counted separately.
    std::map<QString, int> seen;
    for (const ResultsLine &line : layout.lines) {
        QVERIFY2(!line.caption.trimmed().isEmpty(), qPrintable(line.captionLabel));
        QVERIFY(!line.values.empty());
        for (const ResultsValue &v : line.values)
            for (const QString &label : v.labels)
                ++seen[label];
    }
    const QStringList values = decl.valueLabels();
    // A label that no line holds is read here as 0 and fails just as one placed twice does.
    for (const QString &label : values)
        QVERIFY2(seen[label] == 1, qPrintable(QStringLiteral("%1 in %2 lines").arg(label).arg(seen[label])));
    // With each value label found once, an equal size proves that the lines hold no label that is
    // not a value label.
    QCOMPARE(int(seen.size()), int(values.size()));

    // Counts the caption texts trimmed, because headings are trimmed too and are looked up in this
    // map.
    std::map<QString, int> captionTexts;
    for (const LabelDecl &l : decl.labels)
        if (!l.text.isEmpty())
            ++captionTexts[l.text.trimmed()];
    // Headings run parallel to the value labels: index i in one list belongs to index i in the
    // other.
    const QStringList headings = valueHeadings(decl);
    QCOMPARE(headings.size(), values.size());
    std::map<QString, QString> first;
    for (qsizetype i = 0; i < headings.size(); ++i) {
        QVERIFY2(!headings.at(i).isEmpty(), qPrintable(values.at(i)));
        // emplace keeps the earlier entry, so on a repeat the iterator still names the first value
        // with this heading. A repeat passes only if the heading is itself a caption text found
        // more than once; a combined heading such as "I Сырые" counts 0 unless a caption reads
        // exactly so.
        const auto [it, fresh] = first.emplace(headings.at(i), values.at(i));
        if (!fresh)
            QVERIFY2(captionTexts[headings.at(i)] > 1,
                     qPrintable(QStringLiteral("%1 and %2 both headed \"%3\"")
                                    .arg(it->second, values.at(i), headings.at(i))));
    }
}

// LSI's window: a title, then one caption with its value a row.
void ResultsLayoutTest::simpleColumn()
{
    const Method *lsi = methodByMenuEntry(QStringLiteral("LSI"));
    // A missing or unscored method fails here, whereas the test of Leary's window skips when there
    // is no score.
    QVERIFY(lsi && lsi->score);
    const ResultsWindowDecl &decl = resultsDeclaration(*lsi);
    QCOMPARE(render(resultsLayout(decl)),
             U({"Шкала A :|Label10", "Шкала B :|Label11", "Шкала C :|Label12", "Шкала D :|Label13",
                "Шкала E :|Label14", "Шкала F :|Label15", "Шкала G :|Label16", "Шкала H :|Label17"}));
    QCOMPARE(valueHeadings(decl),
             U({"Шкала A :", "Шкала B :", "Шкала C :", "Шкала D :", "Шкала E :", "Шкала F :", "Шкала G :",
                "Шкала H :"}));
}

// Leary's window has every shape: the octant table (row captions, two columns under headers), the
// dominance and friendliness values under their captions, whose rows the table's row captions
// nearly share, the fractions of opposite octants, and an empty label beside the title.
void ResultsLayoutTest::tableWithFractionsAndCaptionsAbove()
{
    const Method *leary = methodByMenuEntry(QStringLiteral("Т.Лири"));
    QVERIFY(leary);
    if (!leary->score)
        QSKIP("Leary's method is not scored yet");
    const ResultsWindowDecl &decl = resultsDeclaration(*leary);
    // The lines follow the height on the window, not its blocks, so fractions such as "1F=" fall
    // between table rows. The empty label beside the title counts as a value and takes the title
    // as its caption.
    QCOMPARE(render(resultsLayout(decl)),
             U({"Методика Т Лири|Label43", "Доминирование :|Label28", "I|Сырые:Label11|В процентах:Label19",
                "II|Сырые:Label12|В процентах:Label20", "Дружелюбие:|Label30",
                "III|Сырые:Label13|В процентах:Label21", "IV|Сырые:Label14|В процентах:Label22",
                "V|Сырые:Label15|В процентах:Label23", "1F=|Label32/Label33",
                "VI|Сырые:Label16|В процентах:Label24", "2F=|Label34/Label35",
                "VII|Сырые:Label17|В процентах:Label25", "3F=|Label37/Label38",
                "VIII|Сырые:Label18|В процентах:Label26", "4F=|Label40/Label41"}));
    const QStringList values = decl.valueLabels();
    const QStringList headings = valueHeadings(decl);
    // Looks a heading up by label name. An unknown name gives index -1, for which value() returns
    // an empty string, so the comparison fails instead of reading out of range.
    auto headingOf = [&](const char *label) {
        return headings.value(values.indexOf(QString::fromLatin1(label)));
    };
    // In the table a heading is the row caption, a blank and the column caption; a lone value has
    // its caption alone, and the two parts of a fraction get the words for numerator and
    // denominator.
    QCOMPARE(headingOf("Label11"), QStringLiteral("I Сырые"));
    QCOMPARE(headingOf("Label26"), QStringLiteral("VIII В процентах"));
    QCOMPARE(headingOf("Label28"), QStringLiteral("Доминирование :"));
    QCOMPARE(headingOf("Label32"), QStringLiteral("1F= числитель"));
    QCOMPARE(headingOf("Label33"), QStringLiteral("1F= знаменатель"));
    QCOMPARE(headingOf("Label43"), QStringLiteral("Методика Т Лири"));
}

void ResultsLayoutTest::rules_data()
{
    // The expected lines are in reading order, but the expected headings are in the order the
    // value labels are declared.
    QTest::addColumn<ResultsWindowDecl>("decl");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("headings");

    // The gap to "near" is 100 (700 to 800) and to "far" 500 (300 to 800), so "near" wins.
    QTest::newRow("the nearest caption to the left, not one further left")
        << window({caption("C1", "far", {0, 0, 300, 255}), caption("C2", "near", {400, 0, 300, 255}),
                   value("V1", {800, 0, 300, 255})})
        << U({"near|V1"}) << U({"near"});
    // The value spans 1080 to 1452 and the row caption starts at 1200, 120 lower. They overlap,
    // yet the caption ending at 955 with the same left edge is preferred.
    QTest::newRow("a caption on a row only nearly level is passed over for the one above")
        << window({caption("C1", "above", {2000, 700, 900, 255}), caption("C2", "row", {0, 1200, 400, 255}),
                   value("V1", {2000, 1080, 900, 372})})
        << U({"above|V1"}) << U({"above"});
    // Tops of 0 and 20 count as one row, so "a" at left 0 precedes "b" at left 1000 although "b"
    // is 20 higher. The headings stay in declaration order: c, b, a.
    QTest::newRow("rows by top, left to right, whatever the declaration order")
        << window({caption("C3", "c", {0, 400, 300, 255}), value("V3", {400, 400, 300, 255}),
                   caption("C2", "b", {1000, 0, 300, 255}), value("V2", {1400, 0, 300, 255}),
                   caption("C1", "a", {0, 20, 300, 255}), value("V1", {400, 20, 300, 255})})
        << U({"a|V1", "b|V2", "c|V3"}) << U({"c", "b", "a"});
    // Caption and value are exactly level here, both at top 1200; the rule at x 1500 between them
    // is what sends the value to the caption above.
    QTest::newRow("a vertical rule parts a caption from a value beyond it")
        << window({caption("C1", "above", {2000, 700, 900, 255}), caption("C2", "row", {0, 1200, 400, 255}),
                   value("V1", {2000, 1200, 900, 255})},
                  {{1500, 0, 1500, 2000}})
        << U({"above|V1"}) << U({"above"});
    // The rule at x 500 stands between "I" and A1 but is crossed by horizontal rules at 300 and
    // 800, so the row caption still holds. B1 has no column caption and is numbered by its place
    // in the row, hence "I 2" and not "I 1".
    QTest::newRow("inside a table its column rules part nothing")
        << window({caption("H1", "raw", {600, 0, 400, 255}), caption("R1", "I", {0, 400, 300, 255}),
                   value("A1", {600, 400, 400, 255}), value("B1", {1200, 400, 400, 255})},
                  {{0, 300, 1700, 300}, {0, 800, 1700, 800}, {500, 0, 500, 800}, {1100, 0, 1100, 800}})
        << U({"I|raw:A1|B1"}) << U({"I raw", "I 2"});
    // Each column caption shares its left edge with the value below it, 400 and 900.
    QTest::newRow("a table row: values under column captions")
        << window({caption("H1", "raw", {400, 0, 400, 255}), caption("H2", "pct", {900, 0, 400, 255}),
                   caption("R1", "I", {0, 400, 300, 255}), value("A1", {400, 400, 400, 255}),
                   value("B1", {900, 400, 400, 255})})
        << U({"I|raw:A1|pct:B1"}) << U({"I raw", "I pct"});
    QTest::newRow("a row of values without column captions is numbered")
        << window({caption("R1", "I", {0, 400, 300, 255}), value("A1", {400, 400, 400, 255}),
                   value("B1", {900, 400, 400, 255})})
        << U({"I|A1|B1"}) << U({"I 1", "I 2"});
    // The rule at y 240 lies where N ends and D begins. The caption spans 120 to 375, across both
    // halves, and serves the pair as one value.
    QTest::newRow("two values one over the other with a rule between: a fraction")
        << window({caption("C1", "1F=", {0, 120, 400, 255}), value("N", {450, 0, 300, 240}),
                   value("D", {450, 240, 300, 240})},
                  {{450, 240, 700, 240}})
        << U({"1F=|N/D"}) << U({"1F= числитель", "1F= знаменатель"});
    // The values touch at 240 as in the fraction above, so only the missing rule makes the
    // difference.
    QTest::newRow("without the rule they are two rows")
        << window({caption("C1", "a", {0, 0, 400, 240}), value("N", {450, 0, 300, 240}),
                   caption("C2", "b", {0, 240, 400, 240}), value("D", {450, 240, 300, 240})})
        << U({"a|N", "b|D"}) << U({"a", "b"});
    // The rule at 600 lies between the values, but N ends at 240 and D starts at 1000, a gap of
    // 760.
    QTest::newRow("a rule between values far apart makes no fraction")
        << window({caption("C1", "a", {0, 0, 400, 240}), value("N", {450, 0, 300, 240}),
                   caption("C2", "b", {0, 1000, 400, 240}), value("D", {450, 1000, 300, 240})},
                  {{0, 600, 1000, 600}})
        << U({"a|N", "b|D"}) << U({"a", "b"});
    // The tops differ by 120, as in the nearly level case above, but no caption stands over this
    // value, so the overlapping one is accepted.
    QTest::newRow("a value only overlapping a caption's row takes it when nothing else fits")
        << window({caption("T", "title", {0, 0, 2000, 372}), value("V", {2200, 120, 1000, 252})})
        << U({"title|V"}) << U({"title"});
    QTest::newRow("a caption's blanks are kept in the line, trimmed in the heading")
        << window({caption("C1", " Ie=", {0, 0, 400, 255}), value("V1", {450, 0, 300, 255})})
        << U({" Ie=|V1"}) << U({"Ie="});
    // A caption below is not used. The value gets no line but keeps an empty heading, so the
    // headings still match the value labels one to one.
    QTest::newRow("a value with nothing beside it or above it")
        << window({caption("C1", "below", {0, 800, 400, 255}), value("V1", {0, 0, 300, 255})})
        << QStringList{} << QStringList{QString()};
}

void ResultsLayoutTest::rules()
{
    QFETCH(ResultsWindowDecl, decl);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, headings);
    const ResultsLayout layout = resultsLayout(decl);
    QCOMPARE(render(layout), lines);
    QCOMPARE(valueHeadings(decl), headings);
    QStringList placed;
    for (const ResultsLine &line : layout.lines)
        for (const ResultsValue &v : line.values)
            placed << v.labels;
    // A value must be either placed or reported as uncaptioned, so none can vanish: in the last
    // row 0 placed and 1 uncaptioned make 1.
    QCOMPARE(placed.size() + layout.uncaptioned.size(), decl.valueLabels().size());
}

// Geometry is read from declarations and no widget is created, so an application without a GUI is
// enough.
QTEST_GUILESS_MAIN(ResultsLayoutTest)
#include "resultslayout_test.moc"
