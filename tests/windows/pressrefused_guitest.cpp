// From "Результат" until the results window is unloaded, no button of the entry window acts,
// however it is pressed: by the mouse, by Space or Enter on it, by its shortcut, by click() and
// animateClick(), and by a screen reader's "Press" action. The last three put the button down at
// once and click it only after a short animation, by which time the window may have handed over.
// Every button is pressed at every moment of that span: at once (the window's input held, the
// results not yet painted), once the results are painted and the window disabled, and just
// before the results window closes again (a delayed click then comes after it is gone). Each way
// is first shown to press a button of a window that takes input, so that a way that could never
// press is not taken for one that is refused.
#include "support/fakeplatform.h"
#include "support/guifixture.h"

#include "windows/answerbox.h"
#include "windows/entrywindow.h"
#include "windows/resultswindow.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace guitest;
using tala::AnswerBox;
using tala::EntryWindow;
using tala::ResultsWindow;
namespace windows = tala::windows;

namespace {

enum class Way { Accessible, Click, AnimateClick, Mouse, Space, Enter, Shortcut };

enum class Moment {
    AtOnce,        // right after "Результат": input held, the results not yet painted
    Painted,       // the results painted, the entry window disabled
    BeforeClosing, // at once, and the results window closed before a delayed click comes
};

// A shortcut of the button's own, as a translation with mnemonics would give it.
QKeySequence shortcutOf(int n)
{
    return QKeySequence(Qt::ALT | Qt::Key(Qt::Key_F1 + n));
}

void press(QPushButton *button, Way way, int n)
{
    switch (way) {
    case Way::Accessible: {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(button);
        QAccessibleActionInterface *actions = iface ? iface->actionInterface() : nullptr;
        if (actions)
            actions->doAction(QAccessibleActionInterface::pressAction());
        break;
    }
    case Way::Click:
        button->click();
        break;
    case Way::AnimateClick:
        button->animateClick();
        break;
    case Way::Mouse:
        QTest::mouseClick(button, Qt::LeftButton);
        break;
    case Way::Space:
        QTest::keyClick(button, Qt::Key_Space);
        break;
    case Way::Enter:
        QTest::keyClick(button, Qt::Key_Return);
        break;
    case Way::Shortcut:
        QTest::keySequence(button->window(), shortcutOf(n));
        break;
    }
}

QMap<QString, QString> boxTexts(EntryWindow *w)
{
    QMap<QString, QString> texts;
    for (AnswerBox *b : w->findChildren<AnswerBox *>())
        texts.insert(b->objectName(), b->text());
    return texts;
}

// Every answer box of the entry order answered, as typing the method's answer leaves it.
void fill(EntryWindow *w, const MethodFacts &m)
{
    for (AnswerBox *b : w->findChildren<AnswerBox *>())
        if (b->orderIndex() >= 0)
            b->setAnswerText(str(m.answered));
}

// The entry window's buttons, each with a shortcut of its own.
QList<QPushButton *> buttonsOf(EntryWindow *w)
{
    QList<QPushButton *> buttons = w->findChildren<QPushButton *>();
    for (int n = 0; n < buttons.size(); ++n)
        buttons[n]->setShortcut(shortcutOf(n));
    return buttons;
}

// A key sent to a window that refuses it is not accepted, and Qt Test says so every time.
void quietUnacceptedKeys()
{
    static QtMessageHandler previous = nullptr;
    previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext &context, const QString &text) {
        if (type == QtWarningMsg && text == QLatin1String("Keyboard event not accepted by receiving widget"))
            return;
        if (previous)
            previous(type, context, text);
    });
}

} // namespace

Q_DECLARE_METATYPE(Way)

class PressRefusedTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        setUpProgram();
        quietUnacceptedKeys();
        QAccessible::setActive(true);
    }
    void init() { m_fake.reset(); }
    void cleanup() { discardAllWindows(); }

    void eachWayPresses_data() { addWays(false); }
    void eachWayPresses();
    void noButtonActsBehindTheResultsWindow_data() { addWays(true); }
    void noButtonActsBehindTheResultsWindow();

private:
    static void addWays(bool everyMethodByScreenReader);
    QString pressAllBehindResults(const MethodFacts &m, Way way, Moment moment);
    FakePlatform m_fake;
};

// The rows: every way on LSI, and behind the results window on Leary's (four buttons) too; the
// screen reader's press, the way the fault was found, on every method's window.
void PressRefusedTest::addWays(bool everyMethodByScreenReader)
{
    QTest::addColumn<int>("method");
    QTest::addColumn<Way>("way");
    const std::pair<Way, const char *> ways[] = {
        {Way::Accessible, "accessible press"},
        {Way::Click, "click()"},
        {Way::AnimateClick, "animateClick()"},
        {Way::Mouse, "mouse"},
        {Way::Space, "Space"},
        {Way::Enter, "Enter"},
        {Way::Shortcut, "shortcut"},
    };
    for (size_t m = 0; m < allMethods().size(); ++m) {
        const QString window = str(allMethods()[m].window);
        const bool everyWay = window == QLatin1String("Form4")
            || (everyMethodByScreenReader && window == QLatin1String("Form9"));
        for (const auto &[way, name] : ways)
            if (everyWay || (everyMethodByScreenReader && way == Way::Accessible))
                QTest::addRow("%s, %s", allMethods()[m].window, name) << int(m) << way;
    }
}

// The way presses "Очистить" of a window that takes input.
void PressRefusedTest::eachWayPresses()
{
    QFETCH(int, method);
    QFETCH(Way, way);
    const MethodFacts &m = allMethods()[size_t(method)];
    startProgram();
    EntryWindow *entry = openMethod(m.name(), str(m.window));
    QVERIFY(entry);
    const QList<QPushButton *> buttons = buttonsOf(entry);
    auto *clear = entry->findChild<QPushButton *>(str(m.clearButton));
    QVERIFY(clear);
    fill(entry, m);
    QVERIFY(!boxTexts(entry).value(QStringLiteral("Text1(0)")).isEmpty());
    press(clear, way, int(buttons.indexOf(clear)));
    QTRY_VERIFY_WITH_TIMEOUT(boxTexts(entry).value(QStringLiteral("Text1(0)")).isEmpty(), kWaitMs);
}

// Presses every button of the entry window in the way at the moment, waits for the clicks of the
// presses still under way, and says what acted that must not have; empty when nothing did.
QString PressRefusedTest::pressAllBehindResults(const MethodFacts &m, Way way, Moment moment)
{
    const QString window = str(m.window);
    const QString resultsName = str(m.results);
    QPointer<EntryWindow> entry = windows::find<EntryWindow>(window);
    if (!entry)
        return QStringLiteral("the entry window is not open");
    const QList<QPushButton *> buttons = buttonsOf(entry);
    fill(entry, m);
    entry->resultButton()->click();
    QPointer<ResultsWindow> results = windows::find<ResultsWindow>(resultsName);
    if (!results || entry->takesInput())
        return QStringLiteral("\"Результат\" did not hand over to the results window");
    const QMap<QString, QString> answers = boxTexts(entry);
    // A second scoring run would write the value labels again.
    const QStringList values = tala::resultsDeclaration(*tala::methodByMenuEntry(m.name())).valueLabels();
    const QString unchanged = QStringLiteral("(as written)");
    for (const QString &label : values)
        results->writeValue(label, unchanged);
    if (moment == Moment::Painted && !QTest::qWaitFor([&] { return !entry->isEnabled(); }, kWaitMs))
        return QStringLiteral("the entry window was never disabled");

    int clicks = 0;
    int underWay = 0; // presses that left their button down: each clicks later
    std::vector<QMetaObject::Connection> watched;
    for (QPushButton *b : buttons)
        watched.push_back(connect(b, &QAbstractButton::clicked, this, [&clicks] { ++clicks; }));
    for (int n = 0; n < buttons.size(); ++n) {
        press(buttons[n], way, n);
        if (buttons[n]->isDown())
            ++underWay;
    }
    if (moment == Moment::BeforeClosing) {
        if (!results)
            return QStringLiteral("the results window went away");
        results->okButton()->click();
        if (windows::isLoaded(resultsName) || !entry || !entry->takesInput())
            return QStringLiteral("\"OK!\" did not hand back to the entry window");
    }
    const bool clicked = QTest::qWaitFor([&] { return clicks >= underWay; }, kWaitMs);
    for (const QMetaObject::Connection &c : watched)
        disconnect(c);
    QCoreApplication::processEvents();
    flushDeletions();

    QStringList acted;
    if (!entry || !windows::isLoaded(window))
        acted << QStringLiteral("the entry window was unloaded");
    else if (boxTexts(entry) != answers)
        acted << QStringLiteral("the answers changed");
    if (moment == Moment::BeforeClosing) {
        if (windows::isLoaded(resultsName))
            acted << QStringLiteral("a results window opened");
    } else if (!results || windows::find<ResultsWindow>(resultsName) != results) {
        acted << QStringLiteral("the results window went away");
    } else {
        for (const QString &label : values)
            if (results->findChild<QLabel *>(label)->text() != unchanged) {
                acted << QStringLiteral("the results were written again");
                break;
            }
        if (entry && entry->takesInput())
            acted << QStringLiteral("the entry window takes input");
    }
    if (!acted.isEmpty())
        return acted.join(QStringLiteral(", "));
    if (!clicked)
        return QStringLiteral("a pressed button never clicked");
    if (moment == Moment::BeforeClosing)
        return {};

    // Closing the results window hands back the window with its answers.
    results->okButton()->click();
    if (windows::isLoaded(resultsName) || !entry->takesInput() || boxTexts(entry) != answers)
        return QStringLiteral("\"OK!\" did not hand back the answers");
    return {};
}

void PressRefusedTest::noButtonActsBehindTheResultsWindow()
{
    QFETCH(int, method);
    QFETCH(Way, way);
    const MethodFacts &m = allMethods()[size_t(method)];
    startProgram();
    QVERIFY(openMethod(m.name(), str(m.window)));
    QStringList acted;
    for (Moment moment : {Moment::AtOnce, Moment::Painted, Moment::BeforeClosing}) {
        const QString wrong = pressAllBehindResults(m, way, moment);
        if (wrong.isEmpty())
            continue;
        const char *when = moment == Moment::AtOnce ? "at once"
            : moment == Moment::Painted             ? "painted"
                                                    : "closing";
        acted << QLatin1String(when) + QStringLiteral(": ") + wrong;
        // Afresh for the next moment.
        discardAllWindows();
        startProgram();
        QVERIFY(openMethod(m.name(), str(m.window)));
    }
    QVERIFY2(acted.isEmpty(), qPrintable(acted.join(QStringLiteral("; "))));
    QVERIFY(m_fake.messages.isEmpty());
}

QTEST_MAIN(PressRefusedTest)
#include "pressrefused_guitest.moc"
