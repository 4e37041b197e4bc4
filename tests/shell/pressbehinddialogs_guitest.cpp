// Every modal dialog and question of the program, and behind it every button of every window on the
// screen pressed as a screen reader presses it (the accessible "Press" action). Each dialog holds
// the whole program while it is open, as a message box does. The mouse and keys cannot reach a
// window a modal dialog blocks, but that action can: none of those buttons may act, no second
// dialog may open, no window may go, and the dialog, once closed, returns to windows that are
// whole. A window unloaded behind its dialog, or a dialog freed under its own message box, is a
// use after free the sanitizer build ends the test on.
#include "journal/journal.h"
#include "journal/sheettext.h"
#include "shell/journalwindow.h"
#include "support/guifixture.h"
#include "windows/answerbox.h"
#include "windows/resultswindow.h"

#include <QAccessible>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace guitest;
using tala::EntryWindow;
using tala::ResultsWindow;
namespace journal = tala::journal;
namespace windows = tala::windows;

namespace {

// The desktop's own message boxes and questions, each noted.
class RealBoxes : public FakePlatform {
public:
    void message(QWidget *parent, const QString &text) override
    {
        FakePlatform::message(parent, text);
        tala::Platform::message(parent, text);
    }
    bool question(QWidget *parent, const QString &text) override
    {
        questions << text;
        return tala::Platform::question(parent, text);
    }
};

// The top-level widgets on the screen, by name and kind: what a press behind a dialog must not change.
QStringList shownWindows()
{
    QStringList shown;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && !(w->windowType() == Qt::ToolTip || w->windowType() == Qt::Popup))
            shown << w->objectName() + QLatin1Char(':') + QLatin1String(w->metaObject()->className());
    shown.sort();
    return shown;
}

const MethodFacts &lsi()
{
    for (const MethodFacts &m : allMethods())
        if (m.name() == QLatin1String("LSI"))
            return m;
    return allMethods().front();
}

const tala::Method &lsiMethod()
{
    return *tala::methodByMenuEntry(lsi().name());
}

// Every box of the entry order answered as typing the method's answer leaves it; the k-th otherwise.
void fill(EntryWindow *w, int k = -1)
{
    const QString &accepted = w->decl().keys.accepted;
    const QString answered = str(lsi().answered);
    const QString other = QString(accepted.at((accepted.indexOf(answered) + 1) % accepted.size()));
    for (int i = 0; i < int(w->decl().entryOrder.size()); ++i)
        w->box(w->decl().entryOrder[size_t(i)])->setAnswerText(i == k ? other : answered);
}

template <class T = QPushButton> T *child(QWidget *w, const QString &name)
{
    return w ? w->findChild<T *>(name) : nullptr;
}

// One dialog of the program: how the windows behind it are set up, what opens it (which may return
// only once it is closed), and how it is known.
struct Dialog {
    const char *name;
    std::function<bool()> setUp;
    std::function<void()> open;
    std::function<bool(QWidget *)> is;
};

} // namespace

class PressBehindDialogsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void noButtonActsBehindADialog_data();
    void noButtonActsBehindADialog();

private:
    static std::vector<Dialog> dialogs();
    // The program's windows as an operator has them: the menu, the journal window, LSI scored with
    // its profile open.
    static ResultsWindow *scored();
    static tala::shell::JournalWindow *journalWindow(bool current);
    static qint64 saveRecord(const journal::Actor &by = journal::currentActor());
    // "Проверить вводом" on the journal's only record; its entry window.
    static EntryWindow *secondEntry();

    QTemporaryDir m_dir;
    RealBoxes m_platform;
};

void PressBehindDialogsTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The settings the test changes (journal/otherOperators) are its own.
    qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")).toUtf8());
    setUpProgram();
    QAccessible::setActive(true);
}

void PressBehindDialogsTest::init()
{
    static int n = 0;
    qputenv("TALA_DATABASE", m_dir.filePath(QStringLiteral("journal%1.sqlite").arg(++n)).toUtf8());
    m_platform.reset();
}

void PressBehindDialogsTest::cleanup()
{
    // The journal window goes with the dialogs over it.
    QList<QPointer<QWidget>> journalWindows;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("Journal"))
            journalWindows << w;
    qDeleteAll(journalWindows);
    discardAllWindows();
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("tala"),
                       QStringLiteral("tala"));
    settings.remove(QStringLiteral("journal/otherOperators"));
}

ResultsWindow *PressBehindDialogsTest::scored()
{
    if (!windows::isLoaded(tala::shell::kMenu))
        startProgram();
    EntryWindow *entry = openMethod(lsi().name(), str(lsi().window));
    if (!entry)
        return nullptr;
    fill(entry);
    entry->resultButton()->click();
    auto *results = windows::find<ResultsWindow>(str(lsi().results));
    if (!results || !results->showProfile())
        return nullptr;
    QTest::qWait(20);
    return results;
}

tala::shell::JournalWindow *PressBehindDialogsTest::journalWindow(bool current)
{
    tala::shell::JournalWindow *w = tala::shell::showJournal();
    w->refresh();
    if (current && w->model()->rowCount() == 0)
        return nullptr;
    if (current)
        w->table()->setCurrentIndex(w->model()->index(0, 0));
    return w;
}

qint64 PressBehindDialogsTest::saveRecord(const journal::Actor &by)
{
    const tala::Method &method = lsiMethod();
    const tala::EntryWindowDecl &e = tala::entryDeclaration(method);
    std::map<int, std::vector<QString>> grids;
    for (const tala::GridDecl &g : e.grids)
        grids[g.number].assign(g.boxes.size(), QString());
    for (const tala::BoxRef &b : e.entryOrder)
        grids[b.grid][size_t(b.index)] = str(lsi().answered);
    const tala::AnswerSheet answers(std::move(grids), {});
    journal::Sheet s =
        journal::makeSheet(method, answers, method.score(answers, QLatin1Char(',')), QLatin1Char(','));
    s.code = QStringLiteral("PB-1");
    journal::Location location;
    QString error;
    journal::parseLocation(QString::fromUtf8(qgetenv("TALA_DATABASE")), location);
    auto j = journal::Journal::open(location, journal::Journal::Open::CreateIfMissing, error, by);
    return j ? j->save(s).value_or(0) : 0;
}

EntryWindow *PressBehindDialogsTest::secondEntry()
{
    if (!windows::isLoaded(tala::shell::kMenu))
        startProgram();
    tala::shell::JournalWindow *w = journalWindow(true);
    if (!w)
        return nullptr;
    child(w, QStringLiteral("CheckByEntryButton"))->click();
    auto *entry = windows::find<EntryWindow>(str(lsi().window));
    if (entry)
        activate(entry);
    return entry;
}

std::vector<Dialog> PressBehindDialogsTest::dialogs()
{
    const auto results = [] { return windows::find<ResultsWindow>(str(lsi().results)); };
    const auto saveDialog = [results] { return results() ? results()->findChild<QDialog *>() : nullptr; };
    const auto journalButton = [](const char *name) {
        return [name] { child(tala::shell::showJournal(), QLatin1String(name))->click(); };
    };
    const auto messageBox = [](QWidget *w) { return qobject_cast<QMessageBox *>(w) != nullptr; };
    const auto named = [](const char *name) {
        return [name](QWidget *w) { return w->objectName() == QLatin1String(name); };
    };
    const auto kind = [](const char *className) {
        return [className](QWidget *w) { return w->inherits(className); };
    };
    // The program scored, a record in the journal and its window open behind it all.
    const auto everything = [] { return saveRecord() && scored() && journalWindow(true); };
    const auto withSaveDialog = [everything, results](const QString &code) {
        return [everything, results, code] {
            if (!everything())
                return false;
            child(results(), QStringLiteral("Save"))->click();
            auto *code_ = results()->findChild<QLineEdit *>(QStringLiteral("Code"));
            if (!code_)
                return false;
            code_->setText(code);
            return true;
        };
    };
    const auto pressSave = [saveDialog] { child(saveDialog(), QStringLiteral("SaveButton"))->click(); };
    const auto withCorrectDialog = [everything] {
        if (!everything())
            return false;
        child(tala::shell::showJournal(), QStringLiteral("CorrectButton"))->click();
        auto *dialog = tala::shell::showJournal()->findChild<QDialog *>(QStringLiteral("CorrectDialog"));
        if (!dialog)
            return false;
        child<QLineEdit>(dialog, QStringLiteral("Code"))->clear();
        return true;
    };
    const auto entryWithDifference = [] {
        // Typed again, its first item otherwise: the entry window, the journal window behind.
        if (!saveRecord(journal::Actor{QStringLiteral("someone-else"), QStringLiteral("ws")}))
            return false;
        EntryWindow *entry = secondEntry();
        if (!entry)
            return false;
        fill(entry, 0);
        return true;
    };
    const auto pressResult = [] { windows::find<EntryWindow>(str(lsi().window))->resultButton()->click(); };
    const auto differences = [] {
        auto *entry = windows::find<EntryWindow>(str(lsi().window));
        return entry ? entry->findChild<QDialog *>(QStringLiteral("Differences")) : nullptr;
    };

    return {
        {"print dialog of a results window", everything,
         [results] { child(results(), QStringLiteral("PrintButton"))->click(); }, kind("QPrintDialog")},
        {"save dialog", everything, [results] { child(results(), QStringLiteral("Save"))->click(); },
         named("SaveDialog")},
        {"save dialog, code empty", withSaveDialog(QString()), pressSave, messageBox},
        {"save dialog, the save fails",
         [withSaveDialog] {
        if (!withSaveDialog(QStringLiteral("PB-2"))())
            return false;
        // The journal's folder is a file.
        const QString file = QString::fromUtf8(qgetenv("TALA_DATABASE")) + QStringLiteral(".file");
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly))
            return false;
        qputenv("TALA_DATABASE", (file + QStringLiteral("/journal.sqlite")).toUtf8());
        return true;
         },
         pressSave, messageBox},
        {"question: save it again",
         [withSaveDialog, pressSave, results] {
        if (!withSaveDialog(QStringLiteral("PB-2"))())
            return false;
        pressSave();
        flushDeletions();
        return results() && !results()->findChild<QDialog *>();
         },
         [results] { child(results(), QStringLiteral("Save"))->click(); }, messageBox},
        {"question: delete the record", everything, journalButton("DeleteButton"), messageBox},
        {"correct dialog", everything, journalButton("CorrectButton"), named("CorrectDialog")},
        {"correct dialog, code empty", withCorrectDialog,
         [] {
        auto *dialog = tala::shell::showJournal()->findChild<QDialog *>(QStringLiteral("CorrectDialog"));
        child(dialog, QStringLiteral("CorrectButton"))->click();
         },
         messageBox},
        {"report file dialog", everything, journalButton("ReportPdfButton"), named("ReportFileDialog")},
        {"print dialog of the journal window", everything, journalButton("PrintButton"),
         kind("QPrintDialog")},
        {"entry window, boxes empty",
         [] {
        startProgram();
        tala::shell::showJournal();
        return openMethod(lsi().name(), str(lsi().window)) != nullptr;
         },
         pressResult, messageBox},
        {"menu, nothing chosen",
         [] {
        startProgram();
        tala::shell::showJournal();
        return true;
         },
         [] { child(windows::find(tala::shell::kMenu), QStringLiteral("Command1"))->click(); }, messageBox},
        {"second entry differs: the differences", entryWithDifference, pressResult, named("Differences")},
        {"second entry differs: the differences, nothing typed",
         [entryWithDifference, pressResult, differences] {
        if (!entryWithDifference())
            return false;
        pressResult();
        return differences() != nullptr;
         },
         [differences] { child(differences(), QStringLiteral("SettleButton"))->click(); }, messageBox},
        {"second entry differs, other operators settle",
         [entryWithDifference] {
        QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("tala"),
                           QStringLiteral("tala"));
        settings.setValue(QStringLiteral("journal/otherOperators"), true);
        settings.sync();
        return entryWithDifference();
         },
         pressResult, messageBox},
        };
}

void PressBehindDialogsTest::noButtonActsBehindADialog_data()
{
    QTest::addColumn<int>("dialog");
    const std::vector<Dialog> all = dialogs();
    for (size_t k = 0; k < all.size(); ++k)
        QTest::newRow(all[k].name) << int(k);
}

void PressBehindDialogsTest::noButtonActsBehindADialog()
{
    QFETCH(int, dialog);
    const Dialog d = dialogs()[size_t(dialog)];
    QVERIFY2(d.setUp(), qPrintable(m_platform.messages.join(QLatin1Char('\n'))));

    // Once the dialog is up: every button behind it pressed, the delayed clicks waited for, what
    // changed noted, and the dialog closed. A dialog a press opened besides is closed at once.
    bool seen = false, done = false;
    QStringList pressed, wrong;
    QPointer<QWidget> dialogUp;
    QList<QWidget *> openBefore; // the dialogs open when the presses began
    QTimer closer;               // a timer does not fire again while its own handler waits: one of its own
    closer.setInterval(10);
    connect(&closer, &QTimer::timeout, this, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *other = qobject_cast<QDialog *>(w);
            if (other && other->isVisible() && !openBefore.contains(other)) {
                wrong << QStringLiteral("another dialog opened: ") + other->objectName() + QLatin1Char(':')
                        + QLatin1String(other->metaObject()->className());
                other->reject();
            }
        }
    });
    QTimer watch;
    watch.setInterval(10);
    connect(&watch, &QTimer::timeout, this, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (seen)
            return;
        if (!modal || !d.is(modal))
            return;
        seen = true;
        dialogUp = modal;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && qobject_cast<QDialog *>(w))
                openBefore << w;
        closer.start();
        const QStringList before = shownWindows();
        const int loaded = windows::loadedCount();
        // The dialog's own message or question is noted already; nothing more may be.
        const qsizetype messagesNow = m_platform.messages.size(), questionsNow = m_platform.questions.size();
        QList<QPointer<QAbstractButton>> behind;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != modal && !modal->isAncestorOf(w))
                for (QAbstractButton *b : w->findChildren<QAbstractButton *>())
                    if (b->isVisible() && b->window() == w) // not those of a dialog over it
                        behind << b;
        for (const QPointer<QAbstractButton> &b : behind)
            if (b && pressAccessibly(b))
                pressed << b->window()->objectName() + QLatin1Char('/') + b->objectName();
        QTest::qWait(300); // a pressed button clicks after a short animation
        if (!dialogUp)
            wrong << QStringLiteral("the dialog went away");
        if (shownWindows() != before)
            wrong << QStringLiteral("the windows on the screen changed from ") + before.join(QLatin1Char(' '))
                    + QStringLiteral(" to ") + shownWindows().join(QLatin1Char(' '));
        if (windows::loadedCount() != loaded)
            wrong << QStringLiteral("a window was loaded or unloaded");
        if (m_platform.messages.size() != messagesNow || m_platform.questions.size() != questionsNow)
            wrong << QStringLiteral("a message was said or a question asked: ")
                    + (m_platform.messages + m_platform.questions).join(QLatin1Char('|'));
        closer.stop();
        if (auto *box = qobject_cast<QDialog *>(dialogUp.data()))
            box->reject();
        done = true;
    });
    watch.start();
    d.open();
    QTRY_VERIFY_WITH_TIMEOUT(done, 5 * kWaitMs);
    QTest::qWait(50);
    watch.stop();
    flushDeletions();
    QCoreApplication::processEvents();
    QVERIFY(seen);
    QVERIFY2(pressed.size() > 1, qPrintable(pressed.join(QLatin1Char(' '))));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
    // Behind the dialog, once closed, the windows are whole and take input again.
    QVERIFY(windows::isLoaded(tala::shell::kMenu));
}

QTEST_MAIN(PressBehindDialogsTest)
#include "pressbehinddialogs_guitest.moc"
