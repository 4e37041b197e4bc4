// The report as a PDF file, read back as its reader would: one A4 page per sheet, its fonts
// embedded, its text extractable, every value of the results window and the subject's code on it.
#include "pdftext.h"
#include "reportfixture.h"

#include "core/resultstext.h"
#include "methods/method.h"
#include "report/reportpage.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace tala;
using namespace reporttest;

namespace {

// An unknown name ends the whole test run through qFatal, so callers use the result without
// checking it.
const Method &method(const QString &latin)
{
    for (const Method &m : methods())
        if (m.latinName == latin)
            return m;
    qFatal("no method %s", qPrintable(latin));
}

// The expected text of a page, built from the sheet's own values and rating in the results
// window's layout; a label with no value reads as an empty string. Both tests pass it to
// missingLine to search the extracted PDF text.
QString copyOf(const report::ReportSheet &s)
{
    return resultsText(
        *s.results, [&s](const QString &label) { return s.values.value(label); }, s.header.rating);
}

} // namespace

class ReportPdfTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pageGivesBackEveryValueAndTheCode_data();
    void pageGivesBackEveryValueAndTheCode();
    void tenMethodsInOneFile();
    void axisEndsAndScaleNumbersRead();
    void recordAndItsVerificationNamed();

private:
    // Shared by both tests and removed with the test object. Names don't clash: one test names its
    // files after the data row, the other uses ten.pdf.
    QTemporaryDir m_dir;
};

void ReportPdfTest::pageGivesBackEveryValueAndTheCode_data()
{
    QTest::addColumn<QString>("method");
    // Picks the random answers when the answer column is empty; in either case it becomes part of
    // the subject's code.
    QTest::addColumn<int>("seed");
    QTest::addColumn<QString>("answer"); // every box this, or random answers where empty
    // Goes into the minutes box, and only where the method's entry window has one; an empty string
    // clears the box's initial text.
    QTest::addColumn<QString>("time");
    QTest::addColumn<QChar>("separator");
    for (const Method &m : methods()) {
        QTest::addRow("%s, random, comma", qPrintable(m.latinName))
            << m.latinName << 1 << QString() << QStringLiteral("25") << QChar(u',');
        // A different seed from the comma row, so each method is tried with two sets of answers as
        // well as both separators.
        QTest::addRow("%s, random, full stop", qPrintable(m.latinName))
            << m.latinName << 2 << QString() << QStringLiteral("7") << QChar(u'.');
    }
    // Values left undefined: Leary's shares with no "1", D-44's speed with no time and its
    // productivity with nothing attempted.
    QTest::newRow("leary, no 1") << QStringLiteral("leary") << 0 << QStringLiteral("0") << QString()
                                 << QChar(u',');
    // The empty answer column means random answers from seed 3; only the time is left blank.
    QTest::newRow("d44, no time") << QStringLiteral("d44") << 3 << QString() << QString() << QChar(u',');
    QTest::newRow("d44, nothing attempted")
        << QStringLiteral("d44") << 0 << QStringLiteral("-") << QStringLiteral("25") << QChar(u',');
}

void ReportPdfTest::pageGivesBackEveryValueAndTheCode()
{
    QFETCH(QString, method);
    QFETCH(int, seed);
    QFETCH(QString, answer);
    QFETCH(QString, time);
    QFETCH(QChar, separator);
    const Method &m = ::method(method);
    // Needs a name of its own: the sheet keeps a pointer to it, so it must live until the PDF is
    // written.
    const ProfileDecl profile = m.profile();
    const EntryWindowDecl &e = entryDeclaration(m);
    AnswerSheet answers =
        answer.isEmpty() ? randomSheet(e, quint32(seed)) : sheetOf(e, [&](int) { return answer; });
    // Set before scoredSheet is called, because the values are computed there from these answers.
    if (e.minutesBox)
        answers.setField(e.minutesBox->name, time);
    // A code of Cyrillic and Latin letters, digits and signs: it must come back as typed.
    const QString code = QStringLiteral("Ив-%1/№%2 x").arg(method).arg(seed);
    report::ReportSheet sheet = scoredSheet(m, answers, profile, code, separator);
    if (method == QLatin1String("leary"))
        sheet.header.rating = QStringLiteral("БПС");

    // The data tag becomes the file name, so "d44, no time" is written to d44,_no_time.pdf.
    const QString path = m_dir.filePath(
        QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'))
        + QStringLiteral(".pdf"));
    QVERIFY(writePdf(path, {sheet}));

    QString error;
    const QString info = popplerOutput(QStringLiteral("pdfinfo"), {path}, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // The line break in the pattern matters: without it a count of 10 pages would match too.
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))), qPrintable(info));
    QVERIFY2(info.contains(QStringLiteral("(A4)")), qPrintable(info));

    // Every font embedded, each with a map back to its characters.
    const QStringList fonts =
        popplerOutput(QStringLiteral("pdffonts"), {path}, &error).split(QLatin1Char('\n'));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    int listed = 0;
    // The first two lines of pdffonts are its column titles and a row of dashes.
    for (const QString &line : fonts.mid(2)) {
        // Columns are counted from the end, because a type such as "CID TrueType" is itself two
        // words. With nine words in a line, emb is at 9 - 5 = 4 and uni at 9 - 3 = 6.
        const QStringList cols = collapsed(line).split(QLatin1Char(' '));
        // Skips the empty piece that split leaves after the last line break.
        if (cols.size() < 5)
            continue;
        ++listed;
        // name type… encoding emb sub uni object ID
        QVERIFY2(cols.at(cols.size() - 5) == QLatin1String("yes")
                     && cols.at(cols.size() - 3) == QLatin1String("yes"),
                 qPrintable(line));
    }
    // Without this an empty font list would pass, the loop having checked nothing.
    QVERIFY(listed >= 1);

    const QStringList text = pdfLines(path, 0, 0, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QString joined = text.join(QLatin1Char('\n'));
    QVERIFY2(joined.contains(code), qPrintable(joined));
    QVERIFY2(joined.contains(QStringLiteral("Методика ") + m.menuEntry), qPrintable(joined));
    QVERIFY(joined.contains(QStringLiteral("Tala ")));
    QVERIFY(joined.contains(QStringLiteral("01.12.2026")));       // tested
    QVERIFY(joined.contains(QStringLiteral("20.12.2026 10:30"))); // printed
    QVERIFY(joined.contains(QStringLiteral("оператор")));
    if (!sheet.header.rating.isEmpty())
        QVERIFY(joined.contains(sheet.header.rating));
    // An empty string means that nothing is missing; otherwise the failure message shows the line
    // together with all the text of the page.
    const QString missing = missingLine(copyOf(sheet), text);
    QVERIFY2(missing.isEmpty(),
             qPrintable(QStringLiteral("not on the page: \"%1\"\n%2").arg(missing, joined)));
}

// One file, the ten methods a page each in the order of the method list: each page gives back
// its own values.
void ReportPdfTest::tenMethodsInOneFile()
{
    // Filled completely before any sheet is made: the sheets point at these elements, and a later
    // push_back could move them.
    std::vector<ProfileDecl> profiles;
    for (const Method &m : methods())
        profiles.push_back(m.profile());
    std::vector<report::ReportSheet> sheets;
    for (size_t i = 0; i < methods().size(); ++i) {
        const Method &m = methods()[i];
        // Seeds run from 100 and codes from S-1, so each page has its own answers and its own code
        // to be told by.
        sheets.push_back(scoredSheet(m, randomSheet(entryDeclaration(m), quint32(100 + i)), profiles[i],
                                     QStringLiteral("S-%1").arg(i + 1)));
    }
    const QString path = m_dir.filePath(QStringLiteral("ten.pdf"));
    QVERIFY(writePdf(path, sheets));
    QString error;
    QVERIFY(popplerOutput(QStringLiteral("pdfinfo"), {path}, &error)
                .contains(QRegularExpression(QStringLiteral("Pages:\\s+10\\n"))));
    for (size_t i = 0; i < sheets.size(); ++i) {
        // Pages count from 1 and sheets from 0, so sheet 0 is read from page 1 alone.
        const QStringList text = pdfLines(path, int(i) + 1, int(i) + 1, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QString joined = text.join(QLatin1Char('\n'));
        QVERIFY2(joined.contains(QStringLiteral("S-%1").arg(i + 1)), qPrintable(joined));
        QVERIFY2(joined.contains(QStringLiteral("Методика ") + methods()[i].menuEntry), qPrintable(joined));
        const QString missing = missingLine(copyOf(sheets[i]), text);
        QVERIFY2(missing.isEmpty(),
                 qPrintable(QStringLiteral("page %1: not found \"%2\"").arg(i + 1).arg(missing)));
    }
}

// Leary's page: both ends of both axes named as the key names the indices, with the sign of the
// end; the numbers at the bars' ends large and dark enough to read on a greyscale print.
void ReportPdfTest::axisEndsAndScaleNumbersRead()
{
    const Method &m = ::method(QStringLiteral("leary"));
    const ProfileDecl profile = m.profile();
    const report::ReportSheet sheet =
        scoredSheet(m, randomSheet(entryDeclaration(m), 5), profile, QStringLiteral("AX-1"));
    const QString path = m_dir.filePath(QStringLiteral("axes.pdf"));
    QVERIFY(writePdf(path, {sheet}));
    QString error;
    const QStringList lines = pdfLines(path, 0, 0, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QString joined = lines.join(u'\n');
    for (const char *end : {"Доминирование +", "Доминирование −", "Дружелюбие +", "Дружелюбие −"})
        QVERIFY2(joined.contains(QString::fromUtf8(end)),
                 qPrintable(QString::fromUtf8(end) + u'\n' + joined));

    const std::vector<PdfPage> pages = pdfWords(path, &error);
    QVERIFY2(error.isEmpty() && pages.size() == 1, qPrintable(error));
    const QString png = m_dir.filePath(QStringLiteral("axes"));
    popplerOutput(QStringLiteral("pdftoppm"),
                  {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-gray"),
                   QStringLiteral("-png"), QStringLiteral("-singlefile"), path, png},
                  &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QImage image(png + QStringLiteral(".png"));
    QVERIFY(!image.isNull());
    const double scale = image.width() / pages.front().width;
    int ends = 0;
    for (const PdfWord &w : pages.front().words) {
        // The percentages' bars run 0 … 100; their end numbers stand in the profile's column.
        if (w.text != QLatin1String("100") || w.left < 250)
            continue;
        ++ends;
        // pdftotext's box is about 1.12 times the font's size: at least 7.5 points.
        QVERIFY2(w.bottom - w.top >= 8.4, qPrintable(QString::number(w.bottom - w.top)));
        int darkest = 255;
        for (int y = int(w.top * scale); y <= int(w.bottom * scale); ++y)
            for (int x = int(w.left * scale); x <= int(w.right * scale); ++x)
                darkest = std::min(darkest, qGray(image.pixel(x, y)));
        QVERIFY2(darkest <= 80, qPrintable(QStringLiteral("darkest grey %1").arg(darkest)));
    }
    QCOMPARE(ends, 8);
}

// A record's page: its number, its note wrapped whole, who verified it and when (in local time).
void ReportPdfTest::recordAndItsVerificationNamed()
{
    const Method &m = ::method(QStringLiteral("b5"));
    const ProfileDecl profile = m.profile();
    report::ReportSheet sheet =
        scoredSheet(m, randomSheet(entryDeclaration(m), 9), profile, QStringLiteral("V-1"));
    sheet.header.record = 4711;
    sheet.header.note =
        QStringLiteral("повтор через месяц, ") + QStringLiteral("бланк помят ").repeated(15).trimmed();
    sheet.header.verifiedBy = QStringLiteral("анна");
    sheet.header.verifiedAt = QDateTime(QDate(2027, 1, 3), QTime(10, 15)).toUTC();
    const QString path = m_dir.filePath(QStringLiteral("record.pdf"));
    QVERIFY(writePdf(path, {sheet, sheet}));
    QString error;
    const QStringList lines = pdfLines(path, 2, 2, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QString joined = lines.join(u'\n');
    for (const QString &line :
         {QStringLiteral("Запись журнала: 4711"), QStringLiteral("Проверена: да, анна, 03.01.2027 10:15"),
          QStringLiteral("Страница 2 из 2")})
        QVERIFY2(lines.contains(line), qPrintable(line + u'\n' + joined));
    QVERIFY2(squeezed(joined).contains(squeezed(QStringLiteral("Примечание: ") + sheet.header.note)),
             qPrintable(joined));
}

QTEST_MAIN(ReportPdfTest)
#include "reportpdf_guitest.moc"
