// What the run of `tala score` shares with its command: the output written, what --save gives
// every row, the totals of a run, and the run itself (scorerun.cpp).
#pragma once

#include "batch/csv.h"
#include "batch/sheetscorer.h"
#include "commands/scorecommand.h"
#include "journal/journal.h"

#include <QDate>

namespace tala::batch {

void write(QIODevice &device, const QString &text);
// Standard output: every write is checked, and so is its end (the last bytes flushed, the file
// closed), whatever the size of the output; a failure ends the command with one line.
bool writeOut(Console &console, const QByteArray &bytes);

// With --save: what every saved row shares.
struct SaveSpec {
    const Method *method = nullptr;
    const EntryWindowDecl *entry = nullptr; // built before the scoring threads start
    QChar decimalSeparator;
    QString rating; // the first of the window's ratings, where it has them
    QDate testedOn;
};

struct Totals {
    bool failed = false;
    bool writeFailed = false;
    bool saveFailed = false; // with --save: the transaction is dropped, nothing is saved
    qint64 saved = 0;
    qint64 notUtf8Line = 0; // the first line not in the encoding given, where no line before was
    QString likelyEncoding;
};

// The rows of the input the output will have: every record but blank ones and a header; and the
// widest of their identifiers in UTF-8, in bytes.
qint64 countRows(CsvReader &reader, const SheetScorer &scorer, qsizetype &idBytes);

// Reads, scores and writes every row of the input: as CSV of the window texts to standard
// output, or in the numeric form to the writer.
Totals scoreAll(CsvReader &reader, const SheetScorer &scorer, Console &console, DataWriter *writer,
                RowPages *pages, bool checkUtf8, journal::Journal *journal = nullptr,
                const SaveSpec *saveSpec = nullptr);

} // namespace tala::batch
