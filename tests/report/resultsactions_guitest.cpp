// The row of added actions below every results window: the profile window and the report, by
// button and by shortcut; the declared window around them unchanged, "OK!" keeping the focus.
#include "support/fakeplatform.h"
#include "support/guifixture.h"

#include "report/reportpage.h"
#include "windows/entrywindow.h"
#include "windows/profilewindow.h"
#include "windows/resultswindow.h"
#include "windows/twips.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionButton>
#include <QTest>

using namespace guitest;
using tala::EntryWindow;
using tala::ResultsWindow;
namespace windows = tala::windows;

class ResultsActionsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpProgram(); }
    void cleanup()
    {
        discardAllWindows();
        m_fake.reset();
    }

    void addedRowLiesBelowTheDeclaredWindow_data() { methods_data(); }
    void addedRowLiesBelowTheDeclaredWindow();
    void nothingAddedWhereADoubleClickOnResultLands_data() { methods_data(); }
    void nothingAddedWhereADoubleClickOnResultLands();
    void okKeepsTheFocusAndTabVisitsTheRow_data() { methods_data(); }
    void okKeepsTheFocusAndTabVisitsTheRow();
    void profileOpensByShortcutAndButton_data() { methods_data(); }
    void profileOpensByShortcutAndButton();
    void reportSheetHoldsWhatTheWindowsShow();
    void reportOfARecordNamesTheRecord();

private:
    void methods_data();
    ResultsWindow *score(const MethodFacts &m, EntryWindow *&entry);
    FakePlatform m_fake;
};

void ResultsActionsTest::methods_data()
{
    QTest::addColumn<int>("method");
    for (size_t i = 0; i < allMethods().size(); ++i)
        QTest::addRow("%s", allMethods()[i].menuEntry) << int(i);
}

ResultsWindow *ResultsActionsTest::score(const MethodFacts &m, EntryWindow *&entry)
{
    startProgram();
    entry = openMethod(m.name(), str(m.window));
    if (!entry)
        return nullptr;
    for (int i = 0; i < m.items; ++i)
        if (!qobject_cast<tala::AnswerBox *>(focused()) || !typeText(str(m.answer)))
            return nullptr;
    pressKey(Qt::Key_Return);
    auto *results = windows::find<ResultsWindow>(str(m.results));
    if (results)
        activate(results);
    return results;
}

void ResultsActionsTest::addedRowLiesBelowTheDeclaredWindow()
{
    QFETCH(int, method);
    const MethodFacts &m = allMethods()[size_t(method)];
    EntryWindow *entry = nullptr;
    ResultsWindow *results = score(m, entry);
    QVERIFY(results);
    const tala::ResultsWindowDecl &decl = tala::resultsDeclaration(*tala::methodByMenuEntry(m.name()));
    const QSize declared = tala::toPixels(decl.client);
    QCOMPARE(results->width(), declared.width());
    QVERIFY(results->height() > declared.height());
    QStringList names;
    // One row: the window grows by a button's height and the room above and below it. Where the
    // spot a double click on "Результат" lands on would lie in that row, the window grows more, so
    // that the spot falls beside or outside the row (the spot moves with the window's height, as
    // both windows stand centred on the screen).
    const int row = tala::toPixels(375), room = tala::toPixels(120);
    const int least = declared.height() + room + row + room;
    const int top = results->addedActions().front()->geometry().top();
    QVERIFY(top >= declared.height() + room);
    QVERIFY(results->height() >= top + row + room);
    if (results->height() != least) {
        const int distance = QGuiApplication::styleHints()->mouseDoubleClickDistance();
        const QRect spot = QRect(results->mapFromGlobal(entry->resultButton()->mapToGlobal(QPoint(0, 0))),
                                 entry->resultButton()->size())
                               .translated(0, (least - results->height()) / 2)
                               .adjusted(-distance, -distance, distance, distance);
        QVERIFY2(
            spot.intersects(QRect(0, declared.height() + room, declared.width(), row)),
            qPrintable(QStringLiteral("%1 px high, where %2 would do").arg(results->height()).arg(least)));
    }
    for (QPushButton *b : results->addedActions()) {
        names << b->objectName();
        QCOMPARE(b->geometry().top(), top);
        QVERIFY2(QRect(QPoint(0, 0), results->size()).contains(b->geometry()), qPrintable(b->objectName()));
        // Its text whole inside the part of the button the style draws text in.
        QStyleOptionButton option;
        option.initFrom(b);
        option.text = b->text();
        const QRect contents = b->style()->subElementRect(QStyle::SE_PushButtonContents, &option, b);
        QVERIFY2(contents.width() >= QFontMetrics(b->font()).horizontalAdvance(b->text()),
                 qPrintable(QStringLiteral("%1: %2 px for %3 px of text")
                                .arg(b->text())
                                .arg(contents.width())
                                .arg(QFontMetrics(b->font()).horizontalAdvance(b->text()))));
        for (QPushButton *other : results->addedActions())
            QVERIFY(other == b || !other->geometry().intersects(b->geometry()));
    }
    // The profile and then the report among them (the journal's "Сохранить…" stands first).
    QVERIFY2(names.contains(QStringLiteral("ProfileButton")) && names.contains(QStringLiteral("PrintButton")),
             qPrintable(names.join(u' ')));
    QVERIFY(names.indexOf(QStringLiteral("ProfileButton")) < names.indexOf(QStringLiteral("PrintButton")));
    QCOMPARE(results->findChild<QPushButton *>(QStringLiteral("ProfileButton"))->text(),
             QStringLiteral("Профиль"));
    QCOMPARE(results->findChild<QPushButton *>(QStringLiteral("PrintButton"))->text(),
             QStringLiteral("Печать…"));
    // The declared controls where they were declared.
    QCOMPARE(results->okButton()->geometry(), tala::toPixels(decl.okButton.rect));
    for (const tala::LabelDecl &l : decl.labels)
        QCOMPARE(results->findChild<QLabel *>(l.name)->geometry(), tala::toPixels(l.rect));
}

// A double click on "Результат" scores with its first click; its second lands where the button was,
// on the results window opened in the middle of the screen. Nothing of the added row may be there
// ("Профиль" was, in LSI's).
void ResultsActionsTest::nothingAddedWhereADoubleClickOnResultLands()
{
    QFETCH(int, method);
    const MethodFacts &m = allMethods()[size_t(method)];
    EntryWindow *entry = nullptr;
    ResultsWindow *results = score(m, entry);
    QVERIFY(results);
    QVERIFY(isCentred(entry) && isCentred(results));
    const int distance = QGuiApplication::styleHints()->mouseDoubleClickDistance();
    const QRect result =
        QRect(entry->resultButton()->mapToGlobal(QPoint(0, 0)), entry->resultButton()->size())
            .adjusted(-distance, -distance, distance, distance);
    for (QPushButton *b : results->addedActions()) {
        const QRect added(b->mapToGlobal(QPoint(0, 0)), b->size());
        QVERIFY2(!added.intersects(result), qPrintable(b->objectName()));
    }
}

void ResultsActionsTest::okKeepsTheFocusAndTabVisitsTheRow()
{
    QFETCH(int, method);
    const MethodFacts &m = allMethods()[size_t(method)];
    EntryWindow *entry = nullptr;
    ResultsWindow *results = score(m, entry);
    QVERIFY(results);
    QTRY_COMPARE_WITH_TIMEOUT(focused(), static_cast<QWidget *>(results->okButton()), kWaitMs);
    // Tab goes along the added row, then back to "OK!".
    for (QPushButton *b : results->addedActions()) {
        QVERIFY(pressKey(Qt::Key_Tab));
        QCOMPARE(focused(), static_cast<QWidget *>(b));
    }
    QVERIFY(pressKey(Qt::Key_Tab));
    QCOMPARE(focused(), static_cast<QWidget *>(results->okButton()));
    // Enter on "OK!" closes the window, as before.
    pressKey(Qt::Key_Return);
    QVERIFY(!windows::isLoaded(str(m.results)));
    QVERIFY(entry->isEnabled());
}

void ResultsActionsTest::profileOpensByShortcutAndButton()
{
    QFETCH(int, method);
    const MethodFacts &m = allMethods()[size_t(method)];
    EntryWindow *entry = nullptr;
    ResultsWindow *results = score(m, entry);
    QVERIFY(results);
    QTest::keyClick(results, Qt::Key_G, Qt::ControlModifier);
    auto profiles = [&] { return results->findChildren<tala::ProfileWindow *>(); };
    QCOMPARE(int(profiles().size()), 1);
    tala::ProfileWindow *profile = profiles().front();
    QVERIFY(profile->isVisible());
    QString title = QStringLiteral("Профиль ") + m.name();
    if (m.name() == str("Т.Лири"))
        title += str(" — Самооценка");
    QCOMPARE(profile->windowTitle(), title);
    QVERIFY(profile->picture()->height() > 50);
    // A screen reader finds the picture by the window's title and reads every value it draws,
    // each by the caption the picture gives it, as the results window shows it.
    QAccessibleInterface *picture = QAccessible::queryAccessibleInterface(profile->picture());
    QVERIFY(picture);
    QCOMPARE(picture->text(QAccessible::Name), title);
    const QString description = picture->text(QAccessible::Description);
    const tala::Method &of = *tala::methodByMenuEntry(m.name());
    const tala::ResultsWindowDecl &decl = tala::resultsDeclaration(of);
    const auto shown = [&](const tala::ProfileScale &scale) {
        for (const tala::ResultsBlockDecl &block : decl.blocks)
            for (const tala::ResultsLineDecl &line : block.lines)
                for (const tala::ValueDecl &v : line.values)
                    if (v.name == scale.value) {
                        const QString text = results->findChild<QLabel *>(v.label)->text().trimmed();
                        return scale.caption + str(": ") + (text.isEmpty() ? str("нет значения") : text);
                    }
        return QString();
    };
    int read = 0;
    for (const tala::ProfileSection &section : of.profile().sections) {
        std::vector<tala::ProfileScale> scales = section.scales;
        for (const tala::ProfilePolePair &pair : section.pairs) {
            scales.push_back(pair.left);
            scales.push_back(pair.right);
            if (pair.difference)
                scales.push_back(*pair.difference);
        }
        for (const auto &axis : {section.vectorX, section.vectorY})
            if (axis)
                scales.push_back(*axis);
        for (const tala::ProfileScale &scale : scales) {
            QVERIFY2(!shown(scale).isEmpty() && description.contains(shown(scale)),
                     qPrintable(shown(scale) + u'\n' + description));
            ++read;
        }
    }
    QVERIFY(read > 0);
    QVERIFY(QRect(QPoint(0, 0), profile->size()).contains(profile->closeButton()->geometry()));
    // The button shows the same window again rather than a second one.
    QPushButton *profileButton = results->findChild<QPushButton *>(QStringLiteral("ProfileButton"));
    profileButton->click();
    QCOMPARE(int(profiles().size()), 1);
    // Esc closes it; the results window stays.
    QTest::keyClick(profile, Qt::Key_Escape);
    flushDeletions();
    QCOMPARE(int(profiles().size()), 0);
    QVERIFY(windows::isLoaded(str(m.results)));
    // Open again, then "OK!": the profile goes with its results window.
    profileButton->click();
    QCOMPARE(int(profiles().size()), 1);
    QPointer<tala::ProfileWindow> last = profiles().front();
    results->okButton()->click();
    flushDeletions();
    QVERIFY(last.isNull());
}

// The report of a results window: its values as shown, the entry window's answers, no code, the
// operator logged in, the method and rating named.
void ResultsActionsTest::reportSheetHoldsWhatTheWindowsShow()
{
    const MethodFacts &leary = allMethods()[0];
    QCOMPARE(leary.name(), str("Т.Лири"));
    EntryWindow *entry = nullptr;
    ResultsWindow *results = score(leary, entry);
    QVERIFY(results);
    const tala::report::ReportSheet s = results->reportSheet();
    QVERIFY(s.header.code.isEmpty());
    QCOMPARE(s.header.method, str("Т.Лири"));
    QCOMPARE(s.header.rating, str("Самооценка"));
    QCOMPARE(s.header.operatorName, tala::report::loginName());
    QVERIFY(!s.header.operatorName.isEmpty());
    QCOMPARE(s.header.tested, QDate::currentDate());
    QVERIFY(s.entry == &entry->decl());
    for (const tala::BoxRef &b : entry->decl().entryOrder)
        QCOMPARE(s.answers.text(b), entry->answers().text(b));
    for (const QString &label :
         tala::resultsDeclaration(*tala::methodByMenuEntry(leary.name())).valueLabels())
        QCOMPARE(s.values.value(label), results->findChild<QLabel *>(label)->text());
    QVERIFY(s.profile && !s.profile->empty());
}

// A results window showing a journal's record: its report names the record's code, date and
// operator, and holds the record's answers, not those of an entry window.
void ResultsActionsTest::reportOfARecordNamesTheRecord()
{
    const MethodFacts &lsi = allMethods()[2];
    EntryWindow *entry = nullptr;
    ResultsWindow *results = score(lsi, entry);
    QVERIFY(results);
    const tala::EntryWindowDecl &decl = entry->decl();
    std::map<int, std::vector<QString>> grids{
        {1, std::vector<QString>(decl.entryOrder.size(), QStringLiteral("0"))}};
    results->setRecord(
        {QStringLiteral("R-7"), QDate(2026, 3, 4), QStringLiteral("анна"), &decl, tala::AnswerSheet(grids)});
    const tala::report::ReportSheet s = results->reportSheet();
    QCOMPARE(s.header.code, QStringLiteral("R-7"));
    QCOMPARE(s.header.tested, QDate(2026, 3, 4));
    QCOMPARE(s.header.operatorName, QStringLiteral("анна"));
    QVERIFY(s.entry == &decl);
    QCOMPARE(s.answers.text({1, 0}), QStringLiteral("0"));
    QCOMPARE(entry->answers().text({1, 0}), str(lsi.answer)); // the entry window's own, not taken
}

QTEST_MAIN(ResultsActionsTest)
#include "resultsactions_guitest.moc"
