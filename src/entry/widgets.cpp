#include "entry/widgets.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPushButton>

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
    if (decl.font.points > 0 || decl.font.bold || decl.font.italic)
        button->setFont(fontFor(decl.font, button->font()));
    return button;
}

} // namespace tala
