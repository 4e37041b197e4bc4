// An answer box carrying the keystroke decision.
#include "windows/answerbox.h"

#include "windows/accessibility.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPalette>
#include <QValidator>

namespace tala {

namespace {

// Refuses every change of the text that the box did not make itself, except removing characters
// (Delete, cut): pasting, dropping, input methods and undo cannot put text into an answer box.
class EditGuard final : public QValidator {
public:
    explicit EditGuard(AnswerBox *box)
        : QValidator(box)
        , m_box(box)
    {
    }
    // Runs for the box's own setText as well, which passes because setAnswerText raises m_ownEdit
    // first. Intermediate is not used: a change is either let through or refused.
    State validate(QString &input, int &) const override
    {
        return m_box->allowsEdit(input) ? Acceptable : Invalid;
    }

private:
    AnswerBox *m_box;
};

// Greedy match in one pass: j moves on each time the next wanted character turns up. "13" is found
// in "123", "31" is not, and an empty part always is.
bool isSubsequence(const QString &part, const QString &whole)
{
    qsizetype j = 0;
    for (qsizetype i = 0; i < whole.size() && j < part.size(); ++i)
        if (whole.at(i) == part.at(j))
            ++j;
    return j == part.size();
}

} // namespace

namespace {
// The box's own background pulled toward a colour: light themes get a pale shade, dark ones a dark
// one, and the theme's text colour stays readable on either.
QColor tintToward(const QPalette &palette, const QColor &toward)
{
    const QColor base = palette.color(QPalette::Active, QPalette::Base);
    constexpr double share = 0.35;
    // Adding 0.5 before the cut to int rounds to nearest. White pulled toward the error red gives
    // 255 * 0.65 + 208 * 0.35 = 238.55, so red 239, while green and blue come to 177.
    auto mix = [](int a, int b) { return int(a * (1 - share) + b * share + 0.5); };
    return QColor(mix(base.red(), toward.red()), mix(base.green(), toward.green()),
                  mix(base.blue(), toward.blue()));
}
} // namespace

QColor errorTint(const QPalette &palette)
{
    return tintToward(palette, QColor(0xd0, 0x20, 0x20));
}

QColor differenceTint(const QPalette &palette)
{
    return tintToward(palette, QColor(0x20, 0x60, 0xe0));
}

std::optional<char32_t> typedCharacter(int key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    // These keys are settled by key code before the text is looked at, since several of them carry
    // a control character as text.
    switch (key) {
    case Qt::Key_Backspace:
        return Code::Backspace;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return Code::Enter;
    case Qt::Key_Escape:
        return Code::Esc;
    case Qt::Key_Delete:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Insert:
        return std::nullopt;
    default:
        break;
    }
    const bool control = modifiers & Qt::ControlModifier;
    const bool alt = modifiers & (Qt::AltModifier | Qt::MetaModifier);
    // Ctrl+V gives 22 and so goes to the handler; QLineEdit does not see it as paste. With Alt or
    // Meta held too, the next test returns no value.
    if (control && !alt && key >= Qt::Key_A && key <= Qt::Key_Z)
        return char32_t(key - Qt::Key_A + 1);
    if (text.isEmpty() || control)
        return std::nullopt;
    // Counted in code points, so a character stored as a surrogate pair is still one. 0x110000
    // lies just past the last Unicode code point and cannot equal a real character.
    const QList<uint> codes = text.toUcs4();
    if (codes.size() != 1)
        return char32_t(0x110000); // more than one character at once: typed, but never accepted
    const char32_t c = codes.first();
    if (c == 127)
        return std::nullopt; // Delete's own character
    return c;
}

std::optional<char32_t> typedCharacter(const QKeyEvent &event)
{
    return typedCharacter(event.key(), event.modifiers(), event.text());
}

// The handler is not owned and may be null, but otherwise must stay valid as long as the box takes
// keys.
AnswerBox::AnswerBox(QWidget *parent, const QString &name, BoxRef ref, int orderIndex,
                     AnswerBoxHandler *handler)
    : QLineEdit(parent)
    , m_ref(ref)
    , m_orderIndex(orderIndex)
    , m_handler(handler)
{
    // The name has to be set first, because describeForAccessibility copies it and skips a widget
    // without one.
    setObjectName(name);
    describeForAccessibility(this);
    setAcceptDrops(false);
    setDragEnabled(false);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    // The boxes are a digit wide: a flat box with the text centred keeps the answer readable.
    setFrame(false);
    setAlignment(Qt::AlignCenter);
    setValidator(new EditGuard(this));
    // Follows every change, whether from setAnswerText or a deletion, so m_committed is always the
    // text the next edit is measured against. Setting an identical text emits no signal and leaves
    // the mark.
    connect(this, &QLineEdit::textChanged, this, [this](const QString &t) {
        m_committed = t;
        if (m_mark != Mark::None)
            setMark(Mark::None);
    });
}

BoxState AnswerBox::state() const
{
    BoxState s;
    s.text = text();
    s.cursor = cursorPosition();
    if (hasSelectedText()) {
        s.selectionStart = selectionStart();
        s.selectionLength = int(selectedText().size());
    }
    return s;
}

void AnswerBox::setAnswerText(const QString &text, int cursor)
{
    // Must be raised before setText, or the validator would judge the new text as a foreign edit.
    // Slots on textChanged run while it is still set.
    m_ownEdit = true;
    setText(text);
    m_committed = this->text();
    if (cursor >= 0)
        setCursorPosition(cursor);
    m_ownEdit = false;
}

bool AnswerBox::allowsEdit(const QString &candidate) const
{
    // With "12" committed, "2" and "" pass, while "21" and "123" are refused.
    return m_ownEdit || (candidate.size() <= m_committed.size() && isSubsequence(candidate, m_committed));
}

void AnswerBox::setMarked(bool marked)
{
    // Clearing touches this mark only, so a box marked as differing stays so.
    if (marked)
        setMark(Mark::FailedCheck);
    else if (m_mark == Mark::FailedCheck)
        setMark(Mark::None);
}

void AnswerBox::setDiffering(bool differing)
{
    if (differing)
        setMark(Mark::Differs);
    else if (m_mark == Mark::Differs)
        setMark(Mark::None);
}

void AnswerBox::setMark(Mark mark)
{
    if (mark == m_mark)
        return;
    // Saved only when leaving the unmarked state. On a switch from one mark to the other the
    // current name already has a suffix, which would otherwise become permanent.
    if (m_mark == Mark::None)
        m_unmarkedName = accessibleName();
    m_mark = mark;
    if (mark == Mark::None) {
        // An empty palette and font drop the box's own settings, so it inherits those of its
        // parent and the application again.
        setPalette(QPalette());
        setFont(QFont());
        setAccessibleName(m_unmarkedName);
        return;
    }
    QPalette p = palette();
    const QColor tint = mark == Mark::FailedCheck ? errorTint(p) : differenceTint(p);
    // All three groups are set so that the tint also shows in an inactive window or a disabled
    // box.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(g, QPalette::Base, tint);
    setPalette(p);
    if (mark == Mark::Differs) {
        // Only the weight is set on this font; family and size are still inherited.
        QFont bold;
        bold.setBold(true);
        setFont(bold);
    } else
        setFont(QFont());
    setAccessibleName(
        (m_unmarkedName.isEmpty() ? objectName() : m_unmarkedName)
        + (mark == Mark::FailedCheck ? QStringLiteral(": ошибка") : QStringLiteral(": расхождение")));
}

void AnswerBox::keyPressEvent(QKeyEvent *event)
{
    const std::optional<char32_t> code = typedCharacter(*event);
    if (!code) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // Accepted even without a handler, so the key does not travel on to the parent widget. The
    // base class is not called: the text changes only if the handler calls setAnswerText.
    event->accept();
    if (m_handler)
        m_handler->characterTyped(this, *code);
}

void AnswerBox::inputMethodEvent(QInputMethodEvent *event)
{
    event->ignore(); // nothing reaches an answer box but typed characters
}

} // namespace tala
