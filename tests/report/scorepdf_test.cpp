// `tala score METHOD FILE --pdf FILE` run as a process: a page per scored row, the row's
// identifier as its code, with no display to reach; a file that cannot be written stops the
// command before any row is read, and leaves nothing behind.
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

Run run(const QStringList &arguments, const QByteArray &input = {})
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The program under the test's own locale (tests/CMakeLists.txt: C.UTF-8, and ru_RU.UTF-8).
    // No display: the report pages are drawn offscreen.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    p.setProcessEnvironment(env);
    return programrun::run(p, programrun::tala(), QStringList{QStringLiteral("score")} + arguments, input);
}

using programrun::example;

int pages(const QString &pdf)
{
    QString error;
    const QString info = reporttest::popplerOutput(QStringLiteral("pdfinfo"), {pdf}, &error);
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

} // namespace

class ScorePdfTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aPagePerScoredRow();
    void everyExampleGivesBackItsValues();
    void pagesCarryTheRatingTheirPlaceAndLongCodesWhole();
    void anUnwritableFileStopsTheCommand();

private:
    QTemporaryDir m_dir;
};

// Two rows scored, the third refused: two pages, their codes the rows' identifiers, the CSV on
// standard output as without --pdf.
void ScorePdfTest::aPagePerScoredRow()
{
    const QByteArray rows = "id,answers\n"
                            "Иванов-1,"
        + QByteArray(97, '1')
        + "\n"
          "bad,"
        + QByteArray(96, '1')
        + "\n"
          "\"Петров, П.\","
        + QByteArray(97, '0') + "\n";
    const QString pdf = m_dir.filePath(QStringLiteral("lsi.pdf"));
    const Run with = run({QStringLiteral("lsi"), QStringLiteral("-"), QStringLiteral("--pdf"), pdf}, rows);
    const Run without = run({QStringLiteral("lsi"), QStringLiteral("-")}, rows);
    QCOMPARE(with.status, 1);
    QCOMPARE(with.out, without.out);
    QCOMPARE(pages(pdf), 2);
    QString error;
    const QStringList first = reporttest::pdfLines(pdf, 1, 1, &error);
    const QStringList second = reporttest::pdfLines(pdf, 2, 2, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(first.contains(QStringLiteral("Код испытуемого: Иванов-1")));
    QVERIFY(first.contains(QStringLiteral("Шкала C : 14")));
    QVERIFY(second.contains(QStringLiteral("Код испытуемого: Петров, П.")));
    QVERIFY(second.contains(QStringLiteral("Шкала C : 0")));
    QVERIFY(!first.join(u' ').contains(QStringLiteral("bad"))
            && !second.join(u' ').contains(QStringLiteral("bad")));
}

// Each method's example: a page per row scored, every value of the CSV output on its page.
void ScorePdfTest::everyExampleGivesBackItsValues()
{
    for (const char *name :
         {"leary", "b5", "lsi", "schutz", "thomas", "guilford", "pspt", "schmieschek", "d44", "mlv"}) {
        const QString method = QString::fromLatin1(name);
        const QString pdf = m_dir.filePath(method + QStringLiteral(".pdf"));
        const Run r =
            run({method, example(method), QStringLiteral("--pdf"), pdf, QStringLiteral("--decimal-point")});
        QVERIFY2(r.status == 0 || r.status == 1, qPrintable(r.err));
        QStringList scored = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        scored.removeFirst();
        scored.removeIf(
            [](const QString &line) { return !line.endsWith(QLatin1Char(',')); }); // refused: an error
        QCOMPARE(pages(pdf), int(scored.size()));
        QString error;
        for (qsizetype p = 0; p < scored.size(); ++p) {
            const QString text =
                reporttest::squeezed(reporttest::pdfLines(pdf, int(p) + 1, int(p) + 1, &error).join(u'|'));
            QVERIFY2(error.isEmpty(), qPrintable(error));
            // The CSV's cells (quotes aside) on the page, the identifier first.
            QStringList cells = scored.at(p).split(QLatin1Char(','));
            const QString id = cells.takeFirst().remove(QLatin1Char('"'));
            if (!id.startsWith(QLatin1Char(' ')) && !scored.at(p).startsWith(QLatin1Char('"')))
                QVERIFY2(text.contains(QStringLiteral("Кодиспытуемого:") + reporttest::squeezed(id)),
                         qPrintable(id));
            for (const QString &cell : cells)
                if (!cell.isEmpty())
                    QVERIFY2(text.contains(reporttest::squeezed(cell)),
                             qPrintable(method + QLatin1Char(' ') + cell));
        }
    }
}

// Leary's rows as `--save` records them, of the window's first rating: the pages say it. Each page
// says its place in the file; a code of 200 characters, with blanks and without, wraps inside the
// page's right margin and comes back whole.
void ScorePdfTest::pagesCarryTheRatingTheirPlaceAndLongCodesWhole()
{
    QByteArray sheet = QByteArray("1,0,").repeated(64);
    sheet.chop(1);
    const QString unbroken = QStringLiteral("Ш").repeated(120) + QStringLiteral("W").repeated(80);
    QString words;
    while (words.size() < 190)
        words += QStringLiteral("Код%1 ").arg(words.size());
    words = words.left(200).trimmed();
    const QByteArray rows = "id,answers\n\"" + unbroken.toUtf8() + "\"," + sheet + "\n\"" + words.toUtf8()
        + "\"," + sheet + "\nS-3," + sheet + "\n";
    const QString pdf = m_dir.filePath(QStringLiteral("leary.pdf"));
    const Run r = run({QStringLiteral("leary"), QStringLiteral("-"), QStringLiteral("--pdf"), pdf}, rows);
    QVERIFY2(r.status == 0, qPrintable(r.err));
    QString error;
    const std::vector<reporttest::PdfPage> pages = reporttest::pdfWords(pdf, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(int(pages.size()), 3);
    const QStringList codes{unbroken, words, QStringLiteral("S-3")};
    for (size_t k = 0; k < pages.size(); ++k) {
        const reporttest::PdfPage &page = pages[k];
        for (const reporttest::PdfWord &w : page.words) {
            // Inside the page's margins (18 mm left, 16 mm right: 51 and 45 points).
            QVERIFY2(w.left >= 45 && w.right <= page.width - 40,
                     qPrintable(QStringLiteral("page %1: \"%2\" at %3…%4 of %5")
                                    .arg(k + 1)
                                    .arg(w.text)
                                    .arg(w.left)
                                    .arg(w.right)
                                    .arg(page.width)));
        }
        const QString text = reporttest::pdfLines(pdf, int(k) + 1, int(k) + 1, &error).join(u'\n');
        const QString squeezed = reporttest::squeezed(text);
        QVERIFY2(squeezed.contains(QStringLiteral("Оценка:Самооценка")), qPrintable(text));
        QVERIFY2(squeezed.contains(QStringLiteral("Страница%1из3").arg(k + 1)), qPrintable(text));
        QVERIFY2(squeezed.contains(QStringLiteral("Кодиспытуемого:")
                                   + reporttest::squeezed(codes.at(qsizetype(k)))),
                 qPrintable(text));
    }
}

void ScorePdfTest::anUnwritableFileStopsTheCommand()
{
    const QString folder = m_dir.filePath(QStringLiteral("a-folder"));
    QVERIFY(QDir().mkpath(folder));
    const Run r =
        run({QStringLiteral("lsi"), example(QStringLiteral("lsi")), QStringLiteral("--pdf"), folder});
    QCOMPARE(r.status, 2);
    QVERIFY2(r.err.contains(QStringLiteral("cannot write")), qPrintable(r.err));
    QVERIFY(r.out.isEmpty());
    const QString missingDir = m_dir.filePath(QStringLiteral("no/such/folder/x.pdf"));
    const Run r2 =
        run({QStringLiteral("lsi"), example(QStringLiteral("lsi")), QStringLiteral("--pdf"), missingDir});
    QCOMPARE(r2.status, 2);
    QVERIFY(!QFile::exists(missingDir));
    // No row scored: no file, and the reason.
    const QString none = m_dir.filePath(QStringLiteral("none.pdf"));
    const Run r3 =
        run({QStringLiteral("lsi"), QStringLiteral("-"), QStringLiteral("--pdf"), none}, "id\nx,1\n");
    QCOMPARE(r3.status, 2);
    QVERIFY2(r3.err.contains(QStringLiteral("no row was scored")), qPrintable(r3.err));
    QVERIFY(!QFile::exists(none));
}

QTEST_GUILESS_MAIN(ScorePdfTest)
#include "scorepdf_test.moc"
