// Every fixed text of every window fits its rectangle in the font the window really uses, and
// so do the longest texts each results window can show in its value labels.
#include "support/fakeplatform.h"
#include "support/guifixture.h"

#include "core/scoring.h"
#include "shell/shell.h"
#include "windows/resultswindow.h"

#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include <map>
#include <set>

using namespace guitest;
namespace windows = tala::windows;

namespace {

// Why the text does not fit the widget, or an empty string when it does. What must fit is the
// text as the widget draws it: its advance without trailing blanks across, and its ink, from
// the top of the capitals to the lowest descender, down (empty leading may be cut).
QString misfit(const QWidget *w, const QString &text)
{
    // Measures with the widget's own font, so the same text can fit one widget and fail in another
    // of equal size.
    const QFontMetrics fm(w->font());
    QRect room = w->contentsRect();
    // A button has less room for its text than its contents rectangle, because the style takes
    // frame and padding off. The style is asked for that inner rectangle, with the option carrying
    // the button's state and the text under test.
    if (const auto *button = qobject_cast<const QPushButton *>(w)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = text;
        room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    }
    const auto *label = qobject_cast<const QLabel *>(w);
    const bool wraps = label && label->wordWrap();
    QString shown = text;
    // Only blanks at the end are dropped. A leading one still takes up width, so " 100 %" is
    // measured with its first blank.
    while (shown.endsWith(QLatin1Char(' ')))
        shown.chop(1);
    // Wrapped text is broken at the width of the room, but the result is not clipped to it: too
    // many lines give a rectangle taller than the room, which the last check catches. The
    // single-line branch below replaces both sizes.
    const QRect lines =
        fm.boundingRect(room, (wraps ? Qt::TextWordWrap : 0) | Qt::AlignLeft | Qt::AlignTop, shown);
    int width = lines.width();
    int height = 0;
    if (!wraps && !shown.contains(QLatin1Char('\n'))) {
        // One line: its ink where the widget puts the baseline, top- or bottom-aligned.
        width = fm.horizontalAdvance(shown);
        // The ink rectangle is relative to the baseline: its top is negative above it, and its
        // bottom is inclusive, hence the + 1 below. With the baseline at 12 and an ink bottom of
        // 2, the text needs 12 + 2 + 1 = 15 pixels.
        const QRect ink = fm.tightBoundingRect(shown);
        const bool onBottom = label && (label->alignment() & Qt::AlignBottom);
        const int baseline = onBottom ? room.height() - fm.descent() : fm.ascent();
        // Ink cut off at the top cannot be expressed as a height from the top edge, so one pixel
        // more than the room is reported. That makes the final check fail; the number is not a
        // measurement.
        if (baseline + ink.top() < 0)
            height = room.height() + 1; // the ink reaches above the top
        else
            height = baseline + ink.bottom() + 1;
    } else {
        // The last line's full descent is swapped for the deepest ink found in the text. A total
        // height of 30 with descent 3 and ink 1 below the baseline needs 28. The deepest descender
        // counts even when it stands on an earlier line.
        int inkBelowBaseline = 0;
        for (const QString &line : shown.split(QLatin1Char('\n')))
            inkBelowBaseline = std::max(inkBelowBaseline, fm.tightBoundingRect(line).bottom() + 1);
        height = lines.height() - fm.descent() + inkBelowBaseline;
    }
    if (width <= room.width() && height <= room.height())
        return {};
    return QStringLiteral("%1 \"%2\" needs %3×%4, has %5×%6 (%7 %8 pt)")
        .arg(w->objectName(), text)
        .arg(width)
        .arg(height)
        .arg(room.width())
        .arg(room.height())
        .arg(QFontInfo(w->font()).family())
        .arg(w->font().pointSizeF());
}

// The fixed texts of a window: every label and button that is not a value label, with the
// texts it can hold (the rating switch names every rating in turn).
std::vector<std::pair<const QWidget *, QString>>
fixedTexts(const tala::Window *window, const QStringList &valueLabels, const QStringList &ratings)
{
    // The pairs hold plain pointers to children of the window, so the list must not outlive it.
    std::vector<std::pair<const QWidget *, QString>> texts;
    for (const QLabel *l : window->findChildren<QLabel *>())
        if (!valueLabels.contains(l->objectName()) && !l->text().isEmpty())
            texts.push_back({l, l->text()});
    for (const QPushButton *b : window->findChildren<QPushButton *>()) {
        texts.push_back({b, b->text()});
        // The ratings are added to the button's present text, so the starting text may be measured
        // twice, which changes nothing.
        if (b->objectName() == QLatin1String("Command1") && !ratings.isEmpty())
            for (const QString &r : ratings)
                texts.push_back({b, r});
    }
    return texts;
}

// Answer sheets in entry order that push the values toward their widest texts: every
// accepted answer alone, alternations, and a few hundred random sheets.
std::vector<QStringList> sheets(const tala::EntryWindowDecl &decl)
{
    QStringList answers;
    if (decl.keys.typing == tala::Typing::Tile) {
        // Both halves run from 0 to 6, which gives 49 tiles. With the two short entries below
        // there are 51 answers, and so 51 uniform, 2601 alternating and 300 random sheets, 2952 in
        // all.
        for (int a = 0; a <= 6; ++a)
            for (int b = 0; b <= 6; ++b)
                answers << QStringLiteral("%1/%2").arg(a).arg(b);
        answers << QStringLiteral("-") << QStringLiteral("3");
    } else {
        for (QChar c : decl.keys.accepted)
            answers << QString(c);
    }
    const int n = int(decl.entryOrder.size());
    std::vector<QStringList> out;
    for (const QString &a : answers)
        out.push_back(QStringList(qsizetype(n), a));
    // Even positions get a and odd ones b. Pairs run in both orders, so each answer also gets its
    // turn at the odd positions.
    for (const QString &a : answers)
        for (const QString &b : answers) {
            QStringList s;
            for (int k = 0; k < n; ++k)
                s << (k % 2 ? b : a);
            out.push_back(s);
        }
    // The fixed seed yields the same sheets on every run, so a misfit found once can be
    // reproduced. Drawing an answer needs a list that is not empty.
    QRandomGenerator random(20261220);
    for (int r = 0; r < 300; ++r) {
        QStringList s;
        for (int k = 0; k < n; ++k)
            s << answers.at(random.bounded(int(answers.size())));
        out.push_back(s);
    }
    return out;
}

// Builds the sheet that a method's score function takes. The grids must get their sizes first,
// since the later steps index into them; answers needs at least one entry for each box of the
// entry order.
tala::AnswerSheet sheetFor(const tala::EntryWindowDecl &decl, const QStringList &answers,
                           const QString &minutes)
{
    std::map<int, std::vector<QString>> grids;
    for (const tala::GridDecl &g : decl.grids)
        grids[g.number].assign(g.boxes.size(), QString());
    // Looking up an undeclared grid number would create an empty grid here, and the index would
    // then lie outside it. Every box reference must therefore name a declared grid.
    for (const tala::BoxRef &spare : decl.spareBoxes)
        grids[spare.grid][size_t(spare.index)] = decl.spareText;
    for (size_t k = 0; k < decl.entryOrder.size(); ++k)
        grids[decl.entryOrder[k].grid][size_t(decl.entryOrder[k].index)] = answers.at(qsizetype(k));
    std::map<QString, QString> fields;
    if (decl.minutesBox)
        fields[decl.minutesBox->name] = minutes;
    return tala::AnswerSheet(std::move(grids), std::move(fields));
}

// The widest texts a value label can show that random sheets seldom reach, by results window
// and label ("*": every value label of the window).
const std::multimap<QString, std::pair<QString, QStringList>> &extremes()
{
    // Both ends are included: numbers(-18, 18) gives 37 texts.
    auto numbers = [](int from, int to, const QString &suffix = {}) {
        QStringList list;
        for (int v = from; v <= to; ++v)
            list << QString::number(v) + suffix;
        return list;
    };
    // Pairs each number from 0 to 24 with each word, 75 texts, whether or not a score can produce
    // that pair.
    QStringList leveled;
    for (const char *word : {" (низкий)", " (средний)", " (высокий)"})
        leveled << numbers(0, 24, QString::fromUtf8(word));
    QStringList dominance = {QStringLiteral("-38,4"), QStringLiteral("-38.4"), QStringLiteral("-37,7"),
                             QStringLiteral("38,4")};
    QStringList percentages = {QStringLiteral("66,66"), QStringLiteral("33,33"), QStringLiteral("100"),
                               QStringLiteral("14,28")};
    // clang-format off
    static const std::multimap<QString, std::pair<QString, QStringList>> table = {
        {QStringLiteral("Form11"), {QStringLiteral("Label28"), dominance}},
        {QStringLiteral("Form11"), {QStringLiteral("Label30"), dominance}},
        {QStringLiteral("Form11"), {QStringLiteral("Label19"), percentages}},
        {QStringLiteral("Form11"), {QStringLiteral("Label26"), percentages}},
        {QStringLiteral("Form13"), {QStringLiteral("*"), leveled}},
        {QStringLiteral("Form7"), {QStringLiteral("*"), numbers(-27, 54)}},
        {QStringLiteral("Form22"), {QStringLiteral("Label24"), {QStringLiteral("14,66"), QStringLiteral("10,33")}}},
        {QStringLiteral("Form22"), {QStringLiteral("Label36"), {QStringLiteral(" 66.66 %"), QStringLiteral(" 100 %")}}},
        {QStringLiteral("Form24"), {QStringLiteral("*"), numbers(-18, 18)}},
        {QStringLiteral("Form12"), {QStringLiteral("*"), numbers(12, 60, QString()).replaceInStrings(QRegularExpression(QStringLiteral("^")), QStringLiteral(" "))}},
    };
    // clang-format on
    return table;
}

} // namespace

class TextFitTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpProgram(); }
    // Runs after every data row, not just once at the end, so one row's windows do not carry over
    // into the next.
    void cleanup() { discardAllWindows(); }

    void fixedTextsFit_data();
    void fixedTextsFit();
    void valueTextsFit_data();
    void valueTextsFit();
};

void TextFitTest::fixedTextsFit_data()
{
    QTest::addColumn<QString>("window");
    for (const char *shell : {"Form1", "Form3", "Form14"})
        QTest::newRow(shell) << QString::fromLatin1(shell);
    for (const tala::Method &m : tala::methods()) {
        QTest::newRow(qPrintable(m.entryWindowName())) << m.entryWindowName();
        if (!m.resultsWindowName().isEmpty())
            QTest::newRow(qPrintable(m.resultsWindowName())) << m.resultsWindowName();
    }
}

void TextFitTest::fixedTextsFit()
{
    QFETCH(QString, window);
    tala::Window *w = windows::load(window);
    QVERIFY(w);
    // Both lists stay empty for a window that belongs to no method, and then every label with text
    // counts as fixed.
    QStringList values, ratings;
    for (const tala::Method &m : tala::methods()) {
        if (m.resultsWindowName() == window)
            values = tala::resultsDeclaration(m).valueLabels();
        if (m.entryWindowName() == window && tala::entryDeclaration(m).ratingSwitch)
            ratings = tala::entryDeclaration(m).ratingSwitch->cycle;
    }
    // Misfits are gathered first and checked once, so a single run names all that are wrong in the
    // window.
    QStringList misfits;
    for (const auto &[widget, text] : fixedTexts(w, values, ratings))
        if (const QString why = misfit(widget, text); !why.isEmpty())
            misfits << why;
    QVERIFY2(misfits.isEmpty(), qPrintable(misfits.join(QStringLiteral("\n  "))));
}

void TextFitTest::valueTextsFit_data()
{
    QTest::addColumn<int>("method");
    // The row carries the position in the full list of methods, counting those skipped for having
    // no score function.
    for (size_t i = 0; i < tala::methods().size(); ++i)
        if (tala::methods()[i].score)
            QTest::newRow(qPrintable(tala::methods()[i].resultsWindowName())) << int(i);
}

void TextFitTest::valueTextsFit()
{
    QFETCH(int, method);
    const tala::Method &m = tala::methods()[size_t(method)];
    auto *results = qobject_cast<tala::ResultsWindow *>(windows::load(m.resultsWindowName()));
    QVERIFY(results);
    const tala::EntryWindowDecl &decl = tala::entryDeclaration(m);
    // The sets merge repeated texts, so a text that thousands of sheets produce is measured once
    // per label.
    std::map<QString, std::set<QString>> shown;
    // Each sheet is scored six times, for two separators and three minute values. Where a method
    // declares no minutes box, sheetFor drops the minutes.
    for (const QStringList &answers : sheets(decl))
        for (QChar separator : {QChar(u','), QChar(u'.')})
            for (const QString &minutes : {QStringLiteral("25"), QStringLiteral("3"), QStringLiteral("7")})
                for (const tala::LabelText &v : m.score(sheetFor(decl, answers, minutes), separator))
                    shown[v.label].insert(v.text);
    for (const auto &[window, labelTexts] : extremes())
        if (window == m.resultsWindowName())
            for (const QString &label : tala::resultsDeclaration(m).valueLabels())
                if (labelTexts.first == QLatin1String("*") || labelTexts.first == label)
                    for (const QString &t : labelTexts.second)
                        shown[label].insert(t);
    QStringList misfits;
    for (const auto &[label, texts] : shown) {
        const QLabel *l = results->findChild<QLabel *>(label);
        // A scored label with no widget in the window ends the row at once, unlike a misfit, which
        // is only collected.
        QVERIFY2(l, qPrintable(label));
        for (const QString &t : texts)
            if (const QString why = misfit(l, t); !why.isEmpty())
                misfits << why;
    }
    QVERIFY2(misfits.isEmpty(), qPrintable(misfits.join(QStringLiteral("\n  "))));
}

QTEST_MAIN(TextFitTest)
#include "textfit_guitest.moc"
