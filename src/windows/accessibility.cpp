// The accessible names and descriptions of a window's widgets.
#include "windows/accessibility.h"

#include <QAccessible>
#include <QApplication>
#include <QWidget>

namespace tala {

namespace {

// Whether a screen reader or an automation client is active: then every named widget carries
// its objectName as accessible description. A description is given only then, since giving one
// sends an accessibility event; when a client becomes active, every named widget of every
// window gets its description at once.
class AccessibilityClients final : public QAccessible::ActivationObserver {
public:
    AccessibilityClients()
        : m_active(QAccessible::isActive())
    {
        QAccessible::installActivationObserver(this);
    }
    bool active() const { return m_active; }

    void accessibilityActiveChanged(bool active) override
    {
        m_active = active;
        if (!active || !qApp)
            return;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (!window->inherits("tala::Window"))
                continue;
            describe(window);
            for (QWidget *w : window->findChildren<QWidget *>())
                if (!w->objectName().startsWith(QLatin1String("qt_")))
                    describe(w);
        }
    }

    static void describe(QWidget *w)
    {
        if (!w->objectName().isEmpty() && w->accessibleDescription().isEmpty())
            w->setAccessibleDescription(w->objectName());
    }

private:
    bool m_active;
};

AccessibilityClients &accessibilityClients()
{
    static AccessibilityClients clients;
    return clients;
}

} // namespace

void watchAccessibilityClients()
{
    accessibilityClients();
}

void describeForAccessibility(QWidget *w)
{
    if (accessibilityClients().active())
        AccessibilityClients::describe(w);
}

} // namespace tala
