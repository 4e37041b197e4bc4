// The button that Enter presses, the focused or default one, stands out from the others at a
// glance: drawn focused and drawn without the focus, most of its face differs strongly, not
// only a thin outline.
#include "support/fakeplatform.h"
#include "support/guifixture.h"

#include "shell/shell.h"
#include "windows/window.h"

#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace guitest;
namespace windows = tala::windows;

namespace {

// The share of the button's pixels whose colour differs strongly between the two pictures: the
// three channels apart by more than 255 together, a third of their range on average.
double strongDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size() || a.isNull())
        return 0;
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            differing +=
                qAbs(p.red() - q.red()) + qAbs(p.green() - q.green()) + qAbs(p.blue() - q.blue()) > 255;
        }
    return double(differing) / (a.width() * a.height());
}

QImage picture(QPushButton *button)
{
    return button->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Most of the face, where a thin outline or a faint tint would be a few per cent.
constexpr double kPlainToSee = 0.5;

} // namespace

class ButtonStyleTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpProgram(); }
    void init() { m_fake.reset(); }
    void cleanup() { discardAllWindows(); }

    void focusedButtonStandsOut_data();
    void focusedButtonStandsOut();
    void messageBoxOkStandsOut();

private:
    FakePlatform m_fake;
};

void ButtonStyleTest::focusedButtonStandsOut_data()
{
    QTest::addColumn<QString>("method"); // the method whose windows are opened, or none
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("button");
    QTest::newRow("menu, Вперед >") << QString() << tala::shell::kMenu << QStringLiteral("Command1");
    QTest::newRow("menu, Отмена") << QString() << tala::shell::kMenu << QStringLiteral("Command2");
    QTest::newRow("exit question, Остаться")
        << QString() << tala::shell::kExitConfirmation << QStringLiteral("Command1");
    QTest::newRow("About, Good Bye!") << QString() << tala::shell::kAbout << QStringLiteral("Command1");
    QTest::newRow("LSI entry, Результат")
        << QStringLiteral("LSI") << QStringLiteral("Form4") << QStringLiteral("Command2");
    QTest::newRow("LSI entry, Очистить")
        << QStringLiteral("LSI") << QStringLiteral("Form4") << QStringLiteral("Command3");
    QTest::newRow("Leary entry, rating switch")
        << str("Т.Лири") << QStringLiteral("Form9") << QStringLiteral("Command1");
    QTest::newRow("LSI results, OK!")
        << QStringLiteral("LSI") << QStringLiteral("Form5") << QStringLiteral("Command1");
}

void ButtonStyleTest::focusedButtonStandsOut()
{
    QFETCH(QString, method);
    QFETCH(QString, window);
    QFETCH(QString, button);
    QVERIFY(startProgram());
    tala::Window *w = nullptr;
    if (method.isEmpty()) {
        w = windows::show(window);
    } else {
        const MethodFacts *facts = nullptr;
        for (const MethodFacts &m : allMethods())
            if (m.name() == method)
                facts = &m;
        QVERIFY(facts);
        tala::EntryWindow *entry = openMethod(method, str(facts->window));
        QVERIFY(entry);
        w = entry;
        if (window != entry->objectName()) {
            // Every box answered, then scored.
            const QString accepted = entry->decl().keys.accepted;
            for (const tala::BoxRef &ref : entry->decl().entryOrder)
                entry->box(ref)->setAnswerText(accepted.left(1));
            entry->resultPressed();
            w = windows::find(window);
        }
    }
    QVERIFY2(w, qPrintable(window));
    QVERIFY(activate(w));
    auto *b = w->findChild<QPushButton *>(button);
    QVERIFY2(b, qPrintable(button));

    b->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY_WITH_TIMEOUT(b->hasFocus(), kWaitMs);
    const QImage focusedPicture = picture(b);
    b->clearFocus();
    QTRY_VERIFY_WITH_TIMEOUT(!b->hasFocus(), kWaitMs);
    QVERIFY(!b->isDefault());
    const QImage plainPicture = picture(b);

    const double share = strongDifference(focusedPicture, plainPicture);
    qInfo("%s: %.1f%% of the face differs", qPrintable(button), 100 * share);
    QVERIFY2(share >= kPlainToSee,
             qPrintable(QStringLiteral("%1% of the face differs").arg(100 * share, 0, 'f', 1)));
}

// The message box's OK button, default and focused, stands out like the program's own.
void ButtonStyleTest::messageBoxOkStandsOut()
{
    tala::Window *menu = startProgram();
    QVERIFY(menu);
    double share = -1;
    QString failure;
    QTimer poll;
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        poll.stop();
        auto *ok = qobject_cast<QPushButton *>(box->button(QMessageBox::Ok));
        if (!ok || !QTest::qWaitFor([ok] { return ok->hasFocus(); }, kWaitMs)) {
            failure = QStringLiteral("the OK button does not hold the focus");
        } else {
            const QImage focusedPicture = picture(ok);
            ok->setDefault(false);
            ok->clearFocus();
            QTest::qWait(20);
            share = strongDifference(focusedPicture, picture(ok));
        }
        box->accept();
    });
    poll.start();
    {
        RealMessagePlatform real;
        QVERIFY(static_cast<tala::Window *>(menu)->message(str("Выбирите методику!")));
    }
    tala::setPlatform(&m_fake);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVERIFY2(share >= kPlainToSee,
             qPrintable(QStringLiteral("%1% of the face differs").arg(100 * share, 0, 'f', 1)));
}

QTEST_MAIN(ButtonStyleTest)
#include "buttonstyle_guitest.moc"
