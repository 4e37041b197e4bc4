// What a screen reader or an automation client finds: every window titled with its caption, every
// named widget carrying its objectName as accessible description, every answer box named after its
// item, and labels and buttons named by their visible text.
#include "entry/answerbox.h"
#include "entry/entrywindow.h"
#include "support/fakeplatform.h"
#include "support/guifixture.h"
#include "methods/method.h"
#include "shell/shell.h"

#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace guitest;

class AccessibilityTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test: the application is set up and the shell installed before
    // any window is opened.
    void initTestCase()
    {
        quietPlatformWarnings();
        tala::shell::setUpApplication();
        tala::shell::install();
    }
    // Runs before each test and each data row, so that nothing recorded in the fake carries over.
    void init() { m_fake.reset(); }
    // Runs after each row even when a check has failed, so leftover windows cannot be found by the
    // next row.
    void cleanup() { discardAllWindows(); }

    void entryWindowsCanBeFoundAndRead_data();
    void entryWindowsCanBeFoundAndRead();
    void shellWindowsCanBeFoundAndRead();

private:
    FakePlatform m_fake;
};

namespace {

// Every widget of the window that has a name: its accessible description is that name.
void checkNamedWidgets(QWidget *window)
{
    // A failed check returns from this helper only; the test is marked as failed but its caller
    // goes on.
    QCOMPARE(window->accessibleDescription(), window->objectName());
    int named = 0;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        // Names starting with "qt_" belong to children that Qt creates itself, which the naming
        // rule does not cover.
        if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        ++named;
        QVERIFY2(w->accessibleDescription() == w->objectName(), qPrintable(w->objectName()));
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
        QVERIFY2(iface, qPrintable(w->objectName()));
        // A label may be empty, and then it has no visible text to be named by.
        if (auto *label = qobject_cast<QLabel *>(w); label && !label->text().isEmpty())
            QCOMPARE(iface->text(QAccessible::Name), label->text());
        if (auto *button = qobject_cast<QPushButton *>(w))
            QCOMPARE(iface->text(QAccessible::Name), button->text());
    }
    // Guards against an empty pass: without it a window with no named children would satisfy the
    // loop.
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
    tala::EntryWindow *entry = openMethod(m.menuEntry, m.entryWindowName);
    QVERIFY(entry);
    const tala::EntryWindowDecl &decl = tala::entryDeclaration(m);
    QCOMPARE(entry->windowTitle(), decl.caption);
    checkNamedWidgets(entry);
    // The item names run parallel to the entry order, so index k picks both the box and its
    // expected name.
    for (size_t k = 0; k < decl.entryOrder.size(); ++k) {
        tala::AnswerBox *box = entry->box(decl.entryOrder[k]);
        QVERIFY(box);
        QCOMPARE(box->accessibleName(), decl.itemNames.at(k));
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(box);
        QVERIFY(iface);
        // The property shows what was set on the box; this shows what a client receives through
        // the accessibility interface.
        QCOMPARE(iface->text(QAccessible::Name), decl.itemNames.at(k));
    }
    // Only methods that declare a minutes box have one; it is not part of the item names, so any
    // non-empty name will do.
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
    // The windows stay open after this loop, which the lookups by name below depend on.
    for (const QString &name : {tala::shell::kExitConfirmation, tala::shell::kAbout}) {
        tala::Window *w = tala::windows::show(name);
        QVERIFY(w);
        checkNamedWidgets(w);
    }
    QCOMPARE(tala::windows::find(tala::shell::kExitConfirmation)->windowTitle(), QStringLiteral("Неожиданый вопрос"));
    QCOMPARE(tala::windows::find(tala::shell::kAbout)->windowTitle(), QStringLiteral("О создателях"));
}

// Real widgets are created, so a full QApplication is needed.
QTEST_MAIN(AccessibilityTest)
#include "accessibility_guitest.moc"
