// What a results window says, read from its declared blocks: every value label named by exactly
// one line, a stable name for every value, the headings of `tala score` and the text the
// clipboard gets, block by block in the order a person reads the window.
#include "core/resultstext.h"
#include "methods/method.h"

#include <QTest>

#include <map>
#include <set>

using namespace tala;

namespace {

QString U(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The copy with every value shown as its label's name: the order and the shape alone.
QString shape(const ResultsWindowDecl &decl, const QString &rating = {})
{
    return resultsText(
        decl, [](const QString &label) { return label; }, rating);
}

const Method &method(const char *menuEntry)
{
    const Method *m = methodByMenuEntry(U(menuEntry));
    if (!m)
        qFatal("no method %s", menuEntry);
    return *m;
}

void addMethodRows()
{
    QTest::addColumn<int>("method");
    for (size_t m = 0; m < methods().size(); ++m)
        QTest::addRow("%s", methods()[m].menuEntry.toUtf8().constData()) << int(m);
}

} // namespace

class ResultsTextTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyValueLabelIsNamedByOneLine_data() { addMethodRows(); }
    void everyValueLabelIsNamedByOneLine();
    void everyValueHasAStableName();
    void everyControlInsideAndApart_data() { addMethodRows(); }
    void everyControlInsideAndApart();
    void headingsAreTheCaptions_data() { addMethodRows(); }
    void headingsAreTheCaptions();
    void copyReadsBlockByBlock_data();
    void copyReadsBlockByBlock();
    void copyNamesTheRating();
    void valueNames_data();
    void valueNames();
};

// Each value label of the window stands in exactly one line; every caption and column heading
// a line names is a label of the window with a text; a table line has a value per column and a
// fraction two.
void ResultsTextTest::everyValueLabelIsNamedByOneLine()
{
    QFETCH(int, method);
    const ResultsWindowDecl &decl = resultsDeclaration(methods()[size_t(method)]);
    QVERIFY(!decl.blocks.empty());
    std::map<QString, int> named;
    for (const ResultsBlockDecl &block : decl.blocks) {
        QVERIFY(!block.lines.empty());
        for (const QString &column : block.columns) {
            const LabelDecl *l = decl.label(column);
            QVERIFY2(l && !l->text.trimmed().isEmpty(), qPrintable(column));
        }
        for (const ResultsLineDecl &line : block.lines) {
            const LabelDecl *caption = decl.label(line.caption);
            QVERIFY2(caption && !caption->text.trimmed().isEmpty(), qPrintable(line.caption));
            if (line.fraction)
                QCOMPARE(line.values.size(), size_t(2));
            else if (!block.columns.isEmpty())
                QCOMPARE(qsizetype(line.values.size()), block.columns.size());
            else
                QCOMPARE(line.values.size(), size_t(1));
            for (const ValueDecl &v : line.values)
                ++named[v.label];
        }
    }
    const QStringList values = decl.valueLabels();
    for (const QString &label : values)
        QVERIFY2(named[label] == 1,
                 qPrintable(QStringLiteral("%1 in %2 lines").arg(label).arg(named[label])));
    QCOMPARE(named.size(), size_t(values.size()));
}

// Over all methods: each value has a name fit for a variable of a statistics package, none used
// twice, each starting with its method's name.
void ResultsTextTest::everyValueHasAStableName()
{
    std::set<QString> seen;
    for (const Method &m : methods()) {
        for (const ResultsBlockDecl &block : resultsDeclaration(m).blocks)
            for (const ResultsLineDecl &line : block.lines)
                for (const ValueDecl &v : line.values) {
                    QVERIFY2(isValueName(v.name), qPrintable(v.label + QLatin1Char(' ') + v.name));
                    QVERIFY2(v.name.startsWith(m.latinName + QLatin1Char('_')), qPrintable(v.name));
                    QVERIFY2(seen.insert(v.name).second, qPrintable(v.name + QStringLiteral(" twice")));
                }
    }
}

// Every label, rule and the button lie inside the client area; no two controls overlap.
void ResultsTextTest::everyControlInsideAndApart()
{
    QFETCH(int, method);
    const ResultsWindowDecl &w = resultsDeclaration(methods()[size_t(method)]);
    std::vector<std::pair<QString, TwipsRect>> controls;
    for (const LabelDecl &l : w.labels)
        controls.push_back({l.name, l.rect});
    controls.push_back({w.okButton.name, w.okButton.rect});
    for (const auto &[name, r] : controls)
        QVERIFY2(r.width > 0 && r.height > 0 && r.left >= 0 && r.top >= 0
                     && r.left + r.width <= w.client.width() && r.top + r.height <= w.client.height(),
                 qPrintable(name));
    for (const LineDecl &l : w.lines)
        for (int x : {l.x1, l.x2})
            QVERIFY(x >= 0 && x <= w.client.width());
    for (size_t i = 0; i < controls.size(); ++i)
        for (size_t j = i + 1; j < controls.size(); ++j) {
            const TwipsRect &a = controls[i].second;
            const TwipsRect &b = controls[j].second;
            const bool overlap = a.left < b.left + b.width && b.left < a.left + a.width
                && a.top < b.top + b.height && b.top < a.top + a.height;
            QVERIFY2(!overlap,
                     qPrintable(controls[i].first + QStringLiteral(" overlaps ") + controls[j].first));
        }
}

// Every value label gets a heading, and two share one only where the window repeats a caption.
void ResultsTextTest::headingsAreTheCaptions()
{
    QFETCH(int, method);
    const ResultsWindowDecl &decl = resultsDeclaration(methods()[size_t(method)]);
    const QStringList values = decl.valueLabels();
    const QStringList headings = valueHeadings(decl);
    QCOMPARE(headings.size(), values.size());
    std::set<QString> seen;
    for (qsizetype i = 0; i < headings.size(); ++i) {
        QVERIFY2(!headings.at(i).isEmpty(), qPrintable(values.at(i)));
        QVERIFY2(seen.insert(headings.at(i)).second, qPrintable(headings.at(i) + QStringLiteral(" twice")));
    }
}

// The windows of more than one block, each copied block by block: a column read down to its end
// before the next, a table with its heading line first.
void ResultsTextTest::copyReadsBlockByBlock_data()
{
    QTest::addColumn<QString>("menuEntry");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Leary: title, table with headings, dominance and friendliness, fractions")
        << U("Т.Лири")
        << U("Результат Т.Лири\n"
             "Методика Т Лири\tLabel43\n"
             "\n"
             "\tСырые\tВ процентах\n"
             "I\tLabel11\tLabel19\n"
             "II\tLabel12\tLabel20\n"
             "III\tLabel13\tLabel21\n"
             "IV\tLabel14\tLabel22\n"
             "V\tLabel15\tLabel23\n"
             "VI\tLabel16\tLabel24\n"
             "VII\tLabel17\tLabel25\n"
             "VIII\tLabel18\tLabel26\n"
             "\n"
             "Доминирование :\tLabel28\n"
             "Дружелюбие:\tLabel30\n"
             "\n"
             "1F=\tLabel32/Label33\n"
             "2F=\tLabel34/Label35\n"
             "3F=\tLabel37/Label38\n"
             "4F=\tLabel40/Label41\n");
    QTest::newRow("D-44: the ID column, then the Ст column and the productivity")
        << U("D-44")
        << U("Результаты D-44\n"
             "ID1=\tLabel13\nID2=\tLabel14\nID3=\tLabel15\nID4=\tLabel16\nID5=\tLabel17\nID6=\tLabel18\n"
             "ID7=\tLabel19\nID8=\tLabel20\nIDSUM=\tLabel21\nID0=\tLabel22\nTime=\tLabel23\nIDV=\tLabel24\n"
             "\n"
             "Ст1=\tLabel31\nСт2=\tLabel32\nСт3=\tLabel33\nСт4=\tLabel34\nСт5=\tLabel35\n"
             "Производ.=\tLabel36\n");
    QTest::newRow("Schutz: counts, sums, differences, each column whole")
        << U("В.Шутца")
        << U("Результаты В.Щутца\n"
             " Ie=\tLabel7\n Iw=\tLabel8\n Ce=\tLabel9\nCw=\tLabel10\n Ae=\tLabel11\nAw=\tLabel12\n"
             "\n"
             " SI=\tLabel17\n SC=\tLabel18\n Sa=\tLabel19\nSum=\tLabel20\n"
             "\n"
             " DI=\tLabel25\n DC=\tLabel26\n DA=\tLabel27\n DS=\tLabel28\n");
    QTest::newRow("Thomas: the modes, then their sums")
        << U("Томаса")
        << U("Результаты Томаса\n"
             "SOP=\tLabel6\nSOT=\tLabel7\nKOM=\tLabel8\nIZB=\tLabel9\nPRI=\tLabel10\n"
             "\n"
             "OBK=\tLabel17\nSBK=\tLabel18\nEXT=\tLabel19\nINT=\tLabel20\nAGR=\tLabel21\nTOL=\tLabel22\n");
    QTest::newRow("LSI: one column")
        << U("LSI")
        << U("Результаты LSI\n"
             "Шкала A :\tLabel10\nШкала B :\tLabel11\nШкала C :\tLabel12\nШкала D :\tLabel13\n"
             "Шкала E :\tLabel14\nШкала F :\tLabel15\nШкала G :\tLabel16\nШкала H :\tLabel17\n");
}

void ResultsTextTest::copyReadsBlockByBlock()
{
    QFETCH(QString, menuEntry);
    QFETCH(QString, expected);
    QCOMPARE(shape(resultsDeclaration(method(menuEntry.toUtf8().constData()))), expected);
}

void ResultsTextTest::copyNamesTheRating()
{
    const ResultsWindowDecl &decl = resultsDeclaration(method("Т.Лири"));
    QVERIFY(shape(decl, U("БПС")).startsWith(U("Результат Т.Лири\tБПС\nМетодика Т Лири\tLabel43\n")));
}

// The names of a few values, and what makes a name.
void ResultsTextTest::valueNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("valid");
    QTest::newRow("letters and underscore") << U("lsi_a") << true;
    QTest::newRow("digits after the first") << U("leary_f1_num") << true;
    QTest::newRow("64 characters") << QString(64, QLatin1Char('a')) << true;
    QTest::newRow("65 characters") << QString(65, QLatin1Char('a')) << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("a digit first") << U("1f") << false;
    QTest::newRow("an underscore first") << U("_a") << false;
    QTest::newRow("a blank") << U("lsi a") << false;
    QTest::newRow("a Cyrillic letter") << U("шкала") << false;
    QTest::newRow("a full stop") << U("lsi.a") << false;
}

void ResultsTextTest::valueNames()
{
    QFETCH(QString, name);
    QFETCH(bool, valid);
    QCOMPARE(isValueName(name), valid);
}

QTEST_GUILESS_MAIN(ResultsTextTest)
#include "resultstext_test.moc"
