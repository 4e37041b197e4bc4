// The contract between every method's scoring step and its results window: the step writes
// exactly the value labels the window declares, each once, whatever the sheet.
#include "methods/method.h"
#include "support/scoringtable.h"

#include <QTest>

using namespace tala;

class ScoringContractTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void writesExactlyTheDeclaredValueLabels_data();
    void writesExactlyTheDeclaredValueLabels();
};

// Every method, with sheets of every accepted character in every box, an alternating sheet,
// and a sheet with every box empty (what a scoring step must survive even if the check
// before it should never let it through).
void ScoringContractTest::writesExactlyTheDeclaredValueLabels_data()
{
    QTest::addColumn<int>("method");
    QTest::addColumn<scoringtable::Answers>("answers");
    for (size_t m = 0; m < methods().size(); ++m) {
        const Method &method = methods()[m];
        const QByteArray name = method.menuEntry.toUtf8();
        const EntryWindowDecl &decl = entryDeclaration(method);
        const int n = scoringtable::items(method);
        QStringList accepted;
        if (decl.keys.typing == Typing::Tile)
            accepted = {QStringLiteral("1/2"), QStringLiteral("3"), QStringLiteral("-")};
        else
            for (QChar c : decl.keys.accepted)
                accepted << QString(c);
        for (const QString &a : accepted)
            QTest::addRow("%s, all \"%s\"", name.constData(), qPrintable(a))
                << int(m) << scoringtable::same(n, a);
        if (accepted.size() > 1)
            QTest::addRow("%s, alternating", name.constData())
                << int(m) << scoringtable::alternating(n, accepted.first(), accepted.last());
        QTest::addRow("%s, all empty", name.constData()) << int(m) << scoringtable::same(n, QString());
    }
}

void ScoringContractTest::writesExactlyTheDeclaredValueLabels()
{
    QFETCH(int, method);
    QFETCH(scoringtable::Answers, answers);
    const Method &m = methods()[size_t(method)];
    QVERIFY2(m.score, "no scoring step");
    QVERIFY(m.resultsWindow);
    const QStringList declared = resultsDeclaration(m).valueLabels();
    QVERIFY(!declared.isEmpty());
    QStringList once = declared;
    QVERIFY2(once.removeDuplicates() == 0, "a value label declared twice");

    scoringtable::Fields fields;
    if (const auto &t = entryDeclaration(m).minutesBox)
        fields[t->name] = t->initialText;
    for (QChar separator : {QLatin1Char(','), QLatin1Char('.')}) {
        const LabelTexts out = m.score(scoringtable::sheetFor(m, answers, fields), separator);
        QStringList written;
        for (const LabelText &v : out)
            written << v.label;
        QStringList twice = written;
        QVERIFY2(twice.removeDuplicates() == 0,
                 qPrintable(QStringLiteral("a label written twice: ") + written.join(u' ')));
        QStringList missing, unknown;
        for (const QString &l : declared)
            if (!written.contains(l))
                missing << l;
        for (const QString &l : written)
            if (!declared.contains(l))
                unknown << l;
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("not written: ") + missing.join(u' ')));
        QVERIFY2(unknown.isEmpty(), qPrintable(QStringLiteral("not declared: ") + unknown.join(u' ')));
    }
}

QTEST_GUILESS_MAIN(ScoringContractTest)
#include "scoringcontract_test.moc"
