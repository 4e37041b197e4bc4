// The messages of the commands and the journal, translated.
#pragma once

#include <QCoreApplication>

namespace tala {

// The program's messages to the user (standard error of `tala score` and `tala journal`, and the
// journal's faults that the desktop program's message boxes show), in the user's language where
// the program carries a translation to it: Message::tr("…"). The journal module installs the
// translation as it is loaded (shell/journalmodule.cpp); the windows' own texts are fixed.
struct Message {
    Q_DECLARE_TR_FUNCTIONS(tala)
};

} // namespace tala
