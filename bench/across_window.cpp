// Times the journal window's "Сводка" of every record it shows, as the operator meets it: from
// the key to the summary window made, shown and painted; and the journal window's own opening,
// to give the figure as a ratio to it. Run by bench/across, or by hand:
//
//   QT_QPA_PLATFORM=offscreen bench_across_window sqlite:/tmp/j.sqlite [ROUNDS]
//
// Each figure is the median of ROUNDS (5 unless given), in milliseconds.
#include "shell/acrosswindows.h"
#include "shell/journalwindow.h"
#include "shell/shell.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tala"));
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_across_window URL [ROUNDS]\n");
        return 2;
    }
    qputenv("TALA_DATABASE", argv[1]);
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    tala::shell::setUpApplication();
    std::vector<double> open, summary;
    int records = 0;
    QElapsedTimer clock;
    for (int r = 0; r < rounds; ++r) {
        clock.start();
        auto *w = new tala::shell::JournalWindow;
        w->show();
        QApplication::processEvents();
        w->grab();
        open.push_back(double(clock.nsecsElapsed()) / 1e6);
        clock.start();
        w->summarize();
        auto *s = w->findChild<tala::shell::SummaryWindow *>(QStringLiteral("Summary"));
        if (!s) {
            std::fprintf(stderr, "bench_across_window: no summary window\n");
            return 1;
        }
        QApplication::processEvents();
        s->grab();
        summary.push_back(double(clock.nsecsElapsed()) / 1e6);
        records = int(s->report().summary->records);
        delete w;
    }
    std::printf("journal window opening: %.1f ms\n", median(open));
    std::printf("summary window of %d records: %.1f ms (%.1f× the journal window's opening)\n", records,
                median(summary), median(summary) / median(open));
    return 0;
}
