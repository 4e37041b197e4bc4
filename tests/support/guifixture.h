#pragma once

// Helpers for widget tests that drive the program's windows as the operator does: start the
// program, choose a method, type into whatever holds the focus, and what every method's windows
// are expected to be, written down once for all widget tests.

#include "windows/answerbox.h"
#include "windows/entrywindow.h"
#include "windows/platform.h"
#include "windows/window.h"
#include "methods/method.h"
#include "shell/shell.h"
#include "support/fakeplatform.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <vector>

namespace guitest {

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
    previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &text) {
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
// What each method's windows must be, as the method list and the method descriptions give it.

enum class Numbering {
    Plain,         // "1" … "n"
    BlankFrom100,  // from item 100 on a blank and n − 100: " 0", " 1", …
    DigitFrom100,  // from item 100 on n mod 100 alone: "0", "1", …
};

enum class FailedCheck {
    FocusFirstBox,  // "Что-то не так!", then the focus goes to the first box
    FocusStays,     // "Что-то не так!", the focus stays on "Результат"
    NoCheck,        // no check: empty boxes are marked "-"
};

enum class HandBack {
    ShowsAndFocusesFirstBox, // closing the results window shows and activates the entry window
    ShowsWithoutFocus,       // it is shown again, but the window sets no focus of its own
    EnablesOnly,             // it is only enabled again
};

struct MethodFacts {
    const char *menuEntry;
    const char *window;
    const char *caption;
    const char *results;
    int items;               // answer boxes in the entry order
    const char *labelArray;  // the item-number labels
    int labels;
    Numbering numbering;
    const char *answer;      // keys that answer one item
    const char *answered;    // what the box then holds
    const char *refusedDigits;
    Qt::Key clearKey;        // empties the current box
    Qt::KeyboardModifiers clearModifiers;
    const char *clearButton;
    const char *resultButton;
    const char *cancelButton;
    bool clearFocusesFirstBox;
    FailedCheck failedCheck;
    bool backspaceEditsFirstBox;
    HandBack handBack;
    bool typingReplaces = true; // an answer typed into a filled box takes its place

    QString name() const { return str(menuEntry); }
};

inline const std::vector<MethodFacts> &allMethods()
{
    using N = Numbering;
    using F = FailedCheck;
    using H = HandBack;
    const auto ctrl = Qt::ControlModifier;
    const auto none = Qt::NoModifier;
    static const std::vector<MethodFacts> facts = {
        {"Т.Лири", "Form9", "Т.Лири", "Form11", 128, "Label2", 128, N::BlankFrom100, "1", "1", "23456789",
         Qt::Key_U, ctrl, "Command2", "Command4", "Command3", false, F::FocusStays, false, H::ShowsAndFocusesFirstBox},
        {"B-5", "Form10", "B - 5", "Form12", 60, "Label2", 60, N::Plain, "1", "1", "06789",
         Qt::Key_U, ctrl, "Command3", "Command2", "Command1", false, F::FocusStays, false, H::ShowsAndFocusesFirstBox},
        {"LSI", "Form4", "LSI", "Form5", 97, "Label3", 97, N::Plain, "1", "1", "23456789",
         Qt::Key_U, ctrl, "Command3", "Command2", "Command1", false, F::FocusFirstBox, false, H::ShowsAndFocusesFirstBox},
        {"В.Шутца", "Form6", "В.Шутц", "Form7", 54, "Label3", 54, N::Plain, "1", "1", "",
         Qt::Key_U, ctrl, "Command3", "Command2", "Command1", false, F::FocusFirstBox, false, H::ShowsAndFocusesFirstBox},
        {"Томаса", "Form8", "Томас", "Form13", 30, "Label3", 30, N::Plain, "1", "1", "23456789",
         Qt::Key_U, ctrl, "Command3", "Command2", "Command1", false, F::FocusFirstBox, false, H::ShowsAndFocusesFirstBox},
        {"Гилфорда", "Form15", "Гилфорд", "Form16", 55, "Label7", 15, N::Plain, "1", "1", "056789",
         Qt::Key_U, ctrl, "Command3", "Command2", "Command1", false, F::FocusFirstBox, false, H::EnablesOnly},
        {"PSPT", "Form17", "PSPT", "Form18", 107, "Label3", 107, N::DigitFrom100, "1", "1", "3456789",
         Qt::Key_U, ctrl, "Command3", "Command2", "Command1", true, F::FocusFirstBox, false, H::ShowsAndFocusesFirstBox},
        {"Шмишека", "Form19", "Шмишек", "Form20", 97, "Label3", 97, N::Plain, "1", "1", "056789",
         Qt::Key_U, ctrl, "Command3", "Command2", "Command1", true, F::FocusStays, false, H::ShowsAndFocusesFirstBox},
        {"D-44", "Form21", "D-44", "Form22", 44, "Label3", 44, N::Plain, "53", "5/3", "789",
         Qt::Key_U, ctrl, "Command3", "Command2", "Command1", false, F::NoCheck, true, H::ShowsWithoutFocus, false},
        {"МЛВ", "Form23", "МЛВ", "Form24", 26, "Label3", 26, N::Plain, "1", "1", "23456789",
         Qt::Key_Escape, none, "Command3", "Command2", "Command1", true, F::FocusStays, false, H::ShowsAndFocusesFirstBox, false},
    };
    return facts;
}

// The text of item-number label k.
inline QString itemLabelText(const MethodFacts &m, int k)
{
    const int n = k + 1;
    if (n < 100 || m.numbering == Numbering::Plain)
        return QString::number(n);
    if (m.numbering == Numbering::BlankFrom100)
        return QLatin1Char(' ') + QString::number(n - 100);
    return QString::number(n % 100);
}

// Whether the method's entry window is declared yet (its boxes exist).
inline bool entryWindowDeclared(const MethodFacts &m)
{
    const tala::Method *method = tala::methodByMenuEntry(m.name());
    return method && method->entryWindow && !method->entryWindow().entryOrder.empty();
}

inline bool scoringDeclared(const MethodFacts &m)
{
    const tala::Method *method = tala::methodByMenuEntry(m.name());
    return entryWindowDeclared(m) && method->resultsWindow && method->score;
}

} // namespace guitest
