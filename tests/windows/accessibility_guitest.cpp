// What a screen reader or an automation client finds: every window titled with its caption, every
// named widget carrying its objectName as accessible description, every answer box named after its
// item, and labels and buttons named by their visible text. The descriptions are there while a
// client is active, also for windows built before it became active.
#include "methods/method.h"
#include "shell/shell.h"
#include "support/fakeplatform.h"
#include "support/guifixture.h"
#include "windows/answerbox.h"
#include "windows/entrywindow.h"

#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace guitest;

class AccessibilityTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpProgram(); }
    void init()
    {
        m_fake.reset();
        QAccessible::setActive(true); // what the platform does when a client appears
    }
    void cleanup() { discardAllWindows(); }

    void entryWindowsCanBeFoundAndRead_data();
    void entryWindowsCanBeFoundAndRead();
    void shellWindowsCanBeFoundAndRead();
    void windowsBuiltBeforeAClientAppearsCanBeRead_data();
    void windowsBuiltBeforeAClientAppearsCanBeRead();

private:
    FakePlatform m_fake;
};

namespace {

// Every widget of the window that has a name: its accessible description is that name.
void checkNamedWidgets(QWidget *window)
{
    QCOMPARE(window->accessibleDescription(), window->objectName());
    int named = 0;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        ++named;
        QVERIFY2(w->accessibleDescription() == w->objectName(), qPrintable(w->objectName()));
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
        QVERIFY2(iface, qPrintable(w->objectName()));
        QCOMPARE(iface->text(QAccessible::Description), w->objectName());
        if (auto *label = qobject_cast<QLabel *>(w); label && !label->text().isEmpty())
            QCOMPARE(iface->text(QAccessible::Name), label->text());
        if (auto *button = qobject_cast<QPushButton *>(w))
            QCOMPARE(iface->text(QAccessible::Name), button->text());
    }
    QVERIFY(named >= 3);
}

} // namespace

void AccessibilityTest::entryWindowsCanBeFoundAndRead_data()
{
    QTest::addColumn<int>("position");
    for (size_t i = 0; i < tala::methods().size(); ++i)
        QTest::newRow(qPrintable(tala::methods()[i].menuEntry)) << int(i);
}

void AccessibilityTest::entryWindowsCanBeFoundAndRead()
{
    QFETCH(int, position);
    const tala::Method &m = tala::methods()[size_t(position)];
    startProgram();
    tala::EntryWindow *entry = openMethod(m.menuEntry, m.entryWindowName());
    QVERIFY(entry);
    const tala::EntryWindowDecl &decl = tala::entryDeclaration(m);
    QCOMPARE(entry->windowTitle(), decl.caption);
    checkNamedWidgets(entry);
    for (size_t k = 0; k < decl.entryOrder.size(); ++k) {
        tala::AnswerBox *box = entry->box(decl.entryOrder[k]);
        QVERIFY(box);
        QCOMPARE(box->accessibleName(), decl.itemNames.at(k));
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(box);
        QVERIFY(iface);
        QCOMPARE(iface->text(QAccessible::Name), decl.itemNames.at(k));
    }
    if (decl.minutesBox) {
        const tala::MinutesBoxDecl &t = *decl.minutesBox;
        auto *minutes = entry->findChild<tala::AnswerBox *>(t.name);
        QVERIFY(minutes);
        QVERIFY(!minutes->accessibleName().isEmpty());
    }
}

void AccessibilityTest::shellWindowsCanBeFoundAndRead()
{
    tala::Window *menu = startProgram();
    QCOMPARE(menu->windowTitle(), QStringLiteral("Вступление"));
    checkNamedWidgets(menu);
    for (const QString &name : {tala::shell::kExitConfirmation, tala::shell::kAbout}) {
        tala::Window *w = tala::windows::show(name);
        QVERIFY(w);
        checkNamedWidgets(w);
    }
    QCOMPARE(tala::windows::find(tala::shell::kExitConfirmation)->windowTitle(),
             QStringLiteral("Неожиданый вопрос"));
    QCOMPARE(tala::windows::find(tala::shell::kAbout)->windowTitle(), QStringLiteral("О создателях"));
}

void AccessibilityTest::windowsBuiltBeforeAClientAppearsCanBeRead_data()
{
    QTest::addColumn<int>("position");
    for (size_t i = 0; i < tala::methods().size(); ++i)
        QTest::newRow(qPrintable(tala::methods()[i].menuEntry)) << int(i);
}

// The menu, the method's entry window, its results window and the exit question, all built
// while no client is active; then a client appears and finds every named widget described.
void AccessibilityTest::windowsBuiltBeforeAClientAppearsCanBeRead()
{
    QFETCH(int, position);
    const tala::Method &m = tala::methods()[size_t(position)];
    QAccessible::setActive(false);
    startProgram();
    tala::EntryWindow *entry = openMethod(m.menuEntry, m.entryWindowName());
    QVERIFY(entry);
    QList<tala::Window *> built = {tala::windows::find(tala::shell::kMenu), entry,
                                   tala::windows::load(tala::shell::kExitConfirmation)};
    if (!m.resultsWindowName().isEmpty())
        built << tala::windows::show(m.resultsWindowName());
    for (tala::Window *w : built) {
        QVERIFY(w);
        // Built without a client: the case this test is about.
        QVERIFY2(w->accessibleDescription().isEmpty(), qPrintable(w->objectName()));
    }

    QAccessible::setActive(true);
    for (tala::Window *w : built)
        checkNamedWidgets(w);
    const tala::EntryWindowDecl &decl = tala::entryDeclaration(m);
    for (const tala::BoxRef &ref : decl.entryOrder)
        QCOMPARE(entry->box(ref)->accessibleDescription(), tala::boxName(ref));
}

QTEST_MAIN(AccessibilityTest)
#include "accessibility_guitest.moc"
