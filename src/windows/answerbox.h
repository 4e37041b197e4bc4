// An answer box.
#pragma once

#include "core/keystroke.h"
#include "core/windowdecl.h"

#include <QColor>
#include <QLineEdit>

#include <optional>

class QKeyEvent;
class QPalette;

namespace tala {

class AnswerBox;

class AnswerBoxHandler {
public:
    virtual ~AnswerBoxHandler() = default;
    // A character typed into the box, before the box sees it.
    virtual void characterTyped(AnswerBox *box, char32_t code) = 0;
};

// The character code a key types: Backspace 8, Enter 13, Esc 27, Ctrl+letter 1–26 (whatever
// the keyboard layout), otherwise the character of its text. No value for keys that type no
// character (arrows, Home, End, Delete, Tab, function keys, modifiers): they keep their usual
// meaning.
std::optional<char32_t> typedCharacter(int key, Qt::KeyboardModifiers modifiers, const QString &text);
std::optional<char32_t> typedCharacter(const QKeyEvent &event);

// The background of a box that failed the check, derived from the palette's own.
QColor errorTint(const QPalette &palette);
// The background of a box whose second entry differs from its first: toward blue, apart from the
// error tint at a glance.
QColor differenceTint(const QPalette &palette);

// A one-line answer box. Every typed character goes to its handler; nothing else can put text
// into it (paste, drop and input-method commits are refused), only take text out of it.
class AnswerBox : public QLineEdit {
    Q_OBJECT
public:
    AnswerBox(QWidget *parent, const QString &name, BoxRef ref, int orderIndex, AnswerBoxHandler *handler);

    BoxRef ref() const { return m_ref; }
    // Position in the entry order; -1 for a box outside it.
    int orderIndex() const { return m_orderIndex; }

    BoxState state() const;
    // Sets the text as the keystroke scheme or the window decides it; cursor -1 puts the caret at the end.
    void setAnswerText(const QString &text, int cursor = -1);

    // Whether a change of the text to `candidate` that did not come from setAnswerText is let
    // through: only removing characters is.
    bool allowsEdit(const QString &candidate) const;

    // Marks the box as one that made the check before scoring fail: it is drawn with an error
    // tint, and a screen reader hears it in the box's name. Any change of its text takes the
    // mark away.
    void setMarked(bool marked);
    bool isMarked() const { return m_mark == Mark::FailedCheck; }
    // Marks the box as one whose second entry differs from the first, in a mark of its own: the
    // difference tint and bold text, and ": расхождение" in the name a screen reader hears. Any
    // change of its text takes the mark away, as does the other mark.
    void setDiffering(bool differing);
    bool isDiffering() const { return m_mark == Mark::Differs; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    BoxRef m_ref;
    int m_orderIndex;
    AnswerBoxHandler *m_handler;
    QString m_committed;
    bool m_ownEdit = false;
    enum class Mark { None, FailedCheck, Differs };
    void setMark(Mark mark);
    Mark m_mark = Mark::None;
    QString m_unmarkedName; // the accessible name while not marked
};

} // namespace tala
