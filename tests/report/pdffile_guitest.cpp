// A results window printed to a PDF file: the file is written whole or not at all, and a failure
// is told, on a full device node made here and past the file size limit.
#include "batch/sheetscorer.h"
#include "report/reportfixture.h"
#include "report/scorepdf.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstring>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

// Writes one scored LSI sheet to a PDF in a fresh temporary directory, then judges the call by its
// return value, its error text and what is left in the directory. The success case reads the file
// back. The failure case runs once per data row, and both rows share the closing checks. Each test
// builds its own sheet and directory, so the tests need no order.
const tala::Method &lsi()
{
    return *tala::batch::findMethod(QStringLiteral("lsi"));
}

} // namespace

class PdfFileTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void writtenWhole();
    void failureTold_data();
    void failureTold();
};

void PdfFileTest::writtenWhole()
{
    const tala::ProfileDecl profile = lsi().profile();
    const tala::report::ReportSheet sheet = reporttest::scoredSheet(
        lsi(), reporttest::randomSheet(tala::entryDeclaration(lsi()), 1), profile, QStringLiteral("S-1"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    QString why;
    QVERIFY2(tala::report::writePdfFile(path, QStringLiteral("LSI"), {&sheet}, why), qPrintable(why));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    // The header and the end marker together show that neither end was cut; trimming allows for a
    // line break after the marker.
    QVERIFY(pdf.startsWith("%PDF") && pdf.trimmed().endsWith("%%EOF"));
    QCOMPARE(int(f.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther)), 0);
    // Hidden files are listed too, so a leftover temporary file with a dot name would fail this.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("report.pdf")});
}

void PdfFileTest::failureTold_data()
{
    QTest::addColumn<bool>("device");
    QTest::newRow("full device") << true;
    QTest::newRow("size limit") << false;
}

// Today's file dialog names a file the printer would have cut without a word.
void PdfFileTest::failureTold()
{
    QFETCH(bool, device);
    const tala::ProfileDecl profile = lsi().profile();
    const tala::report::ReportSheet sheet = reporttest::scoredSheet(
        lsi(), reporttest::randomSheet(tala::entryDeclaration(lsi()), 2), profile, QStringLiteral("S-2"));
    QTemporaryDir dir;
    const QString path = dir.filePath(device ? QStringLiteral("full") : QStringLiteral("report.pdf"));
    QString why;
    bool written = false;
    if (device) {
        // Opening this node succeeds but writing to it gives ENOSPC. Without the privilege only
        // this row is skipped; the size limit row still runs.
        if (::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0600, makedev(1, 7)) != 0)
            QSKIP("making a device node needs root (CAP_MKNOD); the tests run as root in CI");
        written = tala::report::writePdfFile(path, QStringLiteral("LSI"), {&sheet}, why);
        QCOMPARE(why, QString::fromLocal8Bit(std::strerror(ENOSPC)));
    } else {
        // The signal's default action would kill the process; once ignored, the write past the
        // limit fails with EFBIG instead.
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit old;
        ::getrlimit(RLIMIT_FSIZE, &old);
        struct rlimit limit = old;
        // Only the soft limit is lowered, so it can be raised again without privilege. It binds
        // the whole process, hence the restore before any check can return early.
        limit.rlim_cur = 4000;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        written = tala::report::writePdfFile(path, QStringLiteral("LSI"), {&sheet}, why);
        ::setrlimit(RLIMIT_FSIZE, &old);
        QCOMPARE(why, QString::fromLocal8Bit(std::strerror(EFBIG)));
        QVERIFY(!QFile::exists(path));
    }
    QVERIFY(!written);
    // System makes the listing include the device node, which must survive as the single entry;
    // the other row must leave nothing, not even a partial file.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), device ? 1 : 0);
}

QTEST_MAIN(PdfFileTest)
#include "pdffile_guitest.moc"
