// A small program that saves to a journal as the desktop program does, one sheet a save, for the
// process tests (killed at random moments, several at once) and for timing by hand:
//
//   journal_driver save URL COUNT PREFIX   saves COUNT LSI sheets coded PREFIX-1 …, printing
//                                          "RECORD CODE" once each save is committed, and the
//                                          times of the saves at the end on standard error
//   journal_driver fill URL COUNT          COUNT records of all methods, codes and days, in one
//                                          transaction (a journal to time lists on)
//   journal_driver lists URL               times the journal's lists: all, by code, by method
//                                          and days
#include "journalfixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <unistd.h>

using namespace tala;
using namespace tala::journal;

namespace {

int fail(const QString &why)
{
    std::fprintf(stderr, "journal_driver: %s\n", qPrintable(why));
    return 2;
}

std::unique_ptr<Journal> openAt(const QString &url, QString &error)
{
    Location l;
    if (const QString why = parseLocation(url, l); !why.isEmpty()) {
        error = why;
        return nullptr;
    }
    return Journal::open(l, Journal::Open::CreateIfMissing, error);
}

QString milliseconds(qint64 ns)
{
    return QString::number(double(ns) / 1e6, 'f', 2);
}

int save(const QString &url, int count, const QString &prefix)
{
    QString error;
    const std::unique_ptr<Journal> j = openAt(url, error);
    if (!j)
        return fail(error);
    const Method &lsi = journaltest::methodOf(QStringLiteral("lsi"));
    std::vector<qint64> times;
    QElapsedTimer clock;
    for (int i = 1; i <= count; ++i) {
        Sheet s = journaltest::sampleSheet(lsi, i);
        s.code = QStringLiteral("%1-%2").arg(prefix).arg(i);
        clock.start();
        const std::optional<qint64> id = j->save(s);
        times.push_back(clock.nsecsElapsed());
        if (!id)
            return fail(j->error());
        // Straight to the descriptor: a line is out once the save is committed, with nothing
        // waiting in a buffer when the process is killed.
        const QByteArray line = QByteArray::number(*id) + ' ' + s.code.toUtf8() + '\n';
        if (::write(STDOUT_FILENO, line.constData(), size_t(line.size())) != line.size())
            return fail(QStringLiteral("cannot write to standard output"));
    }
    std::sort(times.begin(), times.end());
    if (!times.empty()) {
        qint64 total = 0;
        for (qint64 t : times)
            total += t;
        std::fprintf(stderr, "saves %zu: median %s ms, mean %s ms, 99th percentile %s ms, longest %s ms\n",
                     times.size(), qPrintable(milliseconds(times[times.size() / 2])),
                     qPrintable(milliseconds(total / qint64(times.size()))),
                     qPrintable(milliseconds(times[times.size() * 99 / 100])),
                     qPrintable(milliseconds(times.back())));
    }
    return 0;
}

int fill(const QString &url, int count)
{
    QString error;
    const std::unique_ptr<Journal> j = openAt(url, error);
    if (!j)
        return fail(error);
    std::vector<const Method *> scored;
    for (const Method &m : methods())
        if (m.score)
            scored.push_back(&m);
    std::vector<Sheet> samples;
    for (size_t k = 0; k < scored.size(); ++k)
        samples.push_back(journaltest::sampleSheet(*scored[k], int(k)));
    if (!j->begin())
        return fail(j->error());
    for (int i = 0; i < count; ++i) {
        Sheet s = samples[size_t(i) % samples.size()];
        // A thousand subjects of several sheets each, over three years.
        s.code = QStringLiteral("P%1").arg(i % 1000, 4, 10, QLatin1Char('0'));
        s.testedOn = QDate(2024, 1, 1).addDays(i % 1095);
        if (!j->add(s))
            return fail(j->error());
    }
    return j->commit() ? 0 : fail(j->error());
}

int lists(const QString &url)
{
    QString error;
    const std::unique_ptr<Journal> j = openAt(url, error);
    if (!j)
        return fail(error);
    struct Case {
        const char *name;
        Filter filter;
    };
    Filter byCode;
    byCode.code = QStringLiteral("P0421");
    Filter byPrefix;
    byPrefix.codePrefix = QStringLiteral("P04");
    Filter byMethodAndDays;
    byMethodAndDays.method = QStringLiteral("lsi");
    byMethodAndDays.from = QDate(2025, 1, 1);
    byMethodAndDays.to = QDate(2025, 3, 31);
    Filter byDays;
    byDays.from = QDate(2025, 1, 1);
    byDays.to = QDate(2025, 1, 31);
    const Case cases[] = {{"all", {}},
                          {"by code", byCode},
                          {"by code prefix", byPrefix},
                          {"by method and days", byMethodAndDays},
                          {"by days", byDays}};
    for (const Case &c : cases) {
        std::vector<qint64> times;
        size_t rows = 0;
        for (int round = 0; round < 5; ++round) {
            QElapsedTimer clock;
            clock.start();
            const std::optional<std::vector<RecordSummary>> r = j->list(c.filter);
            times.push_back(clock.nsecsElapsed());
            if (!r)
                return fail(j->error());
            rows = r->size();
        }
        std::sort(times.begin(), times.end());
        std::printf("%-20s %7zu records  median %s ms\n", c.name, rows,
                    qPrintable(milliseconds(times[times.size() / 2])));
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList a = QCoreApplication::arguments();
    if (a.size() == 5 && a.at(1) == QLatin1String("save"))
        return save(a.at(2), a.at(3).toInt(), a.at(4));
    if (a.size() == 4 && a.at(1) == QLatin1String("fill"))
        return fill(a.at(2), a.at(3).toInt());
    if (a.size() == 3 && a.at(1) == QLatin1String("lists"))
        return lists(a.at(2));
    return fail(QStringLiteral("usage: journal_driver save URL COUNT PREFIX | fill URL COUNT | lists URL"));
}
