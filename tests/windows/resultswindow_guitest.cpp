// Scoring from the keyboard and the hand-back between an entry window and its results window:
// LSI end to end, and for every scored method the disabled entry window and its return.
#include "support/fakeplatform.h"
#include "support/guifixture.h"

#include "shell/shell.h"
#include "windows/answerbox.h"
#include "windows/entrywindow.h"
#include "windows/resultswindow.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace guitest;
using tala::AnswerBox;
using tala::EntryWindow;
using tala::ResultsWindow;
namespace windows = tala::windows;

namespace {

QMap<QString, QString> boxTexts(EntryWindow *w)
{
    QMap<QString, QString> texts;
    for (AnswerBox *b : w->findChildren<AnswerBox *>())
        texts.insert(b->objectName(), b->text());
    return texts;
}

QStringList labelTexts(QWidget *w, int first, int last)
{
    QStringList texts;
    for (int n = first; n <= last; ++n) {
        auto *label = w->findChild<QLabel *>(QStringLiteral("Label%1").arg(n));
        texts << (label ? label->text() : QStringLiteral("(no Label%1)").arg(n));
    }
    return texts;
}

// A key pressed in a widget, delivered as the window system delivers it.
void pressIn(QWidget *w, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
             const QString &text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(w, &release);
}

// Enter on the focused "Результат". The scoring step holds the entry window's input before the
// key is released: the release is swallowed, and so finds no complaint about a missing taker.
void pressEnterToScore(Qt::Key key = Qt::Key_Return)
{
    pressKey(key);
}

// Whether the entry window refuses its close box and leaves its answers as they are under the
// key that would clear a box.
bool refusesInput(EntryWindow *entry, const QString &window, Qt::Key clearKey,
                  Qt::KeyboardModifiers modifiers)
{
    const QMap<QString, QString> answers = boxTexts(entry);
    entry->close();
    if (!windows::isLoaded(window) || !entry->isVisible())
        return false;
    pressIn(entry->findChild<AnswerBox *>(QStringLiteral("Text1(0)")), clearKey, modifiers);
    return boxTexts(entry) == answers;
}

const QString kLsi = QStringLiteral("Form4");
const QString kLsiResults = QStringLiteral("Form5");

} // namespace

class ResultsWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpProgram(); }
    void init() { m_fake.reset(); }
    void cleanup() { discardAllWindows(); }

    void lsiTypedThroughScoresAndDisablesTheEntryWindow();
    void lsiSecondRunOpensAFreshResultsWindow();
    void everyMethodScoresFromItsMenuEntry_data();
    void everyMethodScoresFromItsMenuEntry();
    void closingHandsBackToTheEntryWindow_data();
    void closingHandsBackToTheEntryWindow();
    void resultsWindowsOpenCentred_data();
    void resultsWindowsOpenCentred();

private:
    // Opens the method, types its answer into every box and presses Enter on "Результат".
    ResultsWindow *scoreByTyping(const MethodFacts &m, EntryWindow *&entry);

    FakePlatform m_fake;
};

ResultsWindow *ResultsWindowTest::scoreByTyping(const MethodFacts &m, EntryWindow *&entry)
{
    startProgram();
    entry = openMethod(m.name(), str(m.window));
    if (!entry)
        return nullptr;
    for (int i = 0; i < m.items; ++i)
        if (!qobject_cast<AnswerBox *>(focused()) || !typeText(str(m.answer)))
            return nullptr;
    if (focusName() != str(m.resultButton))
        return nullptr;
    pressEnterToScore();
    return windows::find<ResultsWindow>(str(m.results));
}

void ResultsWindowTest::lsiTypedThroughScoresAndDisablesTheEntryWindow()
{
    EntryWindow *entry = nullptr;
    const MethodFacts &lsi = allMethods()[2];
    QCOMPARE(lsi.name(), QStringLiteral("LSI"));
    ResultsWindow *results = scoreByTyping(lsi, entry);
    QVERIFY(entry);
    QVERIFY2(results, qPrintable(focusName()));
    QVERIFY(m_fake.messages.isEmpty());
    QVERIFY(results->isVisible());
    QCOMPARE(results->windowTitle(), str("Результаты LSI"));
    QCOMPARE(labelTexts(results, 10, 17),
             (QStringList{QStringLiteral("13"), QStringLiteral("12"), QStringLiteral("14"),
                          QStringLiteral("10"), QStringLiteral("13"), QStringLiteral("13"),
                          QStringLiteral("12"), QStringLiteral("10")}));
    QCOMPARE(results->okButton()->text(), QStringLiteral("OK!"));
    QVERIFY(!entry->takesInput());
    QTRY_VERIFY_WITH_TIMEOUT(!entry->isEnabled(), kWaitMs);
    QVERIFY(entry->isVisible());
    QVERIFY(!windows::find(tala::shell::kMenu)->isVisible());

    // While the results are shown the entry window takes no keys and no clicks ...
    const QMap<QString, QString> answers = boxTexts(entry);
    auto *box = entry->findChild<AnswerBox *>(QStringLiteral("Text1(0)"));
    pressIn(box, Qt::Key_0, Qt::NoModifier, QStringLiteral("0"));
    pressIn(box, Qt::Key_U, Qt::ControlModifier);
    pressIn(box, Qt::Key_Backspace);
    pressIn(box, Qt::Key_Delete);
    entry->findChild<QPushButton *>(QStringLiteral("Command3"))->click();
    entry->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
    QCOMPARE(boxTexts(entry), answers);
    QCOMPARE(m_fake.beeps, 0);
    QVERIFY(windows::isLoaded(kLsi));
    // ... "Результат" cannot run a second time ...
    QPointer<ResultsWindow> first = results;
    entry->resultButton()->click();
    QCOMPARE(windows::find<ResultsWindow>(kLsiResults), results);
    QCOMPARE(instancesOf(kLsiResults), 1);
    // ... and its close box is refused.
    entry->close();
    QVERIFY(windows::isLoaded(kLsi));
    QVERIFY(entry->isVisible());
    QVERIFY(!windows::find(tala::shell::kMenu)->isVisible());
    QVERIFY(first);
}

void ResultsWindowTest::lsiSecondRunOpensAFreshResultsWindow()
{
    EntryWindow *entry = nullptr;
    ResultsWindow *results = scoreByTyping(allMethods()[2], entry);
    QVERIFY(results);
    results->setProperty("run", 1);
    QPointer<ResultsWindow> first = results;
    QTest::mouseClick(results->okButton(), Qt::LeftButton);
    QVERIFY(!windows::isLoaded(kLsiResults));
    QTRY_COMPARE_WITH_TIMEOUT(focusName(), QStringLiteral("Text1(0)"), kWaitMs);

    // Item 50 (scale C) changed to "0", then "1" typed into box 97 and Enter.
    QVERIFY(focusOn(entry->findChild<AnswerBox *>(QStringLiteral("Text1(49)"))));
    QVERIFY(typeText(QStringLiteral("0")));
    QCOMPARE(focusName(), QStringLiteral("Text1(50)"));
    QVERIFY(focusOn(entry->findChild<AnswerBox *>(QStringLiteral("Text1(96)"))));
    QVERIFY(typeText(QStringLiteral("1")));
    QCOMPARE(focusName(), QStringLiteral("Command2"));
    pressEnterToScore(Qt::Key_Enter);

    flushDeletions();
    QVERIFY(!first);
    auto *second = windows::find<ResultsWindow>(kLsiResults);
    QVERIFY(second);
    QVERIFY(!second->property("run").isValid());
    QCOMPARE(instancesOf(kLsiResults), 1);
    QCOMPARE(labelTexts(second, 10, 17),
             (QStringList{QStringLiteral("13"), QStringLiteral("12"), QStringLiteral("13"),
                          QStringLiteral("10"), QStringLiteral("13"), QStringLiteral("13"),
                          QStringLiteral("12"), QStringLiteral("10")}));
    QTRY_VERIFY_WITH_TIMEOUT(!entry->isEnabled(), kWaitMs);

    // Closed again, then "Отмена": the menu comes back and LSI opens empty next time.
    second->close();
    QVERIFY(entry->isEnabled());
    entry->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
    QVERIFY(!windows::isLoaded(kLsi));
    QVERIFY(windows::find(tala::shell::kMenu)->isVisible());
    flushDeletions();
    entry = openMethod(QStringLiteral("LSI"), kLsi);
    QVERIFY(entry);
    for (const QString &text : boxTexts(entry))
        QVERIFY(text.isEmpty());
}

void ResultsWindowTest::everyMethodScoresFromItsMenuEntry_data()
{
    QTest::addColumn<int>("method");
    QTest::addColumn<QChar>("separator");
    for (size_t i = 0; i < allMethods().size(); ++i) {
        QTest::addRow("%s, comma", allMethods()[i].menuEntry) << int(i) << QChar(u',');
        QTest::addRow("%s, full stop", allMethods()[i].menuEntry) << int(i) << QChar(u'.');
    }
}

// Each menu entry opens its entry window; a full sheet typed there scores; the results window
// shows in exactly its declared value labels what the method's scoring step gives for the
// answers in the boxes, under either regional separator.
void ResultsWindowTest::everyMethodScoresFromItsMenuEntry()
{
    QFETCH(int, method);
    QFETCH(QChar, separator);
    const MethodFacts &m = allMethods()[size_t(method)];
    m_fake.separator = separator;
    EntryWindow *entry = nullptr;
    ResultsWindow *results = scoreByTyping(m, entry);
    QVERIFY(entry);
    QVERIFY2(results, qPrintable(focusName()));
    QVERIFY(m_fake.messages.isEmpty());
    const tala::Method &method_ = *tala::methodByMenuEntry(m.name());
    const tala::LabelTexts expected = method_.score(entry->answers(), separator);
    QStringList written;
    for (const tala::LabelText &v : expected) {
        auto *label = results->findChild<QLabel *>(v.label);
        QVERIFY2(label, qPrintable(v.label));
        QCOMPARE(label->text(), v.text);
        written << v.label;
    }
    QStringList declared = tala::resultsDeclaration(method_).valueLabels();
    written.sort();
    declared.sort();
    QCOMPARE(written, declared);
    // Every other label shows its declared caption.
    for (const tala::LabelDecl &l : tala::resultsDeclaration(method_).labels)
        if (!l.text.isEmpty())
            QCOMPARE(results->findChild<QLabel *>(l.name)->text(), l.text);
    m_fake.separator = QLatin1Char(',');
}

void ResultsWindowTest::closingHandsBackToTheEntryWindow_data()
{
    QTest::addColumn<int>("method");
    QTest::addColumn<bool>("byCloseBox");
    for (size_t i = 0; i < allMethods().size(); ++i) {
        QTest::addRow("%s, OK!", allMethods()[i].menuEntry) << int(i) << false;
        QTest::addRow("%s, close box", allMethods()[i].menuEntry) << int(i) << true;
    }
}

void ResultsWindowTest::closingHandsBackToTheEntryWindow()
{
    QFETCH(int, method);
    QFETCH(bool, byCloseBox);
    const MethodFacts &m = allMethods()[size_t(method)];
    EntryWindow *entry = nullptr;
    ResultsWindow *results = scoreByTyping(m, entry);
    QVERIFY(entry);
    QVERIFY2(
        results,
        qPrintable(QStringLiteral("focus on %1, messages %2").arg(focusName(), m_fake.messages.join(u'|'))));
    QVERIFY(results->isVisible());
    const QMap<QString, QString> answers = boxTexts(entry);

    // From "Результат" on, the entry window refuses its close box and every key: held at once,
    // then disabled once the results are painted.
    QVERIFY(!entry->takesInput());
    QVERIFY(refusesInput(entry, str(m.window), m.clearKey, m.clearModifiers));
    QTRY_VERIFY_WITH_TIMEOUT(!entry->isEnabled(), kWaitMs);
    QVERIFY(refusesInput(entry, str(m.window), m.clearKey, m.clearModifiers));
    QCOMPARE(boxTexts(entry), answers);

    if (byCloseBox)
        results->close();
    else
        QTest::mouseClick(results->okButton(), Qt::LeftButton);
    QVERIFY(!windows::isLoaded(str(m.results)));
    QVERIFY(entry->isEnabled());
    QVERIFY(entry->isVisible());
    QCOMPARE(boxTexts(entry), answers);
    QVERIFY(!windows::find(tala::shell::kMenu)->isVisible());
    if (m.handBack == HandBack::ShowsAndFocusesFirstBox) {
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), static_cast<QWidget *>(entry), kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(focusName(), QStringLiteral("Text1(0)"), kWaitMs);
    }
    if (m.handBack != HandBack::EnablesOnly)
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), static_cast<QWidget *>(entry), kWaitMs);
    QCOMPARE(m_fake.beeps, 0);
    QCOMPARE(m_fake.ended, 0);
}

void ResultsWindowTest::resultsWindowsOpenCentred_data()
{
    QTest::addColumn<int>("method");
    for (size_t i = 0; i < allMethods().size(); ++i)
        QTest::addRow("%s", allMethods()[i].results) << int(i);
}

void ResultsWindowTest::resultsWindowsOpenCentred()
{
    QFETCH(int, method);
    const MethodFacts &m = allMethods()[size_t(method)];
    EntryWindow *entry = nullptr;
    ResultsWindow *results = scoreByTyping(m, entry);
    QVERIFY(results);
    // The outer frame is centred, not only the client area.
    QTRY_VERIFY_WITH_TIMEOUT(!results->windowHandle()->frameMargins().isNull(), 2000);
    QVERIFY2(becomesCentred(results),
             qPrintable(QStringLiteral("frame %1,%2 %3x%4")
                            .arg(results->frameGeometry().left())
                            .arg(results->frameGeometry().top())
                            .arg(results->frameGeometry().width())
                            .arg(results->frameGeometry().height())));
}

QTEST_MAIN(ResultsWindowTest)
#include "resultswindow_guitest.moc"
