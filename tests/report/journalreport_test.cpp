// `tala journal report RECORD… --pdf FILE` run as a process on a journal of its own: a page per
// record in the order given, the record's code and stored values on it, the export in the audit;
// a record missing writes nothing.
#include "pdftext.h"
#include "support/programrun.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

namespace {

using programrun::Run;

Run run(const QStringList &arguments)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The program under the test's own locale (tests/CMakeLists.txt: C.UTF-8, and ru_RU.UTF-8).
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("TALA_DATABASE"));
    p.setProcessEnvironment(env);
    return programrun::run(p, programrun::tala(), arguments);
}

using programrun::example;

} // namespace

class JournalReportTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aPagePerRecordInTheOrderGiven();
    void aMissingRecordWritesNothing();

private:
    QTemporaryDir m_dir;
    QString database() const { return m_dir.filePath(QStringLiteral("journal.sqlite")); }
    // The scored rows of an example saved; their CSV lines, the header first.
    QStringList save(const QString &method)
    {
        const Run r = run({QStringLiteral("score"), method, example(method), QStringLiteral("--save"),
                           QStringLiteral("--database"), database(), QStringLiteral("--decimal-point")});
        return r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
};

void JournalReportTest::aPagePerRecordInTheOrderGiven()
{
    const QStringList lsi = save(QStringLiteral("lsi"));     // records 1 and 2
    const QStringList leary = save(QStringLiteral("leary")); // records 3 and 4
    QVERIFY(lsi.size() >= 3 && leary.size() >= 3);
    const QString pdf = m_dir.filePath(QStringLiteral("report.pdf"));
    const Run r =
        run({QStringLiteral("journal"), QStringLiteral("report"), QStringLiteral("3"), QStringLiteral("2"),
             QStringLiteral("--pdf"), pdf, QStringLiteral("--database"), database()});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    QString error;
    QVERIFY(reporttest::popplerOutput(QStringLiteral("pdfinfo"), {pdf}, &error)
                .contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))));
    // Page 1: record 3, Leary's first row with its rating; page 2: record 2, LSI's second row.
    const struct {
        int page;
        QString csv;
        QString method;
    } expected[] = {{1, leary.at(1), QStringLiteral("Методика Т.Лири")},
                    {2, lsi.at(2), QStringLiteral("Методика LSI")}};
    for (const auto &e : expected) {
        const QStringList lines = reporttest::pdfLines(pdf, e.page, e.page, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QStringList cells = e.csv.split(QLatin1Char(','));
        const QString code = cells.takeFirst();
        QVERIFY2(lines.contains(QStringLiteral("Код испытуемого: ") + code), qPrintable(lines.join(u'\n')));
        QVERIFY(lines.contains(e.method));
        const QString text = reporttest::squeezed(lines.join(u'|'));
        for (const QString &cell : cells)
            if (!cell.isEmpty())
                QVERIFY2(text.contains(reporttest::squeezed(cell)), qPrintable(cell));
    }
    QVERIFY(reporttest::pdfLines(pdf, 1, 1, &error).contains(QStringLiteral("Оценка: Самооценка")));
    // Each page names its record, says it is not verified, and its place in the file.
    for (const auto &[page, record] : {std::pair{1, 3}, std::pair{2, 2}}) {
        const QStringList lines = reporttest::pdfLines(pdf, page, page, &error);
        for (const QString &line :
             {QStringLiteral("Запись журнала: %1").arg(record), QStringLiteral("Примечание: —"),
              QStringLiteral("Проверена: нет"), QStringLiteral("Страница %1 из 2").arg(page)})
            QVERIFY2(lines.contains(line), qPrintable(line + u'\n' + lines.join(u'\n')));
    }
    // The export is in the audit, a line per method.
    const Run audit =
        run({QStringLiteral("journal"), QStringLiteral("audit"), QStringLiteral("--database"), database()});
    QVERIFY2(audit.out.contains(QStringLiteral("export")) && audit.out.contains(QStringLiteral("report.pdf")),
             qPrintable(audit.out));
}

void JournalReportTest::aMissingRecordWritesNothing()
{
    save(QStringLiteral("lsi"));
    const QString pdf = m_dir.filePath(QStringLiteral("none.pdf"));
    const Run r =
        run({QStringLiteral("journal"), QStringLiteral("report"), QStringLiteral("1"), QStringLiteral("9999"),
             QStringLiteral("--pdf"), pdf, QStringLiteral("--database"), database()});
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains(QStringLiteral("there is no record 9999")), qPrintable(r.err));
    QVERIFY(!QFile::exists(pdf));
    const Run noPdf = run({QStringLiteral("journal"), QStringLiteral("report"), QStringLiteral("1"),
                           QStringLiteral("--database"), database()});
    QCOMPARE(noPdf.status, 2);
}

QTEST_GUILESS_MAIN(JournalReportTest)
#include "journalreport_test.moc"
