// Double entry: a record typed a second time, and its differences settled.
#include "shell/secondentry.h"

#include "journal/sheettext.h"
#include "methods/method.h"
#include "shell/savedialog.h"
#include "windows/entrywindow.h"
#include "windows/platform.h"
#include "windows/resultswindow.h"
#include "windows/window.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace tala::shell {

namespace {

// At most this many rows of differences show at once; more scroll.
constexpr int kRowsShown = 12;

// What a field of the paper's text may hold, in the operator's words.
QString expected(const EntryWindowDecl &decl, const EntryDifference &d)
{
    // Used for both the field's tooltip and the refusal in settlePressed, so the two agree.
    // Accepted keys "123" give "ответ из знаков 1 2 3", and the mark for no answer is added only
    // where the method's check is MarkEmpty.
    switch (d.kind) {
    case EntryDifference::Answer: {
        QStringList chars;
        for (QChar c : decl.keys.accepted)
            chars << QString(c);
        QString s = QStringLiteral("ответ из знаков %1").arg(chars.join(QStringLiteral(" ")));
        if (decl.check == Check::MarkEmpty)
            s += QStringLiteral(", или «%1», если ответа нет").arg(decl.emptyMark);
        return s;
    }
    case EntryDifference::TimeBox:
        return QStringLiteral("число минут цифрами");
    case EntryDifference::Rating:
        // Requires a declaration with a ratingSwitch: a Rating difference must come only from a
        // method that has one.
        return QStringLiteral("одно из: %1").arg(decl.ratingSwitch->cycle.join(QStringLiteral(", ")));
    }
    return {};
}

// Null after a message over the parent. `why` carries the fault of the location or of the opening,
// whichever came first. A missing journal is not created: a check needs a record that is already
// there.
std::unique_ptr<journal::Journal> openJournal(QWidget *parent)
{
    journal::Location location;
    QString why = journalLocation(location);
    std::unique_ptr<journal::Journal> j;
    if (why.isEmpty())
        j = journal::Journal::open(location, journal::Journal::Open::Existing, why);
    if (!j)
        platform().message(parent, faultSentence({}, why));
    return j;
}

// The record's results window, filled by the entry window, knows it shows the record, verified.
void markResults(const Method &method, journal::Journal &journal, qint64 record, const AnswerSheet &answers)
{
    auto *results = windows::find<ResultsWindow>(method.resultsWindowName());
    if (!results)
        return;
    // Read again after the journal was changed, so that the window gets the verifier and the time
    // along with the rest. If the read fails, the window simply stays unmarked.
    if (const std::optional<journal::Record> r = journal.record(record))
        markFromJournal(results, method, *r, answers, platform().decimalSeparator());
}

// The list where it leaves the marked boxes in sight: below the entry window, else beside it, else
// where it fits on the screen.
void placeBeside(QDialog *dialog, const QWidget *window)
{
    // The size has to be settled before the dialog is shown, as each place below is tested against
    // it.
    dialog->adjustSize();
    const QRect screen = platform().screen();
    const QRect frame = window->frameGeometry();
    const QSize size = dialog->frameGeometry().size().expandedTo(dialog->sizeHint());
    // With the window's bottom at 599 and a screen whose bottom is 1079, a list 300 high starts at
    // 600 and fits. With the window's bottom at 899 it would reach 1200, so it goes to the right
    // instead.
    QPoint at(frame.left(), frame.bottom() + 1);
    if (at.y() + size.height() > screen.bottom())
        at = QPoint(frame.right() + 1, frame.top());
    // Tests whichever place was picked, so a list put below can also end up in the screen's lower
    // right corner.
    if (at.x() + size.width() > screen.right())
        at = QPoint(screen.right() - size.width(), screen.bottom() - size.height());
    // A list larger than the screen keeps its top left corner in sight, where its title starts.
    dialog->move(std::max(at.x(), screen.left()), std::max(at.y(), screen.top()));
}

// A second entry under way: the record, its journal and the entry window typing it.
struct SecondEntry : std::enable_shared_from_this<SecondEntry> {
    qint64 record = 0;
    // Not owned: the method has to outlive the entry.
    const Method *method = nullptr;
    // Shared, because checkByEntry hands over the journal it opened, and it must stay open for as
    // long as the entry may still write.
    std::shared_ptr<journal::Journal> journal;
    // Becomes null when the window is closed; settled() tests it, since the window may be gone by
    // then.
    QPointer<EntryWindow> window;
    // Called after each successful write to the journal; may be empty.
    std::function<void()> changed;

    void resultPressed(const AnswerSheet &answers, const QString &rating);
    void settled();
    // The window an entry window like any other again (its own caption, "Результат" scoring), once
    // the handler that calls this has returned.
    void finish();
};

void SecondEntry::finish()
{
    // The window's result handler owns this SecondEntry, and clearing it at once would destroy
    // both while they are still running. The zero timer waits for the event loop. Its lambda
    // captures the window and the caption but not `this`, which may be gone by then.
    QTimer::singleShot(0, window, [w = window, caption = entryDeclaration(*method).caption] {
        if (w) {
            w->setResultHandler({});
            w->setWindowTitle(caption);
        }
    });
}

void SecondEntry::resultPressed(const AnswerSheet &answers, const QString &rating)
{
    const EntryWindowDecl &decl = entryDeclaration(*method);
    // The record is read anew at each press, because it may have been deleted, verified or typed
    // again since the window was opened. checkByEntry's own tests only hold for the moment of
    // opening.
    const std::optional<journal::Record> r = journal->record(record);
    // The first entry is what the typing is compared with; it is read back with the same
    // declaration the window uses.
    std::optional<AnswerSheet> first =
        r ? journal::answersFromText(decl, r->entries.front().answers) : std::nullopt;
    if (!r || !first) {
        platform().message(window,
                           r ? QStringLiteral("Запись %1: ответы не подходят к окну методики.").arg(record)
                             : recordGoneText(record));
        return;
    }
    if (r->verified || r->entries.size() > 1) {
        platform().message(window,
                           QStringLiteral("Запись %1 уже проверена или введена второй раз.").arg(record));
        return;
    }
    // The typed answers in the journal's text form, for storing; the comparison below works on the
    // answers themselves.
    const QString typed = journal::answersText(decl, answers);
    const EntryComparison c = compareEntries(decl, {&*first, r->rating}, {&answers, rating});
    const journal::EntryRules rules = journal::entryRules();
    if (c.agrees()) {
        // The two entries agree, so the paper's texts are an empty map. On failure the handler
        // stays in place, and "Результат" can be pressed again.
        if (!journal->verify(record, rating, typed, {}, rules)) {
            platform().message(window,
                               faultSentence(QStringLiteral("Запись не проверена"), journal->error()));
            return;
        }
        if (changed)
            changed();
        // finish() only queues its work, so the window can still be used in the lines that follow.
        finish();
        window->scoreAs(answers, rating);
        // Has to come after scoreAs: it looks for the results window by name, and finds nothing to
        // mark before the scoring has filled one.
        markResults(*method, *journal, record, answers);
        return;
    }
    QStringList boxes;
    for (const EntryDifference &d : c.differences)
        boxes << d.box;
    // Marked before the two ways part, so the boxes show whether the differences are settled here
    // or by another operator.
    window->markDiffering(boxes);
    if (rules.otherOperators) {
        // The differences are settled by someone else: the second entry is kept for them.
        if (!journal->enterAgain(record, rating, typed, rules)) {
            platform().message(window,
                               faultSentence(QStringLiteral("Повторный ввод не сохранён"), journal->error()));
            return;
        }
        if (changed)
            changed();
        // The entry is over for this operator although the record is not verified: the handler
        // goes, and the window scores like any other again.
        finish();
        platform().message(window,
                           QStringLiteral("Первый и второй ввод записи %1 расходятся: %2. Повторный ввод "
                                          "сохранён; расхождения сверит с бланком другой оператор.")
                               .arg(record)
                               .arg(c.differences.size()));
        return;
    }
    auto *dialog = new DifferencesDialog(window, decl, record, c.differences);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    placeBeside(dialog, window);
    // The entry is done with once settled (finish()): the list keeps it while it is open.
    QObject::connect(dialog, &QDialog::accepted, window, [self = shared_from_this(), dialog, rating, typed] {
        if (!self->journal->verify(self->record, rating, typed, dialog->paper(), journal::entryRules())) {
            platform().message(self->window,
                               faultSentence(QStringLiteral("Запись не проверена"), self->journal->error()));
            return;
        }
        self->settled();
    });
    windows::openDialog(dialog);
}

// The record as settled, scored in the entry window for its results window.
void SecondEntry::settled()
{
    // The journal has changed whether or not the window can still show it, so the caller is told
    // before anything else.
    if (changed)
        changed();
    // What was settled may differ from what was typed here, since the paper can side with the
    // first entry or with neither. The answers and the rating to score are therefore read back
    // from the journal.
    const std::optional<journal::Record> r = journal->record(record);
    const std::optional<AnswerSheet> answers =
        r ? journal::answersFromText(entryDeclaration(*method), r->entries.front().answers) : std::nullopt;
    // The check is already stored, so a closed window or an unreadable record only means that
    // there is nothing to show.
    if (!answers || !window)
        return;
    finish();
    window->scoreAs(*answers, r->rating);
    markResults(*method, *journal, record, *answers);
}

} // namespace

// m_fields is filled in the order of m_differences, and paper(), paperField() and settlePressed()
// pair the two by index: neither may be reordered alone. The parameter has been moved from, so the
// body must use the member.
DifferencesDialog::DifferencesDialog(QWidget *parent, const EntryWindowDecl &decl, qint64 record,
                                     std::vector<EntryDifference> differences)
    : QDialog(parent)
    , m_decl(decl)
    , m_differences(std::move(differences))
{
    setObjectName(QStringLiteral("Differences"));
    setWindowTitle(QStringLiteral("Расхождения: запись %1").arg(record));
    auto *intro = new QLabel(QStringLiteral("Первый и второй ввод расходятся: %1. Впишите в каждую строку, "
                                            "что стоит на бланке.")
                                 .arg(m_differences.size()),
                             this);
    intro->setWordWrap(true);

    // Made without a parent: the scroll area takes ownership in setWidget.
    auto *rows = new QWidget;
    auto *grid = new QGridLayout(rows);
    const QString headings[] = {QStringLiteral("Вопрос"), QStringLiteral("Первый ввод"),
                                QStringLiteral("Второй ввод"), QStringLiteral("На бланке")};
    for (int c = 0; c < 4; ++c) {
        auto *h = new QLabel(headings[c], rows);
        QFont f = h->font();
        f.setBold(true);
        h->setFont(f);
        grid->addWidget(h, 0, c);
    }
    for (size_t k = 0; k < m_differences.size(); ++k) {
        const EntryDifference &d = m_differences[k];
        // Row 0 holds the headings, so the first difference is in row 1.
        const int row = int(k) + 1;
        grid->addWidget(new QLabel(d.item, rows), row, 0);
        const QString texts[] = {d.first, d.second};
        for (int c = 0; c < 2; ++c) {
            // An empty box shown as such, not as nothing.
            auto *l = new QLabel(texts[c].isEmpty() ? QStringLiteral("(пусто)") : texts[c], rows);
            // Plain text, so that an entry containing "<" is shown as typed and not read as
            // markup.
            l->setTextFormat(Qt::PlainText);
            grid->addWidget(l, row, 1 + c);
        }
        auto *field = new QLineEdit(rows);
        // The name carries the box's key, the same one paper() uses, so that a field can be found
        // by its box.
        field->setObjectName(QStringLiteral("Paper:") + d.box);
        field->setAccessibleName(QStringLiteral("%1, на бланке").arg(d.item));
        field->setToolTip(expected(decl, d));
        grid->addWidget(field, row, 3);
        m_fields.push_back(field);
    }
    grid->setColumnStretch(3, 1);
    auto *scroll = new QScrollArea(this);
    scroll->setWidget(rows);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // One more for the headings: 3 differences make 4 lines, 20 make 13.
    const int shown = std::min<int>(int(m_differences.size()), kRowsShown) + 1;
    // An estimate of the height of the lines shown, not above what the rows need. With a font 16
    // high and a spacing of 6 a line is 16 + 12 + 8 = 36, so 13 lines ask for 468.
    scroll->setMinimumHeight(std::min(rows->sizeHint().height(),
                                      shown * (fontMetrics().height() + 2 * grid->verticalSpacing() + 8)));
    // The sideways scroll bar is off, so the area must be at least as wide as its rows or their
    // right end could not be reached.
    scroll->setMinimumWidth(rows->sizeHint().width() + 24);

    const auto [buttons, settle] =
        dialogButtons(this, QStringLiteral("&Исправить по бланку"), QStringLiteral("SettleButton"));
    // Goes through settlePressed, so that accepted() is emitted only when every field holds a text
    // the method allows.
    windows::onPress(settle, [this] { settlePressed(); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(scroll, 1);
    layout->addWidget(buttons);
    // With no differences there is no field to take the focus.
    if (!m_fields.empty())
        m_fields.front()->setFocus(Qt::OtherFocusReason);
}

// The texts exactly as typed, by box. To be called while the dialog exists: the handlers of
// accepted() do so before it is deleted.
std::map<QString, QString> DifferencesDialog::paper() const
{
    std::map<QString, QString> texts;
    for (size_t k = 0; k < m_differences.size(); ++k)
        texts[m_differences[k].box] = m_fields[k]->text();
    return texts;
}

// Null when no difference concerns the box.
QLineEdit *DifferencesDialog::paperField(const QString &box) const
{
    for (size_t k = 0; k < m_differences.size(); ++k)
        if (m_differences[k].box == box)
            return m_fields[k];
    return nullptr;
}

// Stops at the first field that does not fit and puts the focus there, so the operator mends one
// at a time. Nothing is written here: the handlers connected to accepted() store the result, with
// verify or settle.
void DifferencesDialog::settlePressed()
{
    for (size_t k = 0; k < m_differences.size(); ++k) {
        const EntryDifference &d = m_differences[k];
        if (!acceptsPaperText(m_decl, d, m_fields[k]->text())) {
            platform().message(
                this,
                QStringLiteral("%1: впишите, что стоит на бланке (%2).").arg(d.item, expected(m_decl, d)));
            m_fields[k]->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    accept();
}

// True means that the check has begun, with a dialog or an entry window open, not that the record
// is verified; `changed` runs later, after each write. A false result follows a message, except
// where the entry window could not be loaded.
bool checkByEntry(QWidget *parent, qint64 record, std::function<void()> changed)
{
    // Taken as shared because the journal has to outlive this call, held by the dialog's handler
    // or by the SecondEntry.
    std::shared_ptr<journal::Journal> j = openJournal(parent);
    if (!j)
        return false;
    const std::optional<journal::Record> r = readRecord(parent, *j, record);
    if (!r)
        return false;
    const Method *method = journal::methodByKey(r->method);
    if (!method) {
        platform().message(parent,
                           QStringLiteral("Запись %1: методика «%2» этой программе не известна.")
                               .arg(record)
                               .arg(r->method));
        return false;
    }
    if (r->verified) {
        platform().message(parent,
                           QStringLiteral("Запись %1 уже проверена (%2).").arg(record).arg(r->verifiedBy));
        return false;
    }
    const journal::EntryRules rules = journal::entryRules();
    const QString me = journal::currentActor().login;
    // More than one entry means that the second typing is stored already, so only the settling is
    // left and no entry window is needed.
    if (r->entries.size() > 1) {
        // Typed again already, its differences waiting to be settled.
        if (rules.otherOperators && r->entries[1].enteredBy == me) {
            platform().message(parent,
                               QStringLiteral("Расхождения записи %1 сверяет с бланком другой оператор, "
                                              "не тот, кто ввёл её второй раз (%2).")
                                   .arg(record)
                                   .arg(me));
            return false;
        }
        // The comparison comes from the journal, as the operator who typed the second entry may
        // have been at another workstation.
        const std::optional<EntryComparison> c = j->unsettled(record);
        if (!c) {
            platform().message(parent, faultSentence({}, j->error()));
            return false;
        }
        auto *dialog = new DifferencesDialog(parent, entryDeclaration(*method), record, c->differences);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        // The dialog is the context, so the handler and its hold on the journal go when the dialog
        // is deleted. The parent owns the dialog and therefore outlives it.
        QObject::connect(dialog, &QDialog::accepted, dialog, [j, record, dialog, changed, parent] {
            // Both entries are in the journal, so only the paper's texts are passed, where
            // verify() also needs what was typed. The dialog has closed by now: after a failure
            // the check has to be started again.
            if (!j->settle(record, dialog->paper(), journal::entryRules())) {
                platform().message(parent, faultSentence(QStringLiteral("Запись не проверена"), j->error()));
                return;
            }
            if (changed)
                changed();
            platform().message(parent,
                               QStringLiteral("Запись %1 исправлена по бланку и проверена.").arg(record));
        });
        windows::openDialog(dialog);
        return true;
    }
    // The same rule one step earlier: whoever saved the record may not type it the second time
    // when the rules ask for other operators.
    if (rules.otherOperators && r->savedBy == me) {
        platform().message(parent,
                           QStringLiteral("Второй раз запись %1 вводит другой оператор, не тот, кто "
                                          "ввёл её первым (%2).")
                               .arg(record)
                               .arg(me));
        return false;
    }
    // Both windows are looked up by name, here by load and in markResults by find, so one already
    // open for other work would be mixed up with this check.
    if (windows::isLoaded(method->entryWindowName()) || windows::isLoaded(method->resultsWindowName())) {
        platform().message(parent,
                           QStringLiteral("Окно методики «%1» уже открыто: закройте его и начните "
                                          "проверку снова.")
                               .arg(method->menuEntry));
        return false;
    }
    // The cast also gives null when what was loaded is not an entry window.
    auto *window = qobject_cast<EntryWindow *>(windows::load(method->entryWindowName()));
    if (!window)
        return false;
    // Has to be made as a shared_ptr: resultPressed calls shared_from_this().
    auto entry = std::make_shared<SecondEntry>();
    entry->record = record;
    entry->method = method;
    // `j` is empty from here on.
    entry->journal = std::move(j);
    entry->window = window;
    entry->changed = std::move(changed);
    // What the window is for, after its own caption: nothing inside it moves or changes.
    window->setWindowTitle(QStringLiteral("%1 — второй ввод записи %2 (код %3)")
                               .arg(entryDeclaration(*method).caption)
                               .arg(record)
                               .arg(r->code));
    // The handler is the entry's owner until finish() clears it. The entry only watches the window
    // through a QPointer, so the two do not keep each other alive.
    window->setResultHandler([entry](const AnswerSheet &answers, const QString &rating) {
        entry->resultPressed(answers, rating);
    });
    // Shown last, with the caption and the handler in place, so that "Результат" cannot score the
    // sheet in the ordinary way first.
    windows::show(method->entryWindowName());
    // Closed, it hands back to the window the check was started from (the journal's), after the
    // method menu its closing shows.
    QObject::connect(window, &QObject::destroyed, parent, [parent] {
        parent->show();
        parent->raise();
        parent->activateWindow();
    });
    return true;
}

} // namespace tala::shell
