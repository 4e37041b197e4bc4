// Activation under a real window manager: clicking an entry window that stands beside another
// window of the program activates it (the focus goes to its first box); returning to it when a
// message box of the program closes does not.
#include "x11/desktop.h"

#include "windows/answerbox.h"

#include <QPushButton>

using desktop::Server;
namespace windows = tala::windows;

class ActivationTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { desktop::setUpTestCase(m_server, false); }
    void init() { desktop::startCase(m_server, m_platform); }
    void cleanup() { desktop::endProgram(); }

    void clickingTheEntryWindowBesideTheMenuActivatesIt();
    void clickingItsTitleBarActivatesItToo();

private:
    // The menu's "Отмена", then LSI and "Вперед >", 1111 typed, then "Остаться": the menu
    // comes back beside the entry window, which holds the focus in box 5 no more.
    tala::EntryWindow *lsiBesideTheMenu();

    Server m_server;
    desktop::Platform m_platform;
};

tala::EntryWindow *ActivationTest::lsiBesideTheMenu()
{
    // The exit confirmation and the entry window open centred over the menu and each other, so
    // the buttons that lead there are pressed directly; the clicks that matter are real.
    tala::MenuWindow *menu = desktop::menu();
    menu->findChild<QPushButton *>(QStringLiteral("Command2"))->click();
    if (!desktop::waitFor([] { return windows::isLoaded(tala::shell::kExitConfirmation); }))
        return nullptr;
    menu->methodList()->setCurrentIndex(menu->methodList()->findText(QStringLiteral("LSI")));
    menu->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
    auto *lsi = windows::find<tala::EntryWindow>(QStringLiteral("Form4"));
    if (!lsi || !desktop::waitFor([&] { return desktop::isActiveOnDesktop(m_server, lsi); }))
        return nullptr;
    desktop::typeText(QStringLiteral("1111"));
    if (!desktop::waitFor([lsi] { return QApplication::focusWidget() == lsi->box({1, 4}); }))
        return nullptr;
    windows::find(tala::shell::kExitConfirmation)
        ->findChild<QPushButton *>(QStringLiteral("Command1"))
        ->click();
    if (!desktop::waitFor([&] { return desktop::isActiveOnDesktop(m_server, desktop::menu()); }))
        return nullptr;
    return lsi;
}

void ActivationTest::clickingTheEntryWindowBesideTheMenuActivatesIt()
{
    tala::EntryWindow *lsi = lsiBesideTheMenu();
    QVERIFY(lsi);
    QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->window() : nullptr, desktop::menu());
    // A click on the window's free surface, away from every control.
    QVERIFY(desktop::clickAt(lsi->mapToGlobal(QPoint(lsi->width() - 5, lsi->height() / 2))));
    QVERIFY(desktop::waitFor([&] { return desktop::isActiveOnDesktop(m_server, lsi); }));
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), static_cast<QWidget *>(lsi->firstBox()),
                              desktop::kWaitMs);
    // The answers stay as typed.
    QCOMPARE(desktop::boxTexts(lsi).mid(0, 5),
             (QStringList{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"),
                          QString()}));
}

void ActivationTest::clickingItsTitleBarActivatesItToo()
{
    tala::EntryWindow *lsi = lsiBesideTheMenu();
    QVERIFY(lsi);
    const QRect frame = lsi->frameGeometry();
    const QPoint titleBar(frame.left() + frame.width() / 3,
                          frame.top() + (lsi->geometry().top() - frame.top()) / 2);
    QVERIFY(lsi->geometry().top() - frame.top() > 4); // the window manager gave it a title bar
    QVERIFY(desktop::clickAt(titleBar));
    QVERIFY(desktop::waitFor([&] { return desktop::isActiveOnDesktop(m_server, lsi); }));
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), static_cast<QWidget *>(lsi->firstBox()),
                              desktop::kWaitMs);
}

QTEST_MAIN(ActivationTest)
#include "activation_x11test.moc"
