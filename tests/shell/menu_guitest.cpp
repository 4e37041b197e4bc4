// The method menu driven as the operator drives it: start-up, choosing a method, the About
// window by double-click, and closing the menu.
#include "support/fakeplatform.h"
#include "support/guifixture.h"
#include "support/shellfixture.h"

#include "shell/shell.h"
#include "windows/window.h"

#include <QComboBox>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace guitest;
using namespace shelltest;
namespace windows = tala::windows;

// Each test starts the program through startProgram(), acts on its windows with keys, clicks or
// typed text, then checks which windows are loaded or visible and what m_fake recorded. The slots
// ending in _data supply the rows for the test of the same name, and init() and cleanup() surround
// every row. Many checks compare totals, such as one message or one end of the program, so a test
// must not inherit windows or records from the one before. Counts of loaded windows are mostly
// taken after start-up and compared again after the action, which shows whether anything opened or
// closed.
class MenuTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpProgram(); }
    // Qt Test calls this before every data row too, not just once per function, so each row has
    // its own start.
    void init() { startFresh(m_fake); }
    // Runs even when a failed check has returned early from a test, so windows left open there do
    // not reach the next one.
    void cleanup() { discardAllWindows(); }

    void startsWithAnEmptyChoiceOfTheTenMethods();
    void windowsCarryTheProgramIconInTitleBarSizes();
    void backdropCoversTheScreenBehindTheMenu();
    void forwardWithoutAMethodAsksForOne();
    void theMessageBoxAsksForAMethodAndLeavesTheFocus();
    void textThatNamesNoMethodIsIgnored_data();
    void textThatNamesNoMethodIsIgnored();
    void enterInTheListDoesWhatForwardDoes_data();
    void enterInTheListDoesWhatForwardDoes();
    void eachMethodOpensItsWindowAndCancelReturns_data();
    void eachMethodOpensItsWindowAndCancelReturns();
    void doubleClickOpensAboutOnlyOnTheFreeSurface_data();
    void doubleClickOpensAboutOnlyOnTheFreeSurface();
    void twoDoubleClicksOpenOneAboutWindow();
    void closeBoxEndsTheProgramWithoutAsking();
    void closeBoxWaitsForAnOpenAboutWindow();
    void windowsOpenCentred_data();
    void windowsOpenCentred();

private:
    // Lives as long as the test object. A test that puts another platform in its place has to hand
    // this one back with setPlatform().
    FakePlatform m_fake;
};

// The icon is compiled in from the rendered sizes: a size lost from the build would leave the
// title bars with the window manager's default picture, without any error.
void MenuTest::windowsCarryTheProgramIconInTitleBarSizes()
{
    tala::Window *menu = startProgram();
    QVERIFY(menu);
    const QIcon icon = menu->windowIcon();
    for (int size : {16, 24, 32, 48, 64}) {
        // QIcon scales a larger picture down when a size is missing, so the pixmap below would
        // look right without it; only the list of available sizes shows the loss.
        QVERIFY2(icon.availableSizes().contains(QSize(size, size)), qPrintable(QString::number(size)));
        const QImage image = icon.pixmap(QSize(size, size)).toImage();
        QCOMPARE(image.size(), QSize(size, size));
        // A fully transparent picture would pass the size check. The centre pixel, (8, 8) for size
        // 16, must therefore have some opacity.
        QVERIFY(image.hasAlphaChannel() && image.pixelColor(size / 2, size / 2).alpha() > 0);
    }
}

void MenuTest::startsWithAnEmptyChoiceOfTheTenMethods()
{
    tala::Window *menu = startProgram();
    QVERIFY(menu);
    QVERIFY(menu->isVisible());
    QCOMPARE(menu->windowTitle(), str("Вступление"));
    QComboBox *list = methodList();
    QVERIFY(list);
    QVERIFY(list->isEditable());
    QCOMPARE(list->currentText(), QString());

    // Latin B in "B-5", Cyrillic В in "В.Шутца".
    const QStringList expected = {
        str("Т.Лири"),   QStringLiteral("B-5"),  QStringLiteral("LSI"), str("\xD0\x92.Шутца"),  str("Томаса"),
        str("Гилфорда"), QStringLiteral("PSPT"), str("Шмишека"),        QStringLiteral("D-44"), str("МЛВ")};
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    // Compares the order as well as the names: a method moved, missing or added fails here.
    QCOMPARE(items, expected);

    // Focus comes only once the window system has activated the menu, so it is polled rather than
    // read once.
    QTRY_COMPARE_WITH_TIMEOUT(focusName(), QStringLiteral("Command1"), kWaitMs);
    QCOMPARE(control(kMenu, QStringLiteral("Command1"))->text(), str("Вперед >"));
    QVERIFY(m_fake.messages.isEmpty());
}

void MenuTest::backdropCoversTheScreenBehindTheMenu()
{
    startProgram();
    tala::Window *backdrop = windows::find(kBackdrop);
    QVERIFY(backdrop);
    QVERIFY(backdrop->isVisible());
    // Being disabled, the backdrop takes no clicks or keys although it fills the screen; the
    // active window must still be the menu in front of it.
    QVERIFY(!backdrop->isEnabled());
    QCOMPARE(backdrop->geometry(), tala::platform().screen());
    QCOMPARE(QApplication::activeWindow(), windows::find(kMenu));
}

void MenuTest::forwardWithoutAMethodAsksForOne()
{
    startProgram();
    // Taken after start-up, so the menu and the backdrop are already counted; an equal count later
    // means that no window was added.
    const int loaded = windows::loadedCount();
    // "Вперед >" holds the focus at start; Enter presses it.
    QTRY_COMPARE_WITH_TIMEOUT(focusName(), QStringLiteral("Command1"), kWaitMs);
    QVERIFY(pressKey(Qt::Key_Return));
    QCOMPARE(m_fake.messages, QStringList{str("Выбирите методику!")});
    QVERIFY(windows::find(kMenu)->isVisible());
    QCOMPARE(windows::loadedCount(), loaded);

    // Space presses it as well, and asks again.
    QVERIFY(pressKey(Qt::Key_Space));
    // The record accumulates: the message from Enter is still in it, so the one from Space makes
    // two.
    QCOMPARE(m_fake.messages.size(), 2);
}

void MenuTest::theMessageBoxAsksForAMethodAndLeavesTheFocus()
{
    tala::Window *menu = startProgram();
    QTRY_COMPARE_WITH_TIMEOUT(focusName(), QStringLiteral("Command1"), kWaitMs);
    MessageBoxAnswerer answerer;
    {
        RealMessagePlatform real;
        // Must come before the key press: pressKey() does not return while the box is open, so
        // nothing after it could answer the box.
        answerer.arm();
        QVERIFY(pressKey(Qt::Key_Return)); // returns once the message box is answered
    }
    // The real platform ended with the block above, so the fake has to be in place again before
    // the program is used further.
    tala::setPlatform(&m_fake);
    QVERIFY(answerer.answered);
    QCOMPARE(answerer.title, QStringLiteral("Tala"));
    QCOMPARE(answerer.text, str("Выбирите методику!"));
    QCOMPARE(answerer.icon, QMessageBox::NoIcon);
    QCOMPARE(answerer.buttons.size(), 1);
    // The box took the activation. The test gives it back to the menu itself, then checks that the
    // focus inside the menu is still on the button.
    QVERIFY(activate(menu)); // the window manager's part
    QCOMPARE(focusName(), QStringLiteral("Command1"));
    QVERIFY(menu->isVisible());
    // The menu and the backdrop: the message box does not count as a window of the program.
    QCOMPARE(windows::loadedCount(), 2);
}

void MenuTest::textThatNamesNoMethodIsIgnored_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("lower case") << QStringLiteral("lsi");
    QTest::newRow("trailing blank") << QStringLiteral("LSI ");
    QTest::newRow("leading blank") << QStringLiteral(" LSI");
    QTest::newRow("a prefix") << QStringLiteral("LS");
    // The letter is written as its UTF-8 bytes because Cyrillic В and Latin B look alike; the
    // list's own entry has the Latin one.
    QTest::newRow("Cyrillic В in B-5") << str("\xD0\x92-5");
    QTest::newRow("Latin B in В.Шутца") << str("B.Шутца");
    // Form4 is the window that LSI opens; its name must not work as a method's name.
    QTest::newRow("window name") << QStringLiteral("Form4");
}

void MenuTest::textThatNamesNoMethodIsIgnored()
{
    QFETCH(QString, typed);
    startProgram();
    QComboBox *list = methodList();
    QVERIFY(list && list->lineEdit());
    typeInto(list->lineEdit(), typed);
    // Guards the row itself: if the combo box completed "LS" to "LSI", the text would name a
    // method and the test would prove nothing.
    QCOMPARE(list->currentText(), typed);
    const int loaded = windows::loadedCount();
    control(kMenu, QStringLiteral("Command1"))->click();
    // Text that names no method is passed over in silence, whereas an empty choice brings up the
    // request for a method.
    QVERIFY(m_fake.messages.isEmpty());
    QCOMPARE(windows::loadedCount(), loaded);
    QVERIFY(windows::find(kMenu)->isVisible());
    QCOMPARE(list->currentText(), typed);
}

// A keyboard-only operator chooses the method in the list and presses Enter there.
void MenuTest::enterInTheListDoesWhatForwardDoes_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("typed");    // typed rather than chosen from the list
    QTest::addColumn<bool>("keypad");   // the keypad's Enter rather than Return
    QTest::addColumn<QString>("opens"); // the window that opens, if any
    QTest::addColumn<QStringList>("messages");
    // clang-format off
    QTest::newRow("chosen, Return") << QStringLiteral("LSI") << false << false << QStringLiteral("Form4") << QStringList();
    QTest::newRow("chosen, keypad Enter") << str("Т.Лири") << false << true << QStringLiteral("Form9") << QStringList();
    QTest::newRow("typed, Return") << str("МЛВ") << true << false << QStringLiteral("Form23") << QStringList();
    // An empty entry with typed false means that the list is left untouched, as it is after
    // start-up.
    QTest::newRow("nothing chosen, Return") << QString() << false << false << QString()
                                            << QStringList{str("Выбирите методику!")};
    QTest::newRow("nothing chosen, keypad Enter") << QString() << false << true << QString()
                                                  << QStringList{str("Выбирите методику!")};
    QTest::newRow("text naming no method") << QStringLiteral("lsi") << true << false << QString() << QStringList();
    // clang-format on
}

void MenuTest::enterInTheListDoesWhatForwardDoes()
{
    QFETCH(QString, entry);
    QFETCH(bool, typed);
    QFETCH(bool, keypad);
    QFETCH(QString, opens);
    QFETCH(QStringList, messages);
    tala::Window *menu = startProgram();
    QComboBox *list = methodList();
    QVERIFY(menu && list);
    // At start the focus is on "Вперед >"; without this step Enter would press that button and say
    // nothing about the list.
    QVERIFY(focusOn(list));
    if (typed)
        QVERIFY(typeText(entry));
    else if (!entry.isEmpty())
        list->setCurrentIndex(list->findText(entry));
    // Also catches an entry the list lacks: findText() then gives -1, which clears the choice, and
    // the text no longer matches.
    QCOMPARE(list->currentText(), entry);
    const int loaded = windows::loadedCount();

    // Qt reports the keypad's Enter as a key of its own with a modifier, so handling Return alone
    // would fail the keypad rows.
    QVERIFY(pressKey(keypad ? Qt::Key_Enter : Qt::Key_Return, keypad ? Qt::KeypadModifier : Qt::NoModifier));
    QCOMPARE(m_fake.messages, messages);
    if (opens.isEmpty()) {
        QCOMPARE(windows::loadedCount(), loaded);
        QVERIFY(menu->isVisible());
        QCOMPARE(list->currentText(), entry);
    } else {
        QVERIFY2(windows::isLoaded(opens), qPrintable(opens));
        QVERIFY(windows::find(opens)->isVisible());
        QVERIFY(!menu->isVisible());
        // The menu is hidden, not unloaded, and still counts: from the two windows at start the
        // total goes to three.
        QCOMPARE(windows::loadedCount(), loaded + 1);
    }
}

void MenuTest::eachMethodOpensItsWindowAndCancelReturns_data()
{
    QTest::addColumn<int>("method");
    QTest::addColumn<bool>("typed"); // typed into the combo box rather than chosen from the list
    // Two rows for each method. The row carries an index because a test column can hold an int
    // without MethodFacts being made known to Qt's type system.
    for (size_t i = 0; i < allMethods().size(); ++i) {
        const MethodFacts &m = allMethods()[i];
        QTest::addRow("%s chosen", m.menuEntry) << int(i) << false;
        QTest::addRow("%s typed", m.menuEntry) << int(i) << true;
    }
}

void MenuTest::eachMethodOpensItsWindowAndCancelReturns()
{
    QFETCH(int, method);
    QFETCH(bool, typed);
    const MethodFacts &m = allMethods()[size_t(method)];
    startProgram();
    QComboBox *list = methodList();
    if (typed)
        typeInto(list->lineEdit(), m.name());
    else
        list->setCurrentIndex(list->findText(m.name()));
    QCOMPARE(list->currentText(), m.name());
    QTest::mouseClick(control(kMenu, QStringLiteral("Command1")), Qt::LeftButton);

    tala::Window *entry = windows::find(str(m.window));
    QVERIFY2(entry, m.window);
    QVERIFY(entry->isVisible());
    QCOMPARE(entry->windowTitle(), str(m.caption));
    QVERIFY(!windows::find(kMenu)->isVisible());
    QVERIFY(windows::find(kBackdrop)->isVisible());
    QVERIFY(m_fake.messages.isEmpty());

    // "Отмена" unloads the entry window and brings the menu back, still showing the method.
    auto *cancel = entry->findChild<QPushButton *>(str(m.cancelButton));
    QVERIFY(cancel);
    QCOMPARE(cancel->text(), str("Отмена"));
    cancel->click();
    QVERIFY(!windows::isLoaded(str(m.window)));
    QVERIFY(windows::find(kMenu)->isVisible());
    QCOMPARE(methodList()->currentText(), m.name());
    // Unloading the entry window must not count as the end of the program, since the menu and the
    // backdrop are still loaded.
    QCOMPARE(m_fake.ended, 0);
    QCOMPARE(instancesOf(str(m.window)), 0);
}

void MenuTest::doubleClickOpensAboutOnlyOnTheFreeSurface_data()
{
    QTest::addColumn<QString>("target"); // a control of the menu, or empty for the window itself
    QTest::addColumn<QPoint>("at");      // in the target's coordinates
    QTest::addColumn<bool>("opensAbout");
    // The menu is 223 × 135 pixels; the buttons end at y 113.
    QTest::newRow("below the buttons") << QString() << QPoint(60, 126) << true;
    // At y 100 the point is level with the buttons, so it hits the gap between them, not the strip
    // below.
    QTest::newRow("between the buttons") << QString() << QPoint(108, 100) << true;
    QTest::newRow("left of the label") << QString() << QPoint(3, 10) << true;
    QTest::newRow("on the label") << QStringLiteral("Label1") << QPoint(20, 10) << false;
    QTest::newRow("on Вперед >") << QStringLiteral("Command1") << QPoint(20, 10) << false;
}

void MenuTest::doubleClickOpensAboutOnlyOnTheFreeSurface()
{
    QFETCH(QString, target);
    QFETCH(QPoint, at);
    QFETCH(bool, opensAbout);
    tala::Window *menu = startProgram();
    QWidget *w = target.isEmpty() ? menu : menu->findChild<QWidget *>(target);
    QVERIFY(w);
    // Proves that the point is free surface. If a control were moved over (60, 126), the row would
    // fail here instead of giving a misleading result below.
    if (target.isEmpty())
        QCOMPARE(menu->childAt(at), nullptr);
    QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(windows::isLoaded(kAbout), opensAbout);
    QVERIFY(menu->isVisible());
    if (opensAbout) {
        tala::Window *about = windows::find(kAbout);
        QVERIFY(about->isVisible());
        QCOMPARE(about->windowTitle(), str("О создателях"));
    }
}

void MenuTest::twoDoubleClicksOpenOneAboutWindow()
{
    tala::Window *menu = startProgram();
    QTest::mouseDClick(menu, Qt::LeftButton, Qt::NoModifier, QPoint(60, 126));
    tala::Window *about = windows::find(kAbout);
    QVERIFY(about);
    // The About window may have taken the activation, so the menu gets it back before the second
    // double-click.
    activate(menu);
    QTest::mouseDClick(menu, Qt::LeftButton, Qt::NoModifier, QPoint(60, 126));
    // The same pointer shows that the first window was kept; the count of instances also rules out
    // a second one that find() would not return.
    QCOMPARE(windows::find(kAbout), about);
    QCOMPARE(instancesOf(kAbout), 1);
    QVERIFY(about->isVisible());
}

void MenuTest::closeBoxEndsTheProgramWithoutAsking()
{
    tala::Window *menu = startProgram();
    menu->close();
    QVERIFY(!windows::isLoaded(kMenu));
    QVERIFY(!windows::isLoaded(kBackdrop));
    // The menu's second button leads to this confirmation; the close box must go past it.
    QVERIFY(!windows::isLoaded(kExitConfirmation));
    QCOMPARE(windows::loadedCount(), 0);
    // Two windows go, the menu and its backdrop, yet the end is reported exactly once.
    QCOMPARE(m_fake.ended, 1);
    QVERIFY(m_fake.messages.isEmpty());
}

void MenuTest::closeBoxWaitsForAnOpenAboutWindow()
{
    tala::Window *menu = startProgram();
    QTest::mouseDClick(menu, Qt::LeftButton, Qt::NoModifier, QPoint(60, 126));
    tala::Window *about = windows::find(kAbout);
    QVERIFY(about);
    menu->close();
    QVERIFY(!windows::isLoaded(kMenu));
    QVERIFY(!windows::isLoaded(kBackdrop));
    // The backdrop goes with the menu, but the About window alone keeps the program running.
    QCOMPARE(m_fake.ended, 0);
    // The program ends once the last window goes.
    about->close();
    QCOMPARE(windows::loadedCount(), 0);
    QCOMPARE(m_fake.ended, 1);
}

void MenuTest::windowsOpenCentred_data()
{
    QTest::addColumn<QString>("window");
    // Empty for the first three rows, whose windows are reached without choosing a method.
    QTest::addColumn<QString>("menuEntry"); // chosen in the menu to open the window
    QTest::newRow("menu") << kMenu << QString();
    QTest::newRow("exit confirmation") << kExitConfirmation << QString();
    QTest::newRow("About") << kAbout << QString();
    for (const MethodFacts &m : allMethods())
        QTest::addRow("%s", m.window) << str(m.window) << m.name();
}

void MenuTest::windowsOpenCentred()
{
    QFETCH(QString, window);
    QFETCH(QString, menuEntry);
    tala::Window *menu = startProgram();
    if (window == kExitConfirmation)
        control(kMenu, QStringLiteral("Command2"))->click();
    else if (window == kAbout)
        QTest::mouseDClick(menu, Qt::LeftButton, Qt::NoModifier, QPoint(60, 126));
    else if (!menuEntry.isEmpty())
        openMethod(menuEntry, window);
    tala::Window *w = windows::find(window);
    QVERIFY(w && w->isVisible());
    // The outer frame is centred, not only the client area.
    QTRY_VERIFY_WITH_TIMEOUT(!w->windowHandle()->frameMargins().isNull(), 2000);
    QVERIFY2(becomesCentred(w),
             qPrintable(QStringLiteral("frame %1,%2 %3x%4 on screen %5x%6")
                            .arg(w->frameGeometry().left())
                            .arg(w->frameGeometry().top())
                            .arg(w->frameGeometry().width())
                            .arg(w->frameGeometry().height())
                            .arg(tala::platform().screen().width())
                            .arg(tala::platform().screen().height())));
}

// Supplies main() with a QApplication. The moc include after it is needed because the Q_OBJECT
// class is declared in a source file, not in a header.
QTEST_MAIN(MenuTest)
#include "menu_guitest.moc"
