// The platform layer the windows go through.
#pragma once

#include <QChar>
#include <QRect>
#include <QString>

class QWidget;

namespace tala {

// What the program needs from the desktop, kept at arm's length so that tests can see a beep
// or a message without a modal dialog blocking them.
class Platform {
public:
    virtual ~Platform();

    // A modal message box: the text, an OK button, no icon, the title "Tala".
    virtual void message(QWidget *parent, const QString &text);
    // A modal question with "Да" and "Нет", "Нет" the default; whether "Да" was chosen.
    virtual bool question(QWidget *parent, const QString &text);
    virtual void beep();
    // The primary screen, in device-independent pixels.
    virtual QRect screen() const;
    // The decimal separator of the user's regional settings.
    virtual QChar decimalSeparator() const;
    // Ends the program at once.
    virtual void endProgram();
};

Platform &platform();
// Installs another platform (tests); nullptr restores the real one.
void setPlatform(Platform *p);

} // namespace tala
