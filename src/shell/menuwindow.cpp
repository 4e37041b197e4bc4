// The method menu (Form1): the start-up window and the program's hub.
#include "shell/menuwindow.h"

#include "methods/method.h"
#include "shell/journalfeatures.h"
#include "shell/shell.h"
#include "windows/controls.h"
#include "windows/platform.h"
#include "windows/twips.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

namespace tala {

MenuWindow::MenuWindow()
    : Window(shell::kMenu, QStringLiteral("Вступление"), {3345, 2025})
{
    makeLabel(
        this,
        {QStringLiteral("Label1"), QStringLiteral("Выберите необходимую методику."), {120, 120, 3135, 375}});
    m_combo = new QComboBox(this);
    m_combo->setObjectName(QStringLiteral("Combo1"));
    m_combo->setAccessibleDescription(m_combo->objectName());
    m_combo->setAccessibleName(QStringLiteral("Методика"));
    m_combo->setEditable(true);
    m_combo->setInsertPolicy(QComboBox::NoInsert);
    m_combo->setCompleter(nullptr); // the text is compared exactly; no completion behind the operator's back
    m_combo->setGeometry(toPixels(TwipsRect{120, 720, 3135, 315}));
    QPushButton *forward =
        makeButton(this, {QStringLiteral("Command1"), QStringLiteral("Вперед >"), {120, 1320, 1335, 375}});
    QPushButton *cancel =
        makeButton(this, {QStringLiteral("Command2"), QStringLiteral("Отмена"), {1800, 1320, 1335, 375}});
    onPress(forward, [this] { forwardPressed(); });
    // Enter (either key) in the list's text does what "Вперед >" does, so that a method is
    // chosen and opened from the keyboard without going on to the button.
    connect(m_combo->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        if (windows::acceptsInput(this))
            forwardPressed();
    });
    onPress(cancel, [this] { cancelPressed(); });
    setTabOrder(forward, cancel);
    setTabOrder(cancel, m_combo);
    forward->setFocus(Qt::OtherFocusReason);
    addJournalEntry();

    // The load step: the backdrop behind everything, the menu centred, the method list filled.
    windows::show(shell::kBackdrop);
    centreOnScreen();
    for (const Method &m : methods())
        m_combo->addItem(m.menuEntry);
    m_combo->setCurrentIndex(-1);
    m_combo->clearEditText();
}

void MenuWindow::addJournalEntry()
{
    // Ctrl+J, and the same entry in the window's context menu: the controls of the menu, their
    // places and the tab order stay as they are.
    auto *journal = new QAction(QStringLiteral("Журнал…"), this);
    journal->setObjectName(QStringLiteral("JournalAction"));
    journal->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_J));
    journal->setShortcutContext(Qt::WindowShortcut);
    connect(journal, &QAction::triggered, this, [this] {
        if (windows::acceptsInput(this))
            if (const shell::JournalFeatures *features = shell::featuresOrMessage())
                features->showJournal();
    });
    addAction(journal);
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

void MenuWindow::forwardPressed()
{
    const QString text = m_combo->currentText();
    if (text.isEmpty()) {
        (void)message(QStringLiteral("Выбирите методику!"));
        return;
    }
    const Method *method = methodByMenuEntry(text);
    if (!method)
        return;
    windows::show(method->entryWindowName());
    hide();
}

void MenuWindow::cancelPressed()
{
    ExitOrigin = 1;
    windows::show(shell::kExitConfirmation);
}

void MenuWindow::unloadStep()
{
    windows::unload(shell::kBackdrop);
}

void MenuWindow::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Only the window's own surface opens the About window, not a control on it.
    if (!childAt(event->position().toPoint()) && windows::acceptsInput(this))
        windows::show(shell::kAbout);
    event->accept();
}

} // namespace tala
