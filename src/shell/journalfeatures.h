// The journal's features as the program asks for them, provided by the module.
#pragma once

#include <QString>

namespace tala {

class ResultsWindow;
struct Method;

namespace shell {

// The standard streams that were closed when the program started (main.cpp fills them with
// /dev/null; a command still treats them as closed).
struct ClosedStreams {
    bool in = false;
    bool out = false;
    bool err = false;
};

// What the paper program does not need to start: the journal (Qt SQL and SQLite), printing (Qt
// Print Support), the data formats (libxlsxwriter, ReadStat) and the commands `tala score` and
// `tala journal`. They live in a module of their own that is loaded on their first use, so that
// starting the program links only the libraries its windows need (bench/run, start-up against the
// bare menu in instructions: 1.077 with all of them linked in).
struct JournalFeatures {
    // "Сохранить…" in a results window.
    void (*requestSave)(ResultsWindow *results, const Method &method) = nullptr;
    // "Печать…" in a results window: the print dialog, then the report page.
    void (*printResults)(ResultsWindow *results) = nullptr;
    // "Журнал…" in the method menu.
    void (*showJournal)() = nullptr;
    // `tala score …` and `tala journal …`, with the program's own arguments.
    int (*runCommand)(int argc, char *argv[], const ClosedStreams &closed) = nullptr;
};

// Told once by the part that implements the features, as it is loaded (or linked in).
void provideJournalFeatures(const JournalFeatures &features);

// The features, the module loaded the first time they are asked for; nullptr when it cannot be
// loaded, with why in `why`.
const JournalFeatures *journalFeatures(QString *why = nullptr);

} // namespace shell

} // namespace tala
