// The desktop program's command line, run as a process: --help and --version without a
// display, an unknown option or argument refused in one line, and no display reported in one
// line instead of the toolkit's abort.
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <unistd.h>

namespace {

struct Run {
    int status = -1;
    bool crashed = true;
    QString out;
    QString err;
};

// Where the program's standard output goes.
enum class Output {
    Pipe, // read by the test
    Full, // /dev/full: every write fails with ENOSPC
    Closed, // no descriptor 1 at all
};

// Runs the built program with the arguments; `unset` lists variables removed from its
// environment, `set` variables given to it.
Run tala(const QStringList &arguments, const QStringList &unset, const QMap<QString, QString> &set,
         Output output = Output::Pipe)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &name : unset)
        env.remove(name);
    for (auto it = set.begin(); it != set.end(); ++it)
        env.insert(it.key(), it.value());
    QProcess p;
    p.setProcessEnvironment(env);
    if (output == Output::Full)
        p.setStandardOutputFile(QStringLiteral("/dev/full"));
    if (output == Output::Closed)
        p.setChildProcessModifier([] { ::close(STDOUT_FILENO); });
    p.start(qEnvironmentVariable("TALA_EXECUTABLE"), arguments);
    Run r;
    if (!p.waitForFinished(20000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.status = p.exitCode();
    r.crashed = p.exitStatus() != QProcess::NormalExit;
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

using Env = QMap<QString, QString>;

} // namespace

class CommandLineTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(QFileInfo(qEnvironmentVariable("TALA_EXECUTABLE")).isExecutable(),
                 "TALA_EXECUTABLE names no program (run the test through ctest)");
    }
    void runs_data();
    void runs();
    void failedWrites_data();
    void failedWrites();
};

void CommandLineTest::runs_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("unset");
    QTest::addColumn<Env>("set");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");      // the start of standard output
    QTest::addColumn<QString>("err");      // the start of its one line of standard error

    const QStringList noDisplay = {QStringLiteral("DISPLAY"), QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("QT_QPA_PLATFORM")};
    const QString version = QStringLiteral("tala " TALA_TEST_VERSION "\n");
    QTest::newRow("--version, no display") << QStringList{QStringLiteral("--version")} << noDisplay << Env{} << 0
                                          << version << QString();
    QTest::newRow("-v") << QStringList{QStringLiteral("-v")} << noDisplay << Env{} << 0 << version << QString();
    QTest::newRow("--help, no display") << QStringList{QStringLiteral("--help")} << noDisplay << Env{} << 0
                                       << QStringLiteral("Usage: tala [options]\n") << QString();
    QTest::newRow("-h") << QStringList{QStringLiteral("-h")} << noDisplay << Env{} << 0
                        << QStringLiteral("Usage: tala [options]\n") << QString();
    QTest::newRow("unknown option") << QStringList{QStringLiteral("--colour")} << noDisplay << Env{} << 2 << QString()
                                    << QStringLiteral("tala: Unknown option 'colour'.");
    QTest::newRow("unknown option before --version") << QStringList{QStringLiteral("-x"), QStringLiteral("--version")}
                                                     << noDisplay << Env{} << 2 << QString()
                                                     << QStringLiteral("tala: Unknown option 'x'.");
    QTest::newRow("an argument") << QStringList{QStringLiteral("lsi")} << noDisplay << Env{} << 2 << QString()
                                 << QStringLiteral("tala: unexpected argument 'lsi'");
    QTest::newRow("no display at all") << QStringList{} << noDisplay << Env{} << 1 << QString()
                                       << QStringLiteral("tala: no graphical display: DISPLAY and WAYLAND_DISPLAY are not set");
    QTest::newRow("Wayland without X") << QStringList{} << noDisplay << Env{{QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-9")}}
                                       << 1 << QString() << QStringLiteral("tala: no graphical display: DISPLAY is not set");
    QTest::newRow("unreachable X server") << QStringList{} << noDisplay << Env{{QStringLiteral("DISPLAY"), QStringLiteral(":97")}}
                                          << 1 << QString()
                                          << QStringLiteral("tala: no graphical display: cannot connect to the X server at DISPLAY=:97");
    QTest::newRow("xcb asked for, unreachable")
        << QStringList{} << noDisplay
        << Env{{QStringLiteral("DISPLAY"), QStringLiteral(":97")}, {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")}} << 1
        << QString() << QStringLiteral("tala: no graphical display: cannot connect");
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
    if (out.isEmpty())
        QCOMPARE(r.out, QString());
    if (err.isEmpty()) {
        QCOMPARE(r.err, QString());
    } else {
        QVERIFY2(r.err.startsWith(err), qPrintable(r.err));
        QCOMPARE(r.err.count(QLatin1Char('\n')), 1); // one line
        QVERIFY(r.err.endsWith(QLatin1Char('\n')));
    }
}

Q_DECLARE_METATYPE(Output)

void CommandLineTest::failedWrites_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<Output>("output");
    QTest::addColumn<QString>("why");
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
    const Run r = tala({argument}, {}, {}, output);
    QVERIFY2(!r.crashed, qPrintable(r.err));
    QCOMPARE(r.err, QStringLiteral("tala: writing to standard output failed: %1\n").arg(why));
    QCOMPARE(r.status, 2);
}

QTEST_GUILESS_MAIN(CommandLineTest)
#include "commandline_test.moc"
