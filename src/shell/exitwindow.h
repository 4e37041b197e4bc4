// The exit confirmation (Form3).
#pragma once

#include "windows/window.h"

namespace tala {

// "Неожиданый вопрос": asks whether the operator really wants to leave.
class ExitWindow : public Window {
    Q_OBJECT
public:
    ExitWindow();
    void stayPressed();  // "Остаться"
    void leavePressed(); // "В Мир иной!"
};

} // namespace tala
