// Tala side by side with bare Qt programs doing the same, in one run with interleaved rounds:
//   1. start-up to the painted method menu, as whole processes;
//   2. opening the LSI (Form4) and Leary (Form9) entry windows until they are painted;
//   3. one keystroke into an LSI answer box with its move of the focus.
// Run it by bench/run, which gives it an X server with a window manager.
//
// With --count SIDE under callgrind (bench/run --instructions), only the timed regions of that
// side are counted, so that the instructions per operation can be compared free of noise.
#include "barewindow.h"
#include "stats.h"

#include "entry/answerbox.h"
#include "entry/entrywindow.h"
#include "entry/window.h"
#include "methods/method.h"
#include "shell/shell.h"

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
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
#else
#define TALA_BENCH_TOGGLE_COUNTING() ((void)0)
#endif

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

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

// Wall time and the processor time this process (or the child) spent in it, in ms.
struct Times {
    double wall = 0;
    double cpu = 0;
};

[[noreturn]] void fail(const std::string &what)
{
    std::fprintf(stderr, "tala_bench: %s\n", what.c_str());
    std::exit(1);
}

// The side whose timed regions callgrind counts (--count), and how many regions it counted.
std::string g_countedSide;
int g_countedRegions = 0;

// Marks a timed region of one side: "show", "forward" or "bare" (an entry window opened by
// windows::show, by "Вперед >" or bare), "key-tala" or "key-bare" (one keystroke).
class Counted {
public:
    explicit Counted(const char *side)
        : m_on(g_countedSide == side)
    {
        if (m_on) {
            ++g_countedRegions;
            TALA_BENCH_TOGGLE_COUNTING();
        }
    }
    ~Counted()
    {
        if (m_on)
            TALA_BENCH_TOGGLE_COUNTING();
    }
    Counted(const Counted &) = delete;
    Counted &operator=(const Counted &) = delete;

private:
    bool m_on;
};

struct Options {
    int startReps = 40;
    int windowReps = 60;
    int keyReps = 4000;
    int settleMs = -1; // after each window is closed; by default 80 ms on a real display, 10 offscreen
    std::string platform;
    std::string grabDir; // where to save pictures of both sides' windows, for a look
    std::string window = "both"; // lsi, leary or both
    bool start = true;
    bool windows = true;
    bool keys = true;
};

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
        else if (a == "--settle-ms")
            o.settleMs = std::stoi(value());
        else if (a == "--grab")
            o.grabDir = value();
        else if (a == "--window")
            o.window = value();
        else if (a == "--count")
            g_countedSide = value();
        else if (a == "--only") {
            const std::string v = value();
            o.start = v.find("start") != std::string::npos;
            o.windows = v.find("windows") != std::string::npos;
            o.keys = v.find("keys") != std::string::npos;
        } else if (a == "--help" || a == "-h") {
            std::printf("usage: tala_bench [--start-reps N] [--window-reps N] [--key-reps N] [--settle-ms N]\n"
                        "                  [--only start,windows,keys] [--window lsi|leary|both] [--grab DIR]\n"
                        "                  [--count show|forward|bare|key-tala|key-bare]\n");
            std::exit(0);
        } else
            fail("unknown argument " + a);
    }
    if (o.settleMs < 0)
        o.settleMs = o.platform == "offscreen" ? 10 : 80;
    return o;
}

// ---- 1. Start-up, as whole processes ----

Times runProcess(const char *path)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    char *args[] = {const_cast<char *>(path), nullptr};
    const Clock::time_point t0 = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, path, &actions, nullptr, args, environ) != 0)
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

std::vector<bench::Comparison> startUp(const Options &o)
{
    bench::Comparison wall{"start-up to painted menu + backdrop", "ms", 1.10, {}, {}};
    bench::Comparison cpu{"  processor time of that process", "ms", 1.10, {}, {}};
    bench::Comparison wallMenu{"  the same vs bare with the menu's controls", "ms", 1.10, {}, {}};
    bench::Comparison cpuMenu{"  processor time of that process", "ms", 1.10, {}, {}};
    const char *programs[] = {TALA_BENCH_START_TALA, TALA_BENCH_START_BARE, TALA_BENCH_START_BARE_MENU};
    for (int i = 0; i < 3; ++i) // warm the page cache and the font caches
        for (const char *p : programs)
            runProcess(p);
    // Rounds of three processes, the order turning each round.
    for (int i = 0; i < o.startReps; ++i) {
        Times t[3];
        for (int k = 0; k < 3; ++k) {
            const int which = (i + k) % 3;
            t[which] = runProcess(programs[which]);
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
// loop once that paint (children and flush included) has run to its end.
class PaintWatch final : public QObject {
public:
    void arm(const QString &name)
    {
        m_name = name;
        m_painted = false;
    }

    bool wait(int timeoutMs = 5000)
    {
        if (m_painted)
            return true;
        QEventLoop loop;
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
        guard.start(timeoutMs);
        m_loop = &loop;
        loop.exec();
        m_loop = nullptr;
        return m_painted;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_painted && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->isWindow() && watched->objectName() == m_name) {
            m_painted = true;
            if (m_loop)
                m_loop->quit();
        }
        return false;
    }

private:
    QString m_name;
    bool m_painted = true;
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

void activate(QWidget *w, int settleMs)
{
    w->raise();
    w->activateWindow();
    for (int i = 0; i < 1000 && QApplication::activeWindow() != w; ++i)
        settle(10);
    if (QApplication::activeWindow() != w)
        fail("cannot activate " + w->objectName().toStdString());
    settle(settleMs);
}

template <class T> int countOf(const QWidget *w)
{
    return int(w->findChildren<T>().size());
}

void describe(const char *side, const QWidget *w)
{
    std::printf("  %-5s %s: %d QLineEdit, %d QLabel, %d QPushButton\n", side,
                w->objectName().toUtf8().constData(), countOf<QLineEdit *>(w), countOf<QLabel *>(w),
                countOf<QPushButton *>(w));
}

// ---- 2. Opening an entry window ----

Times openTalaByShow(const QString &name)
{
    g_watch->arm(name);
    const double c0 = cpuMs();
    const Clock::time_point t0 = Clock::now();
    {
        Counted counted("show");
        tala::windows::show(name);
        if (!g_watch->wait())
            fail(name.toStdString() + " was not painted");
    }
    return {msSince(t0), cpuMs() - c0};
}

Times openTalaByForward(const tala::Method &m, const QString &name)
{
    auto *menu = tala::windows::find(tala::shell::kMenu);
    auto *combo = menu ? menu->findChild<QComboBox *>(QStringLiteral("Combo1")) : nullptr;
    auto *forward = menu ? menu->findChild<QPushButton *>(QStringLiteral("Command1")) : nullptr;
    if (!combo || !forward)
        fail("the method menu has no Combo1 or Command1");
    combo->setEditText(m.menuEntry);
    g_watch->arm(name);
    const double c0 = cpuMs();
    const Clock::time_point t0 = Clock::now();
    {
        Counted counted("forward");
        forward->click();
        if (!g_watch->wait())
            fail(name.toStdString() + " was not painted after \"Вперед >\"");
    }
    return {msSince(t0), cpuMs() - c0};
}

void closeTala(const QString &name, int settleMs)
{
    tala::windows::unload(name);
    settle(settleMs);
}

// The bare window's opening, timed like Tala's: construction, show and first paint.
Times openBare(const tala::EntryWindowDecl &decl, bench::BareWindow **opened)
{
    const QString name = QStringLiteral("bare ") + decl.name;
    g_watch->arm(name);
    const double c0 = cpuMs();
    const Clock::time_point t0 = Clock::now();
    {
        Counted counted("bare");
        auto *w = new bench::BareWindow(decl);
        w->setObjectName(name);
        w->show();
        if (!g_watch->wait())
            fail("the bare window was not painted");
        *opened = w;
    }
    return {msSince(t0), cpuMs() - c0};
}

void closeBare(bench::BareWindow *w, int settleMs)
{
    delete w;
    settle(settleMs);
}

Times openAndCloseBare(const tala::EntryWindowDecl &decl, int settleMs, bool describeIt = false)
{
    bench::BareWindow *w = nullptr;
    const Times t = openBare(decl, &w);
    if (describeIt)
        describe("bare", w);
    closeBare(w, settleMs);
    return t;
}

std::vector<bench::Comparison> openWindow(const Options &o, const tala::Method &m)
{
    const tala::EntryWindowDecl decl = m.entryWindow();
    const std::string label = decl.name.toStdString() + " (" + m.menuEntry.toStdString() + ")";
    bench::Comparison byShow{"open " + label + " by windows::show", "ms", 1.10, {}, {}};
    bench::Comparison byShowCpu{"  processor time of that", "ms", 1.10, {}, {}};
    bench::Comparison byForward{"open " + label + " by \"Вперед >\"", "ms", 1.10, {}, {}};
    bench::Comparison byForwardCpu{"  processor time of that", "ms", 1.10, {}, {}};

    // Warm-up, and a look at what both sides hold.
    openTalaByShow(decl.name);
    describe("Tala", tala::windows::find(decl.name));
    closeTala(decl.name, o.settleMs);
    openAndCloseBare(decl, o.settleMs, true);
    for (int i = 0; i < 3; ++i) {
        openTalaByShow(decl.name);
        closeTala(decl.name, o.settleMs);
        openTalaByForward(m, decl.name);
        closeTala(decl.name, o.settleMs);
        openAndCloseBare(decl, o.settleMs);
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
                bare = openAndCloseBare(decl, o.settleMs);
                break;
            }
        }
        byShow.tala.push_back(show.wall);
        byShow.bare.push_back(bare.wall);
        byShowCpu.tala.push_back(show.cpu);
        byShowCpu.bare.push_back(bare.cpu);
        byForward.tala.push_back(forward.wall);
        byForward.bare.push_back(bare.wall);
        byForwardCpu.tala.push_back(forward.cpu);
        byForwardCpu.bare.push_back(bare.cpu);
    }
    return {byShow, byShowCpu, byForward, byForwardCpu};
}

// Saves what the screen shows of each side's window, to check that the bare one looks the same.
void grab(const Options &o, const tala::EntryWindowDecl &decl)
{
    auto save = [&o](QWidget *w, const QString &file) {
        const QPixmap shot = w->screen()->grabWindow(0, w->frameGeometry().x(), w->frameGeometry().y(),
                                                     w->frameGeometry().width(), w->frameGeometry().height());
        const QString path = QString::fromStdString(o.grabDir) + QLatin1Char('/') + file;
        if (!shot.save(path))
            fail("cannot save " + path.toStdString());
        std::printf("  saved %s\n", qPrintable(path));
    };
    openTalaByShow(decl.name);
    settle(o.settleMs * 3);
    save(tala::windows::find(decl.name), QStringLiteral("tala-") + decl.name + QStringLiteral(".png"));
    closeTala(decl.name, o.settleMs);
    bench::BareWindow *bare = nullptr;
    openBare(decl, &bare);
    settle(o.settleMs * 3);
    save(bare, QStringLiteral("bare-") + decl.name + QStringLiteral(".png"));
    closeBare(bare, o.settleMs);
}

// ---- 3. One keystroke with its focus move ----

struct KeyTimes {
    double handled; // the key press and release delivered
    double painted; // and the repaint they cause done
};

KeyTimes typeOne(QWidget *window, QLineEdit *from, QLineEdit *to)
{
    // Back to the first box, the same way on both sides.
    from->clear();
    from->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();

    QKeyEvent press(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
    Counted counted(qobject_cast<tala::EntryWindow *>(window) ? "key-tala" : "key-bare");
    const Clock::time_point t0 = Clock::now();
    QCoreApplication::sendEvent(window->windowHandle(), &press);
    QCoreApplication::sendEvent(window->windowHandle(), &release);
    const double handled = msSince(t0);
    QCoreApplication::processEvents();
    const double painted = msSince(t0);
    if (window->focusWidget() != to || from->text() != QStringLiteral("1"))
        fail("the key did not give \"1\" and the focus to the next box in " + window->objectName().toStdString());
    return {handled * 1000, painted * 1000};
}

std::vector<bench::Comparison> keystroke(const Options &o, const tala::Method &lsi)
{
    const tala::EntryWindowDecl decl = lsi.entryWindow();
    openTalaByShow(decl.name);
    auto *talaWindow = tala::windows::find<tala::EntryWindow>(decl.name);
    QLineEdit *talaFrom = talaWindow->box({1, 0});
    QLineEdit *talaTo = talaWindow->box({1, 1});

    auto *bare = new bench::BareWindow(decl);
    bare->setObjectName(QStringLiteral("bare ") + decl.name);
    g_watch->arm(bare->objectName());
    bare->show();
    g_watch->wait();

    bench::Comparison handled{"key \"1\" + focus move, handled", "us", 1.2, {}, {}};
    bench::Comparison painted{"key \"1\" + focus move, handled and repainted", "us", 1.2, {}, {}};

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
                (talaSide ? painted.tala : painted.bare).push_back(t.painted);
            }
        }
    }
    delete bare;
    closeTala(decl.name, o.settleMs);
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
    std::vector<bench::Comparison> results;
    if (o.start) {
        std::printf("start-up: %d rounds of three processes...\n", o.startReps);
        std::fflush(stdout);
        for (const auto &c : startUp(o))
            results.push_back(c);
    }

    if (o.windows || o.keys) {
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

        const tala::Method *lsi = tala::methodByMenuEntry(QStringLiteral("LSI"));
        const tala::Method *leary = &tala::methods()[0];
        if (!o.grabDir.empty()) {
            grab(o, lsi->entryWindow());
            grab(o, leary->entryWindow());
        }
        if (o.windows) {
            std::printf("windows: %d rounds of three openings per window...\n", o.windowReps);
            std::fflush(stdout);
            if (o.window != "leary")
                for (const auto &c : openWindow(o, *lsi))
                    results.push_back(c);
            if (o.window == "lsi") {
            } else if (leary->entryWindow().grids.empty())
                std::printf("  Form9 (Т.Лири) is not declared yet: its grids are empty; skipped\n");
            else
                for (const auto &c : openWindow(o, *leary))
                    results.push_back(c);
        }
        if (o.keys) {
            std::printf("keys: %d keystrokes per side...\n", o.keyReps);
            std::fflush(stdout);
            for (const auto &c : keystroke(o, *lsi))
                results.push_back(c);
        }
        tala::windows::discardAll();
    }

    if (!g_countedSide.empty()) {
        std::printf("counted regions: %d\n", g_countedRegions);
        return 0;
    }
    bench::printHeader(o.platform);
    for (const auto &c : results)
        bench::print(c);
    return 0;
}
