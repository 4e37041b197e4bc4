// Times the journal window on a journal of many records, as the operator meets it: opening it
// (made, shown and painted), a filter by the code's beginning typed, a sort by another column, and
// the next page read as the table is scrolled down. Run by hand, offscreen or on a display:
//
//   journal_driver fill sqlite:/tmp/j.sqlite 100000      (tests/journal: a journal to time on)
//   QT_QPA_PLATFORM=offscreen bench_journal_window sqlite:/tmp/j.sqlite [ROUNDS]
//
// Each figure is the median of ROUNDS (5 unless given), in milliseconds.
#include "shell/journalwindow.h"
#include "shell/shell.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The window painted through, as it would be on the screen.
void paint(QWidget *w)
{
    QApplication::processEvents();
    w->grab();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tala"));
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_journal_window URL [ROUNDS]\n");
        return 2;
    }
    qputenv("TALA_DATABASE", argv[1]);
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    tala::shell::setUpApplication();

    struct Figure {
        explicit Figure(const char *n)
            : name(n)
        {
        }
        const char *name;
        std::vector<double> ms;
        int rows = 0;
    };
    Figure open{"open"}, filter{"filter \"P0\""}, filterAll{"filter \"P\""}, narrow{"filter \"P042\""},
        rare{"filter \"P0421\""}, none{"filter \"X\" (none)"}, cleared{"filter cleared"},
        byCode{"sort by code"}, byMethod{"sort by method"}, byDate{"sort by date, descending"},
        nextPage{"next page"};
    QElapsedTimer clock;
    const auto timed = [&](Figure &f, tala::shell::JournalWindow *w, const std::function<void()> &step) {
        clock.start();
        step();
        paint(w);
        f.ms.push_back(double(clock.nsecsElapsed()) / 1e6);
        f.rows = w->model()->totalCount();
    };
    for (int r = 0; r < rounds; ++r) {
        tala::shell::JournalWindow *w = nullptr;
        clock.start();
        w = new tala::shell::JournalWindow;
        w->show();
        paint(w);
        open.ms.push_back(double(clock.nsecsElapsed()) / 1e6);
        open.rows = w->model()->totalCount();
        auto *code = w->findChild<QLineEdit *>(QStringLiteral("CodeFilter"));
        timed(filterAll, w, [&] { code->setText(QStringLiteral("P")); });
        timed(filter, w, [&] { code->setText(QStringLiteral("P0")); });
        timed(narrow, w, [&] { code->setText(QStringLiteral("P042")); });
        timed(rare, w, [&] { code->setText(QStringLiteral("P0421")); });
        timed(none, w, [&] { code->setText(QStringLiteral("X")); });
        timed(cleared, w, [&] { code->clear(); });
        timed(byCode, w,
              [&] { w->table()->sortByColumn(tala::shell::RecordModel::Code, Qt::AscendingOrder); });
        timed(byMethod, w,
              [&] { w->table()->sortByColumn(tala::shell::RecordModel::MethodColumn, Qt::AscendingOrder); });
        timed(byDate, w,
              [&] { w->table()->sortByColumn(tala::shell::RecordModel::TestedOn, Qt::DescendingOrder); });
        timed(nextPage, w, [&] {
            w->table()->verticalScrollBar()->setValue(w->table()->verticalScrollBar()->maximum());
            QApplication::processEvents();
        });
        nextPage.rows = w->model()->rowCount();
        w->close();
        QApplication::processEvents();
    }
    std::printf("%d rounds, median milliseconds\n", rounds);
    for (const Figure *f : {&open, &filterAll, &filter, &narrow, &rare, &none, &cleared, &byCode, &byMethod,
                            &byDate, &nextPage})
        std::printf("%-28s %8.1f ms  (%d records%s)\n", f->name, median(f->ms), f->rows,
                    f == &nextPage ? " read" : "");
    return 0;
}
