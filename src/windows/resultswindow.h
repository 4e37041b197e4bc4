// A results window.
#pragma once

#include "core/profiledecl.h"
#include "core/scoring.h"
#include "core/windowdecl.h"
#include "report/reportpage.h"
#include "windows/window.h"

#include <QDate>
#include <QHash>
#include <QKeySequence>
#include <QPointer>
#include <QRect>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QLabel;
class QPushButton;

namespace tala {

class ProfileWindow;

// A results window: fixed caption labels, value labels the scoring step writes once, table
// rules, and "OK!". Closing it, by "OK!" or the close box, hands back to its entry window.
// Ctrl+C (and the platform's copy key) puts the results on the clipboard as plain text.
//
// Below the declared window (beside it, where the screen is too low for the row) lies a row of
// added actions, the window grown by it: "Сохранить…"
// (Ctrl+S) asks for the sheet to be kept in the journal, "Профиль" (Ctrl+G) opens the values'
// profile picture, "Печать…" (Ctrl+P) prints the report page or writes it as PDF. They follow
// "OK!" in the tab order; "OK!" keeps the focus and so stays the button Enter presses. Nothing of
// the declared window moves or changes.
class ResultsWindow : public Window {
    Q_OBJECT
public:
    // What the window knows of its method beyond its declaration, for its profile and report.
    struct MethodInfo {
        QString menuEntry;          // the method's name on the report
        const ProfileDecl *profile; // what its profile shows, if anything (kept for the whole run)
        // The entry window whose "Результат" opens this window (kept for the whole run): no added
        // button lies where a double click on that button lands, both windows centred.
        const EntryWindowDecl *entry;
    };

    // The declaration must outlive the window (declarations are kept for the whole run).
    ResultsWindow(const ResultsWindowDecl &decl, QString entryWindowName, MethodInfo method = {});

    // Writes a value label; a label the window does not declare as a value label is refused
    // with a warning (and an assertion in debug builds).
    void writeValue(const QString &label, const QString &text);
    QPushButton *okButton() const { return m_ok; }

    // Runs once the window's first paint has reached the screen (from the event loop, after
    // the paint), or when the window goes away before.
    void afterFirstPaint(std::function<void()> step);
    ~ResultsWindow() override;
    // The rating the results are of, where the entry window has a rating switch: the window does
    // not show it, the copied results name it on their first line.
    void setRating(QString rating) { m_rating = std::move(rating); }
    const QString &rating() const { return m_rating; }
    // Every value label's text as shown, in declaration order.
    LabelTexts valueTexts() const;
    // The results as the clipboard gets them (core/resultstext.h, resultsText).
    QString resultsText() const;

    // The journal's record the window shows, where it shows one (opened from the journal, or
    // saved from this window): its report page names the record, its code, date tested,
    // operator, note and verification, and holds the record's answers; its profile window's
    // title names the code.
    struct RecordInfo {
        QString code;
        QDate tested;
        QString operatorName;
        const EntryWindowDecl *entry; // must outlive the window
        AnswerSheet answers;
        qint64 number = 0;
        QString note = {};
        QString verifiedBy = {}; // empty for a record not verified
        QDateTime verifiedAt = {};
    };
    void setRecord(RecordInfo record);

    // The buttons of the added row, in order.
    const std::vector<QPushButton *> &addedActions() const { return m_actions; }
    // Opens the profile window, or brings it to the front; nullptr for a method without a profile.
    QWidget *showProfile();
    // The sheet as its report page shows it: a record's as setRecord() tells it; a sheet not
    // recorded with no code, tested today, the operator the user logged in.
    report::ReportSheet reportSheet() const;
    // The name the print dialog offers for a PDF file of the report ("<name>.pdf").
    QString printDocumentName() const;

    void unloadStep() override;

Q_SIGNALS:
    // "Сохранить…" or Ctrl+S: the operator asks for the sheet to be kept in the journal.
    void saveRequested();
    // "Печать…" or Ctrl+P: the operator asks for the report page on a printer or in a PDF file.
    void printRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const ResultsWindowDecl &m_decl;
    QString m_entryWindowName;
    QString m_rating;
    QHash<QString, QLabel *> m_values; // the value labels by objectName
    QPushButton *m_ok = nullptr;
    std::function<void()> m_afterFirstPaint;
    MethodInfo m_method;
    std::optional<RecordInfo> m_record;
    std::vector<QPushButton *> m_actions;
    int m_declaredHeight = 0;     // the declared client area's height, where the added row begins
    bool m_actionsBeside = false; // the added row stands right of the declared area instead
    QPointer<QWidget> m_profileWindow;
    void runAfterFirstPaint();
    QString profileTitle() const;
    void placeProfile(ProfileWindow *profile) const;
    // A button in the added row, pressed by its shortcut as well; the window grows to hold it.
    void addAction(const QString &name, const QString &text, const QKeySequence &shortcut,
                   std::function<void()> action);
    void layOutActions();
    // Where the added buttons go, and in which of the layout's families their texts are set.
    struct Placement {
        std::vector<QRect> slots;
        QStringList families;
    };
    // The buttons of the added row placed below (or beside) the declared area, none over `avoid`,
    // into `placed`; the window's size they need.
    QSize placeActions(const QRect &avoid, bool beside, Placement &placed);
    std::vector<std::vector<int>> m_textWidths; // the added row's, by placeActions()
};

} // namespace tala
