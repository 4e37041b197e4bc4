#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QWidget>

// Installed on the application: ends the event loop once every named top-level widget has
// received its first paint event. The paint itself (children and flush included) still runs to
// its end, since the loop leaves only when control returns to it. A program that never paints
// them ends with code 3 after 20 s instead of hanging.
class ExitOnFirstPaints final : public QObject {
public:
    explicit ExitOnFirstPaints(QStringList windows)
        : m_pending(std::move(windows))
    {
        QTimer::singleShot(20000, this, [] { QCoreApplication::exit(3); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->isWindow() && m_pending.removeOne(watched->objectName())
            && m_pending.isEmpty())
            QCoreApplication::exit(0);
        return false;
    }

private:
    QStringList m_pending;
};
