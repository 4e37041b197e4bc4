// The copy keys of a results window: the results go to the clipboard as plain text, in the texts
// the window shows, and nothing of the window changes. One window of each layout: LSI's column of
// captions and values, Leary's table with its fractions and its values under their captions.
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
    tala::ResultsWindow *score(const QString &menuEntry, const QString &answers);

    FakePlatform m_fake;
};

// Opens the method, types the answers, one a box, and presses Enter on "Результат".
tala::ResultsWindow *ResultsCopyTest::score(const QString &menuEntry, const QString &answers)
{
    const tala::Method *method = tala::methodByMenuEntry(menuEntry);
    if (!method)
        return nullptr;
    startProgram();
    tala::EntryWindow *entry = openMethod(menuEntry, method->entryWindowName);
    if (!entry || !typeText(answers) || focused() != entry->resultButton())
        return nullptr;
    pressKey(Qt::Key_Return);
    return tala::windows::find<tala::ResultsWindow>(method->resultsWindowName);
}

void ResultsCopyTest::copyKeysPutTheResultsOnTheClipboard_data()
{
    QTest::addColumn<QString>("menuEntry");
    QTest::addColumn<QString>("answers");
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
    QTest::newRow("LSI, Ctrl+C") << str("LSI") << allOnes << Keys{Qt::Key_C, Qt::ControlModifier} << lsi;
    // Every other key the platform copies with.
    for (const QKeySequence &copy : QKeySequence::keyBindings(QKeySequence::Copy)) {
        const QKeyCombination k = copy[0];
        if (copy != QKeySequence(Qt::ControlModifier | Qt::Key_C))
            QTest::addRow("LSI, %s", qPrintable(copy.toString()))
                << str("LSI") << allOnes << Keys{k.key(), k.keyboardModifiers()} << lsi;
    }

    // The empty label beside the title gives an empty value; raw and percentage share the octant's
    // line; a fraction reads numerator over denominator.
    QTest::newRow("Leary, Ctrl+C") << str("Т.Лири") << leary() << Keys{Qt::Key_C, Qt::ControlModifier}
                                   << QStringLiteral("Результат Т.Лири\n"
                                                     "Методика Т Лири\t\n"
                                                     "Доминирование :\t6,8\n"
                                                     "I\t8\t50\n"
                                                     "II\t4\t25\n"
                                                     "Дружелюбие:\t-2,8\n"
                                                     "III\t0\t0\n"
                                                     "IV\t0\t0\n"
                                                     "V\t4\t25\n"
                                                     "1F=\t8/4\n"
                                                     "VI\t0\t0\n"
                                                     "2F=\t4/0\n"
                                                     "VII\t0\t0\n"
                                                     "3F=\t0/0\n"
                                                     "VIII\t0\t0\n"
                                                     "4F=\t0/0\n");
}

void ResultsCopyTest::copyKeysPutTheResultsOnTheClipboard()
{
    QFETCH(QString, menuEntry);
    QFETCH(QString, answers);
    QFETCH(Keys, keys);
    QFETCH(QString, expected);
    const tala::Method *method = tala::methodByMenuEntry(menuEntry);
    QVERIFY(method);
    if (!method->score)
        QSKIP("this method is not scored yet");

    tala::ResultsWindow *results = score(menuEntry, answers);
    QVERIFY2(results, qPrintable(focusName() + QLatin1Char(' ') + m_fake.messages.join(u'|')));
    QVERIFY(activate(results));
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    const QImage before = results->grab().toImage();

    QVERIFY(pressKey(keys.key, keys.modifiers));
    QCOMPARE(QGuiApplication::clipboard()->text(), expected);
    QCOMPARE(results->resultsText(), expected);

    // Nothing of the window changes: same pixels, still open, the focus still on "OK!".
    QCOMPARE(results->grab().toImage(), before);
    QCOMPARE(tala::windows::find<tala::ResultsWindow>(method->resultsWindowName), results);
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
