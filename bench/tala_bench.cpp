// Tala side by side with bare Qt programs doing the same, in one run with interleaved rounds:
//   1. start-up to the painted method menu, as whole processes;
//   2. opening every method's entry window until it is painted;
//   3. opening every scored method's results window from "Результат" until it is painted, and
//      as fractions of that the scoring step alone and the greying of the disabled entry window
//      alone;
//   4. one keystroke into an answer box with its move of the focus, in the first window of the
//      method list with one grid of boxes that take a typed "1" in place.
// Run it by bench/run, which gives it an X server with a window manager.
//
// Under callgrind, --count SIDE counts only the timed regions of that side (for profiling one
// side), and --count-each BASE counts every timed region on its own and reads the count back, so
// that the table shows instructions per operation instead of times (bench/run --instructions).
#include "barewindow.h"
#include "stats.h"

#include "core/check.h"
#include "methods/method.h"
#include "shell/shell.h"
#include "windows/answerbox.h"
#include "windows/entrywindow.h"
#include "windows/platform.h"
#include "windows/window.h"

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define TALA_BENCH_TOGGLE_COUNTING() CALLGRIND_TOGGLE_COLLECT
#define TALA_BENCH_DUMP_COUNTS(label) CALLGRIND_DUMP_STATS_AT(label)
#define TALA_BENCH_UNDER_VALGRIND() (RUNNING_ON_VALGRIND != 0)
#else
#define TALA_BENCH_TOGGLE_COUNTING() ((void)0)
#define TALA_BENCH_DUMP_COUNTS(label) ((void)(label))
#define TALA_BENCH_UNDER_VALGRIND() false
#endif

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <variant>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// The processor time of this process (all its threads), in ms.
double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Wall time and the processor time this process (or the child) spent in it, in ms, and with
// --count-each the instructions it took.
struct Times {
    double wall = 0;
    double cpu = 0;
    double instructions = 0;
};

[[noreturn]] void fail(const std::string &what)
{
    std::fprintf(stderr, "tala_bench: %s\n", what.c_str());
    std::exit(1);
}

// Progress and what each side holds go to stderr; stdout carries the table only.
template <class... Args> void note(const char *format, Args... args)
{
    std::fprintf(stderr, format, args...);
    std::fflush(stderr);
}

// ---- Counting instructions under callgrind ----

// --count SIDE: the side whose timed regions callgrind counts, and how many regions it counted.
std::string g_countedSide;
int g_countedRegions = 0;
// --count-each BASE: every region counted and dumped to BASE.1, BASE.2, … (callgrind's
// --callgrind-out-file=BASE), each read back at once.
std::string g_dumpBase;
bool g_keepDumps = false;
int g_dumps = 0;

bool countingEach()
{
    return !g_dumpBase.empty();
}

// The instructions of the region callgrind has just dumped.
double readDump()
{
    const std::string path = g_dumpBase + "." + std::to_string(g_dumps);
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        fail("no callgrind dump " + path
             + ": run under valgrind --tool=callgrind --collect-atstart=no "
               "--callgrind-out-file="
             + g_dumpBase);
    double count = -1;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        if (line.startsWith("summary:") || line.startsWith("totals:")) {
            count = line.mid(line.indexOf(':') + 1).trimmed().toDouble();
            break;
        }
    }
    file.close();
    if (count < 0)
        fail("no summary in " + path);
    if (!g_keepDumps)
        file.remove();
    return count;
}

double g_lastInstructions = 0;

// Marks a timed region of one side: "show", "forward" or "bare" (an entry window opened by
// windows::show, by "Вперед >" or bare), "results" or "results-bare" (a results window opened
// by "Результат" or bare), "scoring" (the scoring step alone), "greying" (an entry window
// disabled and repainted), "key-tala" or "key-bare" (one keystroke). With --count-each the region's
// instructions are in g_lastInstructions after it.
class Counted {
public:
    Counted(const char *side, const QString &what)
        : m_on(countingEach() || g_countedSide == side)
    {
        if (!m_on)
            return;
        ++g_countedRegions;
        if (countingEach())
            m_label = std::string(side) + " " + what.toStdString();
        TALA_BENCH_TOGGLE_COUNTING();
    }
    ~Counted()
    {
        if (!m_on)
            return;
        TALA_BENCH_TOGGLE_COUNTING();
        if (countingEach()) {
            TALA_BENCH_DUMP_COUNTS(m_label.c_str());
            ++g_dumps;
            g_lastInstructions = readDump();
        }
    }
    Counted(const Counted &) = delete;
    Counted &operator=(const Counted &) = delete;

private:
    bool m_on;
    std::string m_label;
};

// ---- Options ----

struct Options {
    int startReps = 40;
    int windowReps = 60;
    int keyReps = 4000;
    int scoreReps = 200; // calls of the scoring step per round
    int settleMs = -1;   // after each window is closed; by default 80 ms on a real display, 10 offscreen
    std::string platform;
    std::string grabDir;        // where to save pictures of both sides' windows, for a look
    std::string window = "all"; // which methods' windows
    bool start = true;
    bool windows = true; // entry windows
    bool results = true; // results windows and the scoring step
    bool keys = true;
    bool header = true;
    bool list = false;
};

const char kUsage[] =
    "usage: tala_bench [--start-reps N] [--window-reps N] [--key-reps N] [--score-reps N] [--settle-ms N]\n"
    "                  [--only start,windows,results,keys] [--window all|both|NAME[,NAME...]] [--grab DIR]\n"
    "                  [--count SIDE | --count-each BASE [--keep-dumps]] [--no-header] [--list]\n"
    "  NAME: an entry or results window, a method's entry in the method list, its position there\n"
    "        (1-10), or its name for tala score (--list shows them all); both: the window of the\n"
    "        keystroke (one grid, a typed \"1\" in place) and the window with the most boxes\n"
    "  SIDE: show forward bare results results-bare scoring greying key-tala key-bare\n";

Options parse(int argc, char **argv)
{
    Options o;
    const char *env = std::getenv("QT_QPA_PLATFORM");
    o.platform = env && *env ? env : "default";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                fail("missing value after " + a);
            return argv[++i];
        };
        if (a == "--start-reps")
            o.startReps = std::stoi(value());
        else if (a == "--window-reps")
            o.windowReps = std::stoi(value());
        else if (a == "--key-reps")
            o.keyReps = std::stoi(value());
        else if (a == "--score-reps")
            o.scoreReps = std::max(1, std::stoi(value()));
        else if (a == "--settle-ms")
            o.settleMs = std::stoi(value());
        else if (a == "--grab")
            o.grabDir = value();
        else if (a == "--window")
            o.window = value();
        else if (a == "--count")
            g_countedSide = value();
        else if (a == "--count-each")
            g_dumpBase = value();
        else if (a == "--keep-dumps")
            g_keepDumps = true;
        else if (a == "--no-header")
            o.header = false;
        else if (a == "--list")
            o.list = true;
        else if (a == "--only") {
            const std::string v = value();
            o.start = v.find("start") != std::string::npos;
            o.windows = v.find("windows") != std::string::npos;
            o.results = v.find("results") != std::string::npos;
            o.keys = v.find("keys") != std::string::npos;
        } else if (a == "--help" || a == "-h") {
            std::printf("%s", kUsage);
            std::exit(0);
        } else
            fail("unknown argument " + a + "\n" + kUsage);
    }
    if (o.settleMs < 0)
        o.settleMs = o.platform == "offscreen" ? 10 : 80;
    if (countingEach() && !TALA_BENCH_UNDER_VALGRIND())
        fail("--count-each needs callgrind: valgrind --tool=callgrind --collect-atstart=no "
             "--callgrind-out-file="
             + g_dumpBase + " tala_bench ...");
    if (countingEach() && o.start)
        fail("--count-each counts regions in this process: leave out start (--only windows,results,keys); "
             "bench/run counts the start-up programs whole");
    return o;
}

// ---- Which methods ----

const tala::Method *methodNamed(const std::string &name)
{
    const QString n = QString::fromStdString(name);
    const std::vector<tala::Method> &all = tala::methods();
    bool isNumber = false;
    const int position = n.toInt(&isNumber);
    if (isNumber)
        return position >= 1 && size_t(position) <= all.size() ? &all[size_t(position - 1)] : nullptr;
    for (const tala::Method &m : all) {
        if (n.compare(m.entryWindowName(), Qt::CaseInsensitive) == 0
            || n.compare(m.resultsWindowName(), Qt::CaseInsensitive) == 0
            || n.compare(m.menuEntry, Qt::CaseInsensitive) == 0
            || n.compare(m.latinName, Qt::CaseInsensitive) == 0)
            return &m;
    }
    return nullptr;
}

// The window the keystroke is timed in: the first of the method list with one grid whose boxes
// take the key "1" in place and move the focus on, so that the key goes from Text1(0) to Text1(1).
const tala::Method &keystrokeMethod()
{
    for (const tala::Method &m : tala::methods()) {
        const tala::EntryWindowDecl &d = tala::entryDeclaration(m);
        if (d.grids.size() == 1 && d.keys.typing == tala::Typing::Replace && d.keys.accepted.contains(u'1')
            && d.entryOrder.size() > 1 && d.entryOrder[0] == tala::BoxRef{1, 0}
            && d.entryOrder[1] == tala::BoxRef{1, 1})
            return m;
    }
    fail("no window of one grid that takes a typed \"1\" for the keystroke");
}

std::vector<const tala::Method *> selectedMethods(const std::string &selection)
{
    std::vector<const tala::Method *> chosen;
    if (selection == "all") {
        for (const tala::Method &m : tala::methods())
            chosen.push_back(&m);
        return chosen;
    }
    if (selection == "both") {
        // The window of the keystroke, and the one with the most boxes.
        const tala::Method *most = &tala::methods().front();
        for (const tala::Method &m : tala::methods())
            if (tala::entryDeclaration(m).entryOrder.size() > tala::entryDeclaration(*most).entryOrder.size())
                most = &m;
        chosen.push_back(&keystrokeMethod());
        if (most != chosen.front())
            chosen.push_back(most);
        return chosen;
    }
    const std::string &names = selection;
    size_t from = 0;
    while (from <= names.size()) {
        const size_t comma = std::min(names.find(',', from), names.size());
        const std::string name = names.substr(from, comma - from);
        from = comma + 1;
        if (name.empty())
            continue;
        const tala::Method *m = methodNamed(name);
        if (!m)
            fail("no method or window " + name + " (tala_bench --list shows them)");
        if (std::find(chosen.begin(), chosen.end(), m) == chosen.end())
            chosen.push_back(m);
    }
    return chosen;
}

// The chosen methods, one a line: position, entry window, results window, name for tala score,
// entry of the method list.
void listMethods(const std::vector<const tala::Method *> &chosen)
{
    for (const tala::Method *m : chosen)
        std::printf("%-3d %-7s %-7s %-12s %s\n", int(m - tala::methods().data()) + 1,
                    qPrintable(m->entryWindowName()), qPrintable(m->resultsWindowName()),
                    qPrintable(m->latinName), qPrintable(m->menuEntry));
}

// ---- Figures ----

using Row = std::variant<bench::Comparison, bench::Share>;

// The measure the table shows of a timed region: its wall time in ms, or its instructions in
// millions.
double measured(const Times &t)
{
    return countingEach() ? t.instructions / 1e6 : t.wall;
}

// A figure of Tala against its bare counterpart, with the processor time of both beside it
// when timed.
struct Figure {
    bench::Comparison main;
    bench::Comparison cpu;

    Figure(const std::string &what, double aim)
        : main{what, countingEach() ? "M" : "ms", aim, {}, {}}
        , cpu{"  processor time of that", "ms", aim, {}, {}}
    {
    }
    void add(const Times &tala, const Times &bare)
    {
        main.tala.push_back(measured(tala));
        main.bare.push_back(measured(bare));
        cpu.tala.push_back(tala.cpu);
        cpu.bare.push_back(bare.cpu);
    }
    void addTo(std::vector<Row> &rows) const
    {
        rows.emplace_back(main);
        if (!countingEach())
            rows.emplace_back(cpu);
    }
};

// Entry and results windows are to open within 5 % of their bare counterparts.
constexpr double kWindowAim = 1.05;

// ---- 1. Start-up, as whole processes ----

Times runProcess(const char *path, const std::vector<std::string> &arguments = {})
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char *> args = {const_cast<char *>(path)};
    for (const std::string &a : arguments)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    const Clock::time_point t0 = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, path, &actions, nullptr, args.data(), environ) != 0)
        fail(std::string("cannot start ") + path);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const double ms = msSince(t0);
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        fail(std::string(path) + " did not end cleanly after painting its windows (status "
             + std::to_string(status) + ")");
    auto toMs = [](const timeval &t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return {ms, toMs(usage.ru_utime) + toMs(usage.ru_stime)};
}

std::vector<Row> startUp(const Options &o)
{
    bench::Comparison wall{"start-up to painted menu + backdrop", "ms", 1.10, {}, {}};
    bench::Comparison cpu{"  processor time of that process", "ms", 1.10, {}, {}};
    bench::Comparison wallMenu{"  the same vs bare with the menu's controls", "ms", 1.10, {}, {}};
    bench::Comparison cpuMenu{"  processor time of that process", "ms", 1.10, {}, {}};
    const char *programs[] = {TALA_BENCH_START_TALA, TALA_BENCH_START_BARE, TALA_BENCH_START_BARE_MENU};
    // The bare menu gets the entries of the method list on its command line.
    std::vector<std::string> entries;
    for (const tala::Method &m : tala::methods())
        entries.push_back(m.menuEntry.toStdString());
    const std::vector<std::string> arguments[] = {{}, {}, entries};
    for (int i = 0; i < 3; ++i) // warm the page cache and the font caches
        for (int k = 0; k < 3; ++k)
            runProcess(programs[k], arguments[k]);
    // Rounds of three processes, the order turning each round.
    for (int i = 0; i < o.startReps; ++i) {
        Times t[3];
        for (int k = 0; k < 3; ++k) {
            const int which = (i + k) % 3;
            t[which] = runProcess(programs[which], arguments[which]);
        }
        wall.tala.push_back(t[0].wall);
        wall.bare.push_back(t[1].wall);
        cpu.tala.push_back(t[0].cpu);
        cpu.bare.push_back(t[1].cpu);
        wallMenu.tala.push_back(t[0].wall);
        wallMenu.bare.push_back(t[2].wall);
        cpuMenu.tala.push_back(t[0].cpu);
        cpuMenu.bare.push_back(t[2].cpu);
    }
    return {wall, cpu, wallMenu, cpuMenu};
}

// ---- In-process helpers ----

// Sees the first paint event of the top-level widget of a given name and leaves the waiting
// loop once that paint (children and flush included) has run to its end. Armed for an opening,
// it also waits for the window to become the active one: a window is open for the operator once
// it is drawn and takes the keys. Under a window manager the activation (and with it the
// deactivation of the window before) comes sometimes before, sometimes after the first paint;
// waiting for both counts it on both sides every time, instead of on one side by chance.
class PaintWatch final : public QObject {
public:
    enum Until { Painted, PaintedAndActive };

    void arm(const QString &name, Until until = Painted)
    {
        m_name = name;
        m_painted = false;
        m_active = until == Painted;
    }

    bool wait(int timeoutMs = 5000)
    {
        if (done())
            return true;
        QEventLoop loop;
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
        guard.start(timeoutMs);
        m_loop = &loop;
        loop.exec();
        m_loop = nullptr;
        return done();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if ((type != QEvent::Paint && type != QEvent::WindowActivate) || done() || !watched->isWidgetType()
            || !static_cast<QWidget *>(watched)->isWindow() || watched->objectName() != m_name)
            return false;
        (type == QEvent::Paint ? m_painted : m_active) = true;
        if (done() && m_loop)
            m_loop->quit();
        return false;
    }

private:
    bool done() const { return m_painted && m_active; }

    QString m_name;
    bool m_painted = true;
    bool m_active = true;
    QEventLoop *m_loop = nullptr;
};

PaintWatch *g_watch = nullptr;

// Lets the window system and the window manager catch up, deferred deletions included.
void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

bool tryActivate(QWidget *w, int tries = 1000)
{
    w->raise();
    w->activateWindow();
    for (int i = 0; i < tries && QApplication::activeWindow() != w; ++i)
        settle(10);
    return QApplication::activeWindow() == w;
}

void activate(QWidget *w, int settleMs)
{
    if (!tryActivate(w))
        fail("cannot activate " + w->objectName().toStdString() + " (active: "
             + (QApplication::activeWindow() ? QApplication::activeWindow()->objectName().toStdString()
                                             : "none")
             + (w->isVisible() ? "" : "; not visible") + (w->isEnabled() ? "" : "; disabled") + ")");
    settle(settleMs);
}

template <class T> int countOf(const QWidget *w)
{
    return int(w->findChildren<T>().size());
}

void describe(const char *side, const QWidget *w)
{
    note("  %-5s %s: %d QLineEdit, %d QLabel, %d QPushButton\n", side, w->objectName().toUtf8().constData(),
         countOf<QLineEdit *>(w), countOf<QLabel *>(w), countOf<QPushButton *>(w));
}

std::string labelOf(const tala::Method &m, const QString &window)
{
    return window.toStdString() + " (" + m.menuEntry.toStdString() + ")";
}

// ---- 2. Opening an entry window ----

Times openTalaByShow(const QString &name)
{
    g_watch->arm(name, PaintWatch::PaintedAndActive);
    const double c0 = cpuMs();
    const Clock::time_point t0 = Clock::now();
    {
        Counted counted("show", name);
        tala::windows::show(name);
        if (!g_watch->wait())
            fail(name.toStdString() + " was not painted and made active");
    }
    return {msSince(t0), cpuMs() - c0, g_lastInstructions};
}

Times openTalaByForward(const tala::Method &m, const QString &name)
{
    auto *menu = tala::windows::find(tala::shell::kMenu);
    auto *combo = menu ? menu->findChild<QComboBox *>(QStringLiteral("Combo1")) : nullptr;
    auto *forward = menu ? menu->findChild<QPushButton *>(QStringLiteral("Command1")) : nullptr;
    if (!combo || !forward)
        fail("the method menu has no Combo1 or Command1");
    combo->setEditText(m.menuEntry);
    g_watch->arm(name, PaintWatch::PaintedAndActive);
    const double c0 = cpuMs();
    const Clock::time_point t0 = Clock::now();
    {
        Counted counted("forward", name);
        forward->click();
        if (!g_watch->wait())
            fail(name.toStdString() + " was not painted and made active after \"Вперед >\"");
    }
    return {msSince(t0), cpuMs() - c0, g_lastInstructions};
}

void closeTala(const QString &name, int settleMs)
{
    tala::windows::unload(name);
    settle(settleMs);
}

// The bare window's opening, timed like Tala's: construction, show and first paint.
Times openBare(const tala::EntryWindowDecl &decl, const bench::Look &look, bench::BareWindow **opened)
{
    const QString name = QStringLiteral("bare ") + decl.name;
    g_watch->arm(name, PaintWatch::PaintedAndActive);
    const double c0 = cpuMs();
    const Clock::time_point t0 = Clock::now();
    {
        Counted counted("bare", decl.name);
        auto *w = new bench::BareWindow(decl, look);
        w->setObjectName(name);
        w->show();
        w->raise(); // and made the active window, as tala::windows::show does
        w->activateWindow();
        if (!g_watch->wait())
            fail("the bare window was not painted and made active");
        *opened = w;
    }
    return {msSince(t0), cpuMs() - c0, g_lastInstructions};
}

void closeBare(QWidget *w, int settleMs)
{
    delete w;
    settle(settleMs);
}

Times openAndCloseBare(const tala::EntryWindowDecl &decl, const bench::Look &look, int settleMs,
                       bool describeIt = false)
{
    bench::BareWindow *w = nullptr;
    const Times t = openBare(decl, look, &w);
    if (describeIt)
        describe("bare", w);
    closeBare(w, settleMs);
    return t;
}

std::vector<Row> openWindow(const Options &o, const tala::Method &m)
{
    const tala::EntryWindowDecl &decl = tala::entryDeclaration(m);
    const std::string label = labelOf(m, decl.name);
    Figure byShow("open " + label + " by windows::show", kWindowAim);
    Figure byForward("open " + label + " by \"Вперед >\"", kWindowAim);

    // Warm-up, and a look at what both sides hold.
    openTalaByShow(decl.name);
    describe("Tala", tala::windows::find(decl.name));
    const bench::Look look = bench::lookOf(tala::windows::find(decl.name));
    closeTala(decl.name, o.settleMs);
    openAndCloseBare(decl, look, o.settleMs, true);
    for (int i = 0; i < 3; ++i) {
        openTalaByShow(decl.name);
        closeTala(decl.name, o.settleMs);
        openTalaByForward(m, decl.name);
        closeTala(decl.name, o.settleMs);
        openAndCloseBare(decl, look, o.settleMs);
    }

    // Rounds of three, the order turning each round.
    for (int i = 0; i < o.windowReps; ++i) {
        Times show, forward, bare;
        for (int k = 0; k < 3; ++k) {
            switch ((i + k) % 3) {
            case 0:
                show = openTalaByShow(decl.name);
                closeTala(decl.name, o.settleMs);
                break;
            case 1:
                forward = openTalaByForward(m, decl.name);
                closeTala(decl.name, o.settleMs);
                break;
            case 2:
                bare = openAndCloseBare(decl, look, o.settleMs);
                break;
            }
        }
        byShow.add(show, bare);
        byForward.add(forward, bare);
    }
    std::vector<Row> rows;
    byShow.addTo(rows);
    byForward.addTo(rows);
    return rows;
}

// ---- 3. Opening a results window from "Результат", and the scoring step ----

// A full sheet that passes the window's check: in every box of the entry order one of the
// accepted characters (a tile "d/d" where the boxes take tiles), picked by a fixed
// pseudo-random sequence; the spare boxes with their spare text, the time box with its first
// text.
struct FullSheet {
    std::map<int, std::vector<QString>> grids;
    std::map<QString, QString> fields;

    tala::AnswerSheet sheet() const { return tala::AnswerSheet(grids, fields); }
};

FullSheet fullSheet(const tala::EntryWindowDecl &decl)
{
    FullSheet s;
    for (const tala::GridDecl &g : decl.grids)
        s.grids[g.number].assign(g.boxes.size(), QString());
    for (const tala::BoxRef &b : decl.spareBoxes)
        s.grids[b.grid].at(size_t(b.index)) = decl.spareText;
    QString characters = decl.keys.accepted;
    if (decl.keys.typing == tala::Typing::Tile)
        characters.remove(QLatin1Char('/'));
    if (characters.isEmpty())
        fail(decl.name.toStdString() + " accepts no answer character");
    quint32 seed = 20240611;
    auto pick = [&] {
        seed = seed * 1103515245u + 12345u;
        return characters.at(qsizetype((seed >> 16) % quint32(characters.size())));
    };
    for (const tala::BoxRef &b : decl.entryOrder) {
        QString text(pick());
        if (decl.keys.typing == tala::Typing::Tile)
            text += QLatin1Char('/') + QString(pick());
        s.grids[b.grid].at(size_t(b.index)) = text;
    }
    if (decl.minutesBox)
        s.fields[decl.minutesBox->name] = decl.minutesBox->initialText;
    return s;
}

void fill(tala::EntryWindow *entry, const FullSheet &s)
{
    for (const auto &[grid, texts] : s.grids)
        for (size_t i = 0; i < texts.size(); ++i)
            if (tala::AnswerBox *box = entry->box({grid, int(i)}))
                box->setAnswerText(texts[i]);
}

std::map<QString, QString> labelTexts(const QWidget *w)
{
    std::map<QString, QString> texts;
    for (const QLabel *l : w->findChildren<QLabel *>())
        if (!l->objectName().isEmpty())
            texts[l->objectName()] = l->text();
    return texts;
}

Times openResultsByResult(tala::EntryWindow *entry, const QString &results)
{
    if (!entry->isEnabled() || !entry->isVisible())
        fail(entry->objectName().toStdString() + " is not ready for \"Результат\"");
    g_watch->arm(results, PaintWatch::PaintedAndActive);
    const double c0 = cpuMs();
    const Clock::time_point t0 = Clock::now();
    {
        Counted counted("results", results);
        entry->resultButton()->click();
        if (!g_watch->wait())
            fail(results.toStdString() + " was not painted and made active after \"Результат\"");
    }
    return {msSince(t0), cpuMs() - c0, g_lastInstructions};
}

Times openBareResults(const tala::ResultsWindowDecl &decl, const std::map<QString, QString> &values,
                      const bench::Look &look, const bench::ResultsExtras &extras,
                      bench::BareResultsWindow **opened)
{
    const QString name = QStringLiteral("bare ") + decl.name;
    g_watch->arm(name, PaintWatch::PaintedAndActive);
    const double c0 = cpuMs();
    const Clock::time_point t0 = Clock::now();
    {
        Counted counted("results-bare", decl.name);
        auto *w = new bench::BareResultsWindow(decl, values, look, extras);
        w->setObjectName(name);
        w->show();
        w->raise(); // and made the active window, as tala::windows::show does
        w->activateWindow();
        if (!g_watch->wait())
            fail("the bare results window was not painted and made active");
        *opened = w;
    }
    return {msSince(t0), cpuMs() - c0, g_lastInstructions};
}

Times openAndCloseBareResults(const tala::ResultsWindowDecl &decl, const std::map<QString, QString> &values,
                              const bench::Look &look, const bench::ResultsExtras &extras, int settleMs,
                              bool describeIt = false)
{
    bench::BareResultsWindow *w = nullptr;
    const Times t = openBareResults(decl, values, look, extras, &w);
    if (describeIt)
        describe("bare", w);
    closeBare(w, settleMs);
    return t;
}

// The scoring step alone, called `reps` times on the sheet: the time (µs) and the instructions
// (thousands) of one call.
struct ScoringTimes {
    double us = 0;
    double kiloInstructions = 0;
};

ScoringTimes scoreAlone(const tala::Method &m, const tala::AnswerSheet &sheet, int reps)
{
    size_t written = 0;
    const Clock::time_point t0 = Clock::now();
    {
        Counted counted("scoring", m.entryWindowName());
        for (int r = 0; r < reps; ++r)
            written += m.score(sheet, QLatin1Char(',')).size();
    }
    const double ms = msSince(t0);
    if (written == 0)
        fail("the scoring step of " + m.entryWindowName().toStdString() + " wrote nothing");
    return {ms * 1000 / reps, g_lastInstructions / 1e3 / reps};
}

// What the scoring step does to the entry window besides: disabling it, and the repaint that
// greys it, timed alone; then the window is enabled and repainted again, untimed.
Times greyEntryWindow(tala::EntryWindow *entry, int settleMs)
{
    const QString name = entry->objectName();
    g_watch->arm(name);
    const double c0 = cpuMs();
    const Clock::time_point t0 = Clock::now();
    {
        Counted counted("greying", name);
        entry->setEnabled(false);
        if (!g_watch->wait())
            fail(name.toStdString() + " was not repainted when disabled");
    }
    const Times t{msSince(t0), cpuMs() - c0, g_lastInstructions};
    g_watch->arm(name);
    entry->setEnabled(true);
    if (!g_watch->wait())
        fail(name.toStdString() + " was not repainted when enabled again");
    settle(settleMs);
    return t;
}

// Opens the method's entry window, fills it with a full sheet and gives it the focus, ready for
// "Результат"; fails unless the sheet passes the window's check.
tala::EntryWindow *openFilled(const Options &o, const tala::Method &m, const FullSheet &sheet)
{
    const tala::EntryWindowDecl &decl = tala::entryDeclaration(m);
    g_watch->arm(decl.name);
    tala::windows::show(decl.name);
    if (!g_watch->wait())
        fail(decl.name.toStdString() + " was not painted");
    auto *entry = tala::windows::find<tala::EntryWindow>(decl.name);
    if (!entry)
        fail(decl.name.toStdString() + " is not an entry window");
    fill(entry, sheet);
    if (!tala::failedBoxes(decl, entry->answers()).empty())
        fail("the full sheet does not pass the check of " + decl.name.toStdString());
    if (m.score(entry->answers(), QLatin1Char(',')) != m.score(sheet.sheet(), QLatin1Char(',')))
        fail(decl.name.toStdString() + " does not hold the sheet it was given");
    activate(entry, o.settleMs);
    return entry;
}

std::vector<Row> openResults(const Options &o, const tala::Method &m)
{
    const QString results = m.resultsWindowName();
    const tala::ResultsWindowDecl &decl = tala::resultsDeclaration(m);
    const FullSheet sheet = fullSheet(tala::entryDeclaration(m));
    const tala::AnswerSheet answers = sheet.sheet();
    tala::EntryWindow *entry = openFilled(o, m, sheet);

    // Warm-up, a look at what both sides hold, and the texts the scoring step leaves in the
    // results window: the bare window shows the same.
    openResultsByResult(entry, results);
    const QWidget *talaResults = tala::windows::find(results);
    describe("Tala", talaResults);
    const std::map<QString, QString> texts = labelTexts(talaResults);
    const bench::Look look = bench::lookOf(talaResults);
    const bench::ResultsExtras extras = bench::resultsExtrasOf(talaResults, decl);
    for (const tala::LabelText &v : m.score(answers, tala::platform().decimalSeparator()))
        if (texts.count(v.label) == 0 || texts.at(v.label) != v.text)
            fail(results.toStdString() + " does not show what the scoring step wrote into "
                 + v.label.toStdString());
    closeTala(results, o.settleMs);
    openAndCloseBareResults(decl, texts, look, extras, o.settleMs, true);
    for (int i = 0; i < 3; ++i) {
        openResultsByResult(entry, results);
        closeTala(results, o.settleMs);
        openAndCloseBareResults(decl, texts, look, extras, o.settleMs);
        scoreAlone(m, answers, o.scoreReps);
        greyEntryWindow(entry, o.settleMs);
    }

    Figure opening("open " + labelOf(m, results) + " from \"Результат\"", kWindowAim);
    // clang-format off
    bench::Share scoring{"  the scoring step alone, of that", countingEach() ? "K" : "us",
                         countingEach() ? "M" : "ms", 1000, 0, {}, {}};
    // clang-format on
    // clang-format off
    bench::Share greying{"  greying " + entry->objectName().toStdString() + " alone (no bare part), of that",
                         countingEach() ? "M" : "ms", countingEach() ? "M" : "ms", 1, 0, {}, {}};
    // clang-format on
    // Rounds of two openings, the order turning each round, and the scoring step.
    for (int i = 0; i < o.windowReps; ++i) {
        Times tala, bare;
        for (int k = 0; k < 2; ++k) {
            // Each opening starts from the entry window active, whose deactivation it then waits for.
            if (QApplication::activeWindow() != entry) {
                if (tryActivate(entry, 200))
                    settle(o.settleMs);
                else
                    note("  %s could not be made active before an opening\n",
                         qPrintable(entry->objectName()));
            }
            if ((i + k) % 2 == 0) {
                tala = openResultsByResult(entry, results);
                closeTala(results, o.settleMs);
            } else {
                bare = openAndCloseBareResults(decl, texts, look, extras, o.settleMs);
            }
        }
        const ScoringTimes step = scoreAlone(m, answers, o.scoreReps);
        const Times grey = greyEntryWindow(entry, o.settleMs);
        opening.add(tala, bare);
        scoring.part.push_back(countingEach() ? step.kiloInstructions : step.us);
        scoring.whole.push_back(measured(tala));
        greying.part.push_back(measured(grey));
        greying.whole.push_back(measured(tala));
    }
    closeTala(entry->objectName(), o.settleMs);

    std::vector<Row> rows;
    opening.addTo(rows);
    rows.emplace_back(scoring);
    rows.emplace_back(greying);
    return rows;
}

// ---- Pictures of both sides ----

// Saves what the screen shows of each side's windows, to check that the bare ones look the same.
void grab(const Options &o, const tala::Method &m)
{
    auto save = [&o](QWidget *w, const QString &file) {
        const QPixmap shot = w->screen()->grabWindow(0, w->frameGeometry().x(), w->frameGeometry().y(),
                                                     w->frameGeometry().width(), w->frameGeometry().height());
        const QString path = QString::fromStdString(o.grabDir) + QLatin1Char('/') + file;
        if (!shot.save(path))
            fail("cannot save " + path.toStdString());
        note("  saved %s\n", qPrintable(path));
    };
    const tala::EntryWindowDecl &decl = tala::entryDeclaration(m);
    if (decl.grids.empty())
        return;
    openTalaByShow(decl.name);
    settle(o.settleMs * 3);
    save(tala::windows::find(decl.name), QStringLiteral("tala-") + decl.name + QStringLiteral(".png"));
    const bench::Look look = bench::lookOf(tala::windows::find(decl.name));
    closeTala(decl.name, o.settleMs);
    bench::BareWindow *bare = nullptr;
    openBare(decl, look, &bare);
    settle(o.settleMs * 3);
    save(bare, QStringLiteral("bare-") + decl.name + QStringLiteral(".png"));
    closeBare(bare, o.settleMs);

    const QString results = m.resultsWindowName();
    tala::EntryWindow *entry = openFilled(o, m, fullSheet(decl));
    openResultsByResult(entry, results);
    settle(o.settleMs * 3);
    QWidget *talaResults = tala::windows::find(results);
    save(talaResults, QStringLiteral("tala-") + results + QStringLiteral(".png"));
    const std::map<QString, QString> texts = labelTexts(talaResults);
    const bench::Look resultsLook = bench::lookOf(talaResults);
    const bench::ResultsExtras extras = bench::resultsExtrasOf(talaResults, tala::resultsDeclaration(m));
    closeTala(results, o.settleMs);
    closeTala(decl.name, o.settleMs);
    bench::BareResultsWindow *bareResults = nullptr;
    openBareResults(tala::resultsDeclaration(m), texts, resultsLook, extras, &bareResults);
    settle(o.settleMs * 3);
    save(bareResults, QStringLiteral("bare-") + results + QStringLiteral(".png"));
    closeBare(bareResults, o.settleMs);
}

// ---- 4. One keystroke with its focus move ----

struct KeyTimes {
    double handled; // the key press and release delivered
    double painted; // and the repaint they cause done
    double instructions;
};

KeyTimes typeOne(QWidget *window, QLineEdit *from, QLineEdit *to)
{
    // Back to the first box, the same way on both sides.
    from->clear();
    from->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();

    QKeyEvent press(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
    const bool talaSide = qobject_cast<tala::EntryWindow *>(window) != nullptr;
    double handled = 0, painted = 0;
    {
        Counted counted(talaSide ? "key-tala" : "key-bare", QStringLiteral("1"));
        const Clock::time_point t0 = Clock::now();
        QCoreApplication::sendEvent(window->windowHandle(), &press);
        QCoreApplication::sendEvent(window->windowHandle(), &release);
        handled = msSince(t0);
        QCoreApplication::processEvents();
        painted = msSince(t0);
    }
    if (window->focusWidget() != to || from->text() != QStringLiteral("1"))
        fail("the key did not give \"1\" and the focus to the next box in "
             + window->objectName().toStdString());
    return {handled * 1000, painted * 1000, g_lastInstructions};
}

std::vector<Row> keystroke(const Options &o, const tala::Method &method)
{
    const tala::EntryWindowDecl &decl = tala::entryDeclaration(method);
    openTalaByShow(decl.name);
    auto *talaWindow = tala::windows::find<tala::EntryWindow>(decl.name);
    QLineEdit *talaFrom = talaWindow->box({1, 0});
    QLineEdit *talaTo = talaWindow->box({1, 1});

    auto *bare = new bench::BareWindow(decl, bench::lookOf(talaWindow));
    bare->setObjectName(QStringLiteral("bare ") + decl.name);
    g_watch->arm(bare->objectName());
    bare->show();
    g_watch->wait();

    const std::string unit = countingEach() ? "K" : "us";
    bench::Comparison handled{"key \"1\" + focus move, handled", unit, 1.2, {}, {}};
    // clang-format off
    bench::Comparison painted{countingEach() ? "key \"1\" + focus move + repaint"
                                             : "key \"1\" + focus move, handled and repainted",
                              unit, 1.2, {}, {}};
    // clang-format on

    // Blocks of repetitions, each in its own window made active first; the order of the two
    // sides turns each block.
    const int blocks = 20;
    const int perBlock = std::max(1, o.keyReps / blocks);
    for (int b = 0; b < blocks; ++b) {
        for (int side = 0; side < 2; ++side) {
            const bool talaSide = (b + side) % 2 == 0;
            QWidget *window = talaSide ? static_cast<QWidget *>(talaWindow) : bare;
            QLineEdit *from = talaSide ? talaFrom : bare->box(0);
            QLineEdit *to = talaSide ? talaTo : bare->box(1);
            activate(window, o.settleMs);
            for (int i = 0; i < 20; ++i) // warm-up after the switch
                typeOne(window, from, to);
            for (int i = 0; i < perBlock; ++i) {
                const KeyTimes t = typeOne(window, from, to);
                (talaSide ? handled.tala : handled.bare).push_back(t.handled);
                (talaSide ? painted.tala : painted.bare)
                    .push_back(countingEach() ? t.instructions / 1e3 : t.painted);
            }
        }
    }
    delete bare;
    closeTala(decl.name, o.settleMs);
    if (countingEach())
        return {painted};
    return {handled, painted};
}

// The offscreen platform says so on every raise(); Tala raises each window it shows.
QtMessageHandler g_standardMessages = nullptr;

void quietMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message == QStringLiteral("This plugin does not support raise()"))
        return;
    if (g_standardMessages)
        g_standardMessages(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

} // namespace

int main(int argc, char *argv[])
{
    g_standardMessages = qInstallMessageHandler(quietMessages);
    const Options o = parse(argc, argv);
    const std::vector<const tala::Method *> chosen = selectedMethods(o.window);
    if (o.list) {
        listMethods(chosen);
        return 0;
    }
    std::vector<Row> rows;
    if (o.start) {
        note("start-up: %d rounds of three processes...\n", o.startReps);
        for (Row &r : startUp(o))
            rows.push_back(std::move(r));
    }

    if (o.windows || o.results || o.keys || !o.grabDir.empty()) {
        QApplication app(argc, argv);
        QApplication::setApplicationName(QStringLiteral("Tala"));
        PaintWatch watch;
        g_watch = &watch;
        app.installEventFilter(&watch);
        tala::shell::setUpApplication();
        watch.arm(tala::shell::kMenu);
        tala::shell::start();
        watch.wait();
        settle(o.settleMs * 2);

        if (!o.grabDir.empty())
            for (const tala::Method *m : chosen)
                grab(o, *m);
        if (o.windows || o.results)
            note("windows: %d rounds of three entry-window openings, of two results-window openings\n",
                 o.windowReps);
        for (const tala::Method *m : chosen) {
            if (o.windows) {
                note("%s...\n", qPrintable(m->entryWindowName()));
                for (Row &r : openWindow(o, *m))
                    rows.push_back(std::move(r));
            }
            if (o.results) {
                note("%s...\n", qPrintable(m->resultsWindowName()));
                for (Row &r : openResults(o, *m))
                    rows.push_back(std::move(r));
            }
        }
        if (o.keys) {
            note("keys: %d keystrokes per side...\n", o.keyReps);
            for (Row &r : keystroke(o, keystrokeMethod()))
                rows.push_back(std::move(r));
        }
        tala::windows::discardAll();
    }

    if (!g_countedSide.empty()) {
        std::printf("counted regions: %d\n", g_countedRegions);
        return 0;
    }
    if (o.header)
        bench::printHeader(o.platform, countingEach() ? "instructions per operation (callgrind)" : "time");
    int over = 0;
    for (const Row &r : rows) {
        std::visit(
            [&](const auto &figure) {
            bench::print(figure);
            over += !bench::meetsAim(figure);
            },
            r);
    }
    note("%d of %zu figures miss their aim\n", over, rows.size());
    return 0;
}
