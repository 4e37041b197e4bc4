// An answer entry window built from its method's declaration.
#include "windows/entrywindow.h"

#include "core/answervalue.h"
#include "core/check.h"
#include "windows/controls.h"
#include "windows/platform.h"
#include "windows/resultswindow.h"
#include "windows/twips.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace tala {

namespace {
// Runs an answer entry window from its declaration to the hand-off of the answers. The constructor
// builds the controls, then a sheet with a text for each box of the grids. Keystrokes arrive in
// characterTyped, which carries out what the decide functions return. The result button reads the
// boxes into the sheet, checks it and passes it to the result handler, if one is set, or to the
// scoring step. The same boxes are reached in two ways: by grid and index in m_grids, by entry
// position in m_order.
const QString kSomethingWrong = QStringLiteral("Что-то не так!");
} // namespace

EntryWindow::EntryWindow(const EntryWindowDecl &decl, Scoring scoring)
    : Window(decl.name, decl.caption, decl.client)
    , m_decl(decl)
    , m_scoring(std::move(scoring))
    , m_check(decl)
{
    // The order matters: buildSpareBoxes looks its boxes up in the grids, and applyTabOrder uses
    // and then empties the name table that the steps before it fill.
    buildLabels();
    buildGrids();
    buildSpareBoxes();
    buildMinutesBox();
    buildButtons();
    applyTabOrder();
    centreOnScreen();

    std::map<int, std::vector<QString>> grids;
    for (const auto &[number, grid] : m_grids)
        grids[number].resize(grid.size());
    m_sheet = AnswerSheet(std::move(grids));
    // The pointers are taken from m_sheet itself, after the assignment, because currentAnswers
    // writes through them for as long as the window lives. Replacing the sheet or resizing its
    // grids later would leave them dangling.
    for (const auto &[number, grid] : m_grids)
        for (size_t i = 0; i < grid.size(); ++i)
            if (QString *text = m_sheet.box({number, int(i)}))
                m_sheetTexts.emplace_back(grid[i], text);
}

void EntryWindow::buildLabels()
{
    const QString ratingLabel = m_decl.ratingSwitch ? m_decl.ratingSwitch->labelName : QString();
    for (const LabelDecl &l : m_decl.labels) {
        QLabel *label = makeLabel(this, l);
        // Without a rating switch the name is empty, and the test for that keeps an unnamed label
        // from being taken for the rating.
        if (!ratingLabel.isEmpty() && l.name == ratingLabel)
            m_ratingLabel = label;
    }
}

void EntryWindow::buildGrids()
{
    // Each box's position in the entry order; -1 for a box outside it (a spare box).
    std::map<int, std::vector<int>> orderIndex;
    for (const GridDecl &g : m_decl.grids)
        orderIndex[g.number].assign(g.boxes.size(), -1);
    // Turns the entry order round, from position to box into box to position: an order of boxes 0
    // and 2 in a grid of three gives 0, -1, 1. The order may name only boxes the grids declare, as
    // the index is used unchecked.
    for (size_t k = 0; k < m_decl.entryOrder.size(); ++k)
        orderIndex[m_decl.entryOrder[k].grid][size_t(m_decl.entryOrder[k].index)] = int(k);

    // The boxes' names, made once per run: the windows are built again every time they open.
    static std::map<int, std::vector<QString>> names;

    // Sized beforehand because the boxes are made grid by grid but stored by entry position, which
    // may run differently.
    m_order.resize(m_decl.entryOrder.size(), nullptr);
    m_focusable.reserve(qsizetype(m_decl.tabOrder.size()));
    for (const GridDecl &g : m_decl.grids) {
        std::vector<AnswerBox *> &grid = m_grids[g.number];
        grid.reserve(g.boxes.size());
        std::vector<QString> &gridNames = names[g.number];
        // Adds only the names still lacking: if an earlier window had 12 boxes in this grid number
        // and this one has 20, names 12 to 19 are made. This works because a name depends on
        // nothing but grid number and index.
        for (size_t i = gridNames.size(); i < g.boxes.size(); ++i)
            gridNames.push_back(boxName({g.number, int(i)}));
        for (size_t i = 0; i < g.boxes.size(); ++i) {
            const BoxRef ref{g.number, int(i)};
            const QString &name = gridNames[i];
            const int k = orderIndex[g.number][i];
            auto *box = new AnswerBox(this, name, ref, k, this);
            box->setGeometry(toPixels(g.boxes[i]));
            if (m_decl.keys.maxLength > 0)
                box->setMaxLength(m_decl.keys.maxLength);
            if (k >= 0) {
                m_order[size_t(k)] = box;
                // Item names follow the entry order, not the grids, and the list may be shorter
                // than the order.
                if (size_t(k) < m_decl.itemNames.size())
                    box->setAccessibleName(m_decl.itemNames[size_t(k)]);
            }
            grid.push_back(box);
            m_focusable.insert(name, box);
        }
    }
}

void EntryWindow::buildSpareBoxes()
{
    for (const BoxRef &spare : m_decl.spareBoxes) {
        if (AnswerBox *b = box(spare)) {
            // A hidden spare box stays in m_grids, so its text still goes into the sheet with the
            // others.
            b->setAnswerText(m_decl.spareText);
            b->setEnabled(false);
            b->hide();
        }
    }
}

void EntryWindow::buildMinutesBox()
{
    if (!m_decl.minutesBox)
        return;
    const MinutesBoxDecl &t = *m_decl.minutesBox;
    // The minutes box belongs to neither m_grids nor m_order, so code that walks those must deal
    // with it separately; characterTyped knows it by its pointer.
    m_minutes = new AnswerBox(this, t.name, {0, 0}, -1, this);
    m_minutes->setGeometry(toPixels(t.rect));
    m_minutes->setAnswerText(t.initialText);
    m_minutes->setAccessibleName(t.accessibleName);
    m_focusable.insert(t.name, m_minutes);
}

void EntryWindow::buildButtons()
{
    m_clear = makeButton(this, m_decl.clearButton);
    m_result = makeButton(this, m_decl.resultButton);
    m_cancel = makeButton(this, m_decl.cancelButton);
    onPress(m_clear, [this] { clearPressed(); });
    onPress(m_result, [this] { resultPressed(); });
    onPress(m_cancel, [this] { cancelPressed(); });
    for (QPushButton *b : {m_clear, m_result, m_cancel})
        m_focusable.insert(b->objectName(), b);
    if (m_decl.ratingSwitch) {
        m_ratingButton = makeButton(this, m_decl.ratingSwitch->button);
        onPress(m_ratingButton, [this] { ratingSwitchPressed(); });
        m_focusable.insert(m_ratingButton->objectName(), m_ratingButton);
    }
}

// The first control of the tab order holds the focus when the window first shows.
void EntryWindow::applyTabOrder()
{
    QWidget *previous = nullptr;
    for (const QString &name : m_decl.tabOrder) {
        QWidget *w = m_focusable.value(name);
        // A name without a control is passed over and its neighbours are linked: A, unknown, B
        // gives A then B.
        if (!w)
            continue;
        if (previous)
            setTabOrder(previous, w);
        else
            w->setFocus(Qt::OtherFocusReason);
        previous = w;
    }
    m_focusable.clear(); // needed only while building
}

AnswerBox *EntryWindow::box(BoxRef ref) const
{
    const auto it = m_grids.find(ref.grid);
    if (it == m_grids.end() || ref.index < 0 || size_t(ref.index) >= it->second.size())
        return nullptr;
    return it->second[size_t(ref.index)];
}

AnswerBox *EntryWindow::firstBox() const
{
    return m_order.empty() ? nullptr : m_order.front();
}

void EntryWindow::showEvent(QShowEvent *event)
{
    Window::showEvent(event);
    // A window gets a show event each time it is shown again, and the focus should not jump back
    // to the first box then.
    if (!m_shownBefore) {
        m_shownBefore = true;
        activationStep();
    }
}

void EntryWindow::activationStep()
{
    if (m_ratingButton && m_ratingLabel) {
        const QStringList &cycle = m_decl.ratingSwitch->cycle;
        const qsizetype at = cycle.indexOf(m_ratingLabel->text());
        // The button offers the rating that follows the label's, wrapping at the end: with three
        // ratings and the label on the last, (2 + 1) % 3 is 0, the first. A label text outside the
        // cycle leaves the button alone.
        if (at >= 0)
            m_ratingButton->setText(cycle.at((at + 1) % cycle.size()));
    }
    if (m_decl.activationFocusesFirstBox && firstBox())
        firstBox()->setFocus(Qt::OtherFocusReason);
}

void EntryWindow::characterTyped(AnswerBox *box, char32_t code)
{
    // Must come before the order index test, which would drop the key, since this box has index
    // -1.
    if (box == m_minutes) {
        const KeyOutcome o = decideMinutesKey(box->state(), code);
        if (o.beep)
            platform().beep();
        if (o.text)
            box->setAnswerText(*o.text, o.cursor);
        // Comes after the text is written, because minutesConfirmed reads the number from the box.
        if (o.confirm)
            minutesConfirmed(box);
        return;
    }
    const int k = box->orderIndex();
    if (k < 0)
        return;
    EntryPosition position;
    position.hasPrevious = k > 0;
    // True at the first box of a grid when the entry order comes to it from another grid. The test
    // of k guards the index k - 1.
    position.previousInOtherGrid = k > 0 && m_order[size_t(k - 1)]->ref().grid != box->ref().grid;
    const KeyOutcome o = decideAnswerKey(m_decl.keys, box->state(), position, code);
    if (o.beep)
        platform().beep();
    if (o.text)
        box->setAnswerText(*o.text, o.cursor);
    if (o.clearPrevious && k > 0)
        m_order[size_t(k - 1)]->setAnswerText(QString());
    switch (o.focus) {
    case FocusMove::Stay:
        break;
    case FocusMove::Next:
        // From the last box the focus goes on to the result button: with 30 boxes, k is 29 and 30
        // is past the end.
        if (size_t(k + 1) < m_order.size())
            m_order[size_t(k + 1)]->setFocus(Qt::OtherFocusReason);
        else
            m_result->setFocus(Qt::OtherFocusReason);
        break;
    case FocusMove::Previous:
        if (k > 0)
            m_order[size_t(k - 1)]->setFocus(Qt::OtherFocusReason);
        break;
    }
}

void EntryWindow::minutesConfirmed(AnswerBox *box)
{
    const MinutesBoxDecl &t = *m_decl.minutesBox;
    // The limit itself is accepted: with a limit of 40, 40 passes and 41 brings the message.
    if (leadingNumber(box->text()) > t.limit) {
        // When message returns false, neither the box nor the window is touched again.
        if (!message(t.message))
            return;
        box->setAnswerText(QString());
        box->setFocus(Qt::OtherFocusReason);
    }
}

void EntryWindow::emptyAllBoxes()
{
    unmarkAllBoxes();
    for (auto &[number, grid] : m_grids)
        for (AnswerBox *b : grid)
            b->setAnswerText(QString());
    // The loop above emptied the spare boxes too, so their fixed text is put back. The minutes box
    // keeps its text.
    for (const BoxRef &spare : m_decl.spareBoxes)
        if (AnswerBox *b = box(spare))
            b->setAnswerText(m_decl.spareText);
}

void EntryWindow::clearPressed()
{
    emptyAllBoxes();
    if (m_decl.clearFocusesFirstBox && firstBox())
        firstBox()->setFocus(Qt::OtherFocusReason);
}

bool EntryWindow::markFailedBoxes(const AnswerSheet &answers)
{
    const std::vector<FailedBox> failed = m_check.failedBoxes(answers);
    // Marks every failing box, not just the first, and only adds marks; taking them away is left
    // to unmarkAllBoxes.
    for (const FailedBox &f : failed)
        if (AnswerBox *b = box(f.box))
            b->setMarked(true);
    return failed.empty();
}

void EntryWindow::unmarkAllBoxes()
{
    for (auto &[number, grid] : m_grids)
        for (AnswerBox *b : grid) {
            b->setMarked(false);
            b->setDiffering(false);
        }
    if (m_minutes)
        m_minutes->setDiffering(false);
    setRatingDiffers(false);
}

QString EntryWindow::rating() const
{
    return m_ratingLabel ? m_ratingLabel->text() : QString();
}

void EntryWindow::markDiffering(const QStringList &boxes)
{
    for (auto &[number, grid] : m_grids)
        for (AnswerBox *b : grid)
            if (boxes.contains(b->objectName()))
                b->setDiffering(true);
    if (m_minutes && boxes.contains(m_minutes->objectName()))
        m_minutes->setDiffering(true);
    if (m_ratingLabel && boxes.contains(m_ratingLabel->objectName()))
        setRatingDiffers(true);
}

// The rating label marked as the boxes are: the difference tint behind it, its text bold.
void EntryWindow::setRatingDiffers(bool differs)
{
    if (!m_ratingLabel || differs == m_ratingDiffers)
        return;
    m_ratingDiffers = differs;
    m_ratingLabel->setAutoFillBackground(differs);
    // A fresh palette sets no colours of its own, so when the difference is lifted the label goes
    // back to the inherited ones.
    QPalette p;
    QFont f = m_ratingLabel->font();
    if (differs)
        p.setColor(QPalette::Window, differenceTint(palette()));
    f.setBold(differs);
    m_ratingLabel->setPalette(p);
    m_ratingLabel->setFont(f);
}

void EntryWindow::scoreAs(const AnswerSheet &answers, const QString &rating)
{
    if (m_ratingLabel && !rating.isEmpty()) {
        m_ratingLabel->setText(rating);
        // Brings the rating button into step with the label just written.
        activationStep();
    }
    for (auto &[number, grid] : m_grids)
        for (size_t i = 0; i < grid.size(); ++i)
            grid[i]->setAnswerText(answers.text(number, int(i)));
    if (m_minutes)
        m_minutes->setAnswerText(answers.field(m_minutes->objectName()));
    unmarkAllBoxes();
    // Goes straight to scoring, past both the check and the result handler.
    scoringStep(currentAnswers());
}

void EntryWindow::resultPressed()
{
    // Empty boxes of the entry order get the mark before the sheet is read, so that the check and
    // the scoring see it.
    if (m_decl.check == Check::MarkEmpty) {
        for (AnswerBox *b : m_order)
            if (b->text().isEmpty())
                b->setAnswerText(m_decl.emptyMark);
    }
    const AnswerSheet &answers = currentAnswers();
    if (!markFailedBoxes(answers)) {
        if (!message(kSomethingWrong))
            return;
        if (m_decl.failedCheckFocusesFirstBox && firstBox())
            firstBox()->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Reached only when the check has passed; clears the marks left by an earlier failure or
    // comparison.
    unmarkAllBoxes();
    if (m_resultHandler) {
        const AnswerSheet copy = answers; // the handler may write into the window
        // and replace itself while its message box is open: it runs on as a copy.
        const ResultHandler handler = m_resultHandler;
        handler(copy, rating());
        return;
    }
    scoringStep(answers);
}

void EntryWindow::scoringStep(const AnswerSheet &answers)
{
    const LabelTexts values = m_scoring.step(answers, platform().decimalSeparator());
    // Written before the window is shown, so that it is laid out and drawn once, values and all.
    auto *results = qobject_cast<ResultsWindow *>(windows::load(m_scoring.resultsWindow));
    // Without a results window to fill, this window stays open for input.
    if (!results)
        return;
    for (const LabelText &v : values)
        results->writeValue(v.label, v.text);
    if (m_ratingLabel)
        results->setRating(m_ratingLabel->text()); // named where the results are copied
    windows::show(m_scoring.resultsWindow);
    // Input is held back at once; the window is disabled (and drawn greyed) only once the
    // results are on the screen, so that the operator does not wait for every box to change
    // its state and repaint first.
    holdInput(true);
    results->afterFirstPaint([entry = QPointer<EntryWindow>(this)] {
        // The results may be painted after this window is gone; the pointer is then null.
        if (!entry)
            return;
        // Disabled before the hold is released, so that no input gets in between.
        entry->setEnabled(false);
        entry->holdInput(false);
    });
}

const AnswerSheet &EntryWindow::currentAnswers() const
{
    // Refreshes the shared sheet on every call, so a reference kept from an earlier call sees the
    // new texts as well.
    for (const auto &[box, text] : m_sheetTexts)
        *text = box->text();
    if (m_minutes)
        m_sheet.setField(m_minutes->objectName(), m_minutes->text());
    return m_sheet;
}

void EntryWindow::ratingSwitchPressed()
{
    // The button's text is the rating to switch to: with ratings A and B and the label on A, a
    // press makes the label B and activationStep turns the button to A. The answers entered under
    // the former rating are then emptied.
    m_ratingLabel->setText(m_ratingButton->text());
    activationStep();
    emptyAllBoxes();
}

void EntryWindow::cancelPressed()
{
    windows::unload(objectName());
}

void EntryWindow::unloadStep()
{
    windows::show(windows::kMethodMenu);
}

} // namespace tala
