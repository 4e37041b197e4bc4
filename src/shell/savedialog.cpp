// The save dialog: a results window's sheet saved in the journal.
#include "shell/savedialog.h"

#include "journal/sheettext.h"
#include "methods/method.h"
#include "shell/journalwindow.h"
#include "windows/entrywindow.h"
#include "windows/platform.h"
#include "windows/resultswindow.h"
#include "windows/window.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStringListModel>
#include <QVBoxLayout>

namespace tala::shell {

namespace {

// Where a results window keeps what the journal knows of its sheet.
const char *const kRecordProperty = "talaJournalRecord";
// The answers as journal::answersText writes them; requestSave reads them back with
// answersFromText and the same method's entry declaration.
const char *const kAnswersProperty = "talaJournalAnswers";
// The decimal separator of the values on show. It is kept with the answers because the platform's
// own may be another one by the time the sheet is saved again.
const char *const kSeparatorProperty = "talaJournalSeparator";

// Counts characters, not UTF-16 units: a surrogate pair is one, so a letter followed by an emoji
// has size() 3 and counts as 2. A surrogate without its partner counts as one.
qsizetype characterCount(const QString &text)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++n)
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
    return n;
}

} // namespace

// journal::textFault alone decides whether the text is refused; the rest only finds the words for
// it, trying emptiness, then a bad character, then length as what remains. A new reason added to
// textFault would be reported here as excess length until it gets a branch of its own.
QString textRefusal(const QString &field, const QString &text, bool required)
{
    if (journal::textFault(qUtf8Printable(field), text, required).isEmpty())
        return {};
    if (text.isEmpty())
        return QStringLiteral("Поле «%1» не заполнено.").arg(field);
    // The journal refuses a control character or a broken character anywhere, else the length.
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The walk goes by whole characters: a pair is joined and the index moved past its second
        // half, while half a pair standing alone is refused.
        char32_t c = text.at(i).unicode();
        bool refused = false;
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        } else if (text.at(i).isSurrogate())
            refused = true;
        // The code is written in hex with at least four digits, so a tab is told as U+0009.
        if (refused || QChar::category(c) == QChar::Other_Control)
            return QStringLiteral("Поле «%1» содержит управляющий или недопустимый знак (U+%2): уберите его.")
                .arg(field)
                .arg(QStringLiteral("%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper());
    }
    return QStringLiteral("Поле «%1» длиннее %2 знаков (%3): сократите его.")
        .arg(field)
        .arg(journal::kMaxTextLength)
        .arg(characterCount(text));
}

QString codeRefusal(const QString &code)
{
    const QString field = QStringLiteral("Код испытуемого");
    if (QString why = textRefusal(field, code, true); !why.isEmpty())
        return why;
    // Reached only by text that textRefusal has passed, so lookalike() is asked about a filled-in
    // code with no control characters.
    const journal::Lookalike l = journal::lookalike(code);
    // Padded as in textRefusal, so a zero width space reads U+200B. Only the first two cases use
    // it.
    const QString point = QStringLiteral("%1").arg(uint(l.point), 4, 16, QLatin1Char('0')).toUpper();
    switch (l.kind) {
    case journal::Lookalike::Invisible:
        return QStringLiteral("Поле «%1» содержит невидимый знак (U+%2): уберите его.").arg(field, point);
    case journal::Lookalike::OtherSpace:
        return QStringLiteral("Поле «%1» содержит пробел, отличный от обычного (U+%2): замените его обычным "
                              "или уберите.")
            .arg(field, point);
    case journal::Lookalike::EdgeSpace:
        return QStringLiteral("Поле «%1» начинается или кончается пробелом: уберите его.").arg(field);
    // Listed without a default, so that a compiler that warns of unhandled enumerators points here
    // when a kind is added.
    case journal::Lookalike::None:
        break;
    }
    return {};
}

namespace {

// Shared by the field, its check and its reading, and tied to the input mask in makeDateField: two
// digits, two digits, four digits, with points between. Change them together.
const QString kDateForm = QStringLiteral("dd.MM.yyyy");

// The date field: the first digit typed after it took the focus (by Tab or a click) starts the
// date anew; once the operator moves in it or edits it, keys edit the date shown.
class DateField : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    // Set for every focus reason, so a digit typed after coming back from a message box or another
    // window also starts the date anew.
    void focusInEvent(QFocusEvent *e) override
    {
        m_fresh = true;
        QLineEdit::focusInEvent(e);
    }
    void keyPressEvent(QKeyEvent *e) override
    {
        const QString typed = e->text();
        // The old date is cleared before the base class handles the key, which then puts the digit
        // in the first place: typing 2 over 01.03.2024 leaves 2_.__.____. With Ctrl held the key
        // is taken for a shortcut and clears nothing.
        if (m_fresh && !typed.isEmpty() && typed.at(0).isDigit() && !(e->modifiers() & Qt::ControlModifier)) {
            clear();
            setCursorPosition(0);
        }
        // A modifier alone (Shift for the digits of some layouts) leaves the date to be started.
        if (e->key() != Qt::Key_Shift && e->key() != Qt::Key_Control && e->key() != Qt::Key_Alt
            && e->key() != Qt::Key_Meta && e->key() != Qt::Key_AltGr)
            m_fresh = false;
        QLineEdit::keyPressEvent(e);
    }

private:
    // True from gaining the focus until the first key that is not a modifier alone.
    bool m_fresh = false;
};

} // namespace

QLineEdit *makeDateField(QWidget *parent, const QDate &date)
{
    auto *field = new DateField(parent);
    field->setObjectName(QStringLiteral("TestedOn"));
    // The mask comes before the text, so that the date is fitted into it. With a mask, text()
    // leaves the blanks out and displayText() keeps them as "_", which is why testedOn reads the
    // latter.
    field->setInputMask(QStringLiteral("99.99.9999;_"));
    field->setText(date.toString(kDateForm));
    return field;
}

// A date left unfinished, such as 1_.03.2024, fails to parse just as 31.02.2024 does, so one
// message serves both.
QString dateRefusal(const QString &text)
{
    const QDate date = QDate::fromString(text, kDateForm);
    if (!date.isValid())
        return QStringLiteral("«%1» — не дата тестирования: введите день, месяц и год, ДД.ММ.ГГГГ.")
            .arg(text);
    // Today itself is accepted; the day is taken from this machine's clock and time zone.
    if (const QDate today = QDate::currentDate(); date > today)
        return QStringLiteral("Дата тестирования %1 позже сегодняшней (%2): введите день, когда проводилось "
                              "тестирование.")
            .arg(text, today.toString(kDateForm));
    return {};
}

std::optional<QDate> testedOn(QWidget *parent, const QLineEdit *field)
{
    // With the mask's blanks, as the operator sees it.
    const QString text = field->displayText();
    if (const QString why = dateRefusal(text); !why.isEmpty()) {
        platform().message(parent, why);
        return std::nullopt;
    }
    // dateRefusal has parsed the same text with the same form, so the date is valid here.
    return QDate::fromString(text, kDateForm);
}

bool acceptsCodeAndNote(QWidget *parent, const QString &code, const QString &note)
{
    // The code's reason comes before the note's, and only the first one found is shown: the
    // operator gets one message at a time.
    for (const QString &why : {codeRefusal(code), textRefusal(QStringLiteral("Примечание"), note, false)}) {
        if (!why.isEmpty()) {
            platform().message(parent, why);
            return false;
        }
    }
    return true;
}

// The dialog owns the box, but the caller has to put it in a layout. The roles only place the
// buttons: no signal of the box is connected here, so the action does nothing until the caller
// wires it.
DialogButtons dialogButtons(QDialog *dialog, const QString &action, const QString &name)
{
    DialogButtons b;
    b.box = new QDialogButtonBox(dialog);
    b.action = b.box->addButton(action, QDialogButtonBox::AcceptRole);
    b.action->setObjectName(name);
    b.action->setDefault(true);
    QPushButton *cancel = b.box->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    windows::onPress(cancel, [dialog] { dialog->reject(); });
    return b;
}

QString recordGoneText(qint64 record)
{
    return QStringLiteral("Записи %1 больше нет в журнале.").arg(record);
}

// Trailing points are cut so that exactly one ends the sentence. "Файл занят." after the lead
// "Лист не сохранён" becomes "Лист не сохранён: файл занят."; with no lead a first word in small
// letters gets its capital. Text such as "SQL" or "C:" keeps its case, because its second
// character is not a small letter.
QString faultSentence(const QString &lead, const QString &why)
{
    QString text = why.trimmed();
    while (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    // A word's capital, not an abbreviation's or a path's, changes with its place.
    const bool word = text.size() > 1 && text.at(0).isLetter() && text.at(1).isLower();
    if (lead.isEmpty()) {
        if (word)
            text[0] = text.at(0).toUpper();
        return text + QLatin1Char('.');
    }
    if (word)
        text[0] = text.at(0).toLower();
    return QStringLiteral("%1: %2.").arg(lead, text);
}

std::optional<journal::Record> readRecord(QWidget *parent, journal::Journal &journal, qint64 record)
{
    // An empty result has two meanings, told apart by error(): with no text there the record is
    // gone, otherwise the read itself failed.
    std::optional<journal::Record> r = journal.record(record);
    if (!r)
        platform().message(
            parent, journal.error().isEmpty() ? recordGoneText(record) : faultSentence({}, journal.error()));
    return r;
}

QString journalLocation(journal::Location &location)
{
    return journal::chosenLocation(QString(), location);
}

// The dialog works on a sheet of its own, taken by value. savePressed fills in the code, the note
// and the date, and leaves the scored part as it was handed over.
SaveDialog::SaveDialog(QWidget *parent, journal::Sheet sheet,
                       std::function<void(qint64, const journal::Sheet &)> saved)
    : QDialog(parent)
    , m_sheet(std::move(sheet))
    , m_saved(std::move(saved))
{
    setObjectName(QStringLiteral("SaveDialog"));
    setWindowTitle(QStringLiteral("Сохранить в журнал"));
    setModal(true);

    m_code = new QLineEdit(this);
    m_code->setObjectName(QStringLiteral("Code"));
    m_code->setMinimumWidth(220);
    m_date = makeDateField(this, QDate::currentDate());
    m_note = new QLineEdit(this);
    m_note->setObjectName(QStringLiteral("Note"));
    // A label, not a field: the operator can be read and copied but not changed, and savePressed
    // takes no name from the dialog.
    auto *operatorName = new QLabel(journal::currentActor().login, this);
    operatorName->setObjectName(QStringLiteral("Operator"));
    operatorName->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // The codes already in the journal are suggested as the code is typed; a journal not made yet
    // has none, and one that cannot be read now is told of when the sheet is saved.
    journal::Location location;
    QString error;
    // Opened as Existing, where savePressed uses CreateIfMissing, so that merely showing the
    // dialog makes no journal.
    if (journalLocation(location).isEmpty())
        m_journal = journal::Journal::open(location, journal::Journal::Open::Existing, error);
    m_suggested = new QStringListModel(this);
    m_completer = new QCompleter(m_suggested, this);
    // The list is already chosen by codesBeginning, so the completer must not filter it again.
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    // setWidget only ties the popup to the field. With QLineEdit::setCompleter the field would
    // open and filter the list itself, beside suggest().
    m_completer->setWidget(m_code);
    // The completer's own filter of the list's keys is installed with it; this one, installed
    // after, sees Enter first.
    m_completer->popup()->installEventFilter(this);
    // setText does not emit textEdited, so taking a suggestion does not start another search.
    connect(m_completer, qOverload<const QString &>(&QCompleter::activated), m_code, &QLineEdit::setText);
    connect(m_code, &QLineEdit::textEdited, this, &SaveDialog::suggest);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Код испытуемого:"), m_code);
    form->addRow(QStringLiteral("Дата тестирования:"), m_date);
    form->addRow(QStringLiteral("Примечание:"), m_note);
    form->addRow(QStringLiteral("Оператор:"), operatorName);

    // The names bind in the order of DialogButtons' members: the box, then the action.
    const auto [buttons, save] =
        dialogButtons(this, QStringLiteral("Сохранить"), QStringLiteral("SaveButton"));
    // Wired to savePressed and not to accept(), because the dialog may close only after the
    // journal has taken the sheet.
    windows::onPress(save, [this] { savePressed(); });

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_code->setFocus(Qt::OtherFocusReason);
}

// Runs at each edit by the operator. No journal and a failed read both end as an empty list, which
// closes the popup without a message, so typing is not interrupted.
void SaveDialog::suggest(const QString &typed)
{
    std::optional<QStringList> codes =
        m_journal ? m_journal->codesBeginning(typed, kSuggested) : std::optional<QStringList>();
    // Nothing more to offer than the code typed in full.
    if (codes && codes->size() == 1 && codes->front() == typed)
        codes->clear();
    m_suggested->setStringList(codes.value_or(QStringList()));
    if (m_suggested->rowCount() == 0)
        m_completer->popup()->hide();
    else
        m_completer->complete();
}

bool SaveDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in the code saves, with the suggestions open or not: a code chosen in the list with
    // the arrow keys is taken first. Left to the completer, Enter would only close the list.
    QAbstractItemView *list = m_completer->popup();
    if (watched == list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The current row is taken only when it is selected: a list can have a current index
            // that nobody chose, and the typed code must then stand.
            if (list->selectionModel()->hasSelection())
                m_code->setText(list->currentIndex().data().toString());
            // The list is closed first, so that it does not lie over a message box from
            // savePressed. Returning true keeps the same Enter from reaching the completer as
            // well.
            list->hide();
            savePressed();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// All the fields are checked before m_sheet is touched, and each check has shown its own message
// when it fails.
void SaveDialog::savePressed()
{
    const QString code = m_code->text();
    const QString note = m_note->text();
    if (!acceptsCodeAndNote(this, code, note))
        return;
    const std::optional<QDate> day = testedOn(this, m_date);
    if (!day)
        return;
    m_sheet.code = code;
    m_sheet.note = note;
    m_sheet.testedOn = *day;

    // The location is worked out anew and the journal opened again, not taken from m_journal: that
    // one may be null, and it was not opened to be created.
    journal::Location location;
    QString why = journalLocation(location);
    // Stays empty through each kind of failure (no location, no journal opened, the save refused),
    // with the reason gathered in `why`, so that one test below covers them all.
    std::optional<qint64> record;
    if (why.isEmpty()) {
        if (auto j = journal::Journal::open(location, journal::Journal::Open::CreateIfMissing, why)) {
            record = j->save(m_sheet);
            if (!record)
                why = j->error();
        }
    }
    if (!record) {
        // The journal's words name it; the dialog stays, its sheet whole, for another try.
        platform().message(this, faultSentence(QStringLiteral("Лист не сохранён"), why));
        return;
    }
    // The caller is told first, so its window is marked as the new record's before
    // journalChanged() runs. accept() comes last, because the dialog requestSave makes deletes
    // itself on closing.
    if (m_saved)
        m_saved(*record, m_sheet);
    journalChanged();
    accept();
}

void requestSave(ResultsWindow *results, const Method &method)
{
    // The dialog is a child of the results window, so finding one there means that a save is
    // already under way.
    if (!results || results->findChild<SaveDialog *>())
        return;
    // Valid only once markFromJournal has marked the window, whether it was opened from the
    // journal or saved before.
    const QVariant saved = results->property(kRecordProperty);
    if (saved.isValid()
        && !platform().question(results,
                                QStringLiteral("Этот лист уже сохранён в журнале (запись %1).\n"
                                               "Сохранить его ещё раз, второй записью?")
                                    .arg(saved.toLongLong())))
        return;

    // The answers: those the window was filled from (a record of the journal), else those of its
    // entry window, which takes no input while its results are open.
    const EntryWindowDecl &entry = entryDeclaration(method);
    std::optional<AnswerSheet> answers;
    QChar separator = platform().decimalSeparator();
    // The kept separator must go with the kept answers, since the window's value texts were
    // written with it. Kept text that no longer fits the entry window leaves `answers` empty and
    // ends in the message below.
    if (const QVariant kept = results->property(kAnswersProperty); kept.isValid()) {
        answers = journal::answersFromText(entry, kept.toString());
        separator = results->property(kSeparatorProperty).toChar();
    } else if (auto *window = windows::find<EntryWindow>(method.entryWindowName())) {
        answers = window->answers();
    }
    if (!answers) {
        platform().message(results, QStringLiteral("Ответы этого листа недоступны: сохранить его нельзя."));
        return;
    }
    journal::Sheet sheet = journal::makeSheet(method, *answers, results->valueTexts(), separator);
    sheet.rating = results->rating();

    // The callback copies the answers and the separator and watches the window through a QPointer.
    // The method is held by reference and has to outlive the dialog.
    auto *dialog = new SaveDialog(results, std::move(sheet),
                                  [w = QPointer<ResultsWindow>(results), &method, answers = *answers,
                                   separator](qint64 id, const journal::Sheet &saved) {
        if (!w)
            return;
        // The window is the new record's from now on, as if opened from the journal.
        journal::Record r;
        // Filled from what was just saved, without another read of the journal. The date goes in
        // as ISO text because markFromJournal parses it back from that form.
        r.id = id;
        r.code = saved.code;
        r.testedOn = saved.testedOn.toString(Qt::ISODate);
        r.savedBy = journal::currentActor().login;
        r.note = saved.note;
        markFromJournal(w, method, r, answers, separator);
    });
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    windows::openDialog(dialog);
}

void markFromJournal(ResultsWindow *results, const Method &method, const journal::Record &record,
                     const AnswerSheet &answers, QChar decimalSeparator)
{
    const EntryWindowDecl &entry = entryDeclaration(method);
    // The window is handed a pointer to the declaration, so entryDeclaration's result must outlive
    // it. The verifier's name is passed only for a verified record; a time of verification that
    // does not parse gives an invalid QDateTime.
    results->setRecord({record.code, QDate::fromString(record.testedOn, Qt::ISODate), record.savedBy, &entry,
                        answers, record.id, record.note, record.verified ? record.verifiedBy : QString(),
                        QDateTime::fromString(record.verifiedAt, Qt::ISODateWithMs)});
    // The three properties are set together, because requestSave reads the separator without a
    // check of its own once it has found the answers.
    results->setProperty(kRecordProperty, record.id);
    results->setProperty(kAnswersProperty, journal::answersText(entry, answers));
    results->setProperty(kSeparatorProperty, decimalSeparator);
}

} // namespace tala::shell
