// `tala journal report`.
#pragma once

#include "commands/scorecommand.h"

#include <QStringList>

namespace tala::report {

// `tala journal report RECORD… --pdf FILE [--database URL]`, with the arguments after "report":
// the records of the journal a page each, in the order given, into one PDF file. Each page shows
// the record's code, date tested, method and rating, who saved it, its first entry's answers and
// the values as they were stored. The export is written to the audit trail before the file; the
// file appears only once written whole. Status 0 written, 1 a record missing or unreadable
// (nothing written), 2 a usage error or a journal or file that cannot be opened or written.
int journalReportCommand(const QStringList &arguments, batch::Console &console);

} // namespace tala::report
