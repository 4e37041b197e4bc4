// Every method scored with real input under a window manager: the menu's "Вперед >" clicked, a
// full sheet typed through the X server, Enter on "Результат", the results read, then "OK!" by
// Enter or the window manager's close box, and the answers still in the entry window.
#include "x11/desktop.h"

#include "windows/answerbox.h"
#include "windows/resultswindow.h"

#include <QLabel>

using desktop::Server;
namespace windows = tala::windows;

class ScoringTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { desktop::setUpTestCase(m_server, true); }
    void init() { desktop::startCase(m_server, m_platform); }
    void cleanup() { desktop::endProgram(); }

    void typedSheetScoresAndHandsBack_data();
    void typedSheetScoresAndHandsBack();

private:
    desktop::Platform m_platform;
    Server m_server;
};

void ScoringTest::typedSheetScoresAndHandsBack_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<bool>("byCloseBox");
    bool closeBox = false;
    for (const tala::Method &m : tala::methods()) {
        QTest::newRow(m.menuEntry.toUtf8().constData()) << m.menuEntry << closeBox;
        closeBox = !closeBox;
    }
}

void ScoringTest::typedSheetScoresAndHandsBack()
{
    QFETCH(QString, method);
    QFETCH(bool, byCloseBox);
    const tala::Method &m = *tala::methodByMenuEntry(method);
    tala::EntryWindow *entry = desktop::openMethod(m_server, m);
    QVERIFY2(entry, "the entry window did not open as the active window");
    // Box 1 holds the focus (the D-44 window sets none of its own, but box 1 is first in tab order).
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), static_cast<QWidget *>(entry->firstBox()),
                              desktop::kWaitMs);

    const desktop::AnswerRun run = desktop::answerRun(entry->decl());
    QVERIFY(desktop::typeText(run.keys));
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), static_cast<QWidget *>(entry->resultButton()),
                              desktop::kWaitMs);
    QCOMPARE(desktop::boxTexts(entry), run.boxTexts);

    QVERIFY(desktop::pressKeys({QStringLiteral("Return")}));
    QTRY_VERIFY_WITH_TIMEOUT(windows::isLoaded(m.resultsWindowName()), desktop::kWaitMs);
    auto *results = windows::find<tala::ResultsWindow>(m.resultsWindowName());
    QVERIFY(results);
    QTRY_VERIFY_WITH_TIMEOUT(desktop::isActiveOnDesktop(m_server, results), desktop::kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!entry->isEnabled(), desktop::kWaitMs);
    QVERIFY(m_platform.messages.isEmpty());

    // The window shows the values of these very answers, every value label written.
    const tala::LabelTexts expected = m.score(entry->answers(), tala::platform().decimalSeparator());
    QStringList written;
    for (const tala::LabelText &v : expected) {
        auto *label = results->findChild<QLabel *>(v.label);
        QVERIFY2(label, qPrintable(v.label));
        QCOMPARE(label->text(), v.text);
        written << v.label;
    }
    written.sort();
    QStringList declared = tala::resultsDeclaration(m).valueLabels();
    declared.sort();
    QCOMPARE(written, declared);

    if (byCloseBox)
        QVERIFY(desktop::askToClose(results));
    else
        QVERIFY(desktop::pressKeys({QStringLiteral("Return")}));
    QTRY_VERIFY_WITH_TIMEOUT(!windows::isLoaded(m.resultsWindowName()), desktop::kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(entry->isEnabled(), desktop::kWaitMs);
    QVERIFY(entry->isVisible());
    QCOMPARE(desktop::boxTexts(entry), run.boxTexts);
    if (tala::resultsDeclaration(m).closingShowsEntryWindow) {
        QTRY_VERIFY_WITH_TIMEOUT(desktop::isActiveOnDesktop(m_server, entry), desktop::kWaitMs);
        if (entry->decl().activationFocusesFirstBox)
            QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), static_cast<QWidget *>(entry->firstBox()),
                                      desktop::kWaitMs);
    }
    QVERIFY(!desktop::menu()->isVisible());
}

QTEST_MAIN(ScoringTest)
#include "scoring_x11test.moc"
