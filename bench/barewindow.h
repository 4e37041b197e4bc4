#pragma once

#include "core/windowdecl.h"

#include <QFont>
#include <QKeySequence>
#include <QWidget>

#include <map>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;

namespace bench {

// How a window shows one of its labels where that is decided by measuring the text (a narrower
// family for a text too wide, a text too tall standing on the label's bottom): taken from one of
// Tala's windows once, outside the timed openings, so that the bare window sets the outcome
// directly as a program with a fixed layout would.
struct LabelLook {
    bool ownFont = false; // the label sets its own font, not the window's
    QStringList families;
    double points = 0;
    bool bold = false;
    bool italic = false;
    Qt::Alignment alignment;
};
using Look = std::map<QString, LabelLook>; // by the label's objectName

// The look of every named label of the window.
Look lookOf(const QWidget *window);

// A push button of one of Tala's windows as it is shown.
struct ButtonShown {
    QString text;
    QRect geometry;
    Qt::FocusPolicy focusPolicy = Qt::StrongFocus;
    bool autoDefault = false;
    QString toolTip;
    std::optional<QFont> font; // where Tala's button was given a font of its own
};

// What a results window of Tala holds beyond its declaration (the row of actions below it):
// its size, its buttons other than the declared one and its shortcuts, taken from Tala's
// window once, like the look, so that the bare window follows when the row changes; and the
// rule that sets the row apart, drawn where the declared area ends when the window is larger.
struct ResultsExtras {
    QSize size;
    int ruleAt = -1; // the rule's height from the top, or -1 for none
    std::vector<ButtonShown> buttons;
    std::vector<QKeySequence> shortcuts;
};
ResultsExtras resultsExtrasOf(const QWidget *window, const tala::ResultsWindowDecl &decl);

// The bare counterpart of an entry window: a plain QWidget with a plain QLineEdit, QLabel and
// QPushButton for each box, label and button of the declaration, at the same geometry and with
// the same texts and fonts (the labels' as the look gives them), built with nothing but Qt. The line edits
// are flat and centred like Tala's answer boxes, so that both sides draw the same picture (tala_bench --grab
// shows both). The line edits are created in entry order, so that the default tab chain is the entry order.
// Each line edit moves the focus on by focusNextChild() after every key it handles.
class BareWindow final : public QWidget {
public:
    BareWindow(const tala::EntryWindowDecl &decl, const Look &look);

    QLineEdit *box(int k) const { return m_boxes.at(k); }

private:
    std::vector<QLineEdit *> m_boxes;
};

// The bare counterpart of a results window as the scoring step leaves it: a plain QWidget with a
// QLabel for each label of the declaration (its own text, or for a value label the text given
// for it), the declaration's lines drawn in paintEvent, and the button, at the same geometry and
// with the same texts and fonts; and what Tala's window holds besides (its size, the buttons
// below the declared ones, the shortcuts), as the extras give them.
class BareResultsWindow final : public QWidget {
public:
    BareResultsWindow(const tala::ResultsWindowDecl &decl, const std::map<QString, QString> &values,
                      const Look &look, const ResultsExtras &extras);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const tala::ResultsWindowDecl &m_decl;
    int m_ruleAt = -1;
};

} // namespace bench
