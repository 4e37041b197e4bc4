// The journal's faults in the desktop program's message boxes, in the user's language: run under
// LANG=ru_RU.UTF-8 (tests/CMakeLists.txt), the journal's own words in "Лист не сохранён в журнал."
// are Russian too, as the box around them is.

#include "shell/savedialog.h"
#include "support/guifixture.h"
#include "windows/resultswindow.h"

#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace guitest;
using tala::EntryWindow;
using tala::ResultsWindow;

class MessageLanguageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase() { discardAllWindows(); }
    void journalFaultInTheSaveDialog();

private:
    QTemporaryDir m_dir;
    FakePlatform m_fake;
};

void MessageLanguageTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    setUpProgram();
    QVERIFY(m_dir.isValid());
    QVERIFY2(QLocale().language() == QLocale::Russian, "the test runs under LANG=ru_RU.UTF-8");
}

void MessageLanguageTest::journalFaultInTheSaveDialog()
{
    // The journal's file cannot be made: a file stands where its folder would be.
    const QString blocker = m_dir.filePath(QStringLiteral("blocker"));
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const QString path = blocker + QStringLiteral("/journal.sqlite");
    qputenv("TALA_DATABASE", path.toUtf8());

    const MethodFacts &m = allMethods().front();
    startProgram();
    EntryWindow *entry = openMethod(m.name(), str(m.window));
    QVERIFY(entry);
    for (int i = 0; i < m.items; ++i)
        QVERIFY(qobject_cast<tala::AnswerBox *>(focused()) && typeText(str(m.answer)));
    entry->resultPressed();
    auto *results = tala::windows::find<ResultsWindow>(str(m.results));
    QVERIFY(results && activate(results));
    QTest::keyClick(focused(), Qt::Key_S, Qt::ControlModifier);
    auto *dialog = results->findChild<tala::shell::SaveDialog *>();
    QVERIFY(dialog);
    dialog->codeEdit()->setText(str("K-1"));
    dialog->findChild<QPushButton *>(QStringLiteral("SaveButton"))->click();
    flushDeletions();

    QCOMPARE(m_fake.messages.size(), 1);
    const QString &message = m_fake.messages.front();
    // The box's own text as it always is; the journal's words within it (the system's reason
    // after the path is the C library's).
    QVERIFY2(message.startsWith(
                 str("Лист не сохранён в журнал.\n\nне удалось создать журнал %1: не удалось создать %1: ")
                     .arg(path)),
             qPrintable(message));
    QVERIFY2(
        message.endsWith(str("\n\nЖурнал: %1\n\nУстраните причину и нажмите «Сохранить» ещё раз.").arg(path)),
        qPrintable(message));
}

QTEST_MAIN(MessageLanguageTest)
#include "messagelanguage_guitest.moc"
