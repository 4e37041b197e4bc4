// Every method's "Сравнение" and "Сводка" windows laid out on the screens they meet: 1280 × 1024,
// and the same screen and a 1024 × 768 one at twice the scale (640 × 512 and 512 × 384 device-
// independent pixels). Each window fits its screen, every text of its controls is whole, and every
// text its picture draws (the legend's keys, the scales' captions and numbers) lies within the
// picture, none over another, none a value of the bare scales. With TALA_SCREENSHOTS naming a
// folder and a real X server (QT_QPA_PLATFORM=xcb, QT_SCALE_FACTOR as wanted), the windows are
// laid out for the real screen instead and saved there as screenshots with their frames, their
// pages as PDF files.
#include "journal/journal.h"
#include "journal/journalfixture.h"
#include "report/acrosspages.h"
#include "shell/acrosswindows.h"
#include "shell/journalwindow.h"
#include "support/guifixture.h"
#include "support/textrecorder.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

using namespace guitest;
namespace journal = tala::journal;

namespace {

QString rectText(const QRectF &r)
{
    return QStringLiteral("%1,%2 %3×%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Why the window's texts are not all whole and apart; empty when they are.
QString layoutFault(QWidget *window, const QRect &screen)
{
    QStringList faults;
    if (window->width() > screen.width() || window->height() > screen.height())
        faults << QStringLiteral("window %1×%2 on a screen of %3×%4")
                      .arg(window->width())
                      .arg(window->height())
                      .arg(screen.width())
                      .arg(screen.height());
    // The controls' texts: a text that does not wrap is whole where its control has the width
    // it asks for.
    for (QLabel *l : window->findChildren<QLabel *>())
        if (l->isVisibleTo(window) && !l->wordWrap() && l->width() < l->sizeHint().width())
            faults << QStringLiteral("label «%1» %2 wide of %3")
                          .arg(l->text())
                          .arg(l->width())
                          .arg(l->sizeHint().width());
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>())
        if (b->isVisibleTo(window) && b->width() < b->sizeHint().width())
            faults << QStringLiteral("button «%1» %2 wide of %3")
                          .arg(b->text())
                          .arg(b->width())
                          .arg(b->sizeHint().width());
    // The picture's texts, as it paints them at the size it has in the window.
    if (auto *picture = window->findChild<tala::shell::OverlayPicture *>(QStringLiteral("Profiles"))) {
        TextRecorder places(picture->size());
        picture->render(&places);
        const QRectF inside = QRectF(picture->rect()).adjusted(-0.5, -0.5, 0.5, 0.5);
        if (places.drawn.empty())
            faults << QStringLiteral("the picture draws no text");
        for (size_t i = 0; i < places.drawn.size(); ++i) {
            const TextRecorder::Drawn &a = places.drawn[i];
            // The records' values are the marks: the bare scales say no value of their own, not
            // even that one is absent.
            if (a.text.contains(QStringLiteral("—")))
                faults << QStringLiteral("«%1» on the scales").arg(a.text);
            if (!inside.contains(a.place))
                faults << QStringLiteral("«%1» at %2 outside the picture's %3×%4")
                              .arg(a.text, rectText(a.place))
                              .arg(picture->width())
                              .arg(picture->height());
            for (size_t k = i + 1; k < places.drawn.size(); ++k) {
                const TextRecorder::Drawn &b = places.drawn[k];
                const QRectF both = a.place.intersected(b.place);
                if (both.width() > 1 && both.height() > 1)
                    faults << QStringLiteral("«%1» at %2 over «%3» at %4")
                                  .arg(a.text, rectText(a.place), b.text, rectText(b.place));
            }
        }
    }
    return faults.join(QLatin1Char('\n'));
}

// A sheet of the method from its declaration, its answers in a pattern of its own for each
// `seed` (sampleSheet's shifted ones give a method of two answer keys two sheets
// only, and the octants of a circle all equal), so that the records' profiles differ.
journal::Sheet variedSheet(const tala::Method &method, int seed)
{
    journal::Sheet s = journaltest::sheetOf(
        method, [seed](size_t k) { return k + k / size_t(seed + 3) + size_t(seed); }, u',');
    const tala::EntryWindowDecl &e = tala::entryDeclaration(method);
    // The same rating in each: a method with ratings compares one at a time.
    if (e.ratingSwitch)
        s.rating = e.ratingSwitch->cycle.front();
    return s;
}

} // namespace

class AcrossLayoutTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        setUpProgram();
        QVERIFY(m_dir.isValid());
        m_shots = qEnvironmentVariable("TALA_SCREENSHOTS");
        // The journal window at the size it opens with, not one kept from another test.
        QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("tala"),
                  QStringLiteral("tala"))
            .remove(QStringLiteral("journalWindow"));
    }

    void cleanup()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("Journal")) {
                delete w;
                break;
            }
        flushDeletions();
    }

    void windowsFitTheirScreens_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<QRect>("screen");
        const std::vector<std::pair<const char *, QRect>> screens = m_shots.isEmpty()
            ? std::vector<std::pair<const char *, QRect>>{{"1280x1024", QRect(0, 0, 1280, 1024)},
                                                          {"1280x1024 at 2x", QRect(0, 0, 640, 512)},
                                                          {"1024x768 at 2x", QRect(0, 0, 512, 384)}}
            : std::vector<std::pair<const char *, QRect>>{{"this screen", QRect()}};
        for (size_t m = 0; m < tala::methods().size(); ++m)
            for (const auto &[name, rect] : screens)
                QTest::addRow("%s, %s", qPrintable(tala::methods()[m].latinName), name) << int(m) << rect;
    }

    // Three records of one code, one of them verified: compared, then summed up, through the
    // journal window's keys.
    void windowsFitTheirScreens()
    {
        QFETCH(int, method);
        QFETCH(QRect, screen);
        m_fake.reset();
        m_fake.screenRect = screen;
        const tala::Method &m = tala::methods()[size_t(method)];
        static int n = 0;
        journal::Location location;
        location.kind = journal::Location::SQLite;
        location.path = m_dir.filePath(QStringLiteral("journal%1.sqlite").arg(++n));
        qputenv("TALA_DATABASE", location.path.toUtf8());
        {
            QString why;
            std::unique_ptr<journal::Journal> j =
                journal::Journal::open(location, journal::Journal::Open::CreateIfMissing, why);
            QVERIFY2(j, qPrintable(why));
            const QDate days[] = {QDate(2026, 2, 3), QDate(2026, 6, 10), QDate(2026, 11, 24)};
            for (int k = 0; k < 3; ++k) {
                journal::Sheet s = variedSheet(m, k);
                s.code = QStringLiteral("СЛ-17");
                s.testedOn = days[k];
                const std::optional<qint64> id = j->save(s);
                QVERIFY2(id, qPrintable(j->error()));
                if (k == 1) {
                    const journal::Record r = *j->record(*id);
                    QVERIFY(j->enterAgain(*id, r.rating, r.entries.front().answers));
                }
            }
        }
        auto *window = tala::shell::showJournal();
        QVERIFY(activate(window));
        if (!m_shots.isEmpty() && method == 0)
            QVERIFY(shoot(window, QStringLiteral("journal")));
        QVERIFY2(focusOn(window->table()), qPrintable(focusName()));
        QVERIFY(pressKey(Qt::Key_A, Qt::ControlModifier));
        const QString name = m.latinName;
        for (const bool comparison : {true, false}) {
            QVERIFY(activate(window));
            QVERIFY2(focusOn(window->table()), qPrintable(focusName()));
            QVERIFY(pressKey(comparison ? Qt::Key_C : Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier));
            QVERIFY2(m_fake.messages.isEmpty(), qPrintable(m_fake.messages.join(QLatin1Char('\n'))));
            QWidget *shown = comparison ? static_cast<QWidget *>(
                                 window->findChild<tala::shell::ComparisonWindow *>(str("Comparison")))
                                        : window->findChild<tala::shell::SummaryWindow *>(str("Summary"));
            QVERIFY(shown);
            QVERIFY(QTest::qWaitForWindowExposed(shown));
            QCoreApplication::processEvents();
            const QRect on = screen.isValid() ? screen : shown->screen()->availableGeometry();
            const QString fault = layoutFault(shown, on);
            if (!m_shots.isEmpty()) {
                const QString file = (comparison ? str("comparison-") : str("summary-")) + name;
                QVERIFY(shoot(shown, file));
                const journal::AcrossReport &report = comparison
                    ? static_cast<tala::shell::ComparisonWindow *>(shown)->report()
                    : static_cast<tala::shell::SummaryWindow *>(shown)->report();
                const QString written = tala::report::writeAcrossPdf(
                    report, QDir(m_shots).filePath(file + QStringLiteral(".pdf")));
                QVERIFY2(written.isEmpty(), qPrintable(written));
            }
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
            shown->close();
            flushDeletions();
        }
    }

private:
    // The window with its frame, as the screen shows it.
    bool shoot(QWidget *w, const QString &name)
    {
        QTest::qWait(300); // the window manager's frame and the first paint
        const QRect frame = w->frameGeometry().intersected(w->screen()->geometry());
        const QPixmap shot = w->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
        QDir().mkpath(m_shots);
        return shot.save(QDir(m_shots).filePath(name + QStringLiteral(".png")));
    }

    QTemporaryDir m_dir;
    QString m_shots;
    FakePlatform m_fake;
};

QTEST_MAIN(AcrossLayoutTest)
#include "acrosslayout_guitest.moc"
