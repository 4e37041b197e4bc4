// A window's buttons while its own message box is open: mouse and keys cannot reach them, but a
// screen reader can press them through the accessibility interface. None of them may run, the
// window must survive its message box, and everything goes on as before once it is closed.
#include "support/fakeplatform.h"
#include "support/guifixture.h"

#include "shell/shell.h"
#include "windows/answerbox.h"
#include "windows/entrywindow.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace guitest;
namespace windows = tala::windows;

namespace {

// What the test saw while the message box was open.
struct WhileOpen {
    bool boxSeen = false;
    QStringList pressed; // buttons a screen reader could press
    bool windowSurvived = false;
    int messagesMeanwhile = -1;
    QStringList loadedMeanwhile;
};

QStringList loadedWindows()
{
    QStringList names;
    for (const char *n : {"Form1", "Form3", "Form14", "Form4", "Form5", "Form21", "Form22"})
        if (windows::isLoaded(QString::fromLatin1(n)))
            names << QString::fromLatin1(n);
    return names;
}

// Arms a timer that, once the modal message box is up, presses the named buttons of `window`
// through the accessibility interface (each more than once), waits for their delayed clicks,
// notes what happened and closes the box with Enter.
void pressWhileMessageOpen(const QString &window, const QStringList &buttons, const FakePlatform &platform,
                           WhileOpen &seen, int attempts = 0)
{
    QTimer::singleShot(10, [=, &platform, &seen] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            if (attempts < 300)
                pressWhileMessageOpen(window, buttons, platform, seen, attempts + 1);
            return;
        }
        seen.boxSeen = true;
        const QPointer<QMessageBox> guard(box);
        for (int round = 0; round < 4; ++round) {
            for (const QString &name : buttons) {
                tala::Window *w = windows::find(window);
                auto *button = w ? w->findChild<QPushButton *>(name) : nullptr;
                if (button && pressAccessibly(button) && round == 0)
                    seen.pressed << name;
            }
            QTest::qWait(150); // a pressed button clicks after a short animation
        }
        seen.windowSurvived = windows::isLoaded(window);
        seen.messagesMeanwhile = int(platform.messages.size());
        seen.loadedMeanwhile = loadedWindows();
        if (guard)
            QTest::keyClick(guard, Qt::Key_Return);
    });
}

} // namespace

class LifecycleTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void buttonsRefuseWhileTheMessageIsOpen_data();
    void buttonsRefuseWhileTheMessageIsOpen();
    void closeBoxRefusedWhileTheMessageIsOpen();

private:
    RealMessagePlatform m_platform;
};

void LifecycleTest::initTestCase()
{
    quietPlatformWarnings();
    tala::shell::setUpApplication();
}

void LifecycleTest::cleanup()
{
    discardAllWindows();
    m_platform.reset();
}

void LifecycleTest::buttonsRefuseWhileTheMessageIsOpen_data()
{
    QTest::addColumn<QString>("menuEntry"); // empty: the menu itself
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("minutes"); // typed into the time box, then Enter; empty: "Результат"
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("buttons"); // pressed through the accessibility interface

    const QStringList entryButtons = {QStringLiteral("Command1"), QStringLiteral("Command2"),
                                      QStringLiteral("Command3")};
    // clang-format off
    QTest::newRow("LSI, empty boxes") << QStringLiteral("LSI") << QStringLiteral("Form4") << QString()
                                      << str("Что-то не так!") << entryButtons;
    QTest::newRow("D-44, time 259") << QStringLiteral("D-44") << QStringLiteral("Form21") << QStringLiteral("259")
                                    << str("Не может быть > 25.") << entryButtons;
    QTest::newRow("menu, nothing chosen") << QString() << QStringLiteral("Form1") << QString()
                                          << str("Выбирите методику!")
                                          << QStringList{QStringLiteral("Command1"), QStringLiteral("Command2")};
    // clang-format on
}

void LifecycleTest::buttonsRefuseWhileTheMessageIsOpen()
{
    QFETCH(QString, menuEntry);
    QFETCH(QString, window);
    QFETCH(QString, minutes);
    QFETCH(QString, message);
    QFETCH(QStringList, buttons);

    QVERIFY(startProgram());
    tala::EntryWindow *entry = nullptr;
    if (!menuEntry.isEmpty()) {
        entry = openMethod(menuEntry, window);
        QVERIFY(entry);
    }
    const QStringList before = loadedWindows();

    WhileOpen seen;
    pressWhileMessageOpen(window, buttons, m_platform, seen);
    if (!minutes.isEmpty()) {
        auto *time = entry->findChild<tala::AnswerBox *>(QStringLiteral("Text2"));
        QVERIFY(time);
        time->setAnswerText(QString());
        QVERIFY(focusOn(time));
        typeInto(time, minutes);
        QTest::keyClick(time, Qt::Key_Return);
    } else if (entry) {
        entry->resultButton()->click();
    } else {
        control(window, QStringLiteral("Command1"))->click();
    }

    QVERIFY(seen.boxSeen);
    QCOMPARE(seen.pressed, buttons);
    QVERIFY(seen.windowSurvived);
    QCOMPARE(seen.messagesMeanwhile, 1);
    QCOMPARE(seen.loadedMeanwhile, before);
    QCOMPARE(m_platform.messages, QStringList{message});

    // Afterwards the window is whole and its buttons work again.
    flushDeletions();
    QVERIFY(windows::isLoaded(window));
    if (entry) {
        QCOMPARE(windows::find<tala::EntryWindow>(window), entry);
        if (!minutes.isEmpty())
            QCOMPARE(entry->findChild<tala::AnswerBox *>(QStringLiteral("Text2"))->text(), QString());
        QVERIFY(pressAccessibly(control(window, QStringLiteral("Command1"))));
        QTRY_VERIFY_WITH_TIMEOUT(!windows::isLoaded(window), kWaitMs);
        QVERIFY(windows::isLoaded(tala::shell::kMenu));
    } else {
        QVERIFY(pressAccessibly(control(window, QStringLiteral("Command2"))));
        QTRY_VERIFY_WITH_TIMEOUT(windows::isLoaded(tala::shell::kExitConfirmation), kWaitMs);
    }
}

// The close box of a window behind its message box does nothing either.
void LifecycleTest::closeBoxRefusedWhileTheMessageIsOpen()
{
    QVERIFY(startProgram());
    tala::EntryWindow *entry = openMethod(QStringLiteral("LSI"), QStringLiteral("Form4"));
    QVERIFY(entry);
    bool survived = false;
    QTimer::singleShot(50, [&] {
        if (tala::Window *w = windows::find(QStringLiteral("Form4")))
            w->close();
        QTest::qWait(50);
        survived = windows::isLoaded(QStringLiteral("Form4"));
        if (QWidget *box = QApplication::activeModalWidget())
            QTest::keyClick(box, Qt::Key_Return);
    });
    entry->resultButton()->click();
    QVERIFY(survived);
    flushDeletions();
    QCOMPARE(windows::find<tala::EntryWindow>(QStringLiteral("Form4")), entry);
    QCOMPARE(m_platform.messages.size(), 1);
}

QTEST_MAIN(LifecycleTest)
#include "lifecycle_guitest.moc"
