// The save dialog of a results window.
#pragma once

#include "journal/journal.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

class QCompleter;
class QDate;
class QDialogButtonBox;
class QPushButton;
class QLabel;
class QLineEdit;
class QStringListModel;

namespace tala {

class ResultsWindow;
struct Method;

namespace shell {

// Why the operator's code or note cannot be kept, in the program's words ("Код испытуемого",
// "Примечание"); empty when it can. The rule is the journal's own (journal::textFault).
QString textRefusal(const QString &field, const QString &text, bool required);

// Why the code cannot be kept: textRefusal's reasons, then a blank at either end or a character
// that looks like another or like none (journal::lookalike); empty when it can.
QString codeRefusal(const QString &code);

// Whether the code (required) and the note can be kept; if not, a message box over the parent
// says why.
bool acceptsCodeAndNote(QWidget *parent, const QString &code, const QString &note);

// The date of testing as the operator types it, "ДД.ММ.ГГГГ": one field, which one Tab leaves,
// the points its own. Typing into it starts the date anew, so that a day typed alone never takes
// the month and year of the date shown before.
QLineEdit *makeDateField(QWidget *parent, const QDate &date);
// Why the field's text cannot be the date of testing (not a whole date, no such day, after
// today); empty when it can.
QString dateRefusal(const QString &text);
// The date in the field; nullopt after a message box over the parent that says why not.
std::optional<QDate> testedOn(QWidget *parent, const QLineEdit *field);

// The journal in force for this run (TALA_DATABASE, the settings, the default); an empty string,
// or why the chosen location is no location.
QString journalLocation(journal::Location &location);

// The button row of the journal's dialogs: the action, named and the default button (Enter presses
// it), and "Отмена" (`CancelButton`), which rejects the dialog. The caller connects the action
// through windows::onPress, as every button of the program acts.
struct DialogButtons {
    QDialogButtonBox *box = nullptr;
    QPushButton *action = nullptr;
};
DialogButtons dialogButtons(QDialog *dialog, const QString &action, const QString &name);

// "Записи N больше нет в журнале.": a record asked for that another window or workstation deleted.
QString recordGoneText(qint64 record);

// A fault of the journal as a message box or the status line tells it: one sentence, after what
// did not happen where that is said (`lead`, "Запись не удалена"), else the fault's own words.
QString faultSentence(const QString &lead, const QString &why);
// The record from the journal; nullopt after a message box over the parent that says why (the
// journal's fault, or the record gone).
std::optional<journal::Record> readRecord(QWidget *parent, journal::Journal &journal, qint64 record);

// "Сохранить в журнал": the subject's code, the date of testing, a note and the operator, for a
// sheet already scored. Nothing is stored before "Сохранить"; a failed save says why and leaves
// the dialog open to be tried again.
class SaveDialog : public QDialog {
    Q_OBJECT
public:
    // `saved` is told the new record's number and the sheet as it was saved.
    SaveDialog(QWidget *parent, journal::Sheet sheet,
               std::function<void(qint64, const journal::Sheet &)> saved);

    void savePressed();

    QLineEdit *codeEdit() const { return m_code; }
    QLineEdit *dateEdit() const { return m_date; }
    QLineEdit *noteEdit() const { return m_note; }
    // The codes of the journal that begin with what is typed, under the code as it is typed.
    QCompleter *suggestions() const { return m_completer; }

    // How many codes are suggested at a time.
    static constexpr int kSuggested = 8;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void suggest(const QString &typed);

    // The journal the codes are suggested from, read a few at a time as the code is typed; null
    // when there is none to read yet (or it cannot be read now: the save says why).
    std::unique_ptr<journal::Journal> m_journal;
    QStringListModel *m_suggested = nullptr;
    QCompleter *m_completer = nullptr;
    journal::Sheet m_sheet;
    std::function<void(qint64, const journal::Sheet &)> m_saved;
    QLineEdit *m_code = nullptr;
    QLineEdit *m_date = nullptr;
    QLineEdit *m_note = nullptr;
};

// What "Сохранить…" in a results window does: asks first when the sheet is in the journal already,
// then opens the dialog over the window for the sheet it shows.
void requestSave(ResultsWindow *results, const Method &method);

// A results window filled from a journal record, or saved as one, is that record's: it carries its
// answers and number, so that saving it again is a second record of the same sheet, asked for,
// and its report and profile name the record. `decimalSeparator` is the one its values show.
void markFromJournal(ResultsWindow *results, const Method &method, const journal::Record &record,
                     const AnswerSheet &answers, QChar decimalSeparator);

} // namespace shell

} // namespace tala
