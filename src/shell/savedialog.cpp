#include "shell/savedialog.h"

#include "journal/sheettext.h"
#include "methods/method.h"
#include "windows/entrywindow.h"
#include "windows/platform.h"
#include "windows/resultswindow.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDateEdit>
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
const char *const kAnswersProperty = "talaJournalAnswers";
const char *const kSeparatorProperty = "talaJournalSeparator";

qsizetype characterCount(const QString &text)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++n)
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
    return n;
}

} // namespace

QString textRefusal(const QString &field, const QString &text, bool required)
{
    if (journal::textFault(qUtf8Printable(field), text, required).isEmpty())
        return {};
    if (text.isEmpty())
        return QStringLiteral("Поле «%1» не заполнено.").arg(field);
    // The journal refuses a control character or a broken character anywhere, else the length.
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        bool refused = false;
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        } else if (text.at(i).isSurrogate())
            refused = true;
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

bool acceptsCodeAndNote(QWidget *parent, const QString &code, const QString &note)
{
    for (const QString &why : {textRefusal(QStringLiteral("Код испытуемого"), code, true),
                               textRefusal(QStringLiteral("Примечание"), note, false)}) {
        if (!why.isEmpty()) {
            platform().message(parent, why);
            return false;
        }
    }
    return true;
}

DialogButtons dialogButtons(QDialog *dialog, const QString &action, const QString &name)
{
    DialogButtons b;
    b.box = new QDialogButtonBox(dialog);
    b.action = b.box->addButton(action, QDialogButtonBox::AcceptRole);
    b.action->setObjectName(name);
    b.action->setDefault(true);
    QPushButton *cancel = b.box->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return b;
}

QString recordGoneText(qint64 record)
{
    return QStringLiteral("Записи %1 больше нет в журнале.").arg(record);
}

std::optional<journal::Record> readRecord(QWidget *parent, journal::Journal &journal, qint64 record)
{
    std::optional<journal::Record> r = journal.record(record);
    if (!r)
        platform().message(parent, journal.error().isEmpty() ? recordGoneText(record) : journal.error());
    return r;
}

QString journalLocation(journal::Location &location)
{
    return journal::chosenLocation(QString(), location);
}

SaveDialog::SaveDialog(QWidget *parent, journal::Sheet sheet, std::function<void(qint64)> saved)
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
    m_date = new QDateEdit(QDate::currentDate(), this);
    m_date->setObjectName(QStringLiteral("TestedOn"));
    m_date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_date->setCalendarPopup(true);
    m_note = new QLineEdit(this);
    m_note->setObjectName(QStringLiteral("Note"));
    auto *operatorName = new QLabel(journal::currentActor().login, this);
    operatorName->setObjectName(QStringLiteral("Operator"));
    operatorName->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // The codes already in the journal are suggested as the code is typed; a journal not made yet
    // has none, and one that cannot be read now is told of when the sheet is saved.
    journal::Location location;
    QString error;
    if (journalLocation(location).isEmpty())
        m_journal = journal::Journal::open(location, journal::Journal::Open::Existing, error);
    m_suggested = new QStringListModel(this);
    m_completer = new QCompleter(m_suggested, this);
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_completer->setWidget(m_code);
    // The completer's own filter of the list's keys is installed with it; this one, installed
    // after, sees Enter first.
    m_completer->popup()->installEventFilter(this);
    connect(m_completer, qOverload<const QString &>(&QCompleter::activated), m_code, &QLineEdit::setText);
    connect(m_code, &QLineEdit::textEdited, this, &SaveDialog::suggest);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Код испытуемого:"), m_code);
    form->addRow(QStringLiteral("Дата тестирования:"), m_date);
    form->addRow(QStringLiteral("Примечание:"), m_note);
    form->addRow(QStringLiteral("Оператор:"), operatorName);

    const auto [buttons, save] =
        dialogButtons(this, QStringLiteral("Сохранить"), QStringLiteral("SaveButton"));
    connect(save, &QPushButton::clicked, this, &SaveDialog::savePressed);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_code->setFocus(Qt::OtherFocusReason);
}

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
            if (list->selectionModel()->hasSelection())
                m_code->setText(list->currentIndex().data().toString());
            list->hide();
            savePressed();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void SaveDialog::savePressed()
{
    const QString code = m_code->text();
    const QString note = m_note->text();
    if (!acceptsCodeAndNote(this, code, note))
        return;
    m_sheet.code = code;
    m_sheet.note = note;
    m_sheet.testedOn = m_date->date();

    journal::Location location;
    QString why = journalLocation(location);
    std::optional<qint64> record;
    if (why.isEmpty()) {
        if (auto j = journal::Journal::open(location, journal::Journal::Open::CreateIfMissing, why)) {
            record = j->save(m_sheet);
            if (!record)
                why = j->error();
        }
    }
    if (!record) {
        platform().message(this,
                           QStringLiteral("Лист не сохранён в журнал.\n\n%1\n\nЖурнал: %2\n\n"
                                          "Устраните причину и нажмите «Сохранить» ещё раз.")
                               .arg(why, location.display()));
        return;
    }
    if (m_saved)
        m_saved(*record);
    accept();
}

void requestSave(ResultsWindow *results, const Method &method)
{
    if (!results || results->findChild<SaveDialog *>())
        return;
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

    auto *dialog =
        new SaveDialog(results, std::move(sheet), [w = QPointer<ResultsWindow>(results)](qint64 id) {
            if (w)
                w->setProperty(kRecordProperty, id);
        });
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void markFromJournal(ResultsWindow *results, qint64 record, const QString &answers, QChar decimalSeparator)
{
    results->setProperty(kRecordProperty, record);
    results->setProperty(kAnswersProperty, answers);
    results->setProperty(kSeparatorProperty, decimalSeparator);
}

} // namespace tala::shell
