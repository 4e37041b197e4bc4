// The method menu (Form1).
#pragma once

#include "windows/window.h"

class QComboBox;

namespace tala {

// The method menu: the start-up window and the program's hub.
class MenuWindow : public Window {
    Q_OBJECT
public:
    MenuWindow();

    QComboBox *methodList() const { return m_combo; }
    void forwardPressed(); // "Вперед >"
    void cancelPressed();  // "Отмена"
    void unloadStep() override;

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    // "Журнал…" (Ctrl+J).
    void addJournalEntry();
    QComboBox *m_combo = nullptr;
};

} // namespace tala
