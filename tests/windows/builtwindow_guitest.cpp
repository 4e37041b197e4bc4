// Every entry window as its declaration has it: each box named, placed, limited and named for
// screen readers as declared, the spare boxes hidden and disabled with their text, the labels and
// buttons with their names, texts and places, and Tab walking the controls in the declared order,
// the whole focus chain as QWidget::setTabOrder pair by pair would make it.
#include "support/fakeplatform.h"
#include "support/guifixture.h"

#include "methods/method.h"
#include "shell/shell.h"
#include "windows/answerbox.h"
#include "windows/entrywindow.h"
#include "windows/twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>

using namespace guitest;

class BuiltWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpProgram(); }
    void init() { m_fake.reset(); }
    void cleanup() { discardAllWindows(); }

    void boxesAsDeclared_data() { methodRows(); }
    void boxesAsDeclared();
    void labelsAndButtonsAsDeclared_data() { methodRows(); }
    void labelsAndButtonsAsDeclared();
    void tabWalksTheDeclaredOrder_data() { methodRows(); }
    void tabWalksTheDeclaredOrder();
    void focusChainAsSetTabOrderMakesIt_data() { methodRows(); }
    void focusChainAsSetTabOrderMakesIt();

private:
    static void methodRows();
    // The method of the row, its entry window opened from the menu (twice, so that whatever the
    // first building of a window leaves behind is used by the second).
    tala::EntryWindow *openRowMethod();

    FakePlatform m_fake;
    const tala::Method *m_method = nullptr;
};

void BuiltWindowTest::methodRows()
{
    QTest::addColumn<int>("position");
    for (size_t i = 0; i < tala::methods().size(); ++i)
        QTest::newRow(qPrintable(tala::methods()[i].menuEntry)) << int(i);
}

tala::EntryWindow *BuiltWindowTest::openRowMethod()
{
    QFETCH(int, position);
    m_method = &tala::methods()[size_t(position)];
    startProgram();
    for (int opening = 0; opening < 2; ++opening) {
        tala::EntryWindow *entry = openMethod(m_method->menuEntry, m_method->entryWindowName());
        if (!entry || opening == 1)
            return entry;
        tala::windows::unload(entry->objectName());
        flushDeletions();
    }
    return nullptr;
}

void BuiltWindowTest::boxesAsDeclared()
{
    tala::EntryWindow *entry = openRowMethod();
    QVERIFY(entry);
    const tala::EntryWindowDecl &decl = tala::entryDeclaration(*m_method);
    const int maxLength = decl.keys.maxLength > 0 ? decl.keys.maxLength : QLineEdit().maxLength();
    int boxes = 0;
    for (const tala::GridDecl &g : decl.grids) {
        for (int i = 0; i < int(g.boxes.size()); ++i) {
            const tala::BoxRef ref{g.number, i};
            tala::AnswerBox *box = entry->box(ref);
            QVERIFY(box);
            ++boxes;
            QCOMPARE(box->objectName(), tala::boxName(ref));
            QCOMPARE(entry->findChild<tala::AnswerBox *>(tala::boxName(ref)), box);
            QCOMPARE(box->geometry(), tala::toPixels(g.boxes[size_t(i)]));
            QCOMPARE(box->maxLength(), maxLength);
            QVERIFY(box->ref() == ref);
            const auto inOrder = std::find(decl.entryOrder.begin(), decl.entryOrder.end(), ref);
            const bool spare =
                std::find(decl.spareBoxes.begin(), decl.spareBoxes.end(), ref) != decl.spareBoxes.end();
            QCOMPARE(box->orderIndex(),
                     inOrder == decl.entryOrder.end() ? -1 : int(inOrder - decl.entryOrder.begin()));
            if (box->orderIndex() >= 0 && size_t(box->orderIndex()) < decl.itemNames.size())
                QCOMPARE(box->accessibleName(), decl.itemNames[size_t(box->orderIndex())]);
            QCOMPARE(box->isEnabled(), !spare);
            QCOMPARE(box->isVisibleTo(entry), !spare);
            QCOMPARE(box->text(), spare ? decl.spareText : QString());
        }
    }
    const int minutes = decl.minutesBox ? 1 : 0;
    QCOMPARE(int(entry->findChildren<tala::AnswerBox *>().size()), boxes + minutes);
    if (decl.minutesBox) {
        auto *box = entry->findChild<tala::AnswerBox *>(decl.minutesBox->name);
        QVERIFY(box);
        QCOMPARE(box->geometry(), tala::toPixels(decl.minutesBox->rect));
        QCOMPARE(box->text(), decl.minutesBox->initialText);
        QCOMPARE(box->accessibleName(), decl.minutesBox->accessibleName);
    }
}

void BuiltWindowTest::labelsAndButtonsAsDeclared()
{
    tala::EntryWindow *entry = openRowMethod();
    QVERIFY(entry);
    const tala::EntryWindowDecl &decl = tala::entryDeclaration(*m_method);
    QCOMPARE(entry->objectName(), decl.name);
    QCOMPARE(entry->windowTitle(), decl.caption);
    QCOMPARE(entry->size(), tala::toPixels(decl.client));
    QCOMPARE(int(entry->findChildren<QLabel *>().size()), int(decl.labels.size()));
    for (const tala::LabelDecl &l : decl.labels) {
        auto *label = entry->findChild<QLabel *>(l.name);
        QVERIFY2(label, qPrintable(l.name));
        QCOMPARE(label->geometry(), tala::toPixels(l.rect));
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(label->wordWrap(), l.wraps);
        QCOMPARE(int(label->alignment() & Qt::AlignHorizontal_Mask),
                 int(l.centred ? Qt::AlignHCenter : Qt::AlignLeft));
        QCOMPARE(label->text(), l.text);
    }
    std::vector<tala::ButtonDecl> buttons = {decl.clearButton, decl.resultButton, decl.cancelButton};
    if (decl.ratingSwitch)
        buttons.push_back(decl.ratingSwitch->button);
    QCOMPARE(int(entry->findChildren<QPushButton *>().size()), int(buttons.size()));
    for (const tala::ButtonDecl &b : buttons) {
        auto *button = entry->findChild<QPushButton *>(b.name);
        QVERIFY2(button, qPrintable(b.name));
        QCOMPARE(button->geometry(), tala::toPixels(b.rect));
        QVERIFY(button->autoDefault());
        if (!decl.ratingSwitch || b.name != decl.ratingSwitch->button.name)
            QCOMPARE(button->text(), b.text);
    }
}

// From the first control of the tab order, Tab goes to each next control of it that can take
// the focus (hidden spare boxes cannot), and from the last one back to the first.
void BuiltWindowTest::tabWalksTheDeclaredOrder()
{
    tala::EntryWindow *entry = openRowMethod();
    QVERIFY(entry);
    const tala::EntryWindowDecl &decl = tala::entryDeclaration(*m_method);
    QStringList expected;
    for (const QString &name : decl.tabOrder) {
        auto *w = entry->findChild<QWidget *>(name);
        QVERIFY2(w, qPrintable(name));
        if (w->isEnabled() && w->isVisibleTo(entry))
            expected << name;
    }
    QVERIFY(expected.size() >= 4);
    QVERIFY(focusOn(entry->findChild<QWidget *>(expected.first())));
    for (qsizetype k = 1; k <= expected.size(); ++k) {
        QVERIFY(pressKey(Qt::Key_Tab));
        QCOMPARE(focusName(), expected.at(k % expected.size()));
    }
    // And back with Shift+Tab.
    for (qsizetype k = expected.size() - 1; k >= 0; --k) {
        QVERIFY(pressKey(Qt::Key_Backtab, Qt::ShiftModifier));
        QCOMPARE(focusName(), expected.at(k));
    }
}

namespace {

// The names along the window's focus chain, from the window itself.
QStringList focusChain(QWidget *window)
{
    QStringList names{window->objectName()};
    for (QWidget *w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain())
        names << w->objectName();
    return names;
}

void pairByPair(QWidget *window, const QStringList &order)
{
    QWidget *previous = nullptr;
    for (const QString &name : order) {
        QWidget *w = window->findChild<QWidget *>(name);
        if (!w)
            continue;
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

} // namespace

// The whole chain, the widgets that take no focus included, is the one the declared order gives
// by QWidget::setTabOrder pair by pair to the same window built without it.
void BuiltWindowTest::focusChainAsSetTabOrderMakesIt()
{
    tala::EntryWindow *entry = openRowMethod();
    QVERIFY(entry);
    const tala::EntryWindowDecl &decl = tala::entryDeclaration(*m_method);
    tala::EntryWindowDecl unordered = decl;
    unordered.tabOrder = {decl.tabOrder.first()};
    tala::EntryWindow reference(unordered, {});
    QCOMPARE(focusChain(&reference).size(), focusChain(entry).size());
    pairByPair(&reference, decl.tabOrder);
    QCOMPARE(focusChain(entry), focusChain(&reference));
}

QTEST_MAIN(BuiltWindowTest)
#include "builtwindow_guitest.moc"
