// `tala journal compare … --pdf` and `tala journal summary … --pdf` run as processes on a journal
// of their own, their pages read back with pdftotext: the comparison with the code and each
// record's number, day, operator and verification; the summary with the method, how the group was
// chosen, n and the figures, and no subject's code; both exports in the audit.
#include "pdftext.h"
#include "support/programrun.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

using programrun::Run;

// Each call starts a process of its own and hands back its exit status and output. The two
// variables are taken out so that the result doesn't hang on the shell the test was started from:
// a run can't lean on a display, and the journal is the one each call names with `--database`.
Run run(const QStringList &arguments)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("TALA_DATABASE"));
    p.setProcessEnvironment(env);
    return programrun::run(p, programrun::tala(), arguments);
}

} // namespace

// Qt Test runs the slots in the order declared, initTestCase first; if that fails, none of the
// others run. comparisonPage and summaryPage share the journal it fills, while
// comparisonPagesNumbered keeps one of its own.
class AcrossPdfTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The example sheets twice: each code has two records of the method.
        for (int k = 0; k < 2; ++k) {
            const Run r = run({QStringLiteral("score"), QStringLiteral("lsi"),
                               programrun::example(QStringLiteral("lsi")), QStringLiteral("--save"),
                               QStringLiteral("--database"), database()});
            // Status 1 passes here as well as 0, so this line doesn't prove that both rounds were
            // stored; the count of two records in comparisonPage does.
            QVERIFY2(r.status == 0 || r.status == 1, qPrintable(r.err));
        }
    }

    void comparisonPage()
    {
        const QString pdf = m_dir.filePath(QStringLiteral("compare.pdf"));
        const Run r = run({QStringLiteral("journal"), QStringLiteral("compare"), QStringLiteral("S-001"),
                           QStringLiteral("--method"), QStringLiteral("lsi"), QStringLiteral("--pdf"), pdf,
                           QStringLiteral("--database"), database()});
        QVERIFY2(r.status == 0, qPrintable(r.err));
        // The comparison still goes to standard output as CSV when `--pdf` is given.
        QVERIFY(r.out.startsWith(QStringLiteral("name,caption,")));
        QString error;
        const QStringList lines = reporttest::pdfLines(pdf, 0, 0, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QString all = lines.join(u'\n');
        // QStringList::contains compares whole entries, so the title must stand alone on its line,
        // not merely occur in one.
        QVERIFY2(lines.contains(QStringLiteral("Сравнение записей")), qPrintable(all));
        QVERIFY2(lines.contains(QStringLiteral("Код испытуемого: S-001")), qPrintable(all));
        QVERIFY2(lines.contains(QStringLiteral("Методика: LSI")), qPrintable(all));
        // Each record of the code: its number, day, operator and verification, from `journal list`.
        const Run list = run({QStringLiteral("journal"), QStringLiteral("list"), QStringLiteral("--code"),
                              QStringLiteral("S-001"), QStringLiteral("--database"), database()});
        // SkipEmptyParts drops the empty piece after the last line feed, and mid(1) the heading
        // row.
        const QStringList records = list.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(1);
        // Two, from the two rounds of initTestCase; without this an empty list would pass the loop
        // below unchecked.
        QCOMPARE(records.size(), 2);
        for (const QString &record : records) {
            // A plain split, which holds as long as no cell has a comma of its own. Cell 0 is the
            // number, 1 the ISO day, 6 the operator and 7 the verification as yes or no; a day of
            // 2026-12-01 is looked for as 01.12.2026.
            const QStringList cells = record.split(QLatin1Char(','));
            const QString day =
                QDate::fromString(cells.at(1), Qt::ISODate).toString(QStringLiteral("dd.MM.yyyy"));
            const QString expected = QStringList{cells.at(0), day, cells.at(6),
                                                 cells.at(7) == QLatin1String("yes") ? QStringLiteral("да")
                                                                                     : QStringLiteral("нет")}
                                         .join(u' ');
            QVERIFY2(lines.contains(expected), qPrintable(expected + QLatin1Char('\n') + all));
        }
        QVERIFY(audited(pdf));
    }

    // A comparison longer than a page (Leary's values): every page numbered, the table's heading
    // again where it goes on, its numbers with a decimal comma and each rise with its "+", as the
    // window writes them.
    void comparisonPagesNumbered()
    {
        // Entry 0 is the heading, 1 and 2 the first two sheets. A file that can't be opened reads
        // as nothing, which splits into a single empty entry, so the size check stops the test
        // before at(2) is reached.
        const QStringList sheets = [] {
            QFile f(programrun::example(QStringLiteral("leary")));
            f.open(QIODevice::ReadOnly);
            return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        }();
        QVERIFY(sheets.size() > 2);
        // The first two examples' answers, as two sheets of one code.
        const QString csv = m_dir.filePath(QStringLiteral("course.csv"));
        {
            // The inner scope matters: the QFile's destructor flushes and closes the file before
            // the program reads it.
            QFile f(csv);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Cuts the sheet's own code but keeps the comma after it, so "S-001,1,0" becomes
            // ",1,0" and, behind the new code, "P-1,1,0".
            const auto answers = [](const QString &line) { return line.mid(line.indexOf(QLatin1Char(','))); };
            f.write((QStringLiteral("id,answers\nP-1") + answers(sheets.at(1)) + QStringLiteral("\nP-1")
                     + answers(sheets.at(2)) + QLatin1Char('\n'))
                        .toUtf8());
        }
        const QString db = m_dir.filePath(QStringLiteral("course.sqlite"));
        const Run saved = run({QStringLiteral("score"), QStringLiteral("leary"), csv,
                               QStringLiteral("--save"), QStringLiteral("--database"), db});
        QVERIFY2(saved.status == 0, qPrintable(saved.err));
        const QString pdf = m_dir.filePath(QStringLiteral("course.pdf"));
        const Run r = run({QStringLiteral("journal"), QStringLiteral("compare"), QStringLiteral("P-1"),
                           QStringLiteral("--method"), QStringLiteral("leary"), QStringLiteral("--pdf"), pdf,
                           QStringLiteral("--database"), db});
        QVERIFY2(r.status == 0, qPrintable(r.err));
        const QString info = reporttest::popplerOutput(QStringLiteral("pdfinfo"), {pdf});
        const QRegularExpressionMatch pages =
            QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
        QVERIFY2(pages.hasMatch(), qPrintable(info));
        const int count = pages.captured(1).toInt();
        // With a single page the check of the repeated heading would never run.
        QVERIFY2(count >= 2, qPrintable(info));
        // A number with a decimal point, not a day's dd.MM.yyyy.
        const QRegularExpression point(QStringLiteral("(?<![\\d.])\\d+\\.\\d+(?![\\d.])"));
        // Counted over all pages, as one page may have no rise. The totals also keep the search
        // for decimal points from passing merely because no numbers were drawn.
        int rises = 0, commas = 0;
        for (int page = 1; page <= count; ++page) {
            QString error;
            // The same page as first and last, so that entry 0 is that page's top line.
            const QStringList lines = reporttest::pdfLines(pdf, page, page, &error);
            QVERIFY2(error.isEmpty(), qPrintable(error));
            const QString all = lines.join(u'\n');
            QVERIFY2(lines.contains(QStringLiteral("Страница %1 из %2").arg(page).arg(count)),
                     qPrintable(all));
            if (page > 1)
                QVERIFY2(lines.value(0).startsWith(QStringLiteral("Показатель")), qPrintable(all));
            // "12.5" would be caught; "20.12.2026" isn't, because each pair of its numbers has a
            // further point or digit beside it, which the pattern refuses.
            for (const QString &line : lines)
                if (!line.startsWith(QStringLiteral("Напечатано:"))) // the program's version
                    QVERIFY2(!point.match(line).hasMatch(), qPrintable(line));
            // "+1,5" after a space counts as one rise here and one comma below.
            rises += int(all.count(QRegularExpression(QStringLiteral(" \\+\\d"))));
            commas += int(all.count(QRegularExpression(QStringLiteral("\\d,\\d"))));
        }
        QVERIFY(rises > 0);
        QVERIFY(commas > 0);
    }

    void summaryPage()
    {
        const QString pdf = m_dir.filePath(QStringLiteral("summary.pdf"));
        const Run r = run({QStringLiteral("journal"), QStringLiteral("summary"), QStringLiteral("--method"),
                           QStringLiteral("lsi"), QStringLiteral("--code"), QStringLiteral("S-"),
                           QStringLiteral("--pdf"), pdf, QStringLiteral("--database"), database()});
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QString error;
        const QStringList lines = reporttest::pdfLines(pdf, 0, 0, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QString all = lines.join(u'\n');
        QVERIFY2(lines.contains(QStringLiteral("Сводка группы")), qPrintable(all));
        QVERIFY2(lines.contains(QStringLiteral("Методика: LSI")), qPrintable(all));
        QVERIFY2(lines.contains(QStringLiteral("Группа: коды, начинающиеся с «S-», проверенные и нет")),
                 qPrintable(all));
        // No subject's code on a group's page.
        QVERIFY2(!all.contains(QStringLiteral("S-0")), qPrintable(all));
        // The first scale's figures, from the export, rounded to two decimals with a comma.
        const Run exported =
            run({QStringLiteral("journal"), QStringLiteral("export"), QStringLiteral("--method"),
                 QStringLiteral("lsi"), QStringLiteral("--values"), QStringLiteral("numbers"),
                 QStringLiteral("--database"), database()});
        // The export isn't narrowed by code as the summary is, so the figures agree only while
        // every lsi record in this journal has a code beginning with "S-".
        const QStringList rows = exported.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        std::vector<double> a;
        for (qsizetype k = 1; k < rows.size(); ++k)
            a.push_back(rows.at(k).split(QLatin1Char(',')).at(1).toDouble());
        // The deviation divides by n − 1, which would be zero for a single record.
        QVERIFY(a.size() >= 2);
        QVERIFY2(lines.contains(QStringLiteral("Записей: %1").arg(a.size())), qPrintable(all));
        double sum = 0;
        for (double x : a)
            sum += x;
        const double mean = sum / double(a.size());
        double squares = 0;
        for (double x : a)
            squares += (x - mean) * (x - mean);
        // QString::number writes a point under any locale, so the replacement always finds it.
        const auto two = [](double x) {
            return QString::number(x, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
        };
        // The sample standard deviation: values 2 and 4 have mean 3 and squares 2, divided by 1,
        // giving "Шкала A : 2 3,00 1,41".
        const QString expected = QStringLiteral("Шкала A : %1 %2 %3")
                                     .arg(a.size())
                                     .arg(two(mean), two(std::sqrt(squares / double(a.size() - 1))));
        bool found = false;
        // Only the start is compared, so what the line holds after the deviation is left open.
        for (const QString &line : lines)
            found = found || line.startsWith(expected);
        QVERIFY2(found, qPrintable(expected + QLatin1Char('\n') + all));
        QVERIFY(audited(pdf));
    }

private:
    QTemporaryDir m_dir;
    QString database() const { return m_dir.filePath(QStringLiteral("journal.sqlite")); }
    // The file's export is in the audit.
    bool audited(const QString &pdf)
    {
        // The word and the file name are looked for anywhere in the output, not on one line. Each
        // caller therefore needs a PDF name of its own, or an earlier export would answer for it;
        // and only exports from the shared journal are found.
        const Run audit = run(
            {QStringLiteral("journal"), QStringLiteral("audit"), QStringLiteral("--database"), database()});
        return audit.out.contains(QStringLiteral("export")) && audit.out.contains(QFileInfo(pdf).fileName());
    }
};

// No GUI application is needed here, as the pages are drawn by the processes the test starts.
QTEST_GUILESS_MAIN(AcrossPdfTest)
#include "acrosspdf_test.moc"
