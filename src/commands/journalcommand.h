// `tala journal`: its command line and help.
#pragma once

#include "commands/scorecommand.h"

#include <QStringList>

namespace tala::journal {

// Exit statuses of `tala journal`.
constexpr int kDone = 0;
constexpr int kNotSo = 1;      // the check found faults; no such record; no records of the code
constexpr int kUsageError = 2; // a bad command line, or the journal cannot be opened, read or written

// `tala journal` with the arguments that follow "journal": list, show, export, audit, backup,
// check, erase. See helpText().
int journalCommand(const QStringList &arguments, batch::Console &console);

QString helpText();

} // namespace tala::journal
