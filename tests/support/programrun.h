#pragma once

// Runs a built program as a process of its own, for the tests of the command line.

#include <QDir>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace programrun {

// What a run gave: its exit status (-1 when it did not start or end in time, -2 when it
// crashed), and its standard output and error.
struct Run {
    int status = -1;
    QString out;
    QString err;
};

// Starts the process, already set up by the caller (environment, output), with the input on its
// standard input, and waits for it to end.
inline Run run(QProcess &p, const QString &program, const QStringList &arguments,
               const QByteArray &input = {}, int timeoutMs = 60000)
{
    p.start(program, arguments);
    Run r;
    if (!p.waitForStarted(10000))
        return r;
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(timeoutMs))
        return r;
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// A device every write to fails with ENOSPC, as to a full disk: a node of the kernel's "full"
// device (character 1:7) made in a folder of the test's own, not the machine's own node. Empty
// where the test may not make device nodes (a user without CAP_MKNOD).
inline QString fullDevice()
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("full"));
    if (QFileInfo::exists(path))
        return path;
    if (!dir.isValid() || ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0600, makedev(1, 7)) != 0)
        return {};
    return path;
}

// The built program (TALA_EXECUTABLE).
inline QString tala()
{
    return qEnvironmentVariable("TALA_EXECUTABLE");
}

// The example sheets of a method, examples/<latin name>.csv (TALA_EXAMPLES).
inline QString example(const QString &name)
{
    return QDir(qEnvironmentVariable("TALA_EXAMPLES")).filePath(name + QStringLiteral(".csv"));
}

} // namespace programrun
