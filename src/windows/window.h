#pragma once

#include <QMargins>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>

class QAbstractButton;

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

    // Shows the program's message box over this window and returns once it is closed. While
    // it is open no action of any window runs (see onPress) and this window cannot be
    // unloaded. Returns whether the window still exists, so the caller knows it may go on.
    [[nodiscard]] bool message(const QString &text);
    bool hasOpenMessage() const { return m_openMessages > 0; }

    // Runs the action when the button is pressed, if the window took input both when the button
    // went down and when it was released, and never stopped taking it in between; no message box
    // of the program may be open either. The box blocks mouse and keys, but a screen reader can
    // still press a button behind it; and a press by a screen reader, by animateClick() or by a
    // shortcut goes down at once and clicks only after a short animation, by which time the
    // window may have handed over to another and been held or disabled. So a press is judged
    // both when it starts and when it ends, whatever it came from.
    void onPress(QAbstractButton *button, std::function<void()> action);

    // Holds back every input to the window, the operator's and a screen reader's (keys, mouse,
    // the close box, a pressed button), until released: for the moment between handing over to
    // another window and disabling this one, which costs a state change in every control.
    void holdInput(bool hold);
    // Enabled and not held: whether the window acts on input now.
    bool takesInput() const { return isEnabled() && !m_inputHold; }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Whether a press of one of the window's buttons may act now.
    bool takesPress() const;

    bool m_centred = false;
    QMargins m_marginsUsed;
    int m_openMessages = 0;
    QObject *m_inputHold = nullptr;
    // Counts the times the window stopped taking input (held, disabled, a message box of its
    // own opened): a press that went down before the count moved does not act.
    quint64 m_inputBreaks = 0;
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
// any more. A window whose message box is open is not unloaded.
void unload(const QString &name);
bool isLoaded(const QString &name);
int loadedCount();
// Whether a message box of the program is open.
bool messageOpen();
// Destroys every window without running unload steps (the program ending, or a test).
void discardAll();

} // namespace windows

} // namespace tala
