// What `tala journal export` (journalexport.cpp) takes and shares with the rest of the journal's
// command.
#pragma once

#include "commands/journalcommand.h"
#include "journal/journal.h"
#include "methods/method.h"

#include <vector>

namespace tala::journal {

// The command's failure told on standard error as "tala journal: …"; returns `status`.
int failure(batch::Console &console, const QString &text, int status = kUsageError);
QString yesNo(bool yes);

struct ExportRequest {
    std::vector<const Method *> methods;
    batch::ExportForm form;
    bool byLabelName = false; // the window texts headed by label names, not captions
    bool byCaption = false;   // the numeric form headed by captions, not names
    QString output;           // empty: standard output
    QString codebook;         // empty: none
};

// The records of the request's methods written in its form, with the export in the audit trail.
int exportRecords(Journal *j, const ExportRequest &request, batch::Console &console);

} // namespace tala::journal
