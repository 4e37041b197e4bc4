// The desktop program's command line, run as a process: --help and --version without a
// display, an unknown option or argument refused in one line, and no display reported in one
// line instead of the toolkit's abort.
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include "support/programrun.h"

#include <unistd.h>

namespace {

// A status for a program that had not ended when it was stopped.
constexpr int kStillRunning = -100;

struct Run {
    // The defaults describe a program that never ended properly. A helper that returns early
    // leaves them as they are, and the first check in each test, that it did not crash, then
    // fails.
    int status = -1;
    bool crashed = true;
    QString out;
    QString err;
};

// Where the program's standard output goes.
enum class Output {
    Pipe,   // read by the test
    Full,   // a full device (programrun::fullDevice): every write fails with ENOSPC
    Closed, // no descriptor 1 at all
};

// Runs the built program with the arguments; `unset` lists variables removed from its
// environment, `set` variables given to it.
Run tala(const QStringList &arguments, const QStringList &unset, const QMap<QString, QString> &set,
         Output output = Output::Pipe)
{
    // Starts from the test's own environment, so whatever else the program needs to load and run
    // stays in place.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Removal comes before insertion, so a variable in both lists ends up set. The row "Wayland
    // without X" uses this: WAYLAND_DISPLAY is removed and then given as wayland-9.
    for (const QString &name : unset)
        env.remove(name);
    for (auto it = set.begin(); it != set.end(); ++it)
        env.insert(it.key(), it.value());
    QProcess p;
    p.setProcessEnvironment(env);
    // With the output sent to a file, nothing reaches the pipe and Run::out stays empty.
    if (output == Output::Full)
        p.setStandardOutputFile(programrun::fullDevice());
    // The modifier runs in the child, after QProcess has set up its channels and before the
    // program is executed. It closes the child's descriptor 1 only, and may use nothing but
    // async-signal-safe calls such as close().
    if (output == Output::Closed)
        p.setChildProcessModifier([] { ::close(STDOUT_FILENO); });
    p.start(qEnvironmentVariable("TALA_EXECUTABLE"), arguments);
    Run r;
    // False also when the program could not be started. After 20 seconds a hung one is killed, and
    // the second wait collects it before the QProcess is destroyed.
    if (!p.waitForFinished(20000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    // The exit code means something only after a normal exit, which is why the tests look at
    // `crashed` before `status`.
    r.status = p.exitCode();
    r.crashed = p.exitStatus() != QProcess::NormalExit;
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

// Whether the program, started with the arguments and environment, runs (its windows open on the
// platform), or has ended: then how. The offscreen platform says when the menu is raised; a
// platform that says nothing is given a few seconds.
Run started(const QStringList &arguments, const QMap<QString, QString> &set)
{
    // The three Qt variables are dropped so that a platform or plugin folder chosen for the test
    // run cannot decide the result. DISPLAY and WAYLAND_DISPLAY stay as they are, unlike in the
    // rows of runs_data().
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"QT_QPA_PLATFORM", "QT_QPA_PLATFORM_PLUGIN_PATH", "QT_PLUGIN_PATH"})
        env.remove(QString::fromLatin1(name));
    for (auto it = set.begin(); it != set.end(); ++it)
        env.insert(it.key(), it.value());
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(qEnvironmentVariable("TALA_EXECUTABLE"), arguments);
    Run r;
    if (!p.waitForStarted(10000))
        return r;
    // Reading takes the bytes out of the process, so they are gathered here. The message looked
    // for may also arrive in two pieces, and only the joined text contains it.
    QByteArray err;
    QElapsedTimer running;
    running.start();
    // Three ways out: the program ended, it said that its window was raised, or 3 seconds passed.
    // The last two leave it running, which counts as started.
    while (p.state() == QProcess::Running && !err.contains("does not support raise()")
           && running.elapsed() < 3000) {
        // No event loop runs here, so this wait is what lets QProcess take in output and notice
        // the end of the program. It lasts at most 100 ms, so the conditions are checked again
        // soon.
        p.waitForReadyRead(100);
        err += p.readAllStandardError();
    }
    // Being killed would be reported as a crash, so the result is set by hand: the stop was the
    // test's doing. Output is left out, and platforms() does not look at it in this case.
    if (p.state() == QProcess::Running) {
        p.kill();
        p.waitForFinished();
        r.status = kStillRunning;
        r.crashed = false;
        return r;
    }
    p.waitForFinished();
    r.status = p.exitCode();
    r.crashed = p.exitStatus() != QProcess::NormalExit;
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    // What the loop already took comes first, then whatever arrived between its last read and the
    // end of the program.
    r.err = QString::fromLocal8Bit(err + p.readAllStandardError());
    return r;
}

using Env = QMap<QString, QString>;

// A display no X server serves on this machine (other test runs may have servers of their own).
QString unusedDisplay()
{
    // A display counts as unused when it has neither a socket nor a lock file. If X97 has either,
    // the next number is tried and the result is ":98". The loop has no upper bound and ends at
    // the first free number.
    for (int n = 97;; ++n)
        if (!QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n))
            && !QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
            return QStringLiteral(":%1").arg(n);
}

} // namespace

// Each test is a table of rows and one function that runs the program once per row. runs() and
// failedWrites() expect the program to end by itself and use tala(), while platforms() uses
// started(), since some of its rows expect it to stay open.
class CommandLineTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // An unset variable gives an empty path, which is not executable, so this catches it too.
        // When initTestCase() fails, Qt Test runs none of the tests.
        QVERIFY2(QFileInfo(qEnvironmentVariable("TALA_EXECUTABLE")).isExecutable(),
                 "TALA_EXECUTABLE names no program (run the test through ctest)");
    }
    void runs_data();
    void runs();
    void failedWrites_data();
    void failedWrites();
    void platforms_data();
    void platforms();
};

void CommandLineTest::runs_data()
{
    // Values in a row must follow the order and types of these columns, and runs() fetches them by
    // these names.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("unset");
    QTest::addColumn<Env>("set");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out"); // the start of standard output
    QTest::addColumn<QString>("err"); // the start of its one line of standard error

    // Removing QT_QPA_PLATFORM as well matters: a platform such as offscreen, set for the test
    // run, would let the program start without a display.
    const QStringList noDisplay = {QStringLiteral("DISPLAY"), QStringLiteral("WAYLAND_DISPLAY"),
                                   QStringLiteral("QT_QPA_PLATFORM")};
    // The macro has to be a string literal, since it is joined with its neighbours when compiled.
    const QString version = QStringLiteral("tala " TALA_TEST_VERSION "\n");
    // Asked for once, so that the environment and the expected message name the same display.
    const QString noServer = unusedDisplay();
    // clang-format off
    QTest::newRow("--version, no display") << QStringList{QStringLiteral("--version")} << noDisplay << Env{} << 0
                                          << version << QString();
    QTest::newRow("-v") << QStringList{QStringLiteral("-v")} << noDisplay << Env{} << 0 << version << QString();
    QTest::newRow("--help, no display") << QStringList{QStringLiteral("--help")} << noDisplay << Env{} << 0
                                       << QStringLiteral("Usage: tala [options]\n") << QString();
    QTest::newRow("-h") << QStringList{QStringLiteral("-h")} << noDisplay << Env{} << 0
                        << QStringLiteral("Usage: tala [options]\n") << QString();
    // Statuses in this table: 0 for help and version, 2 for a command line that is refused, 1 for
    // a missing display.
    QTest::newRow("unknown option") << QStringList{QStringLiteral("--colour")} << noDisplay << Env{} << 2 << QString()
                                    << QStringLiteral("tala: Unknown option 'colour'.");
    // The unknown option wins even though a valid --version follows it: nothing goes to standard
    // output.
    QTest::newRow("unknown option before --version") << QStringList{QStringLiteral("-x"), QStringLiteral("--version")}
                                                     << noDisplay << Env{} << 2 << QString()
                                                     << QStringLiteral("tala: Unknown option 'x'.");
    QTest::newRow("an argument") << QStringList{QStringLiteral("lsi")} << noDisplay << Env{} << 2 << QString()
                                 << QStringLiteral("tala: unexpected argument 'lsi'");
    QTest::newRow("no display at all") << QStringList{} << noDisplay << Env{} << 1 << QString()
                                       << QStringLiteral("tala: no graphical display: DISPLAY and WAYLAND_DISPLAY are not set");
    // A Wayland display alone does not help here, and the message then names only DISPLAY as
    // unset.
    QTest::newRow("Wayland without X") << QStringList{} << noDisplay << Env{{QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-9")}}
                                       << 1 << QString() << QStringLiteral("tala: no graphical display: DISPLAY is not set");
    QTest::newRow("unreachable X server")
        << QStringList{} << noDisplay << Env{{QStringLiteral("DISPLAY"), noServer}} << 1 << QString()
        << QStringLiteral("tala: no graphical display: cannot connect to the X server at DISPLAY=")
            + noServer;
    QTest::newRow("xcb asked for, unreachable")
        << QStringList{} << noDisplay
        << Env{{QStringLiteral("DISPLAY"), noServer},
               {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")}}
        << 1 << QString() << QStringLiteral("tala: no graphical display: cannot connect");
    // clang-format on
}

void CommandLineTest::runs()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, unset);
    QFETCH(Env, set);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    const Run r = tala(arguments, unset, set);
    QVERIFY2(!r.crashed, qPrintable(r.err));
    QCOMPARE(r.status, status);
    QVERIFY2(r.out.startsWith(out), qPrintable(r.out));
    // startsWith() holds for every text when the expected start is empty, so expecting no output
    // needs this comparison of its own.
    if (out.isEmpty())
        QCOMPARE(r.out, QString());
    if (err.isEmpty()) {
        QCOMPARE(r.err, QString());
    } else {
        QVERIFY2(r.err.startsWith(err), qPrintable(r.err));
        // Exactly one newline, and that at the very end, means one complete line with nothing
        // after it.
        QCOMPARE(r.err.count(QLatin1Char('\n')), 1); // one line
        QVERIFY(r.err.endsWith(QLatin1Char('\n')));
    }
}

// Lets Output be the type of a test data column. It must stand at global scope, before the first
// use in addColumn() and QFETCH.
Q_DECLARE_METATYPE(Output)

void CommandLineTest::failedWrites_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<Output>("output");
    QTest::addColumn<QString>("why");
    // Two arguments by two kinds of output give four rows, such as "--version, full" and "--help,
    // closed".
    for (const char *argument : {"--version", "--help"}) {
        QTest::addRow("%s, full", argument)
            << QString::fromLatin1(argument) << Output::Full << QStringLiteral("No space left on device");
        QTest::addRow("%s, closed", argument)
            << QString::fromLatin1(argument) << Output::Closed << QStringLiteral("standard output is closed");
    }
}

// The help or the version that could not be written is a failure, told in one line.
void CommandLineTest::failedWrites()
{
    QFETCH(QString, argument);
    QFETCH(Output, output);
    QFETCH(QString, why);
    // An empty path means the full device could not be made. Only the rows that need it are
    // skipped; those with a closed output still run.
    if (output == Output::Full && programrun::fullDevice().isEmpty())
        QSKIP("making a device node needs CAP_MKNOD");
    const Run r = tala({argument}, {}, {}, output);
    QVERIFY2(!r.crashed, qPrintable(r.err));
    // The whole text is compared, so the system's reason must come in English and nothing else may
    // be printed.
    QCOMPARE(r.err, QStringLiteral("tala: writing to standard output failed: %1\n").arg(why));
    QCOMPARE(r.status, 2);
}

void CommandLineTest::platforms_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Env>("set");
    QTest::addColumn<int>("status");  // kStillRunning: the program started
    QTest::addColumn<QString>("err"); // the start of its one line of standard error
    QTest::addColumn<QString>("has"); // a part of that line; empty: none
    QTest::addColumn<QString>("hasNot");

    const QString qpa = QStringLiteral("QT_QPA_PLATFORM");
    // The folder comes from the environment of the test run. The talatest plugin lies in its
    // platforms subfolder, and the rows pass one folder or the other depending on the variable
    // they test.
    const QString plugins = qEnvironmentVariable("TALA_TEST_PLUGINS");
    const QString platforms = plugins + QStringLiteral("/platforms");
    const QString own = QStringLiteral("talatest"); // the plugin of plugins/platforms/
    // Stops before the value of the variable, so that rows can add their own, such as
    // "bogus:size=9): ", or leave it open.
    const QString bogus = QStringLiteral("tala: no platform plugin \"bogus\" (QT_QPA_PLATFORM=");
    const QString installed = QStringLiteral("the installed ones: ");
    const QString wayland =
        QStringLiteral("tala: no platform plugin \"wayland\" (QT_QPA_PLATFORM=wayland): "
                       "install the package qt6-wayland, or unset QT_QPA_PLATFORM to use X11");
    const QStringList none;
    auto env = [&](const QString &value) { return Env{{qpa, value}}; };

    // The list of installed plugins must name offscreen but not talatest, because this row gives
    // no extra plugin folder.
    QTest::newRow("no such plugin") << none << env(QStringLiteral("bogus")) << 1
                                    << bogus + QStringLiteral("bogus): ") << QStringLiteral("offscreen")
                                    << own;
    QTest::newRow("no such plugin, with options")
        << none << env(QStringLiteral("bogus:size=9")) << 1 << bogus + QStringLiteral("bogus:size=9): ")
        << installed << QString();
    QTest::newRow("Wayland without its plugin")
        << none << env(QStringLiteral("wayland")) << 1 << wayland << QString() << QString();
    // Names separated by semicolons are tried in turn. When none can be found, the message names
    // the first and quotes the whole value.
    QTest::newRow("no plugin among the fallbacks: the first named")
        << none << env(QStringLiteral("bogus;wayland")) << 1 << bogus + QStringLiteral("bogus;wayland): ")
        << installed << QString();
    QTest::newRow("a fallback that starts") << none << env(QStringLiteral("bogus;offscreen")) << kStillRunning
                                            << QString() << QString() << QString();
    QTest::newRow("a name in capitals")
        << none << env(QStringLiteral("OFFSCREEN")) << kStillRunning << QString() << QString() << QString();
    QTest::newRow("-platform") << QStringList{QStringLiteral("-platform"), QStringLiteral("bogus")} << Env{}
                               << 1
                               << QStringLiteral("tala: no platform plugin \"bogus\" (-platform bogus): ")
                               << QStringLiteral("leave out -platform to use X11") << QString();
    // Two dashes are accepted like one, yet the message still writes the option with a single
    // dash.
    QTest::newRow("--platform") << QStringList{QStringLiteral("--platform"), QStringLiteral("bogus")} << Env{}
                                << 1
                                << QStringLiteral("tala: no platform plugin \"bogus\" (-platform bogus): ")
                                << installed << QString();
    // The option outranks the variable: offscreen starts although the variable names a plugin that
    // does not exist.
    QTest::newRow("-platform before QT_QPA_PLATFORM")
        << QStringList{QStringLiteral("-platform"), QStringLiteral("offscreen")}
        << env(QStringLiteral("bogus")) << kStillRunning << QString() << QString() << QString();
    // An option without its value is a command line error, status 2, unlike the missing plugins
    // with status 1.
    QTest::newRow("-platform without a name")
        << QStringList{QStringLiteral("-platform")} << Env{} << 2
        << QStringLiteral("tala: Missing value after '-platform'.") << QString() << QString();
    // Where the toolkit looks for plugins beyond its own folder.
    QTest::newRow("QT_QPA_PLATFORM_PLUGIN_PATH")
        << none
        << Env{{qpa, QStringLiteral("bogus")}, {QStringLiteral("QT_QPA_PLATFORM_PLUGIN_PATH"), platforms}}
        << 1 << bogus << own << QString();
    // The variable holds a list separated by colons. The folder that does not exist must not stop
    // the search, and talatest is found in the platforms subfolder of the second.
    QTest::newRow("QT_PLUGIN_PATH, its platforms folder")
        << none
        << Env{{qpa, QStringLiteral("bogus")},
               {QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral("/nonexistent:") + plugins}}
        << 1 << bogus << own << QString();
    QTest::newRow("-platformpluginpath")
        << QStringList{QStringLiteral("-platformpluginpath"), platforms, QStringLiteral("-platform"),
                       QStringLiteral("bogus")}
        << Env{} << 1 << QStringLiteral("tala: no platform plugin \"bogus\" (-platform bogus): ") << own
        << QString();
    // The counterpart of the row before: given the platforms folder itself, the search would look
    // in a platforms folder inside it, so talatest must not be listed.
    QTest::newRow("QT_PLUGIN_PATH is no folder of platform plugins itself")
        << none << Env{{qpa, QStringLiteral("bogus")}, {QStringLiteral("QT_PLUGIN_PATH"), platforms}} << 1
        << bogus << installed << own;
}

// A platform the toolkit cannot start on is told in one line, status 1, before the toolkit
// would abort: the plugin is looked for where the toolkit looks, by the name it takes.
void CommandLineTest::platforms()
{
    QFETCH(QStringList, arguments);
    QFETCH(Env, set);
    QFETCH(int, status);
    QFETCH(QString, err);
    QFETCH(QString, has);
    QFETCH(QString, hasNot);
    // With the plugin installed the expected message would not appear. The row is recognised by
    // its name, so renaming it in platforms_data() requires the same change here.
    if (qstrcmp(QTest::currentDataTag(), "Wayland without its plugin") == 0
        && QDir(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms"))
               .exists(QStringLiteral("libqwayland-generic.so")))
        QSKIP("the Wayland plugin is installed");
    const Run r = started(arguments, set);
    QVERIFY2(!r.crashed, qPrintable(r.err));
    QCOMPARE(r.status, status);
    // started() returns no output for a program it had to stop, so there is nothing further to
    // compare.
    if (status == kStillRunning)
        return;
    QVERIFY2(r.err.startsWith(err), qPrintable(r.err));
    QCOMPARE(r.err.count(QLatin1Char('\n')), 1);
    if (!has.isEmpty())
        QVERIFY2(r.err.contains(has), qPrintable(r.err));
    // Every text contains the empty string, so without this condition a row with no `hasNot` would
    // fail.
    if (!hasNot.isEmpty())
        QVERIFY2(!r.err.contains(hasNot), qPrintable(r.err));
}

// Only a QCoreApplication is created, so the test itself needs no display, whatever environment it
// gives the program.
QTEST_GUILESS_MAIN(CommandLineTest)
#include "commandline_test.moc"
