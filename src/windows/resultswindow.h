#pragma once

#include "core/scoring.h"
#include "core/windowdecl.h"
#include "windows/window.h"

#include <QHash>

#include <functional>
#include <utility>

class QLabel;
class QPushButton;

namespace tala {

// A results window: fixed caption labels, value labels the scoring step writes once, table
// rules, and "OK!". Closing it, by "OK!" or the close box, hands back to its entry window.
// Ctrl+C (and the platform's copy key) puts the results on the clipboard as plain text.
class ResultsWindow : public Window {
    Q_OBJECT
public:
    // The declaration must outlive the window (declarations are kept for the whole run).
    ResultsWindow(const ResultsWindowDecl &decl, QString entryWindowName);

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

    void unloadStep() override;

Q_SIGNALS:
    // "Сохранить…" or Ctrl+S: the operator asks for the sheet to be kept in the journal.
    void saveRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const ResultsWindowDecl &m_decl;
    QString m_entryWindowName;
    QString m_rating;
    QHash<QString, QLabel *> m_values; // the value labels by objectName
    QPushButton *m_ok = nullptr;
    std::function<void()> m_afterFirstPaint;
    void runAfterFirstPaint();
    // A row of actions below the declared client area (the window grows by it): "Сохранить…".
    void addActionRow();
};

} // namespace tala
