// The entry windows under a real keyboard: keys typed through the X server (xdotool), the
// bell watched on the server itself (XKB bell notifications on a connection of our own).
#include "x11/desktop.h"

#include "windows/answerbox.h"
#include "windows/resultswindow.h"

#include <QKeyEvent>
#include <QLabel>

using desktop::Server;
namespace windows = tala::windows;

namespace {

// Opens entry windows, sends them real key presses and checks box texts, focus and bells. Each
// test opens a method, waits until the intended box has the focus, since keys go wherever the
// focus is, then types and polls for the result, because X events arrive some time after they are
// sent. A refusal is counted twice, as a beep in m_platform and as a bell on m_server. KeyPresses
// shows that a key has arrived before a test concludes that it had no effect, and bellsSoFar gives
// a late bell time to show up.
const tala::Method &lsi()
{
    return *tala::methodByMenuEntry(QStringLiteral("LSI"));
}

// The key presses (modifier keys aside) that reach the focused widget.
class KeyPresses : public QObject {
public:
    // A filter on the application sees events for every widget. It counts from its construction
    // on, so tests create it after the clicks and typing that prepare the case; QObject's
    // destructor takes the filter off again.
    KeyPresses() { qApp->installEventFilter(this); }
    struct Press {
        int key;
        Qt::KeyboardModifiers modifiers;
        quint32 keysym;
    };
    QList<Press> presses;

protected:
    // Only the widget with the focus counts. A press it ignores is offered to its parents too, and
    // those deliveries would otherwise be counted as further presses. The focus is compared before
    // delivery, so a key that moves the focus still counts for the box it was typed in.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Every key event passes the window before it reaches the focused widget; count it once.
        if (event->type() == QEvent::KeyPress && watched->isWidgetType()
            && watched == QApplication::focusWidget()) {
            const auto *k = static_cast<QKeyEvent *>(event);
            // "ctrl+v" arrives as two presses, Control and then V. Dropping the first leaves one
            // entry per key named in pressKeys, which is what the tests compare the size with.
            const bool modifierOnly = k->key() == Qt::Key_Control || k->key() == Qt::Key_Shift
                || k->key() == Qt::Key_Alt || k->key() == Qt::Key_Meta;
            if (!modifierOnly)
                presses.append({k->key(), k->modifiers(), k->nativeVirtualKey()});
        }
        // False lets the press travel on; true would swallow it and the box would never react.
        return false;
    }
};

// Puts the keyboard layouts back as the desktop had them, whatever the test did.
class LayoutGuard {
public:
    // Done in a destructor because a failing QVERIFY or QCOMPARE returns from the test at once,
    // and a Russian layout left behind would affect the tests that follow.
    ~LayoutGuard() { desktop::setLayout(QStringLiteral("us")); }
};

constexpr quint32 kCyrillicGhe = 0x6c7; // the keysym of "г", on the U key of the Russian layout

} // namespace

class KeyboardTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { desktop::setUpTestCase(m_server, true); }
    // Qt Test runs this before every data row and cleanup after it, even a failed one. The tests
    // compare absolute counts, such as 0 or 1 bells, so each row relies on starting afresh.
    void init() { desktop::startCase(m_server, m_platform); }
    void cleanup() { desktop::endProgram(); }

    void enterOnTheFocusedResultButtonScores();
    void refusedKeysRingTheBell_data();
    void refusedKeysRingTheBell();
    void everyEntryWindowTakesRealKeys_data();
    void everyEntryWindowTakesRealKeys();
    void ctrlUEmptiesABoxUnderARussianLayout();

private:
    // The bells rung so far, once the program has had a moment to handle the keys typed.
    int bellsSoFar()
    {
        // Waiting runs the event loop for 100 ms. Without it a check for 0 bells could pass merely
        // because the bell had not come back from the server yet.
        QTest::qWait(100);
        QCoreApplication::processEvents();
        return m_server.bells();
    }

    desktop::Platform m_platform;
    Server m_server;
};

void KeyboardTest::enterOnTheFocusedResultButtonScores()
{
    tala::EntryWindow *entry = desktop::openMethod(m_server, lsi());
    QVERIFY(entry);
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), static_cast<QWidget *>(entry->firstBox()),
                              desktop::kWaitMs);
    // The run holds both the keys to type and the text each box should then show, in entry order.
    const desktop::AnswerRun run = desktop::answerRun(entry->decl());
    QVERIFY(desktop::typeText(run.keys));
    // The last answer moves the focus to "Результат".
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), static_cast<QWidget *>(entry->resultButton()),
                              desktop::kWaitMs);
    QCOMPARE(desktop::boxTexts(entry), run.boxTexts);
    // Filling the last box must not score by itself; only the Return below may open the results.
    QVERIFY(!windows::isLoaded(QStringLiteral("Form5")));

    // Return works here because the button has the focus; inside a box the same key is refused, as
    // the "Return in a box" row checks.
    QVERIFY(desktop::pressKeys({QStringLiteral("Return")}));
    QTRY_VERIFY_WITH_TIMEOUT(windows::isLoaded(QStringLiteral("Form5")), desktop::kWaitMs);
    auto *results = windows::find<tala::ResultsWindow>(QStringLiteral("Form5"));
    QTRY_VERIFY_WITH_TIMEOUT(desktop::isActiveOnDesktop(m_server, results), desktop::kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!entry->isEnabled(), desktop::kWaitMs);
    QVERIFY(m_platform.messages.isEmpty());
    // The values of these very answers.
    const tala::LabelTexts expected = lsi().score(entry->answers(), tala::platform().decimalSeparator());
    // With no expected values the loop below would pass without checking a label.
    QVERIFY(!expected.empty());
    for (const tala::LabelText &v : expected)
        QCOMPARE(results->findChild<QLabel *>(v.label)->text(), v.text);
    QCOMPARE(bellsSoFar(), 0);
}

void KeyboardTest::refusedKeysRingTheBell_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("letter a") << "a" << false;
    QTest::newRow("digit 2") << "2" << false;
    QTest::newRow("full stop") << "period" << false;
    QTest::newRow("Return in a box") << "Return" << false;
    // LSI clears a box with Ctrl+U, so Escape is refused here; methods whose clearKey is Esc empty
    // the box with it instead.
    QTest::newRow("Escape") << "Escape" << false;
    QTest::newRow("ctrl+v") << "ctrl+v" << false;
    QTest::newRow("ctrl+c") << "ctrl+c" << false;
    QTest::newRow("digit 0") << "0" << true;
    QTest::newRow("digit 1") << "1" << true;
}

void KeyboardTest::refusedKeysRingTheBell()
{
    QFETCH(QString, key);
    QFETCH(bool, accepted);
    tala::EntryWindow *entry = desktop::openMethod(m_server, lsi());
    QVERIFY(entry);
    const std::vector<tala::BoxRef> &order = entry->decl().entryOrder;
    tala::AnswerBox *box = entry->box(order[4]);
    tala::AnswerBox *next = entry->box(order[5]);
    // The box starts filled, so a refused key can be seen to leave the "1" alone and the accepted
    // "0" to replace it rather than give "10" or "01". For the accepted "1" the text stays the
    // same, and only the focus moving to the next box shows that the key was taken.
    box->setAnswerText(QStringLiteral("1"));
    QVERIFY(desktop::click(box));
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), static_cast<QWidget *>(box), desktop::kWaitMs);
    QCOMPARE(bellsSoFar(), 0);

    KeyPresses seen;
    QVERIFY(desktop::pressKeys({key}));
    QTRY_COMPARE_WITH_TIMEOUT(seen.presses.size(), 1, desktop::kWaitMs);
    if (accepted) {
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), static_cast<QWidget *>(next),
                                  desktop::kWaitMs);
        QCOMPARE(box->text(), key);
        QCOMPARE(bellsSoFar(), 0);
        QCOMPARE(m_platform.beeps, 0);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(m_platform.beeps, 1, desktop::kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(m_server.bells(), 1, 2000);
        QCOMPARE(box->text(), QStringLiteral("1"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(box));
        // The poll above stops as soon as it reads 1; counting again after a pause catches a
        // second bell for the same key.
        QCOMPARE(bellsSoFar(), 1);
    }
    QVERIFY(!windows::isLoaded(QStringLiteral("Form5")));
    QVERIFY(m_platform.messages.isEmpty());
}

void KeyboardTest::everyEntryWindowTakesRealKeys_data()
{
    QTest::addColumn<QString>("method");
    // Rows come from the method table, so a method added there is tested without a change here.
    for (const tala::Method &m : tala::methods())
        QTest::newRow(m.menuEntry.toUtf8().constData()) << m.menuEntry;
}

void KeyboardTest::everyEntryWindowTakesRealKeys()
{
    QFETCH(QString, method);
    const tala::Method &m = *tala::methodByMenuEntry(method);
    tala::EntryWindow *entry = desktop::openMethod(m_server, m);
    QVERIFY2(entry, "the entry window did not open as the active window");
    const tala::EntryWindowDecl &decl = entry->decl();
    const std::vector<tala::BoxRef> &order = decl.entryOrder;
    QVERIFY(order.size() >= 4);
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), static_cast<QWidget *>(entry->firstBox()),
                              desktop::kWaitMs);

    // One run of typing fills every box and ends on "Результат".
    const desktop::AnswerRun run = desktop::answerRun(decl);
    QVERIFY(desktop::typeText(run.keys));
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), static_cast<QWidget *>(entry->resultButton()),
                              desktop::kWaitMs);
    QCOMPARE(desktop::boxTexts(entry), run.boxTexts);
    QCOMPARE(bellsSoFar(), 0);
    qInfo().noquote() << entry->objectName() << order.size() << "boxes filled by" << run.keys.size()
                      << "keys, then the focus on" << QApplication::focusWidget()->objectName();

    // Backspace in the third box steps back into the second one.
    tala::AnswerBox *second = entry->box(order[1]);
    tala::AnswerBox *third = entry->box(order[2]);
    QVERIFY(desktop::click(third));
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), static_cast<QWidget *>(third), desktop::kWaitMs);
    QVERIFY(desktop::pressKeys({QStringLiteral("BackSpace")}));
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), static_cast<QWidget *>(second), desktop::kWaitMs);
    QCOMPARE(third->text(), QString());
    // Backspace empties the third box and normally the second as well. When the two lie in
    // different grids and the method sets stepBackAcrossGridsKeepsPrevious, the second keeps its
    // typed answer, run.boxTexts.at(1).
    const bool keepsPrevious = order[1].grid != order[2].grid && decl.keys.stepBackAcrossGridsKeepsPrevious;
    QCOMPARE(second->text(), keepsPrevious ? run.boxTexts.at(1) : QString());
    QCOMPARE(bellsSoFar(), 0);

    // Keys that type no character keep their meaning and never beep.
    tala::AnswerBox *fourth = entry->box(order[3]);
    QVERIFY(desktop::click(fourth));
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), static_cast<QWidget *>(fourth), desktop::kWaitMs);
    KeyPresses seen;
    // Tab comes last because it takes the focus away; any key after it would land in another
    // widget.
    const QStringList moves = {QStringLiteral("Left"), QStringLiteral("Home"), QStringLiteral("Right"),
                               QStringLiteral("End"), QStringLiteral("Tab")};
    QVERIFY(desktop::pressKeys(moves));
    // All five presses must have arrived before the bells are checked, or silence would prove
    // nothing.
    QTRY_COMPARE_WITH_TIMEOUT(seen.presses.size(), int(moves.size()), desktop::kWaitMs);
    QCOMPARE(seen.presses.last().key, int(Qt::Key_Tab));
    QCOMPARE(bellsSoFar(), 0);
    QCOMPARE(m_platform.beeps, 0);
    QCOMPARE(fourth->text(), run.boxTexts.at(3));
    QVERIFY(QApplication::focusWidget() != fourth); // Tab moved on

    // The clear key empties a filled box and nothing else.
    QVERIFY(desktop::click(fourth));
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), static_cast<QWidget *>(fourth), desktop::kWaitMs);
    const QString clearKey =
        decl.keys.clearKey == tala::Code::Esc ? QStringLiteral("Escape") : QStringLiteral("ctrl+u");
    QVERIFY(desktop::pressKeys({clearKey}));
    QTRY_COMPARE_WITH_TIMEOUT(fourth->text(), QString(), desktop::kWaitMs);
    // Unlike Backspace, the clear key leaves the focus where it was.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(fourth));
    QCOMPARE(entry->box(order[4])->text(), run.boxTexts.at(4));
    QCOMPARE(bellsSoFar(), 0);

    // And a letter rings the bell.
    QVERIFY(desktop::pressKeys({QStringLiteral("x")}));
    QTRY_COMPARE_WITH_TIMEOUT(m_server.bells(), 1, 2000);
    QCOMPARE(fourth->text(), QString());
    // One beep in total also confirms that none of the earlier keys in this test was refused.
    QCOMPARE(m_platform.beeps, 1);
    QVERIFY(m_platform.messages.isEmpty());
}

void KeyboardTest::ctrlUEmptiesABoxUnderARussianLayout()
{
    // Declared before the layout changes, so the layout is put back even if the very next check
    // fails.
    LayoutGuard restore;
    // Russian first, the Latin layout second: the U key types "г".
    QVERIFY(desktop::setLayout(QStringLiteral("ru,us")));
    // Group 0 is the first layout in the list, so Russian is the active one.
    QCOMPARE(m_server.keyboardGroup(), 0);
    tala::EntryWindow *entry = desktop::openMethod(m_server, lsi());
    QVERIFY(entry);
    const std::vector<tala::BoxRef> &order = entry->decl().entryOrder;
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), static_cast<QWidget *>(entry->firstBox()),
                              desktop::kWaitMs);
    // The digits fill boxes one to four with 1, 0, 1, 1 and the focus moves on to the fifth,
    // order[4]. The third box, cleared below, thus holds "1" between a "0" and a "1" that must
    // survive.
    QVERIFY(desktop::typeText(QStringLiteral("1011")));
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), static_cast<QWidget *>(entry->box(order[4])),
                              desktop::kWaitMs);

    tala::AnswerBox *box = entry->box(order[2]);
    QCOMPARE(box->text(), QStringLiteral("1"));
    QVERIFY(desktop::click(box));
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), static_cast<QWidget *>(box), desktop::kWaitMs);
    QCOMPARE(bellsSoFar(), 0);

    KeyPresses seen;
    // Named by its Cyrillic keysym, since "ctrl+u" would ask for the Latin letter and miss the
    // case under test.
    QVERIFY(desktop::pressKeys({QStringLiteral("ctrl+Cyrillic_ghe")}));
    QTRY_COMPARE_WITH_TIMEOUT(seen.presses.size(), 1, desktop::kWaitMs);
    // The key really came as the Russian letter, with Ctrl.
    QCOMPARE(seen.presses.first().keysym, kCyrillicGhe);
    QVERIFY(seen.presses.first().modifiers & Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(box->text(), QString(), desktop::kWaitMs);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(box));
    QCOMPARE(entry->box(order[1])->text(), QStringLiteral("0"));
    QCOMPARE(entry->box(order[3])->text(), QStringLiteral("1"));
    QCOMPARE(bellsSoFar(), 0);

    // The same key without Ctrl is a Russian letter, refused with the bell.
    QVERIFY(desktop::pressKeys({QStringLiteral("Cyrillic_ghe")}));
    QTRY_COMPARE_WITH_TIMEOUT(m_server.bells(), 1, 2000);
    QCOMPARE(box->text(), QString());
    // Still group 0: sending the keys did not switch to the Latin layout, so the checks above held
    // under the Russian one.
    QCOMPARE(m_server.keyboardGroup(), 0);
}

QTEST_MAIN(KeyboardTest)
#include "keyboard_x11test.moc"
