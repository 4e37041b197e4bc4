#include "windows/widgets.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <unordered_map>

namespace tala {

int toPixels(int twips)
{
    return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel;
}

QRect toPixels(const TwipsRect &r)
{
    return {toPixels(r.left), toPixels(r.top), toPixels(r.width), toPixels(r.height)};
}

QSize toPixels(QSize twips)
{
    return {toPixels(twips.width()), toPixels(twips.height())};
}

QStringList layoutFamilies()
{
    // The family the layouts were measured for, then free ones of the same widths or narrower
    // (Arial's metrics, then a narrow cut); the toolkit's sans-serif comes last by the style hint.
    return {QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
            QStringLiteral("Liberation Sans Narrow"), QStringLiteral("DejaVu Sans Condensed")};
}

QFont fontFor(const FontDecl &decl, const QFont &base)
{
    if (decl.points <= 0 && !decl.bold && !decl.italic)
        return base;
    QFont f = base;
    if (decl.points > 0) {
        f.setFamilies(layoutFamilies());
        f.setStyleHint(QFont::SansSerif);
        f.setPointSizeF(decl.points);
    }
    f.setBold(decl.bold);
    f.setItalic(decl.italic);
    return f;
}

namespace {

// How a fixed text fits its label: the layout family it is drawn in (0: the label's font as it
// is; k: the layout families from the k-th on, the first in which the text fits) and the height
// of a line in the font it ends up with.
struct TextFit {
    qsizetype family = 0;
    int lineHeight = 0;
};

struct FitQuestion {
    QFont font;
    QString text;
    int room = 0;
    bool mayNarrow = false;

    friend bool operator==(const FitQuestion &, const FitQuestion &) = default;
};

// A text that is wider than its room in the first of the layout families is drawn in the next
// one in which it fits (they get narrower down the list), at the same size.
TextFit measure(const FitQuestion &q)
{
    TextFit fit;
    QFont shownIn = q.font;
    QString shown = q.text;
    while (shown.endsWith(QLatin1Char(' ')))
        shown.chop(1);
    if (q.mayNarrow && !shown.isEmpty() && QFontMetrics(q.font).horizontalAdvance(shown) > q.room) {
        const QStringList families = layoutFamilies();
        for (qsizetype k = 1; k < families.size(); ++k) {
            QFont f = q.font;
            f.setFamilies(families.mid(k));
            if (QFontMetrics(f).horizontalAdvance(shown) <= q.room) {
                fit.family = k;
                shownIn = f;
                break;
            }
        }
    }
    fit.lineHeight = QFontMetrics(shownIn).height();
    return fit;
}

// The answer depends on nothing but the question (the font carries its resolution), and the
// windows are built again every time they open from declarations kept for the whole run: each
// label's answer is kept with its declaration's address and given again while the question is
// the same (a declaration built later at the same address asks afresh if it asks otherwise).
const TextFit &textFit(const LabelDecl &decl, FitQuestion question)
{
    struct Answer {
        FitQuestion question;
        TextFit fit;
    };
    static std::unordered_map<const LabelDecl *, Answer> known;
    const auto [it, isNew] = known.try_emplace(&decl);
    Answer &answer = it->second;
    if (isNew || !(answer.question == question)) {
        answer.fit = measure(question);
        answer.question = std::move(question);
    }
    return answer.fit;
}

// Whether a screen reader or an automation client is active: then every named widget carries
// its objectName as accessible description. A description is given only then, since giving one
// sends an accessibility event; when a client becomes active, every named widget of every
// window gets its description at once.
class AccessibilityClients final : public QAccessible::ActivationObserver {
public:
    AccessibilityClients()
        : m_active(QAccessible::isActive())
    {
        QAccessible::installActivationObserver(this);
    }
    bool active() const { return m_active; }

    void accessibilityActiveChanged(bool active) override
    {
        m_active = active;
        if (!active || !qApp)
            return;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (!window->inherits("tala::Window"))
                continue;
            describe(window);
            for (QWidget *w : window->findChildren<QWidget *>())
                if (!w->objectName().startsWith(QLatin1String("qt_")))
                    describe(w);
        }
    }

    static void describe(QWidget *w)
    {
        if (!w->objectName().isEmpty() && w->accessibleDescription().isEmpty())
            w->setAccessibleDescription(w->objectName());
    }

private:
    bool m_active;
};

AccessibilityClients &accessibilityClients()
{
    static AccessibilityClients clients;
    return clients;
}

} // namespace

void watchAccessibilityClients()
{
    accessibilityClients();
}

void describeForAccessibility(QWidget *w)
{
    if (accessibilityClients().active())
        AccessibilityClients::describe(w);
}

namespace {

// A window's focus chain as QWidget::setTabOrder changes it, for widgets without focus proxies
// or child widgets: setTabOrder(first, second) does nothing when the nearest widget before
// `second` that takes the focus is `first` (or either takes none); otherwise it takes `second`
// out and puts it right after `first`. Widgets that take no focus never move, and nothing is
// ever put right after one, so each of their runs of the start stays whole: looking back over
// one is a single step.
class FocusChain {
public:
    explicit FocusChain(QWidget *window)
    {
        const size_t expected = size_t(window->children().size()) + 1;
        m_widgets.reserve(expected);
        QWidget *w = window;
        do {
            m_widgets.push_back(w);
            w = w->nextInFocusChain();
        } while (w != window);
        const int n = int(m_widgets.size());
        m_next.resize(size_t(n));
        m_prev.resize(size_t(n));
        m_takesFocus.resize(size_t(n));
        m_runStart.resize(size_t(n));
        for (int i = 0; i < n; ++i) {
            m_next[size_t(i)] = (i + 1) % n;
            m_prev[size_t(i)] = (i + n - 1) % n;
            m_takesFocus[size_t(i)] = m_widgets[size_t(i)]->focusPolicy() != Qt::NoFocus;
            m_runStart[size_t(i)] = i > 0 && !m_takesFocus[size_t(i)] && !m_takesFocus[size_t(i - 1)]
                ? m_runStart[size_t(i - 1)] : i;
        }
    }

    // The places of the widgets in the chain; false if one is outside it or there twice.
    bool find(const std::vector<QWidget *> &widgets, std::vector<int> &at) const
    {
        std::vector<std::pair<QWidget *, int>> byWidget;
        byWidget.reserve(m_widgets.size());
        for (size_t i = 0; i < m_widgets.size(); ++i)
            byWidget.emplace_back(m_widgets[i], int(i));
        std::sort(byWidget.begin(), byWidget.end());
        std::vector<char> seen(m_widgets.size(), 0);
        at.clear();
        for (QWidget *w : widgets) {
            const auto it = std::lower_bound(byWidget.begin(), byWidget.end(), std::pair<QWidget *, int>(w, -1));
            if (it == byWidget.end() || it->first != w || seen[size_t(it->second)])
                return false;
            seen[size_t(it->second)] = 1;
            at.push_back(it->second);
        }
        return true;
    }

    // What setTabOrder(first, second) does; whether it moves `second`.
    bool setTabOrder(int first, int second)
    {
        if (first == second || !m_takesFocus[size_t(first)] || !m_takesFocus[size_t(second)])
            return false;
        int before = m_prev[size_t(second)];
        while (!m_takesFocus[size_t(before)])
            before = m_prev[size_t(m_runStart[size_t(before)])];
        if (before == first)
            return false;
        m_next[size_t(m_prev[size_t(second)])] = m_next[size_t(second)];
        m_prev[size_t(m_next[size_t(second)])] = m_prev[size_t(second)];
        m_prev[size_t(second)] = first;
        m_next[size_t(second)] = m_next[size_t(first)];
        m_prev[size_t(m_next[size_t(first)])] = second;
        m_next[size_t(first)] = second;
        return true;
    }

    bool sameAs(const FocusChain &other) const { return m_next == other.m_next; }
    QWidget *widget(int i) const { return m_widgets[size_t(i)]; }

private:
    std::vector<QWidget *> m_widgets; // in the order of the chain at the start
    std::vector<int> m_next;
    std::vector<int> m_prev;
    std::vector<char> m_takesFocus;
    std::vector<int> m_runStart; // where the run of widgets without focus a widget is in starts
};

// The calls setTabOrder(order[k - 1], order[k]) from k = from on, with their outcome foreseen:
// the controls they would move run after run, each run put after the control before it from its
// last control on (every control of it then stands after one that takes the focus, so that the
// call looks back one step). False, with nothing done, where the outcome cannot be foreseen.
bool setTabOrderByRuns(const std::vector<QWidget *> &order, size_t from)
{
    for (size_t k = from - 1; k < order.size(); ++k) {
        QWidget *w = order[k];
        if (!w || w->focusProxy() || w->window() != order.front()->window())
            return false;
        for (const QObject *child : w->children())
            if (child->isWidgetType())
                return false; // a compound control: its children move with it
    }
    const FocusChain start(order.front()->window());
    std::vector<int> at;
    if (!start.find(order, at))
        return false;

    // The chain the calls would leave, and which of them move their control.
    FocusChain aimed = start;
    std::vector<char> moves(order.size(), 0);
    for (size_t k = from; k < order.size(); ++k)
        moves[k] = aimed.setTabOrder(at[k - 1], at[k]);

    std::vector<std::pair<int, int>> calls;
    FocusChain planned = start;
    for (size_t k = from; k < order.size();) {
        if (!moves[k]) {
            ++k;
            continue;
        }
        size_t last = k;
        while (last + 1 < order.size() && moves[last + 1])
            ++last;
        for (size_t j = last + 1; j-- > k;) {
            planned.setTabOrder(at[k - 1], at[j]);
            calls.emplace_back(at[k - 1], at[j]);
        }
        k = last + 1;
    }
    if (!planned.sameAs(aimed))
        return false;
    for (const auto &[first, second] : calls)
        QWidget::setTabOrder(start.widget(first), start.widget(second));
    return true;
}

} // namespace

void setTabOrderOf(const std::vector<QWidget *> &order)
{
    bool foreseeable = true;
    for (size_t k = 1; k < order.size(); ++k) {
        QWidget *first = order[k - 1];
        QWidget *second = order[k];
        if (first && first->nextInFocusChain() == second)
            continue; // the call would find it so and do nothing
        // Moving `second` away from the control that follows it in the order as in the chain
        // starts a run of moves, each after looking back over whatever stood before `second`.
        if (foreseeable && second && k + 1 < order.size() && second->nextInFocusChain() == order[k + 1]) {
            if (setTabOrderByRuns(order, k))
                return;
            foreseeable = false;
        }
        QWidget::setTabOrder(first, second);
    }
}

QLabel *makeLabel(QWidget *parent, const LabelDecl &decl)
{
    auto *label = new QLabel(parent);
    label->setObjectName(decl.name);
    describeForAccessibility(label);
    label->setTextFormat(Qt::PlainText);
    label->setText(decl.text);
    label->setGeometry(toPixels(decl.rect));
    label->setWordWrap(decl.wraps);
    if (decl.font.points > 0 || decl.font.bold || decl.font.italic)
        label->setFont(fontFor(decl.font, label->font()));
    const bool oneLine = !decl.wraps && !decl.text.contains(QLatin1Char('\n'));
    const TextFit &fit = textFit(decl, {label->font(), decl.text, label->width(), oneLine});
    if (fit.family > 0) {
        QFont f = label->font();
        f.setFamilies(layoutFamilies().mid(fit.family));
        label->setFont(f);
    }
    // A line taller than its label (a large title in a tight rectangle) stands on the label's
    // bottom edge: the descenders stay whole, only the empty leading above the capitals is cut.
    const bool tall = !decl.wraps && fit.lineHeight > label->height();
    label->setAlignment((decl.centred ? Qt::AlignHCenter : Qt::AlignLeft) | (tall ? Qt::AlignBottom : Qt::AlignTop));
    return label;
}

QPushButton *makeButton(QWidget *parent, const ButtonDecl &decl)
{
    auto *button = new QPushButton(decl.text, parent);
    button->setObjectName(decl.name);
    describeForAccessibility(button);
    button->setGeometry(toPixels(decl.rect));
    button->setAutoDefault(true); // Enter on the focused button presses it
    button->setStyleSheet(buttonStyleSheet());
    if (decl.font.points > 0 || decl.font.bold || decl.font.italic)
        button->setFont(fontFor(decl.font, button->font()));
    return button;
}

QString buttonStyleSheet()
{
    return QStringLiteral(
        "QPushButton:enabled:focus, QPushButton:enabled:default {"
        " color: palette(highlighted-text); background-color: palette(highlight);"
        " border: 1px solid palette(shadow); border-radius: 3px; }"
        "QPushButton:enabled:focus:pressed, QPushButton:enabled:default:pressed {"
        " background-color: palette(dark); }");
}

} // namespace tala
