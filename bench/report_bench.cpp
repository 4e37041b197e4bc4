// The report's cost: one page (an A4 PDF of one sheet, made, drawn and written whole), and many
// pages in one file, each set of pages in a process of its own so that its peak resident memory
// is its own. Run on the offscreen platform:
//
//   QT_QPA_PLATFORM=offscreen bench_report [--reps N] [--pages N,N,...] [--tala PATH]
//
// With --tala the program's own `tala score METHOD FILE --pdf` is timed too, for the same page
// counts of rows, of the method with the most boxes.
#include "methods/method.h"
#include "report/reportpage.h"
#include "stats.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <fcntl.h>
#include <map>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

// POSIX leaves this declaration to the program. run() hands it on, so a child sees the same
// environment, QT_QPA_PLATFORM included.
extern char **environ;

namespace {

using namespace tala;

// Fills a sheet in three passes: every grid is sized with empty strings, the spare boxes get their
// fixed text, and the boxes of the entry order get random answers. The sizing must come first, as
// the later passes write by index.
AnswerSheet randomSheet(const EntryWindowDecl &e, QRandomGenerator &random)
{
    std::map<int, std::vector<QString>> grids;
    for (const GridDecl &g : e.grids)
        grids[g.number].assign(g.boxes.size(), QString());
    for (const BoxRef &spare : e.spareBoxes)
        grids[spare.grid].at(size_t(spare.index)) = e.spareText;
    // A tile answer is two halves from 0 to 6, such as "3/6", since bounded(7) excludes 7. Other
    // boxes take one of the accepted characters, of which there must be at least one.
    for (const BoxRef &b : e.entryOrder)
        grids[b.grid].at(size_t(b.index)) = e.keys.typing == Typing::Tile
            ? QStringLiteral("%1/%2").arg(random.bounded(7)).arg(random.bounded(7))
            : QString(e.keys.accepted.at(random.bounded(int(e.keys.accepted.size()))));
    std::map<QString, QString> fields;
    if (e.minutesBox)
        fields[e.minutesBox->name] = e.minutesBox->initialText;
    return AnswerSheet(std::move(grids), std::move(fields));
}

// Makes a filled and scored sheet with the code S-n. The sheet only points to its profile, so the
// caller's profile must stay in place while the sheet is used; both callers fill their vector
// completely before the first sheet.
report::ReportSheet sheetOf(const Method &m, const ProfileDecl &profile, QRandomGenerator &random, int n)
{
    report::ReportSheet s;
    s.header.code = QStringLiteral("S-%1").arg(n);
    s.header.method = m.menuEntry;
    s.header.operatorName = report::loginName();
    s.header.printed = QDateTime::currentDateTime();
    s.header.tested = s.header.printed.date();
    s.entry = &entryDeclaration(m);
    s.results = &resultsDeclaration(m);
    s.profile = &profile;
    s.answers = randomSheet(*s.entry, random);
    for (const LabelText &v : m.score(s.answers, QLatin1Char(',')))
        s.values.insert(v.label, v.text);
    return s;
}

long peakKiB()
{
    // On Linux ru_maxrss is in KiB and is the highest value since the process began, so it does
    // not fall when memory is freed.
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// pages N FILE: N pages of the ten methods in turn into one file; prints seconds and peak KiB.
int writePages(int n, const QString &path)
{
    std::vector<ProfileDecl> profiles;
    for (const Method &m : methods())
        profiles.push_back(m.profile());
    // A fixed seed gives the same answers on each run, which keeps runs comparable.
    QRandomGenerator random(1);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    QElapsedTimer t;
    // The clock covers making and scoring the sheets too, since sheetOf() is called inside the
    // loop; the one-page timing in main() makes its sheet before starting the clock.
    t.start();
    report::PdfReport pdf(file, n);
    for (int i = 0; i < n; ++i) {
        // Takes the methods in rotation: with ten of them, pages 0 and 10 both use the first.
        const size_t k = size_t(i) % methods().size();
        if (!pdf.addPage(sheetOf(methods()[k], profiles[k], random, i)))
            return 1;
    }
    if (!pdf.finish())
        return 1;
    // Closing flushes what is still buffered, so the time includes it and the size read below is
    // the full one.
    file.close();
    // main() splits this line at the spaces and reads fields 0 and 2, the seconds and the bytes,
    // so their order must stay. It takes the peak memory from wait4() instead.
    std::printf("%.3f %ld %lld\n", t.nsecsElapsed() / 1e9, peakKiB(), (long long)QFile(path).size());
    return 0;
}

// The zeros and the empty output are what the caller gets when the program could not be started.
struct Child {
    double seconds = 0;
    long peakKiB = 0;
    QString out;
};

// Runs a program, its standard output to a file; its time from spawn to reaping and its peak
// resident memory.
Child run(const QStringList &argv, const QString &outPath)
{
    std::vector<QByteArray> bytes;
    for (const QString &a : argv)
        bytes.push_back(a.toLocal8Bit());
    // These are raw pointers into the byte arrays, so bytes must be complete before this loop and
    // live until the spawn.
    std::vector<char *> args;
    for (QByteArray &b : bytes)
        args.push_back(b.data());
    // The argument list must end with a null pointer.
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray out = outPath.toLocal8Bit();
    // With a file in place of a pipe, the child cannot stall on output that nobody is reading yet.
    // Standard error still goes where the parent's goes.
    posix_spawn_file_actions_addopen(&actions, 1, out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    Child c;
    QElapsedTimer t;
    t.start();
    pid_t pid = 0;
    // posix_spawn() does not search PATH, so the first argument, and with it the value of --tala,
    // must be a path to the program.
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0)
        return c;
    int status = 0;
    rusage u{};
    // wait4() reports the usage of this one child, whereas RUSAGE_CHILDREN would give the largest
    // peak among the children reaped so far.
    wait4(pid, &status, 0, &u);
    c.seconds = t.nsecsElapsed() / 1e9;
    c.peakKiB = u.ru_maxrss;
    posix_spawn_file_actions_destroy(&actions);
    QFile f(outPath);
    if (f.open(QIODevice::ReadOnly))
        c.out = QString::fromUtf8(f.readAll()).trimmed();
    return c;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    // The program runs itself in this form for each page count. The application object above is
    // made in this role too, as drawing text needs it.
    if (args.size() == 4 && args.at(1) == QLatin1String("pages"))
        return writePages(args.at(2).toInt(), args.at(3));

    int reps = 50;
    QList<int> counts{100, 1000};
    QString tala;
    // Options are read in pairs of name and value; a last name without a value and an unknown pair
    // are passed over.
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        if (args.at(i) == QLatin1String("--reps"))
            reps = args.at(i + 1).toInt();
        else if (args.at(i) == QLatin1String("--pages")) {
            // The counts given replace the default 100 and 1000 rather than adding to them.
            counts.clear();
            for (const QString &c : args.at(i + 1).split(QLatin1Char(',')))
                counts << c.toInt();
        } else if (args.at(i) == QLatin1String("--tala"))
            tala = args.at(i + 1);
    }
    // The directory and the files in it are removed when main() returns.
    QTemporaryDir dir;

    // One page: the writer made, the page drawn, the file finished, in memory; a round per method.
    std::vector<ProfileDecl> profiles;
    for (const Method &m : methods())
        profiles.push_back(m.profile());
    QRandomGenerator random(2);
    std::printf("one report page, made, drawn and written (ms; %d rounds a method)\n", reps);
    for (size_t k = 0; k < methods().size(); ++k) {
        std::vector<double> ms;
        for (int r = 0; r < reps; ++r) {
            const report::ReportSheet s = sheetOf(methods()[k], profiles[k], random, r);
            // Writing to memory keeps the disk out of the one-page figure.
            QBuffer buffer;
            buffer.open(QIODevice::WriteOnly);
            QElapsedTimer t;
            t.start();
            report::PdfReport pdf(buffer, 1);
            pdf.addPage(s);
            pdf.finish();
            ms.push_back(t.nsecsElapsed() / 1e6);
        }
        std::printf("  %-12s median %6.2f  p90 %6.2f  max %6.2f\n", qPrintable(methods()[k].latinName),
                    bench::median(ms), bench::quantile(ms, 0.9), bench::quantile(ms, 1.0));
    }

    std::printf("\npages in one file, each count in a process of its own\n");
    for (int n : counts) {
        const QString pdf = dir.filePath(QStringLiteral("pages-%1.pdf").arg(n));
        const Child c =
            run({QCoreApplication::applicationFilePath(), QStringLiteral("pages"), QString::number(n), pdf},
                dir.filePath(QStringLiteral("out")));
        const QStringList f = c.out.split(QLatin1Char(' '));
        // value() gives an empty string for a missing field, which converts to 0, so a child
        // without output prints zeros. The process time adds start-up, profile making and exit to
        // the writer's.
        std::printf(
            "  %5d pages: %7.2f s in the writer, %7.2f s the process, peak RSS %6ld KiB, %8.1f KiB file\n", n,
            f.value(0).toDouble(), c.seconds, c.peakKiB, f.value(2).toDouble() / 1024);
    }
    if (!tala.isEmpty()) {
        // The method with the most boxes to fill, its example sheets repeated.
        const Method *most = &methods().front();
        // The strict comparison keeps the earlier method on a tie.
        for (const Method &m : methods())
            if (entryDeclaration(m).entryOrder.size() > entryDeclaration(*most).entryOrder.size())
                most = &m;
        QFile examples(QStringLiteral(TALA_EXAMPLES_SOURCE_DIR "/") + most->latinName
                       + QStringLiteral(".csv"));
        if (!examples.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "no example sheets %s\n", qPrintable(examples.fileName()));
            return 1;
        }
        QList<QByteArray> rows = examples.readAll().split('\n');
        rows.removeFirst(); // the header
        // A newline at the end of the file leaves an empty last piece after the split, which must
        // not become a row.
        rows.removeAll(QByteArray());
        std::printf("\ntala score %s FILE --pdf (its example sheets over and over)\n",
                    qPrintable(most->latinName));
        for (int n : counts) {
            const QString csv = dir.filePath(QStringLiteral("rows-%1.csv").arg(n));
            QFile f(csv);
            f.open(QIODevice::WriteOnly);
            for (int i = 0; i < n; ++i) {
                const QByteArray &example = rows.at(i % rows.size());
                // The text before the first comma is replaced to give each row its own code: for i
                // = 12, "A7,3,4" becomes "S-12,3,4".
                f.write("S-" + QByteArray::number(i) + example.mid(example.indexOf(',')) + '\n');
            }
            // The rows must reach the disk before the child opens the file.
            f.close();
            const Child c = run({tala, QStringLiteral("score"), most->latinName, csv, QStringLiteral("--pdf"),
                                 dir.filePath(QStringLiteral("score.pdf"))},
                                dir.filePath(QStringLiteral("score.csv")));
            std::printf("  %5d rows: %7.2f s, peak RSS %6ld KiB\n", n, c.seconds, c.peakKiB);
        }
    }
    return 0;
}
