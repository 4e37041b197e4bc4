#pragma once

// Scoring tables: a method's answer sheet in, the value-label texts it must give out, one
// `_data()` row per case. A method's test declares its columns with addColumns(), adds rows
// with addRow() and checks each with check():
//
//     void MyTest::scores_data()
//     {
//         scoringtable::addColumns();
//         scoringtable::addRow("all 1", scoringtable::same(97, '1'), {{"Label10", "13"}, ...});
//     }
//     void MyTest::scores() { scoringtable::check(scoringtable::method("lsi")); }

#include "core/scoring.h"
#include "methods/method.h"

#include <QTest>

#include <map>

namespace scoringtable {

// The method of that Latin name; the test ends at once when the list has none.
inline const tala::Method &method(const char *latinName)
{
    const tala::Method *m = tala::methodByLatinName(QString::fromLatin1(latinName));
    if (!m)
        qFatal("no method %s in the method list", latinName);
    return *m;
}

// Named single boxes of the sheet (D-44's time box "Text2").
using Fields = std::map<QString, QString>;

// One text per box, in entry order.
using Answers = QStringList;

// Every character of the string is one box's text.
inline Answers chars(const QString &answers)
{
    Answers texts;
    texts.reserve(answers.size());
    for (QChar c : answers)
        texts << QString(c);
    return texts;
}

inline Answers chars(const char *utf8)
{
    return chars(QString::fromUtf8(utf8));
}

// n boxes holding the same text.
inline Answers same(int n, const QString &text)
{
    Answers texts;
    texts.reserve(n);
    for (int i = 0; i < n; ++i)
        texts << text;
    return texts;
}

inline Answers same(int n, char c)
{
    return same(n, QString(QLatin1Char(c)));
}

// n boxes alternating between a and b, item 1 holding a.
inline Answers alternating(int n, const QString &a, const QString &b)
{
    Answers texts;
    texts.reserve(n);
    for (int i = 0; i < n; ++i)
        texts << (i % 2 == 0 ? a : b);
    return texts;
}

// The answers with item `item` (1-based, in entry order) replaced.
inline Answers with(Answers answers, int item, const QString &text)
{
    answers[item - 1] = text;
    return answers;
}

inline Answers with(Answers answers, std::initializer_list<int> items, const QString &text)
{
    for (int item : items)
        answers[item - 1] = text;
    return answers;
}

// The sheet an entry window of the method gives when its boxes hold these texts in entry
// order: the boxes outside the entry order hold the window's spare text, the named boxes
// their fields. Boxes beyond the given answers stay empty.
inline tala::AnswerSheet sheetFor(const tala::Method &method, const Answers &answers,
                                  const Fields &fields = {})
{
    const tala::EntryWindowDecl &decl = tala::entryDeclaration(method);
    std::map<int, std::vector<QString>> grids;
    for (const tala::GridDecl &g : decl.grids)
        grids[g.number].assign(g.boxes.size(), QString());
    for (const tala::BoxRef &spare : decl.spareBoxes)
        grids[spare.grid][size_t(spare.index)] = decl.spareText;
    for (qsizetype k = 0; k < answers.size() && size_t(k) < decl.entryOrder.size(); ++k) {
        const tala::BoxRef box = decl.entryOrder[size_t(k)];
        grids[box.grid][size_t(box.index)] = answers.at(k);
    }
    return tala::AnswerSheet(std::move(grids), fields);
}

// The number of boxes in the method's entry order.
inline int items(const tala::Method &method)
{
    return int(tala::entryDeclaration(method).entryOrder.size());
}

// Expected label texts, by label name ("Label10" → "3").
using Expected = std::map<QString, QString>;

inline void addColumns()
{
    QTest::addColumn<Answers>("answers");
    QTest::addColumn<Fields>("fields");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<Expected>("expected");
}

// A row: the sheet, the labels it must give with their exact texts, the regional decimal
// separator (a comma unless said otherwise) and the named boxes.
inline void addRow(const char *name, const Answers &answers, const Expected &expected,
                   QChar separator = QLatin1Char(','), const Fields &fields = {})
{
    QTest::newRow(name) << answers << fields << separator << expected;
}

// The labels the step wrote, by name; a label written twice is reported.
inline Expected written(const tala::LabelTexts &out)
{
    Expected labels;
    for (const tala::LabelText &v : out) {
        if (labels.count(v.label))
            qWarning("%s written twice", qPrintable(v.label));
        labels[v.label] = v.text;
    }
    return labels;
}

// Scores the row's sheet with the method's scoring step and compares every expected label;
// labels the row does not name are not compared (the contract test checks that every value
// label is written).
inline void check(const tala::Method &method)
{
    QFETCH(Answers, answers);
    QFETCH(Fields, fields);
    QFETCH(QChar, separator);
    QFETCH(Expected, expected);
    QVERIFY2(method.score, "the method has no scoring step");
    QCOMPARE(answers.size(), items(method));
    const Expected got = written(method.score(sheetFor(method, answers, fields), separator));
    QStringList wrong;
    for (const auto &[label, text] : expected) {
        const auto it = got.find(label);
        if (it == got.end())
            wrong << QStringLiteral("%1 not written (expected \"%2\")").arg(label, text);
        else if (it->second != text)
            wrong << QStringLiteral("%1 = \"%2\", expected \"%3\"").arg(label, it->second, text);
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
}

} // namespace scoringtable
