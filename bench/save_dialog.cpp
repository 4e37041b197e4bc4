// Times the save dialog on a journal of many records: opening it (made, shown and painted) and
// each key typed into the code, with the suggestions it asks the journal for, and the peak memory.
// Run by hand, offscreen or on a display:
//
//   journal_driver fill sqlite:/tmp/j.sqlite 1000000      (tests/journal: a journal to time on)
//   QT_QPA_PLATFORM=offscreen bench_save_dialog sqlite:/tmp/j.sqlite [ROUNDS]
//
// Each figure is the median and the slowest of ROUNDS (5 unless given), in milliseconds.
#include "journal/journal.h"
#include "methods/method.h"
#include "shell/savedialog.h"
#include "shell/shell.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <sys/resource.h>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tala"));
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_save_dialog URL [ROUNDS]\n");
        return 2;
    }
    qputenv("TALA_DATABASE", argv[1]);
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    tala::shell::setUpApplication();
    const tala::Method &method = tala::methods().front();
    std::vector<double> open, key;
    const QString typed = QStringLiteral("s12");
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer t;
        t.start();
        tala::journal::Sheet sheet;
        sheet.method = &method;
        auto *dialog = new tala::shell::SaveDialog(nullptr, sheet, {});
        dialog->show();
        QApplication::processEvents();
        dialog->grab();
        open.push_back(double(t.nsecsElapsed()) / 1e6);
        dialog->codeEdit()->setFocus();
        for (const QChar c : typed) {
            t.restart();
            QKeyEvent press(QEvent::KeyPress, Qt::Key(c.toUpper().unicode()), Qt::NoModifier, QString(c));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key(c.toUpper().unicode()), Qt::NoModifier, QString(c));
            QApplication::sendEvent(dialog->codeEdit(), &press);
            QApplication::sendEvent(dialog->codeEdit(), &release);
            QApplication::processEvents();
            key.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        delete dialog;
    }
    const auto show = [](const char *what, std::vector<double> v) {
        std::sort(v.begin(), v.end());
        std::printf("%-28s median %7.2f ms, slowest %7.2f ms\n", what, v[v.size() / 2], v.back());
    };
    show("open the dialog", open);
    show("a key in the code", key);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory                  %ld KB\n", usage.ru_maxrss);
    return 0;
}
