#pragma once

#include "windows/platform.h"

#include <QList>
#include <QRect>
#include <QStringList>

// A platform that records what the program asks of the desktop instead of doing it: message
// boxes return at once (as if OK had been pressed), beeps are counted, ending the program is
// only noted.
class FakePlatform : public tala::Platform {
public:
    FakePlatform() { tala::setPlatform(this); }
    ~FakePlatform() override { tala::setPlatform(nullptr); }

    void message(QWidget *, const QString &text) override { messages << text; }
    // Questions are answered from `answers`, first to last, then with "Нет".
    bool question(QWidget *, const QString &text) override
    {
        questions << text;
        return answers.isEmpty() ? false : answers.takeFirst();
    }
    void beep() override { ++beeps; }
    QChar decimalSeparator() const override { return separator; }
    void endProgram() override { ++ended; }
    // The screen the windows size themselves for: `screenRect` where set, else the real one.
    QRect screen() const override { return screenRect.isValid() ? screenRect : tala::Platform::screen(); }

    void reset()
    {
        messages.clear();
        questions.clear();
        answers.clear();
        beeps = 0;
        ended = 0;
    }

    QStringList messages;
    QStringList questions;
    QList<bool> answers;
    int beeps = 0;
    int ended = 0;
    QRect screenRect;
    QChar separator = QLatin1Char(',');
};
