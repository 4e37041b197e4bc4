// The boxes that made the check before scoring fail are marked: tinted, and named so for a
// screen reader, until their text changes, "Очистить", the rating switch or a scoring run.
#include "support/fakeplatform.h"
#include "support/guifixture.h"

#include "shell/shell.h"
#include "windows/answerbox.h"
#include "windows/entrywindow.h"

#include <QPushButton>
#include <QTest>

#include <cmath>

using namespace guitest;
using tala::AnswerBox;
using tala::EntryWindow;
namespace windows = tala::windows;

namespace {

QStringList markedBoxes(const EntryWindow *w)
{
    QStringList names;
    for (const AnswerBox *b : w->findChildren<AnswerBox *>())
        if (b->isMarked())
            names << b->objectName();
    names.sort();
    return names;
}

// WCAG's contrast ratio of two colours.
double contrast(const QColor &a, const QColor &b)
{
    auto luminance = [](const QColor &c) {
        auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

class MarksTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        quietPlatformWarnings();
        tala::shell::setUpApplication();
    }
    void init() { m_fake.reset(); }
    void cleanup() { discardAllWindows(); }

    void failedBoxesAreMarked_data();
    void failedBoxesAreMarked();
    void marksGoAway();
    void ratingSwitchTakesTheMarksAway();
    void tintStaysLegible_data();
    void tintStaysLegible();

private:
    FakePlatform m_fake;
};

void MarksTest::failedBoxesAreMarked_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("messages");

    // clang-format off
    QTest::newRow("LSI, completeness")
        << QStringLiteral("LSI") << QStringLiteral("Form4") << 1;
    QTest::newRow("Leary, exact values") << str("Т.Лири") << QStringLiteral("Form9") << 1;
    QTest::newRow("Guilford: the spare boxes never") << str("Гилфорда") << QStringLiteral("Form15") << 1;
    QTest::newRow("D-44 has no check: nothing marked") << QStringLiteral("D-44") << QStringLiteral("Form21") << 0;
    // clang-format on
}

// Every box but three (the first, one in the middle, the last in entry order) answered, then
// "Результат": exactly those three are marked, where the window has a check at all.
void MarksTest::failedBoxesAreMarked()
{
    QFETCH(QString, method);
    QFETCH(QString, window);
    QFETCH(int, messages);
    QVERIFY(startProgram());
    EntryWindow *entry = openMethod(method, window);
    QVERIFY(entry);
    const std::vector<tala::BoxRef> &order = entry->decl().entryOrder;
    const size_t middle = order.size() / 2;
    const tala::Method &m = *tala::methodByMenuEntry(method);
    const QString typed = tala::entryDeclaration(m).keys.typing == tala::Typing::Tile
        ? QStringLiteral("1/2")
        : tala::entryDeclaration(m).keys.accepted.left(1);
    QStringList expected;
    for (size_t k = 0; k < order.size(); ++k) {
        AnswerBox *b = entry->box(order[k]);
        if (k == 0 || k == middle || k + 1 == order.size())
            expected << b->objectName();
        else
            b->setAnswerText(typed);
    }
    expected.sort();
    const QString nameBefore = entry->box(order[middle])->accessibleName();
    entry->resultButton()->click();
    QCOMPARE(m_fake.messages.size(), messages);
    if (messages == 0) {
        QCOMPARE(markedBoxes(entry), QStringList{});
        return;
    }
    QCOMPARE(markedBoxes(entry), expected);
    QVERIFY(!windows::isLoaded(m.resultsWindowName()));
    // A screen reader hears it; the tint is on.
    AnswerBox *marked = entry->box(order[middle]);
    QCOMPARE(marked->accessibleName(), nameBefore + str(": ошибка"));
    QCOMPARE(marked->palette().color(QPalette::Base), tala::errorTint(QApplication::palette(marked)));
    QVERIFY(marked->palette().color(QPalette::Base) != QApplication::palette(marked).color(QPalette::Base));
    // The spare boxes (Guilford) are never among them.
    for (const tala::BoxRef &spare : entry->decl().spareBoxes)
        QVERIFY(!entry->box(spare)->isMarked());
}

void MarksTest::marksGoAway()
{
    QVERIFY(startProgram());
    EntryWindow *entry = openMethod(QStringLiteral("LSI"), QStringLiteral("Form4"));
    QVERIFY(entry);
    entry->resultButton()->click();
    QCOMPARE(markedBoxes(entry).size(), 97);

    // Typing into a marked box takes its mark away, and only its own.
    QVERIFY(focusOn(entry->box({1, 4})));
    QVERIFY(typeText(QStringLiteral("1")));
    QVERIFY(!entry->box({1, 4})->isMarked());
    QCOMPARE(entry->box({1, 4})->accessibleName(), str("Вопрос 5"));
    QCOMPARE(entry->box({1, 4})->palette().color(QPalette::Base),
             QApplication::palette(entry->box({1, 4})).color(QPalette::Base));
    QCOMPARE(markedBoxes(entry).size(), 96);

    // "Очистить" takes every mark away.
    entry->findChild<QPushButton *>(QStringLiteral("Command3"))->click();
    QCOMPARE(markedBoxes(entry), QStringList{});

    // A failed check, then every box filled: a successful scoring leaves no mark behind.
    entry->resultButton()->click();
    QCOMPARE(markedBoxes(entry).size(), 97);
    for (AnswerBox *b : entry->findChildren<AnswerBox *>())
        b->setAnswerText(QStringLiteral("0"));
    QCOMPARE(markedBoxes(entry), QStringList{}); // the new texts took the marks away
    entry->box({1, 0})->setAnswerText(QString());
    entry->resultButton()->click();
    QCOMPARE(markedBoxes(entry), QStringList{QStringLiteral("Text1(0)")});
    entry->box({1, 0})->setMarked(true);
    entry->box({1, 0})->setAnswerText(QStringLiteral("1"));
    entry->box({1, 1})->setMarked(true); // a mark whose text did not change
    entry->resultButton()->click();
    QVERIFY(windows::isLoaded(QStringLiteral("Form5")));
    QCOMPARE(markedBoxes(entry), QStringList{});
}

void MarksTest::ratingSwitchTakesTheMarksAway()
{
    QVERIFY(startProgram());
    EntryWindow *entry = openMethod(str("Т.Лири"), QStringLiteral("Form9"));
    QVERIFY(entry);
    entry->resultButton()->click();
    QCOMPARE(markedBoxes(entry).size(), 128);
    entry->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
    QCOMPARE(markedBoxes(entry), QStringList{});
}

void MarksTest::tintStaysLegible_data()
{
    QTest::addColumn<QColor>("base");
    QTest::addColumn<QColor>("text");
    // clang-format off
    QTest::newRow("light") << QColor(Qt::white) << QColor(Qt::black);
    QTest::newRow("toolkit's default") << QApplication::palette().color(QPalette::Base)
                                       << QApplication::palette().color(QPalette::Text);
    QTest::newRow("dark") << QColor(0x1e, 0x1e, 0x1e) << QColor(0xe8, 0xe8, 0xe8);
    QTest::newRow("dark blue-grey") << QColor(0x23, 0x26, 0x29) << QColor(0xef, 0xf0, 0xf1);
    // clang-format on
}

// The tinted background keeps the theme's text readable (contrast of at least 4.5) and stands
// out from the unmarked background.
void MarksTest::tintStaysLegible()
{
    QFETCH(QColor, base);
    QFETCH(QColor, text);
    QPalette p;
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::Text, text);
    const QColor tint = tala::errorTint(p);
    QVERIFY2(contrast(tint, text) >= 4.5,
             qPrintable(QStringLiteral("contrast %1").arg(contrast(tint, text))));
    QVERIFY(tint.red() - tint.green() >= 40); // visibly red
}

QTEST_MAIN(MarksTest)
#include "marks_guitest.moc"
