// An answer entry window.
#pragma once

#include "core/check.h"
#include "core/scoring.h"
#include "core/windowdecl.h"
#include "windows/answerbox.h"
#include "windows/window.h"

#include <QHash>

#include <functional>

#include <map>
#include <vector>

class QLabel;
class QPushButton;

namespace tala {

// An answer entry window, built from its method's declaration: grids of answer boxes with
// their item labels, the keystroke scheme, "Очистить", "Результат", "Отмена", the check
// before scoring and the hand-off to the method's scoring step.
class EntryWindow : public Window, private AnswerBoxHandler {
    Q_OBJECT
public:
    // What "Результат" hands the answers to: the method's scoring step and the name of the
    // results window it fills.
    struct Scoring {
        ScoringStep step = nullptr;
        QString resultsWindow;
    };

    // The declaration must outlive the window (declarations are kept for the whole run).
    EntryWindow(const EntryWindowDecl &decl, Scoring scoring);

    const EntryWindowDecl &decl() const { return m_decl; }
    AnswerBox *box(BoxRef ref) const;
    AnswerBox *firstBox() const;
    QPushButton *resultButton() const { return m_result; }

    // The window becoming the program's active window: on its first showing, and when its
    // results window hands back to it.
    void activationStep();

    void clearPressed();
    void resultPressed();
    void cancelPressed();

    // The box texts as the scoring step reads them.
    AnswerSheet answers() const { return currentAnswers(); }
    // The rating the answers are of, for a window with a rating switch; empty for the others.
    QString rating() const;

    // A second entry of a sheet kept already: "Результат", its check passed, hands the answers and
    // the rating to `compare` instead of the scoring step. Nothing else of the window changes.
    using ResultHandler = std::function<void(const AnswerSheet &answers, const QString &rating)>;
    void setResultHandler(ResultHandler compare) { m_resultHandler = std::move(compare); }
    // Marks the boxes, named as core/doubleentry.h names them, as differing from the first entry.
    void markDiffering(const QStringList &boxes);
    // The answers and the rating written into the window, every mark taken away, and scored as
    // "Результат" scores them.
    void scoreAs(const AnswerSheet &answers, const QString &rating);

    void unloadStep() override;
    void activatedFromProgram() override { activationStep(); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The steps of building the window from its declaration, in this order.
    void buildLabels();
    void buildGrids();
    void buildSpareBoxes();
    void buildMinutesBox();
    void buildButtons();
    void applyTabOrder();

    void characterTyped(AnswerBox *box, char32_t code) override;
    void minutesConfirmed(AnswerBox *box);
    // The box texts, written into the window's one sheet (no allocation); good until the next call.
    const AnswerSheet &currentAnswers() const;
    // Marks every box that fails the check before scoring; true when none does.
    bool markFailedBoxes(const AnswerSheet &answers);
    void unmarkAllBoxes();
    void scoringStep(const AnswerSheet &answers);
    void ratingSwitchPressed();
    void emptyAllBoxes();

    const EntryWindowDecl &m_decl;
    Scoring m_scoring;
    QHash<QString, QWidget *> m_focusable; // by objectName, for the tab order
    std::map<int, std::vector<AnswerBox *>> m_grids;
    std::vector<AnswerBox *> m_order;
    AnswerBox *m_minutes = nullptr;
    mutable AnswerSheet m_sheet; // one text per box of m_grids, and the minutes box's
    std::vector<std::pair<const AnswerBox *, QString *>> m_sheetTexts; // each box and its text in m_sheet
    SheetCheck m_check;
    QPushButton *m_clear = nullptr;
    QPushButton *m_result = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_ratingButton = nullptr;
    QLabel *m_ratingLabel = nullptr;
    bool m_shownBefore = false;
    ResultHandler m_resultHandler;
    bool m_ratingDiffers = false;
    void setRatingDiffers(bool differs);
};

} // namespace tala
