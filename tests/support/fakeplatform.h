#pragma once

#include "windows/platform.h"

#include <QStringList>

// A platform that records what the program asks of the desktop instead of doing it: message
// boxes return at once (as if OK had been pressed), beeps are counted, ending the program is
// only noted.
class FakePlatform : public tala::Platform {
public:
    FakePlatform() { tala::setPlatform(this); }
    ~FakePlatform() override { tala::setPlatform(nullptr); }

    void message(QWidget *, const QString &text) override { messages << text; }
    void beep() override { ++beeps; }
    QChar decimalSeparator() const override { return separator; }
    void endProgram() override { ++ended; }

    void reset()
    {
        messages.clear();
        beeps = 0;
        ended = 0;
    }

    QStringList messages;
    int beeps = 0;
    int ended = 0;
    QChar separator = QLatin1Char(',');
};
