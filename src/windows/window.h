// A window of fixed size, and the window registry.
#pragma once

#include <QMargins>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QDialog;

namespace tala {

// What a window of fixed size asks of the window manager: a title bar with the system menu,
// minimize and the close box, and no maximize button or function, which a window that cannot
// change its size has no use for and which would take room from its caption.
inline constexpr Qt::WindowFlags kFixedSizeWindow = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
    | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;

// A top-level window of the program. It carries its name as objectName and its caption as
// window title, has a fixed client size given in twips, and is loaded, shown, hidden and
// unloaded through the functions of namespace windows below.
class Window : public QWidget {
    Q_OBJECT
public:
    Window(const QString &name, const QString &caption, QSize clientTwips,
           Qt::WindowFlags flags = kFixedSizeWindow);

    // The window's own unload step, run once when the window is unloaded, whether by the
    // close box or by the code that navigates.
    virtual void unloadStep() {}

    // The window became the active one coming from another window of the program (a click on
    // it, or another window handing back). Not called when the operator returns from another
    // application, nor when one of the program's message boxes closes.
    virtual void activatedFromProgram() {}

    // Centres the window on the screen by its outer size, frame and title bar included.
    void centreOnScreen();

    // Shows the program's message box over this window and returns once it is closed. The box
    // blocks the window (see windows::acceptsInput): no button behind it acts and the window
    // cannot be unloaded. Returns whether the window still exists, so the caller knows it may go on.
    [[nodiscard]] bool message(const QString &text);

    // windows::onPress for a button of this window.
    void onPress(QAbstractButton *button, std::function<void()> action);

    // Holds back every input to the window, the operator's and a screen reader's (keys, mouse,
    // the close box, a pressed button), until released: for the moment between handing over to
    // another window and disabling this one, which costs a state change in every control.
    void holdInput(bool hold);
    // Enabled and not held: whether the window acts on input now, a modal dialog aside.
    bool takesInput() const { return isEnabled() && !m_inputHold; }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;

private:
    bool m_centred = false;
    QMargins m_marginsUsed;
    QObject *m_inputHold = nullptr;
};

namespace windows {

// The method menu: the hub every entry window returns to.
inline const QString kMethodMenu = QStringLiteral("Form1");

// Creates the window of the given name, or returns nullptr for a name the program lacks.
using Factory = std::function<Window *(const QString &name)>;
void setFactory(Factory factory);

// Loading a loaded window does nothing and returns it.
Window *load(const QString &name);
// The loaded window of that name, or nullptr.
Window *find(const QString &name);
template <class T> T *find(const QString &name)
{
    return qobject_cast<T *>(find(name));
}
// Showing a window that is not loaded loads it first.
Window *show(const QString &name);
void hide(const QString &name);
// Runs the window's unload step and destroys it. The program ends when no window is loaded
// any more. A window a modal dialog blocks (its own message box, a dialog over it) is not
// unloaded: the dialog's caller still runs on it.
void unload(const QString &name);
bool isLoaded(const QString &name);
int loadedCount();

// Whether a modal dialog blocks the window the widget stands in: any of the program's (a message
// box, a question, the save, correction and differences dialogs, the print and file dialogs), as
// the toolkit decides it when it keeps the mouse and keys from that window.
bool blockedByDialog(const QWidget *widget);
// Whether the widget's window acts on input now: enabled, not held (Window::holdInput) and not
// blocked by a dialog. The toolkit keeps the mouse and keys from a blocked window, but a screen
// reader's press still reaches its buttons; what acts behind a dialog would run inside the
// dialog's event loop, and a window unloaded there is freed under the dialog still open on it.
bool acceptsInput(const QWidget *widget);
// Shows a dialog of the program that returns at once (its buttons act later), application modal:
// while it is open no other window of the program takes input, as under a message box or a
// dialog run by exec(). (QDialog::open() would block its parent window alone, and leave the
// program's other windows to open dialogs of their own beside it.)
void openDialog(QDialog *dialog);
// Runs the action when the button is pressed, if its window accepted input both when the button
// went down and when it was released, and never stopped accepting it in between. Every button of
// the program acts through here. A press by a screen reader, by animateClick() or by a shortcut
// goes down at once and clicks only after a short animation, by which time the window may have
// handed over to another and been held or disabled, or a dialog may have opened over it. So a
// press is judged both when it starts and when it ends, whatever it came from.
void onPress(QAbstractButton *button, std::function<void()> action);
// Destroys every window without running unload steps (the program ending, or a test).
void discardAll();

} // namespace windows

} // namespace tala
