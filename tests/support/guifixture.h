#pragma once

// Helpers for widget tests that drive the program's windows as the operator does: start the
// program, choose a method, type into whatever holds the focus, and what every method's windows
// are expected to be, written down once for all widget tests.

#include "methods/method.h"
#include "shell/shell.h"
#include "support/fakeplatform.h"
#include "windows/answerbox.h"
#include "windows/entrywindow.h"
#include "windows/platform.h"
#include "windows/window.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <deque>
#include <vector>

namespace guitest {

// How long a widget test waits for what the event loop should bring within a few milliseconds:
// long enough for a sanitizer build on a busy machine, short enough that a fault fails fast.
constexpr int kWaitMs = 1000;

inline QString str(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Makes the window the active one, as the window manager does for a window just shown.
inline bool activate(QWidget *window)
{
    if (!window)
        return false;
    window->activateWindow();
    return QTest::qWaitForWindowActive(window, 2000);
}

inline QWidget *focused()
{
    return QApplication::focusWidget();
}

inline QString focusName()
{
    return focused() ? focused()->objectName() : QStringLiteral("(nothing)");
}

// The key that types the character on a keyboard.
inline Qt::Key keyOf(QChar c)
{
    return Qt::Key(c.toUpper().unicode());
}

// Types the characters, one key each, into the widget (QTest::keyClicks loses every character
// outside Latin-1).
inline void typeInto(QWidget *w, const QString &text)
{
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, keyOf(c), QString(c), Qt::NoModifier);
}

// Types the characters, one key each, into whatever holds the focus at that moment.
inline bool typeText(const QString &text)
{
    for (QChar c : text) {
        QWidget *w = focused();
        if (!w)
            return false;
        typeInto(w, QString(c));
    }
    return true;
}

// Presses a key (with modifiers) on whatever holds the focus.
inline bool pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *w = focused();
    if (!w)
        return false;
    QTest::keyClick(w, key, modifiers);
    return true;
}

// Gives a control the focus as a click into it would.
inline bool focusOn(QWidget *w)
{
    if (!w)
        return false;
    w->setFocus(Qt::MouseFocusReason);
    return focused() == w;
}

// Starts the program as main() does and gives the menu the keyboard.
inline tala::Window *startProgram()
{
    tala::shell::start();
    tala::Window *menu = tala::windows::find(tala::shell::kMenu);
    activate(menu);
    return menu;
}

inline QComboBox *methodList()
{
    tala::Window *menu = tala::windows::find(tala::shell::kMenu);
    return menu ? menu->findChild<QComboBox *>(QStringLiteral("Combo1")) : nullptr;
}

template <class T = QPushButton> T *control(const QString &window, const QString &name)
{
    tala::Window *w = tala::windows::find(window);
    return w ? w->findChild<T *>(name) : nullptr;
}

// Chooses the entry from the menu's list, presses "Вперед >" and gives the entry window the
// keyboard; nullptr when no such window opened.
inline tala::EntryWindow *openMethod(const QString &menuEntry, const QString &windowName)
{
    QComboBox *list = methodList();
    QPushButton *forward = control(tala::shell::kMenu, QStringLiteral("Command1"));
    if (!list || !forward)
        return nullptr;
    list->setCurrentIndex(list->findText(menuEntry));
    forward->click();
    auto *entry = tala::windows::find<tala::EntryWindow>(windowName);
    if (entry)
        activate(entry);
    return entry;
}

// Every window gone and every deferred deletion done: the next test starts afresh.
inline void discardAllWindows()
{
    tala::windows::discardAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

inline void flushDeletions()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Whether the window's outer frame stands in the middle of the screen, to the pixel the
// integer centring formula can lose.
inline bool isCentred(const QWidget *w)
{
    const QRect screen = tala::platform().screen();
    const QRect frame = w->frameGeometry();
    const int dx = (frame.left() - screen.left()) - (screen.right() - frame.right());
    const int dy = (frame.top() - screen.top()) - (screen.bottom() - frame.bottom());
    return qAbs(dx) <= 1 && qAbs(dy) <= 1;
}

// Whether the window stands centred once the events of its showing have been handled.
inline bool becomesCentred(const QWidget *w)
{
    return QTest::qWaitFor([w] { return isCentred(w); }, 200);
}

// Keeps the test output to what matters: the offscreen platform warns on every raise() and
// every dialog.
inline void quietPlatformWarnings()
{
    static QtMessageHandler previous = nullptr;
    previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &text) {
            if (type == QtWarningMsg
                && (text == QLatin1String("This plugin does not support raise()")
                    || text == QLatin1String("This plugin does not support propagateSizeHints()")))
                return;
            if (previous)
                previous(type, context, text);
        });
}

// What a widget test does once before its first case: the program set up as at its start, its
// windows made by the program's own factory.
inline void setUpProgram()
{
    quietPlatformWarnings();
    tala::shell::setUpApplication();
    tala::shell::install();
}

// Top-level widgets of that name not yet on their way out.
inline int instancesOf(const QString &name)
{
    flushDeletions();
    int n = 0;
    for (const QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == name)
            ++n;
    return n;
}

// Presses the button as a screen reader does (its accessible "Press" action); false when it offers
// none. The press goes down at once and clicks after a short animation.
inline bool pressAccessibly(QWidget *button)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(button);
    QAccessibleActionInterface *actions = iface ? iface->actionInterface() : nullptr;
    if (!actions || !actions->actionNames().contains(QAccessibleActionInterface::pressAction()))
        return false;
    actions->doAction(QAccessibleActionInterface::pressAction());
    return true;
}

// The desktop's own message box, beeps and program end still recorded: for the tests that
// need to see what a real modal message box does to the focus.
class RealMessagePlatform : public FakePlatform {
public:
    void message(QWidget *parent, const QString &text) override
    {
        FakePlatform::message(parent, text);
        tala::Platform::message(parent, text);
    }
};

// Waits for the next modal message box, notes what it shows and presses Enter on it, as the
// operator does.
class MessageBoxAnswerer : public QObject {
public:
    void arm()
    {
        m_attempts = 0;
        QTimer::singleShot(10, this, [this] { poll(); });
    }

    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::Information;
    QStringList buttons;
    bool answered = false;

private:
    void poll()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            if (++m_attempts < 300)
                QTimer::singleShot(10, this, [this] { poll(); });
            return;
        }
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttons.clear();
        for (QAbstractButton *b : box->buttons())
            buttons << b->text();
        QTest::keyClick(box, Qt::Key_Return);
        answered = true;
    }

    int m_attempts = 0;
};

// ---------------------------------------------------------------------------------------------
// What the widget tests drive in each method's windows, read from the method's declarations: the
// windows must do what their declarations say.

enum class FailedCheck {
    FocusFirstBox, // "Что-то не так!", then the focus goes to the first box
    FocusStays,    // "Что-то не так!", the focus stays on "Результат"
    NoCheck,       // no check: empty boxes are marked
};

enum class HandBack {
    ShowsAndFocusesFirstBox, // closing the results window shows and activates the entry window
    ShowsWithoutFocus,       // it is shown again, but the window sets no focus of its own
    EnablesOnly,             // it is only enabled again
};

// A text kept for the whole run, for the places that want a C string (row names, messages).
inline const char *kept(const QString &text)
{
    static std::deque<QByteArray> texts;
    texts.push_back(text.toUtf8());
    return texts.back().constData();
}

struct MethodFacts {
    const char *menuEntry;
    const char *window;
    const char *caption;
    const char *results;
    int items;            // answer boxes in the entry order
    const char *answer;   // keys that answer one item
    const char *answered; // what the box then holds
    const char *refusedDigits;
    Qt::Key clearKey; // empties the current box
    Qt::KeyboardModifiers clearModifiers;
    const char *clearButton;
    const char *resultButton;
    const char *cancelButton;
    bool clearFocusesFirstBox;
    FailedCheck failedCheck;
    bool backspaceEditsFirstBox;
    HandBack handBack;
    bool typingReplaces; // an answer typed into a filled box takes its place

    QString name() const { return str(menuEntry); }
};

inline MethodFacts factsOf(const tala::Method &method)
{
    const tala::EntryWindowDecl &e = tala::entryDeclaration(method);
    const tala::ResultsWindowDecl &r = tala::resultsDeclaration(method);
    const QString &accepted = e.keys.accepted;
    QString answer, answered;
    if (e.keys.typing == tala::Typing::Tile) {
        // A tile: a first digit, then the second, which completes it; the highest digits, so that
        // no answer holds the "1" the paste tests put on the clipboard.
        QString digits;
        for (QChar c : accepted)
            if (c.isDigit())
                digits.prepend(c);
        answer = digits.left(2);
        answered = answer.left(1) + QLatin1Char('/') + answer.mid(1);
    } else {
        answer = accepted.contains(QLatin1Char('1')) ? QStringLiteral("1") : accepted.left(1);
        answered = answer;
    }
    QString refused;
    for (QChar d : QStringLiteral("0123456789"))
        if (!accepted.contains(d))
            refused += d;
    const bool esc = e.keys.clearKey == tala::Code::Esc;
    const FailedCheck failed = e.check == tala::Check::MarkEmpty ? FailedCheck::NoCheck
        : e.failedCheckFocusesFirstBox                           ? FailedCheck::FocusFirstBox
                                                                 : FailedCheck::FocusStays;
    const HandBack handBack = !r.closingShowsEntryWindow ? HandBack::EnablesOnly
        : e.activationFocusesFirstBox                    ? HandBack::ShowsAndFocusesFirstBox
                                                         : HandBack::ShowsWithoutFocus;
    return {kept(method.menuEntry),
            kept(e.name),
            kept(e.caption),
            kept(r.name),
            int(e.entryOrder.size()),
            kept(answer),
            kept(answered),
            kept(refused),
            esc ? Qt::Key_Escape : Qt::Key_U,
            esc ? Qt::NoModifier : Qt::ControlModifier,
            kept(e.clearButton.name),
            kept(e.resultButton.name),
            kept(e.cancelButton.name),
            e.clearFocusesFirstBox,
            failed,
            e.keys.firstBoxBackspaceEdits,
            handBack,
            e.keys.typing == tala::Typing::Replace};
}

// The methods of the method list, in its order.
inline const std::vector<MethodFacts> &allMethods()
{
    static const std::vector<MethodFacts> facts = [] {
        std::vector<MethodFacts> all;
        for (const tala::Method &m : tala::methods())
            all.push_back(factsOf(m));
        return all;
    }();
    return facts;
}

} // namespace guitest
