/*
 * Builds plain Qt windows from Tala's window declarations, for timing beside the real ones.
 * lookOf() and resultsExtrasOf() read one of Tala's windows once, and the constructors then apply
 * what was read without measuring text. Declared positions come in twips and pass through px(),
 * while sizes and geometries read from a live window are already pixels and are used unchanged.
 * Child widgets belong to their window, which deletes them.
 */
#include "barewindow.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>

namespace bench {

namespace {

int px(int twips)
{
    // At 15 twips to a pixel, adding 7 rounds to the nearest: 7 twips give 0, 8 give 1, and 3345
    // give 223. This holds from zero up, since integer division truncates toward zero.
    return (twips + 7) / 15;
}

QRect px(const tala::TwipsRect &r)
{
    // Width and height are rounded on their own, not from the far edges: left 8 and width 8 give 1
    // and 1, so the right side falls at 2, though 16 twips alone round to 1.
    return {px(r.left), px(r.top), px(r.width), px(r.height)};
}

void applyFont(QWidget *w, const tala::FontDecl &decl)
{
    // Leaving the font unset lets the label or button go on inheriting. Past this point bold and
    // italic are both set, even when false, and so override what is inherited.
    if (decl.points <= 0 && !decl.bold && !decl.italic)
        return;
    QFont f = w->font();
    if (decl.points > 0)
        f.setPointSizeF(decl.points);
    f.setBold(decl.bold);
    f.setItalic(decl.italic);
    w->setFont(f);
}

// A label as declared, with its look where one is given.
QLabel *makeLabel(QWidget *parent, const tala::LabelDecl &l, const QString &text, const Look &look)
{
    auto *label = new QLabel(text, parent);
    label->setGeometry(px(l.rect));
    label->setWordWrap(l.wraps);
    const auto it = look.find(l.name);
    // A label the look does not know keeps its declared alignment and font.
    if (it == look.end()) {
        label->setAlignment(l.centred ? Qt::AlignHCenter | Qt::AlignTop : Qt::AlignLeft | Qt::AlignTop);
        applyFont(label, l.font);
        return label;
    }
    const LabelLook &shown = it->second;
    label->setAlignment(shown.alignment);
    // Without a font of its own the label inherits the window's, and the recorded families and
    // size go unused.
    if (shown.ownFont) {
        QFont f = label->font();
        f.setFamilies(shown.families);
        f.setPointSizeF(shown.points);
        f.setBold(shown.bold);
        f.setItalic(shown.italic);
        label->setFont(f);
    }
    return label;
}

class NextOnKey final : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // The base class edits first, so the character lands in this box before the focus leaves.
        // The focus then moves even when the key added no text, as with Backspace.
        QLineEdit::keyPressEvent(event);
        focusNextChild();
    }
};

} // namespace

Look lookOf(const QWidget *window)
{
    Look look;
    for (const QLabel *label : window->findChildren<QLabel *>()) {
        // Unnamed labels would all share the empty key, and makeLabel() looks labels up by name.
        if (label->objectName().isEmpty())
            continue;
        LabelLook &l = look[label->objectName()];
        l.alignment = label->alignment();
        // Recorded apart because font() returns the resolved font, which looks the same whether it
        // was set or inherited.
        l.ownFont = label->testAttribute(Qt::WA_SetFont);
        const QFont f = label->font();
        l.families = f.families();
        l.points = f.pointSizeF();
        l.bold = f.bold();
        l.italic = f.italic();
    }
    return look;
}

ResultsExtras resultsExtrasOf(const QWidget *window, const tala::ResultsWindowDecl &decl)
{
    ResultsExtras extras;
    extras.size = window->size();
    // A window 340 high with 300 declared gets its rule at 300; equal heights leave -1, no rule.
    if (const int declared = px(decl.client.height()); declared < extras.size.height())
        extras.ruleAt = declared;
    for (const QPushButton *b : window->findChildren<QPushButton *>()) {
        // BareResultsWindow makes this button from the declaration, so listing it here would
        // create it twice.
        if (b->objectName() == decl.okButton.name)
            continue;
        extras.buttons.push_back(
            {b->text(), b->geometry(), b->focusPolicy(), b->autoDefault(), b->toolTip(),
             b->testAttribute(Qt::WA_SetFont) ? std::optional(b->font()) : std::nullopt});
    }
    for (const QShortcut *s : window->findChildren<QShortcut *>())
        extras.shortcuts.push_back(s->key());
    return extras;
}

BareWindow::BareWindow(const tala::EntryWindowDecl &decl, const Look &look)
{
    setWindowTitle(decl.caption);
    setFixedSize(px(decl.client.width()), px(decl.client.height()));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Needs the fixed size set above. On a 1920 × 1080 screen at the origin, a 223 × 135 window
    // goes to 959 - 111 = 848, 539 - 67 = 472.
    move(screen.center() - rect().center());

    for (const tala::LabelDecl &l : decl.labels)
        makeLabel(this, l, l.text, look);

    auto boxRect = [&decl](tala::BoxRef ref) {
        // Grids are matched by their declared number, not by their place in the list.
        for (const tala::GridDecl &g : decl.grids)
            if (g.number == ref.grid)
                return px(g.boxes.at(size_t(ref.index)));
        return QRect();
    };
    for (const tala::BoxRef &ref : decl.entryOrder) {
        auto *box = new NextOnKey(this);
        box->setGeometry(boxRect(ref));
        box->setFrame(false);
        box->setAlignment(Qt::AlignCenter);
        if (decl.keys.maxLength > 0)
            box->setMaxLength(decl.keys.maxLength);
        // The index here is the place in the entry order, which box() relies on; spare and minutes
        // boxes stay out.
        m_boxes.push_back(box);
    }
    for (const tala::BoxRef &ref : decl.spareBoxes) {
        auto *box = new QLineEdit(decl.spareText, this);
        box->setGeometry(boxRect(ref));
        box->setFrame(false);
        // Disabled, the spare boxes are passed over when focusNextChild() looks for the next box.
        box->setEnabled(false);
        box->hide();
    }
    if (decl.minutesBox) {
        auto *box = new QLineEdit(decl.minutesBox->initialText, this);
        box->setGeometry(px(decl.minutesBox->rect));
        box->setFrame(false);
        box->setAlignment(Qt::AlignCenter);
    }

    std::vector<tala::ButtonDecl> buttons = {decl.clearButton, decl.resultButton, decl.cancelButton};
    if (decl.ratingSwitch) {
        const tala::RatingSwitchDecl &r = *decl.ratingSwitch;
        // Shown, the switch names the rating after the first.
        buttons.push_back(r.button);
        if (r.cycle.size() > 1)
            buttons.back().text = r.cycle.at(1);
    }
    for (const tala::ButtonDecl &b : buttons) {
        auto *button = new QPushButton(b.text, this);
        button->setGeometry(px(b.rect));
        applyFont(button, b.font);
    }
    // Needs at least one box in the entry order.
    m_boxes.front()->setFocus();
}

// The declaration is kept by reference and read again at each paint, so it must outlive the
// window; a temporary must not be passed.
BareResultsWindow::BareResultsWindow(const tala::ResultsWindowDecl &decl,
                                     const std::map<QString, QString> &values, const Look &look,
                                     const ResultsExtras &extras)
    : m_decl(decl)
    , m_ruleAt(extras.ruleAt)
{
    setWindowTitle(decl.caption);
    setFixedSize(extras.size);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    move(screen.center() - rect().center());

    for (const tala::LabelDecl &l : decl.labels) {
        const auto value = values.find(l.name);
        // A value replaces the label's own text even when it is empty.
        makeLabel(this, l, value != values.end() ? value->second : l.text, look);
    }
    auto *ok = new QPushButton(decl.okButton.text, this);
    ok->setGeometry(px(decl.okButton.rect));
    applyFont(ok, decl.okButton.font);
    ok->setAutoDefault(true); // Enter presses it, and it looks so, as Tala's
    for (const ButtonShown &b : extras.buttons) {
        auto *button = new QPushButton(b.text, this);
        button->setGeometry(b.geometry);
        button->setFocusPolicy(b.focusPolicy);
        button->setAutoDefault(b.autoDefault);
        button->setToolTip(b.toolTip);
        if (b.font)
            button->setFont(*b.font);
    }
    // The shortcuts are registered for their cost alone; pressing one does nothing.
    for (const QKeySequence &key : extras.shortcuts)
        new QShortcut(key, this, [] {});
    ok->setFocus();
}

void BareResultsWindow::paintEvent(QPaintEvent *)
{
    if (m_decl.lines.empty() && m_ruleAt < 0)
        return;
    QPainter p(this);
    if (m_ruleAt >= 0) {
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(0, m_ruleAt, width(), m_ruleAt);
    }
    // The pen is set again because the rule above may have left it in the Mid colour.
    p.setPen(palette().color(QPalette::WindowText));
    for (const tala::LineDecl &line : m_decl.lines)
        p.drawLine(px(line.x1), px(line.y1), px(line.x2), px(line.y2));
}

} // namespace bench
