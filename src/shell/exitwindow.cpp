// The exit confirmation (Form3).
#include "shell/exitwindow.h"

#include "shell/shell.h"
#include "windows/controls.h"
#include "windows/platform.h"

#include <QPushButton>

namespace tala {

// Lays out the question and its two buttons, staying first in tab order and holding the focus at
// the start, so that a key pressed in haste goes to staying, not to leaving.
ExitWindow::ExitWindow()
    : Window(shell::kExitConfirmation, QStringLiteral("Неожиданый вопрос"), {3015, 1125})
{
    // clang-format off
    LabelDecl question{QStringLiteral("Label1"), QStringLiteral("Неужели Вы действительно решили нас покинуть ?"),
                       {240, 120, 2532, 492}};
    // clang-format on
    question.centred = true;
    question.wraps = true;
    makeLabel(this, question);
    QPushButton *stay =
        makeButton(this, {QStringLiteral("Command1"), QStringLiteral("Остаться"), {120, 720, 1212, 372}});
    QPushButton *leave =
        makeButton(this, {QStringLiteral("Command2"), QStringLiteral("В Мир иной!"), {1680, 720, 1212, 372}});
    onPress(stay, [this] { stayPressed(); });
    onPress(leave, [this] { leavePressed(); });
    setTabOrder(stay, leave);
    stay->setFocus(Qt::OtherFocusReason);
    centreOnScreen();
}

void ExitWindow::stayPressed()
{
    // The menu comes back only when ExitOrigin is 1; with another value the press does nothing
    // here.
    if (ExitOrigin == 1)
        shell::returnTo(shell::kMenu);
}

void ExitWindow::leavePressed()
{
    // No further question is asked: this window was the confirmation.
    platform().endProgram();
}

} // namespace tala
