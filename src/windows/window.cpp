// A window of fixed size, its frame, and the window registry.
#include "windows/window.h"

#include "windows/accessibility.h"
#include "windows/platform.h"
#include "windows/twips.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QPointer>
#include <QWindow>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <utility>

namespace tala {

namespace {

// The frame margins the window manager gave the last decorated window: the best guess for
// the next one before its own frame is known.
QMargins g_frameMargins;

struct Registry {
    windows::Factory factory;
    std::map<QString, QPointer<Window>> loaded;
    std::set<QString> unloading;
};

Registry &registry()
{
    static Registry r;
    return r;
}

// The program window a window handle belongs to, or nullptr (a message box, another dialog).
Window *programWindow(QWindow *handle)
{
    if (!handle)
        return nullptr;
    for (const auto &[name, w] : registry().loaded)
        if (w && w->windowHandle() == handle)
            return w.data();
    return nullptr;
}

// Installed on the application while a window's input is held: swallows every input event
// addressed to that window, its controls or its window handle. (The close box is refused by
// Window::closeEvent.)
class InputHold final : public QObject {
public:
    explicit InputHold(QWidget *window)
        : QObject(window)
        , m_window(window)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!event->isInputEvent() && event->type() != QEvent::Shortcut
            && event->type() != QEvent::InputMethod)
            return false;
        if (watched->isWidgetType())
            return static_cast<QWidget *>(watched)->window() == m_window;
        if (watched->isWindowType())
            return watched == m_window->windowHandle();
        return false;
    }

private:
    QWidget *m_window;
};

// What the program follows of a top-level widget's input beyond the toolkit's own state: whether a
// modal dialog blocks it, and how often it stopped accepting input (blocked, disabled, held, a
// message box said over it), so that a press that went down before then does not act.
class InputState final : public QObject {
public:
    using QObject::QObject;
    bool blocked = false;
    quint64 breaks = 0;
};

InputState *inputState(const QWidget *window)
{
    for (QObject *child : window->children())
        if (auto *s = dynamic_cast<InputState *>(child))
            return s;
    return nullptr;
}

InputState *makeInputState(QWidget *window)
{
    InputState *s = inputState(window);
    return s ? s : new InputState(window);
}

quint64 inputBreaks(const QWidget *window)
{
    const InputState *s = inputState(window);
    return s ? s->breaks : 0;
}

// Installed on the application before the first window is made: follows the toolkit's blocking of
// windows by modal dialogs, whoever opened them and however (exec(), show()), and every window
// disabled, for the program's windows and the windows whose buttons act through onPress.
class DialogWatch final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if ((type != QEvent::WindowBlocked && type != QEvent::WindowUnblocked
             && type != QEvent::EnabledChange)
            || !watched->isWidgetType() || !static_cast<QWidget *>(watched)->isWindow())
            return false;
        auto *window = static_cast<QWidget *>(watched);
        InputState *s = inputState(window);
        if (!s)
            return false;
        if (type == QEvent::EnabledChange) {
            if (!window->isEnabled())
                ++s->breaks;
            return false;
        }
        s->blocked = type == QEvent::WindowBlocked;
        if (s->blocked)
            ++s->breaks;
        return false;
    }
};

void watchDialogs()
{
    static bool watching = false;
    if (watching || !QCoreApplication::instance())
        return;
    watching = true;
    QCoreApplication::instance()->installEventFilter(new DialogWatch(QCoreApplication::instance()));
}

// Watches the keyboard focus move between top-level windows: a move from one program window
// straight to another is an activation of the second.
void watchActivations()
{
    static bool watching = false;
    if (watching || !qGuiApp)
        return;
    watching = true;
    static QPointer<QWindow> previous;
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, qGuiApp, [](QWindow *now) {
        Window *from = programWindow(previous);
        previous = now;
        Window *to = programWindow(now);
        if (from && to && from != to && to->takesInput())
            to->activatedFromProgram();
    });
}

} // namespace

Window::Window(const QString &name, const QString &caption, QSize clientTwips, Qt::WindowFlags flags)
    : QWidget(nullptr, flags)
{
    setObjectName(name);
    describeForAccessibility(this);
    setWindowTitle(caption);
    setFixedSize(toPixels(clientTwips));
    watchActivations();
    // Followed from the start, button or none, so that no window is unloaded behind a dialog.
    watchDialogs();
    makeInputState(this);
}

void Window::centreOnScreen()
{
    const bool decorated = !(windowFlags() & Qt::FramelessWindowHint);
    QMargins margins;
    if (decorated) {
        const QWindow *handle = windowHandle();
        margins = handle && isVisible() ? handle->frameMargins() : g_frameMargins;
        if (margins.isNull())
            margins = g_frameMargins;
    }
    const QRect screen = platform().screen();
    const int outerWidth = width() + margins.left() + margins.right();
    const int outerHeight = height() + margins.top() + margins.bottom();
    // A window larger than the screen keeps its frame's top-left corner on it, so that its
    // title bar and close box can be reached.
    const int top = std::max(screen.top(), screen.top() + (screen.height() - outerHeight) / 2);
    const int left = std::max(screen.left(), screen.left() + (screen.width() - outerWidth) / 2);
    move(left, top);
    m_marginsUsed = margins;
    m_centred = true;
}

bool Window::message(const QString &text)
{
    const QPointer<Window> self(this);
    // A break even where the platform shows no box that blocks the window (a test's).
    ++makeInputState(this)->breaks;
    platform().message(this, text);
    return !self.isNull();
}

void Window::onPress(QAbstractButton *button, std::function<void()> action)
{
    windows::onPress(button, std::move(action));
}

void Window::holdInput(bool hold)
{
    if (hold)
        ++makeInputState(this)->breaks;
    if (hold && !m_inputHold)
        m_inputHold = new InputHold(this);
    else if (!hold && m_inputHold)
        delete std::exchange(m_inputHold, nullptr);
}

bool Window::event(QEvent *event)
{
    // DeferredDelete destroys the window inside QWidget::event: nothing of it may be read after.
    if (event->type() == QEvent::DeferredDelete)
        return QWidget::event(event);
    const bool handled = QWidget::event(event);
    // The frame is known only once the window manager has framed the window; a window that
    // was centred with a guessed frame is centred again by its real one.
    // Activation comes after the framing, whatever the order of the other two.
    if (m_centred
        && (event->type() == QEvent::Move || event->type() == QEvent::Expose
            || event->type() == QEvent::WindowActivate)
        && !(windowFlags() & Qt::FramelessWindowHint)) {
        const QWindow *handle = windowHandle();
        if (handle && handle->isVisible()) {
            const QMargins margins = handle->frameMargins();
            if (!margins.isNull())
                g_frameMargins = margins;
            if (margins != m_marginsUsed && !margins.isNull())
                centreOnScreen();
        }
    }
    return handled;
}

void Window::closeEvent(QCloseEvent *event)
{
    // The close box runs the unload step; a disabled window cannot be closed by the operator.
    event->ignore();
    if (windows::acceptsInput(this) && windows::find(objectName()) == this)
        windows::unload(objectName());
}

namespace windows {

void setFactory(Factory factory)
{
    registry().factory = std::move(factory);
    watchAccessibilityClients(); // from the start, before any window is built
    watchDialogs();
}

Window *find(const QString &name)
{
    const auto &loaded = registry().loaded;
    const auto it = loaded.find(name);
    return it == loaded.end() ? nullptr : it->second.data();
}

Window *load(const QString &name)
{
    if (Window *w = find(name))
        return w;
    Registry &r = registry();
    if (!r.factory)
        return nullptr;
    Window *w = r.factory(name);
    if (w)
        r.loaded[name] = w;
    return w;
}

Window *show(const QString &name)
{
    Window *w = load(name);
    if (w) {
        w->show();
        w->raise();
        if (!(w->windowFlags() & Qt::WindowDoesNotAcceptFocus))
            w->activateWindow();
    }
    return w;
}

void hide(const QString &name)
{
    if (Window *w = find(name))
        w->hide();
}

void unload(const QString &name)
{
    Registry &r = registry();
    Window *w = find(name);
    if (!w || blockedByDialog(w) || r.unloading.count(name))
        return;
    r.unloading.insert(name);
    w->hide();
    w->unloadStep();
    r.loaded.erase(name);
    r.unloading.erase(name);
    w->deleteLater();
    if (r.loaded.empty())
        platform().endProgram();
}

bool isLoaded(const QString &name)
{
    return find(name) != nullptr;
}

int loadedCount()
{
    return int(registry().loaded.size());
}

bool blockedByDialog(const QWidget *widget)
{
    const InputState *s = inputState(widget->window());
    return s && s->blocked;
}

bool acceptsInput(const QWidget *widget)
{
    const QWidget *window = widget->window();
    if (!window->isEnabled() || blockedByDialog(window))
        return false;
    const auto *programWindow = qobject_cast<const Window *>(window);
    return !programWindow || programWindow->takesInput();
}

void openDialog(QDialog *dialog)
{
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setResult(0);
    dialog->show();
}

void onPress(QAbstractButton *button, std::function<void()> action)
{
    watchDialogs();
    // Every way of pressing a button (mouse, Space, Enter, a shortcut, click(), animateClick(),
    // a screen reader's action) signals pressed() when the button goes down and clicked() when
    // it comes up, the two apart by a timer for some of them.
    struct Press {
        bool down = false;
        quint64 breaks = 0; // the window's count of input breaks when it went down
    };
    auto press = std::make_shared<Press>();
    // Followed from now on: a button is made in its window, before any dialog opens over it.
    Q_ASSERT(button->window() != button);
    makeInputState(button->window());
    QObject::connect(button, &QAbstractButton::pressed, button, [button, press] {
        press->down = acceptsInput(button);
        press->breaks = inputBreaks(button->window());
    });
    QObject::connect(button, &QAbstractButton::clicked, button, [button, press, action = std::move(action)] {
        const bool down = std::exchange(press->down, false);
        if (down && press->breaks == inputBreaks(button->window()) && acceptsInput(button))
            action();
    });
}

void discardAll()
{
    Registry &r = registry();
    auto loaded = std::move(r.loaded);
    r.loaded.clear();
    for (auto &[name, w] : loaded)
        delete w.data();
}

} // namespace windows

} // namespace tala
