// `tala score` shows what the results window shows: for every scored method, sheets typed into
// the real entry window and scored with "Результат", and the same answers scored from a file;
// every value label's text and the file's value in its column are the same, under either
// regional separator.
#include "batch/csv.h"
#include "batch/sheetscorer.h"
#include "commands/scorecommand.h"
#include "support/fakeplatform.h"
#include "support/guifixture.h"
#include "windows/resultswindow.h"

#include <QBuffer>
#include <QLabel>
#include <QRandomGenerator>
#include <QTest>

using namespace guitest;

namespace {

enum class Sheet { Random, Alternating, Last };

// The answers of a sheet, one text a box in entry order, as the box holds them once typed.
QStringList answersFor(const tala::EntryWindowDecl &e, Sheet sheet, quint32 seed)
{
    QRandomGenerator random(seed);
    const QString accepted = e.keys.accepted;
    QStringList answers;
    for (int k = 0; k < int(e.entryOrder.size()); ++k) {
        if (e.keys.typing == tala::Typing::Tile) {
            // Tiles of the digits the boxes take; now and then a box left empty (not attempted).
            if (sheet == Sheet::Random && random.bounded(9) == 0) {
                answers << QString();
                continue;
            }
            const int a = sheet == Sheet::Last ? 6 : sheet == Sheet::Alternating ? k % 7 : random.bounded(7);
            const int b = sheet == Sheet::Last ? 6
                : sheet == Sheet::Alternating  ? (k * 3) % 7
                                               : random.bounded(7);
            answers << QStringLiteral("%1/%2").arg(a).arg(b);
            continue;
        }
        const qsizetype n = accepted.size();
        const qsizetype i = sheet == Sheet::Last ? n - 1
            : sheet == Sheet::Alternating        ? (k % 2) * (n - 1)
                                                 : random.bounded(int(n));
        answers << QString(accepted.at(i));
    }
    return answers;
}

// The keys that leave the text in an empty box: a tile's two digits compose it.
QString keysFor(const tala::EntryWindowDecl &e, const QString &answer)
{
    return e.keys.typing == tala::Typing::Tile ? QString(answer).remove(QLatin1Char('/')) : answer;
}

} // namespace

class ScoreWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpProgram(); }
    void cleanup() { discardAllWindows(); }

    void fileScoresAsTheResultsWindowShows_data();
    void fileScoresAsTheResultsWindowShows();
    void typedOverMarksScoresAsTheWindowShows();

private:
    void scoresAsShown(const tala::Method &m, const QStringList &answers, const QString &time,
                       QChar separator, tala::ResultsWindow *results);

    FakePlatform m_fake;
};

void ScoreWindowTest::fileScoresAsTheResultsWindowShows_data()
{
    QTest::addColumn<int>("method");
    QTest::addColumn<int>("sheet");
    QTest::addColumn<QChar>("separator");
    for (size_t m = 0; m < tala::methods().size(); ++m) {
        const QByteArray name = tala::methods()[m].latinName.toLatin1();
        for (QChar separator : {QLatin1Char(','), QLatin1Char('.')}) {
            const char sep = char(separator.unicode());
            QTest::addRow("%s, random, '%c'", name.constData(), sep)
                << int(m) << int(Sheet::Random) << separator;
            QTest::addRow("%s, alternating, '%c'", name.constData(), sep)
                << int(m) << int(Sheet::Alternating) << separator;
            QTest::addRow("%s, last answer, '%c'", name.constData(), sep)
                << int(m) << int(Sheet::Last) << separator;
        }
    }
}

void ScoreWindowTest::fileScoresAsTheResultsWindowShows()
{
    QFETCH(int, method);
    QFETCH(int, sheet);
    QFETCH(QChar, separator);
    const tala::Method &m = tala::methods()[size_t(method)];
    const tala::EntryWindowDecl &e = tala::entryDeclaration(m);
    const QStringList answers = answersFor(e, Sheet(sheet), quint32(method * 10 + sheet));
    const QString time = QStringLiteral("23");

    // Typed into the entry window, box by box, and scored.
    m_fake.reset();
    m_fake.separator = separator;
    startProgram();
    tala::EntryWindow *entry = openMethod(m.menuEntry, m.entryWindowName());
    QVERIFY(entry);
    for (int k = 0; k < answers.size(); ++k) {
        if (answers.at(k).isEmpty())
            continue;
        tala::AnswerBox *box = entry->box(e.entryOrder[size_t(k)]);
        QVERIFY(focusOn(box));
        QVERIFY(typeText(keysFor(e, answers.at(k))));
        QCOMPARE(box->text(), answers.at(k));
    }
    if (e.minutesBox) {
        auto *minutes = entry->findChild<tala::AnswerBox *>(e.minutesBox->name);
        QVERIFY(focusOn(minutes));
        minutes->setCursorPosition(int(minutes->text().size()));
        for (int i = 0; i < 2; ++i)
            QVERIFY(pressKey(Qt::Key_Backspace));
        QVERIFY(typeText(time));
        QCOMPARE(minutes->text(), time);
    }
    entry->resultButton()->click();
    QVERIFY2(m_fake.messages.isEmpty(), qPrintable(m_fake.messages.join(u'|')));
    auto *results = tala::windows::find<tala::ResultsWindow>(m.resultsWindowName());
    QVERIFY(results);

    // The same answers from a file.
    scoresAsShown(m, answers, e.minutesBox ? time : QString(), separator, results);
}

// D-44's boxes marked "-" by a first "Результат", then a digit typed into each ("-/4"), scored
// again: the file holding what the boxes then hold scores them as the window does.
void ScoreWindowTest::typedOverMarksScoresAsTheWindowShows()
{
    const tala::Method *m = tala::batch::findMethod(QStringLiteral("d44"));
    QVERIFY(m && m->score);
    const tala::EntryWindowDecl &e = tala::entryDeclaration(*m);
    m_fake.reset();
    m_fake.separator = QLatin1Char(',');
    startProgram();
    tala::EntryWindow *entry = openMethod(m->menuEntry, m->entryWindowName());
    QVERIFY(entry);
    const QStringList answers = answersFor(e, Sheet::Alternating, 0);
    for (int k = 0; k < answers.size(); ++k) {
        if (k % 3 == 0)
            continue; // left empty: marked
        QVERIFY(focusOn(entry->box(e.entryOrder[size_t(k)])));
        QVERIFY(typeText(keysFor(e, answers.at(k))));
    }
    entry->resultButton()->click();
    auto *first = tala::windows::find<tala::ResultsWindow>(m->resultsWindowName());
    QVERIFY(first);
    first->okButton()->click();
    QVERIFY(entry->takesInput());
    QStringList held;
    for (int k = 0; k < answers.size(); ++k) {
        tala::AnswerBox *box = entry->box(e.entryOrder[size_t(k)]);
        if (k % 3 == 0) {
            QCOMPARE(box->text(), QStringLiteral("-"));
            if (k % 2 == 0) {
                QVERIFY(focusOn(box));
                QVERIFY(typeText(QString::number(k % 7)));
                QCOMPARE(box->text(), QStringLiteral("-/%1").arg(k % 7));
            }
        }
        held << box->text();
    }
    entry->resultButton()->click();
    QVERIFY2(m_fake.messages.isEmpty(), qPrintable(m_fake.messages.join(u'|')));
    auto *results = tala::windows::find<tala::ResultsWindow>(m->resultsWindowName());
    QVERIFY(results);
    scoresAsShown(*m, held, e.minutesBox->initialText, m_fake.separator, results);
}

// The answers (and time) from a file: every row scored, every value label's text in its column.
// The last step of a test: a failure returns from here only.
void ScoreWindowTest::scoresAsShown(const tala::Method &m, const QStringList &answers, const QString &time,
                                    QChar separator, tala::ResultsWindow *results)
{
    QByteArray row = "subject";
    for (const QString &a : answers)
        row += ',' + a.toUtf8();
    if (tala::entryDeclaration(m).minutesBox)
        row += ',' + time.toUtf8();
    row += '\n';
    QByteArray out, err;
    QBuffer in(&row), outBuffer(&out), errBuffer(&err);
    in.open(QIODevice::ReadOnly);
    outBuffer.open(QIODevice::WriteOnly);
    errBuffer.open(QIODevice::WriteOnly);
    tala::batch::Console console{in, outBuffer, errBuffer, separator};
    const int status = tala::batch::scoreCommand(
        {m.latinName, QStringLiteral("--header"), QStringLiteral("labels")}, console);
    QCOMPARE(QString::fromUtf8(err), QString());
    QCOMPARE(status, tala::batch::kAllScored);

    outBuffer.close();
    outBuffer.open(QIODevice::ReadOnly);
    tala::batch::CsvReader reader(outBuffer);
    tala::batch::CsvRecord header, values;
    QVERIFY(reader.next(header));
    QVERIFY(reader.next(values));
    QCOMPARE(values.size(), header.size());
    QCOMPARE(tala::batch::utf8Text(values.cell(values.size() - 1)), QString()); // no error
    QStringList columns;
    for (size_t c = 1; c + 1 < header.size(); ++c) {
        const QString label = tala::batch::utf8Text(header.cell(c));
        columns << label;
        auto *shown = results->findChild<QLabel *>(label);
        QVERIFY2(shown, qPrintable(label));
        QCOMPARE(tala::batch::utf8Text(values.cell(c)), shown->text());
    }
    QStringList declared = tala::resultsDeclaration(m).valueLabels();
    columns.sort();
    declared.sort();
    QCOMPARE(columns, declared);
}

QTEST_MAIN(ScoreWindowTest)
#include "scorewindow_guitest.moc"
