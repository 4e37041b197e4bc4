// The exit confirmation and the About window, opened from the menu and left again.
#include "support/fakeplatform.h"
#include "support/guifixture.h"
#include "support/shellfixture.h"

#include "methods/method.h"
#include "shell/aboutwindow.h"
#include "shell/shell.h"
#include "windows/window.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTest>

using namespace guitest;
using namespace shelltest;
namespace windows = tala::windows;

// Drives the exit question and the About window through the menu's own controls and checks which
// windows stay loaded, which one is active and whether the program was ended. A test calls
// startProgram first, then opens the window under test, leaves it by a button or its close box,
// and looks windows up again by name. The fake platform records endings and messages instead of
// acting on them, so a test can go on after a press that ends the program.
class ExitAboutTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpProgram(); }
    // Qt Test runs this before every test function and again before every data row. The tests
    // compare absolute counts, such as ended being 0 or 1, so nothing may carry over from the row
    // before.
    void init() { startFresh(m_fake); }
    void cleanup() { discardAllWindows(); }

    void cancelAsksOnceAndSetsTheOrigin();
    void aboutPictureIsDrawnAtTheScreensDensity();
    void stayClosesTheQuestionAndShowsTheMenu_data();
    void stayClosesTheQuestionAndShowsTheMenu();
    void leaveEndsAtOnceWhateverIsOpen();
    void questionCloseBoxOnlyUnloadsIt();
    void goodByeClosesAboutAndShowsTheMenu_data();
    void goodByeClosesAboutAndShowsTheMenu();
    void aboutCloseBoxOnlyUnloadsIt();
    void aboutCreditsReadAsTheProgramsOwn_data();
    void aboutCreditsReadAsTheProgramsOwn();

private:
    // Both helpers need the menu loaded, so startProgram comes first. They return null if the
    // window did not open; QVERIFY cannot be used inside them because it expands to a bare return,
    // so the callers check the result.
    tala::Window *openQuestion();
    tala::Window *openAbout();

    FakePlatform m_fake;
};

tala::Window *ExitAboutTest::openQuestion()
{
    control(kMenu, QStringLiteral("Command2"))->click();
    tala::Window *question = windows::find(kExitConfirmation);
    if (question)
        activate(question);
    return question;
}

tala::Window *ExitAboutTest::openAbout()
{
    // The point is in the menu window's own coordinates. If a change of layout moves what opens
    // About away from it, the lookup below finds nothing and the caller's QVERIFY fails.
    QTest::mouseDClick(windows::find(kMenu), Qt::LeftButton, Qt::NoModifier, QPoint(60, 126));
    tala::Window *about = windows::find(kAbout);
    if (about)
        activate(about);
    return about;
}

void ExitAboutTest::cancelAsksOnceAndSetsTheOrigin()
{
    tala::Window *menu = startProgram();
    QCOMPARE(control(kMenu, QStringLiteral("Command2"))->text(), str("Отмена"));
    tala::Window *question = openQuestion();
    QVERIFY(question);
    QCOMPARE(tala::ExitOrigin, qint16(1));
    QVERIFY(question->isVisible());
    QCOMPARE(question->windowTitle(), str("Неожиданый вопрос"));
    QCOMPARE(control(kExitConfirmation, QStringLiteral("Command1"))->text(), str("Остаться"));
    QCOMPARE(control(kExitConfirmation, QStringLiteral("Command2"))->text(), str("В Мир иной!"));
    // "Остаться" holds the focus, so Enter stays.
    QTRY_COMPARE_WITH_TIMEOUT(focusName(), QStringLiteral("Command1"), kWaitMs);
    // The menu stays visible and usable behind it.
    QVERIFY(menu->isVisible());
    QVERIFY(menu->isEnabled());

    // Cleared so that the second press has to set it again; otherwise the 1 left by the first
    // press would satisfy the check below.
    tala::ExitOrigin = 0;
    activate(menu);
    control(kMenu, QStringLiteral("Command2"))->click();
    // The same pointer and a count of one together show that the second press reused the open
    // question rather than replacing it or adding another.
    QCOMPARE(windows::find(kExitConfirmation), question);
    QCOMPARE(instancesOf(kExitConfirmation), 1);
    QCOMPARE(tala::ExitOrigin, qint16(1));
    QCOMPARE(m_fake.ended, 0);
}

void ExitAboutTest::stayClosesTheQuestionAndShowsTheMenu_data()
{
    QTest::addColumn<bool>("methodOpenedMeanwhile");
    QTest::addColumn<bool>("byKeyboard"); // Enter on the focused "Остаться"
    QTest::newRow("menu still visible, click") << false << false;
    QTest::newRow("menu still visible, Enter") << false << true;
    QTest::newRow("an entry window opened meanwhile") << true << false;
}

void ExitAboutTest::stayClosesTheQuestionAndShowsTheMenu()
{
    QFETCH(bool, methodOpenedMeanwhile);
    QFETCH(bool, byKeyboard);
    tala::Window *menu = startProgram();
    // Typed before the question opens, so that the comparison at the end shows the menu came back
    // with its list text kept.
    typeInto(methodList()->lineEdit(), QStringLiteral("LSI"));
    QVERIFY(openQuestion());
    tala::Window *entry = nullptr;
    if (methodOpenedMeanwhile) {
        // The question is the active window at this point; the method is opened from the menu,
        // which then hides. That gives the harder case, where staying has to bring a hidden menu
        // back.
        activate(menu);
        entry = openMethod(QStringLiteral("LSI"), QStringLiteral("Form4"));
        QVERIFY(entry);
        QVERIFY(!menu->isVisible());
        activate(windows::find(kExitConfirmation));
    }
    if (byKeyboard) {
        // Focus follows window activation, which may arrive only with later events, so the test
        // waits for it; an Enter sent too early could go to another widget.
        QTRY_COMPARE_WITH_TIMEOUT(focusName(), QStringLiteral("Command1"), kWaitMs);
        QVERIFY(pressKey(Qt::Key_Return));
    } else {
        control(kExitConfirmation, QStringLiteral("Command1"))->click();
    }
    QVERIFY(!windows::isLoaded(kExitConfirmation));
    QVERIFY(menu->isVisible());
    // Being visible is not enough: the menu must also take the activation. The window system
    // reports that asynchronously, hence the wait.
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), menu, kWaitMs);
    QCOMPARE(methodList()->currentText(), QStringLiteral("LSI"));
    if (entry)
        QVERIFY(entry->isVisible());
    QCOMPARE(m_fake.ended, 0);
    QVERIFY(windows::find(kBackdrop)->isVisible());
}

void ExitAboutTest::leaveEndsAtOnceWhateverIsOpen()
{
    tala::Window *menu = startProgram();
    QVERIFY(openQuestion());
    activate(menu);
    tala::EntryWindow *entry = openMethod(QStringLiteral("LSI"), QStringLiteral("Form4"));
    QVERIFY(entry);
    // Leaves the entry window partly filled, so that a question about unsaved input or any unload
    // step would have something to react to.
    QVERIFY(typeText(QStringLiteral("101")));
    control(kExitConfirmation, QStringLiteral("Command2"))->click();
    QCOMPARE(m_fake.ended, 1);
    // No unload step ran: the entry window did not hand back to the menu, nothing was asked.
    QVERIFY(windows::isLoaded(QStringLiteral("Form4")));
    // Opening the method hid the menu, and closing the entry window in the ordinary way would show
    // it again. Still hidden means that this path was not taken.
    QVERIFY(!menu->isVisible());
    QVERIFY(m_fake.messages.isEmpty());
}

void ExitAboutTest::questionCloseBoxOnlyUnloadsIt()
{
    tala::Window *menu = startProgram();
    tala::Window *question = openQuestion();
    QVERIFY(question);
    // After this the pointer may be dangling, so the checks go by window name.
    question->close();
    QVERIFY(!windows::isLoaded(kExitConfirmation));
    QVERIFY(menu->isVisible());
    QCOMPARE(m_fake.ended, 0);
    QCOMPARE(windows::loadedCount(), 2); // the menu and the backdrop
}

void ExitAboutTest::goodByeClosesAboutAndShowsTheMenu_data()
{
    QTest::addColumn<bool>("menuHidden"); // a method was opened while About stood open
    QTest::newRow("menu visible") << false;
    QTest::newRow("menu hidden by an entry window") << true;
}

void ExitAboutTest::goodByeClosesAboutAndShowsTheMenu()
{
    QFETCH(bool, menuHidden);
    tala::Window *menu = startProgram();
    tala::Window *about = openAbout();
    QVERIFY(about);
    QCOMPARE(about->windowTitle(), str("О создателях"));
    QVERIFY(menu->isVisible());
    if (menuHidden) {
        activate(menu);
        // Opening a method hides the menu while About stays open, so the button has to show the
        // menu again and not merely uncover it.
        QVERIFY(openMethod(QStringLiteral("LSI"), QStringLiteral("Form4")));
        QVERIFY(!menu->isVisible());
        activate(about);
    }
    QPushButton *goodBye = control(kAbout, QStringLiteral("Command1"));
    QVERIFY(goodBye);
    QCOMPARE(goodBye->text(), QStringLiteral("Good Bye!"));
    QTest::mouseClick(goodBye, Qt::LeftButton);
    QVERIFY(!windows::isLoaded(kAbout));
    QVERIFY(menu->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), menu, kWaitMs);
    QCOMPARE(m_fake.ended, 0);
}

void ExitAboutTest::aboutCloseBoxOnlyUnloadsIt()
{
    tala::Window *menu = startProgram();
    tala::Window *about = openAbout();
    QVERIFY(about);
    about->close();
    QVERIFY(!windows::isLoaded(kAbout));
    QVERIFY(menu->isVisible());
    // The two left are the menu and the backdrop, as after closing the question.
    QCOMPARE(windows::loadedCount(), 2);
    QCOMPARE(m_fake.ended, 0);
}

// The credits, in their labels from the top of the window down: what the program is, what it
// holds, who makes it, the year; the version beside the year. (That every text fits its label
// is the text-fit test's.)
void ExitAboutTest::aboutCreditsReadAsTheProgramsOwn_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("text");
    QTest::newRow("what it is") << QStringLiteral("Label1") << str("Рабочее место\nпсихолога");
    QTest::newRow("its name") << QStringLiteral("Label2") << QStringLiteral("Tala");
    QTest::newRow("what it holds") << QStringLiteral("Label3") << str("Методик\nв программе —");
    QTest::newRow("how many") << QStringLiteral("Label4") << str("десять");
    QTest::newRow("who makes it") << QStringLiteral("Label6") << str("Разработчики программы Tala");
    QTest::newRow("the year") << QStringLiteral("Label5") << QStringLiteral("2026");
}

void ExitAboutTest::aboutCreditsReadAsTheProgramsOwn()
{
    // The label column holds an object name, so a renamed label fails at the lookup and a changed
    // wording at the comparison. The count is written out as a word, so adding a method fails the
    // Label4 row until the word and the number checked there are both updated.
    QFETCH(QString, label);
    QFETCH(QString, text);
    QVERIFY(startProgram());
    QVERIFY(openAbout());
    const auto *l = control<QLabel>(kAbout, label);
    QVERIFY(l);
    QCOMPARE(l->text(), text);
    // The count is the method list's.
    if (label == QLatin1String("Label4"))
        QCOMPARE(tala::methods().size(), size_t(10));
    // The version stays beside the year.
    const auto *version = control<QLabel>(kAbout, QStringLiteral("Label7"));
    // Just the prefix is compared, so a new version number does not break the test.
    QVERIFY(version && version->text().startsWith(str("версия ")));
}

// At 2× the picture has twice the pixels and is drawn at that density, not scaled up from 1×:
// its fine lines differ from a doubled 1× picture.
void ExitAboutTest::aboutPictureIsDrawnAtTheScreensDensity()
{
    const QImage one = tala::AboutWindow::picture(1);
    const QImage two = tala::AboutWindow::picture(2);
    QCOMPARE(one.size(), QSize(145, 170));
    // Twice 145 by 170 in pixels; with a ratio of 2 it still takes up 145 by 170 on the screen.
    QCOMPARE(two.size(), QSize(290, 340));
    QCOMPARE(two.devicePixelRatio(), 2.0);
    // Fast scaling repeats pixels without blending, so each 1× pixel becomes a 2 by 2 block:
    // exactly what a picture merely enlarged would look like. Converting to the same format keeps
    // the comparison to picture content.
    const QImage doubled =
        one.scaled(two.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation).convertToFormat(two.format());
    int differing = 0;
    for (int y = 0; y < two.height(); ++y)
        for (int x = 0; x < two.width(); ++x)
            differing += two.pixel(x, y) != doubled.pixel(x, y);
    // An enlarged 1× picture would give a count of 0. The 2× picture has 290 × 340 = 98600 pixels,
    // so the limit asks for about half a percent of them to differ.
    QVERIFY2(differing > 500, qPrintable(QString::number(differing)));

    // The window shows the picture at its own density.
    QVERIFY(startProgram());
    tala::Window *about = tala::windows::show(tala::shell::kAbout);
    QVERIFY(about);
    const QPixmap shown = about->findChild<QLabel *>(QStringLiteral("Picture1"))->pixmap();
    QCOMPARE(shown.devicePixelRatio(), about->devicePixelRatioF());
    // Pixel size divided by the ratio: 290 by 340 at 2 gives 145 by 170. Rounding to whole units
    // lets the check hold at fractional ratios too.
    QCOMPARE(shown.deviceIndependentSize().toSize(), QSize(145, 170));
}

QTEST_MAIN(ExitAboutTest)
#include "exitabout_guitest.moc"
