// The copy keys of a results window: the results go to the clipboard as plain text, in the texts
// the window shows, block by block, and nothing of the window changes. One window of each layout:
// LSI's column of captions and values, Leary's table with its headings, its fractions and its
// values under their captions, and the rating the results are of.
#include "support/fakeplatform.h"
#include "support/guifixture.h"

#include "windows/resultswindow.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QTest>

using namespace guitest;

namespace {

struct Keys {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

// Answers in entry order, one character a box.
QString leary()
{
    // "1" for items 1–4 and 33–36 (octant I), 5–8 (II) and 17–20 (V): raw I 8, II 4, V 4.
    QString answers(128, QLatin1Char('0'));
    for (int first : {1, 33, 5, 17})
        for (int item = first; item < first + 4; ++item)
            answers[item - 1] = QLatin1Char('1');
    return answers;
}

} // namespace

Q_DECLARE_METATYPE(Keys)

class ResultsCopyTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpProgram(); }
    void init() { m_fake.reset(); }
    void cleanup() { discardAllWindows(); }

    void copyKeysPutTheResultsOnTheClipboard_data();
    void copyKeysPutTheResultsOnTheClipboard();
    void otherKeysCopyNothing();

private:
    tala::ResultsWindow *score(const QString &menuEntry, const QString &answers, int ratingSwitches = 0);

    FakePlatform m_fake;
};

// Opens the method, presses the rating switch so many times, types the answers, one a box, and
// presses Enter on "Результат".
tala::ResultsWindow *ResultsCopyTest::score(const QString &menuEntry, const QString &answers,
                                            int ratingSwitches)
{
    const tala::Method *method = tala::methodByMenuEntry(menuEntry);
    if (!method)
        return nullptr;
    startProgram();
    tala::EntryWindow *entry = openMethod(menuEntry, method->entryWindowName());
    if (!entry)
        return nullptr;
    for (int i = 0; i < ratingSwitches; ++i) {
        const auto &r = entry->decl().ratingSwitch;
        auto *button = r ? entry->findChild<QPushButton *>(r->button.name) : nullptr;
        if (!button)
            return nullptr;
        button->click();
    }
    if (!focusOn(entry->firstBox()) || !typeText(answers) || focused() != entry->resultButton())
        return nullptr;
    pressKey(Qt::Key_Return);
    return tala::windows::find<tala::ResultsWindow>(method->resultsWindowName());
}

void ResultsCopyTest::copyKeysPutTheResultsOnTheClipboard_data()
{
    QTest::addColumn<QString>("menuEntry");
    QTest::addColumn<QString>("answers");
    QTest::addColumn<int>("ratingSwitches");
    QTest::addColumn<Keys>("keys");
    QTest::addColumn<QString>("expected");

    const QString lsi = QStringLiteral("Результаты LSI\n"
                                       "Шкала A :\t13\n"
                                       "Шкала B :\t12\n"
                                       "Шкала C :\t14\n"
                                       "Шкала D :\t10\n"
                                       "Шкала E :\t13\n"
                                       "Шкала F :\t13\n"
                                       "Шкала G :\t12\n"
                                       "Шкала H :\t10\n");
    const QString allOnes(97, QLatin1Char('1'));
    QTest::newRow("LSI, Ctrl+C") << str("LSI") << allOnes << 0 << Keys{Qt::Key_C, Qt::ControlModifier} << lsi;
    // Every other key the platform copies with.
    for (const QKeySequence &copy : QKeySequence::keyBindings(QKeySequence::Copy)) {
        const QKeyCombination k = copy[0];
        if (copy != QKeySequence(Qt::ControlModifier | Qt::Key_C))
            QTest::addRow("LSI, %s", qPrintable(copy.toString()))
                << str("LSI") << allOnes << 0 << Keys{k.key(), k.keyboardModifiers()} << lsi;
    }

    // The first line names the rating, which the window does not show; the empty label beside the
    // title gives an empty value. Then each block whole: the table with its headings, dominance
    // and friendliness, the fractions as numerator over denominator.
    const auto learyText = [](const char *rating) {
        return QStringLiteral("Результат Т.Лири\t") + str(rating)
            + QStringLiteral("\n"
                             "Методика Т Лири\t\n"
                             "\n"
                             "\tСырые\tВ процентах\n"
                             "I\t8\t50\n"
                             "II\t4\t25\n"
                             "III\t0\t0\n"
                             "IV\t0\t0\n"
                             "V\t4\t25\n"
                             "VI\t0\t0\n"
                             "VII\t0\t0\n"
                             "VIII\t0\t0\n"
                             "\n"
                             "Доминирование :\t6,8\n"
                             "Дружелюбие:\t-2,8\n"
                             "\n"
                             "1F=\t8/4\n"
                             "2F=\t4/0\n"
                             "3F=\t0/0\n"
                             "4F=\t0/0\n");
    };
    const Keys ctrlC{Qt::Key_C, Qt::ControlModifier};
    // clang-format off
    QTest::newRow("Leary, Самооценка") << str("Т.Лири") << leary() << 0 << ctrlC << learyText("Самооценка");
    QTest::newRow("Leary, БПС") << str("Т.Лири") << leary() << 1 << ctrlC << learyText("БПС");
    QTest::newRow("Leary, МПС") << str("Т.Лири") << leary() << 2 << ctrlC << learyText("МПС");
    QTest::newRow("Leary, round to Самооценка") << str("Т.Лири") << leary() << 3 << ctrlC << learyText("Самооценка");
    // clang-format on
}

void ResultsCopyTest::copyKeysPutTheResultsOnTheClipboard()
{
    QFETCH(QString, menuEntry);
    QFETCH(QString, answers);
    QFETCH(int, ratingSwitches);
    QFETCH(Keys, keys);
    QFETCH(QString, expected);
    const tala::Method *method = tala::methodByMenuEntry(menuEntry);
    QVERIFY(method);

    tala::ResultsWindow *results = score(menuEntry, answers, ratingSwitches);
    QVERIFY2(results, qPrintable(focusName() + QLatin1Char(' ') + m_fake.messages.join(u'|')));
    QVERIFY(activate(results));
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    const QImage before = results->grab().toImage();

    QVERIFY(pressKey(keys.key, keys.modifiers));
    QCOMPARE(QGuiApplication::clipboard()->text(), expected);
    QCOMPARE(results->resultsText(), expected);

    // Nothing of the window changes: same pixels, still open, the focus still on "OK!".
    QCOMPARE(results->grab().toImage(), before);
    QCOMPARE(tala::windows::find<tala::ResultsWindow>(method->resultsWindowName()), results);
    QVERIFY(results->isVisible());
    QCOMPARE(focused(), static_cast<QWidget *>(results->okButton()));
    QCOMPARE(m_fake.beeps, 0);
}

// C alone, Alt+C and Ctrl+X leave the clipboard alone.
void ResultsCopyTest::otherKeysCopyNothing()
{
    tala::ResultsWindow *results = score(str("LSI"), QString(97, QLatin1Char('0')));
    QVERIFY(results);
    QVERIFY(activate(results));
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    for (const Keys &k : {Keys{Qt::Key_C, Qt::NoModifier}, Keys{Qt::Key_C, Qt::AltModifier},
                          Keys{Qt::Key_X, Qt::ControlModifier}})
        QVERIFY(pressKey(k.key, k.modifiers));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    QVERIFY(pressKey(Qt::Key_C, Qt::ControlModifier));
    QVERIFY(
        QGuiApplication::clipboard()->text().startsWith(QStringLiteral("Результаты LSI\nШкала A :\t0\n")));
}

QTEST_MAIN(ResultsCopyTest)
#include "resultscopy_guitest.moc"
