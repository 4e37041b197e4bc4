#pragma once

#include <QChar>
#include <QStringList>

class QIODevice;

namespace tala::batch {

// What `tala score` reads from and writes to: the process's standard streams, or buffers in a test.
// An output that is a file device is closed when the command ends, so that a failure to write its
// last bytes is seen too.
struct Console {
    QIODevice &in;
    QIODevice &out;
    QIODevice &err;
    QChar regionalSeparator; // the decimal separator of the user's regional settings
    int threads = 0; // scoring threads; 0: as many as the machine has, up to eight
};

// Exit statuses.
constexpr int kAllScored = 0;
constexpr int kSomeRowFailed = 1;
constexpr int kUsageError = 2;

// `tala score` with the arguments that follow "score": scores the answer sheets of a CSV file
// (or standard input) for one method and writes the results as CSV. See helpText().
int scoreCommand(const QStringList &arguments, Console &console);

QString helpText();

} // namespace tala::batch
