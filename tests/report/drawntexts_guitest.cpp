// Every text drawn in every method's entry and results windows, its profile window and its report
// page, under the locale the test runs in (tests/CMakeLists.txt: C.UTF-8, and a Russian
// desktop's ru_RU.UTF-8 as drawntexts_guitest_ru), is the one drawn under C.UTF-8: the same
// program run again as a process of its own under C.UTF-8 writes its texts for the comparison.
// The decimal separator is the fake platform's in both, so that only the C library's locale
// differs; the real platform's separator is still the one of the user's regional settings.
#include "support/fakeplatform.h"
#include "support/guifixture.h"
#include "support/textrecorder.h"

#include "report/reportpage.h"
#include "windows/entrywindow.h"
#include "windows/profilewindow.h"
#include "windows/resultswindow.h"

#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <QDataStream>
#include <QMap>

#include <clocale>
#include <langinfo.h>
#include <locale.h>

using namespace guitest;

namespace {

QStringList textsOf(QWidget *widget)
{
    TextRecorder recorder(widget->size(), 96);
    widget->render(&recorder);
    return recorder.texts();
}

// A report page as a PDF file gets it: A4 at the PDF writer's 600 dots per inch.
QStringList textsOf(tala::report::ReportSheet sheet)
{
    // The page's day and time would differ between the two runs.
    sheet.header.printed = QDateTime(QDate(2026, 12, 20), QTime(10, 30));
    sheet.header.tested = QDate(2026, 12, 1);
    sheet.header.operatorName = QStringLiteral("оператор");
    const int dpi = 600;
    TextRecorder recorder(QSize(qRound(210 / 25.4 * dpi), qRound(297 / 25.4 * dpi)), dpi);
    QPainter painter(&recorder);
    tala::report::paintReportPage(painter, QRectF(QPointF(0, 0), QSizeF(recorder.width(), recorder.height())),
                                  sheet, 1, 1);
    painter.end();
    return recorder.texts();
}

// What each of a method's windows draws, by window ("Form9", "Form11", "Form11 profile",
// "Form11 report"), its sheet typed with one answer in every box.
using Drawn = QMap<QString, QStringList>;

QString profileOf(const MethodFacts &m)
{
    return str(m.results) + QStringLiteral(" profile");
}

QString reportOf(const MethodFacts &m)
{
    return str(m.results) + QStringLiteral(" report");
}

Drawn drawnTexts(const MethodFacts &m)
{
    Drawn drawn;
    startProgram();
    tala::EntryWindow *entry = openMethod(m.name(), str(m.window));
    if (!entry)
        return drawn;
    drawn[str(m.window)] = textsOf(entry);
    for (int i = 0; i < m.items; ++i)
        if (!qobject_cast<tala::AnswerBox *>(focused()) || !typeText(str(m.answer)))
            return drawn;
    pressKey(Qt::Key_Return);
    auto *results = tala::windows::find<tala::ResultsWindow>(str(m.results));
    if (!results)
        return drawn;
    activate(results);
    drawn[str(m.results)] = textsOf(results);
    if (auto *profile = qobject_cast<tala::ProfileWindow *>(results->showProfile()))
        drawn[profileOf(m)] = textsOf(profile->picture());
    drawn[reportOf(m)] = textsOf(results->reportSheet());
    discardAllWindows();
    return drawn;
}

// The run under C.UTF-8: every method's texts written to the file TALA_DRAWN_TEXTS names.
constexpr char kOutputVariable[] = "TALA_DRAWN_TEXTS";

} // namespace

class DrawnTextsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup() { discardAllWindows(); }

    void sameAsUnderTheCLocale_data();
    void sameAsUnderTheCLocale();
    void separatorIsTheRegionalOne();

private:
    FakePlatform m_fake;
    Drawn m_underC;
};

// The locale the environment names is the one the C library has (a missing one would leave it
// at "C" and the comparison would prove nothing); then the same program under C.UTF-8.
void DrawnTextsTest::initTestCase()
{
    setUpProgram();
    QByteArray named;
    for (const char *variable : {"LC_ALL", "LC_CTYPE", "LANG"})
        if (named.isEmpty())
            named = qgetenv(variable);
    const QByteArray ctype = std::setlocale(LC_CTYPE, nullptr);
    QVERIFY2(named.isEmpty() || named == ctype,
             qPrintable(QStringLiteral("the environment names the locale %1, the C library has %2: "
                                       "scripts/setup --test generates the locales")
                            .arg(QString::fromLatin1(named), QString::fromLatin1(ctype))));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("texts"));
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.insert(QString::fromLatin1(kOutputVariable), path);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QDataStream in(&file);
    in >> m_underC;
    QCOMPARE(in.status(), QDataStream::Ok);
}

void DrawnTextsTest::sameAsUnderTheCLocale_data()
{
    QTest::addColumn<int>("method");
    for (size_t i = 0; i < allMethods().size(); ++i)
        QTest::addRow("%s", allMethods()[i].menuEntry) << int(i);
}

void DrawnTextsTest::sameAsUnderTheCLocale()
{
    QFETCH(int, method);
    const MethodFacts &m = allMethods()[size_t(method)];
    const Drawn here = drawnTexts(m);
    QStringList windows{str(m.window), str(m.results), reportOf(m)};
    if (tala::methodByMenuEntry(m.name())->profile)
        windows << profileOf(m);
    for (const QString &window : windows) {
        QVERIFY2(here.contains(window) && m_underC.contains(window),
                 qPrintable(window + QStringLiteral(": not drawn")));
        const QStringList &mine = here[window];
        const QStringList &theirs = m_underC[window];
        QVERIFY2(!theirs.isEmpty(), qPrintable(window + QStringLiteral(": no text drawn")));
        QStringList differences;
        for (qsizetype i = 0; i < qMax(mine.size(), theirs.size()); ++i)
            if (mine.value(i) != theirs.value(i))
                differences << QStringLiteral("'%1' for '%2'").arg(mine.value(i), theirs.value(i));
        QVERIFY2(differences.isEmpty(),
                 qPrintable(QStringLiteral("%1: %2 of %3 texts differ from those under C.UTF-8: %4")
                                .arg(window)
                                .arg(differences.size())
                                .arg(theirs.size())
                                .arg(differences.mid(0, 12).join(QLatin1String(", ")))));
    }
}

// The real platform's decimal separator is the one of the locale the environment names, as the
// C library's own tables for it have it.
void DrawnTextsTest::separatorIsTheRegionalOne()
{
    const locale_t regional = newlocale(LC_ALL_MASK, "", locale_t(nullptr));
    QVERIFY(regional);
    const QChar expected = QLatin1Char(*nl_langinfo_l(RADIXCHAR, regional));
    freelocale(regional);
    QCOMPARE(tala::Platform().decimalSeparator(), expected);
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setAttribute(Qt::AA_Use96Dpi, true);
    if (const QString out = qEnvironmentVariable(kOutputVariable); !out.isEmpty()) {
        FakePlatform fake;
        setUpProgram();
        Drawn all;
        for (const MethodFacts &m : allMethods())
            all.insert(drawnTexts(m));
        QFile file(out);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        QDataStream stream(&file);
        stream << all;
        return file.flush() ? 0 : 1;
    }
    DrawnTextsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "drawntexts_guitest.moc"
