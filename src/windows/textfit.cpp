// A label's fixed text fitted to its label.
#include "windows/textfit.h"

#include "windows/fonts.h"

#include <QFontMetrics>
#include <QLabel>

#include <unordered_map>

namespace tala {

namespace {

struct FitQuestion {
    QFont font;
    QString text;
    int room = 0;
    bool mayNarrow = false;

    friend bool operator==(const FitQuestion &, const FitQuestion &) = default;
};

// The layout family the text is drawn in (0: the label's font as it is; k: the layout families
// from the k-th on) and the height of a line in the font it ends up with.
struct TextFit {
    qsizetype family = 0;
    int lineHeight = 0;
};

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

} // namespace

void fitText(QLabel *label, const LabelDecl &decl)
{
    const bool oneLine = !decl.wraps && !decl.text.contains(QLatin1Char('\n'));
    FitQuestion question{label->font(), decl.text, label->width(), oneLine};
    // Kept with the label's declaration, which lives for the whole run, and measured again only
    // when asked otherwise: measuring at every opening put the windows 4-15% beyond bare ones in
    // bench/run (instructions), past its 1.05.
    static std::unordered_map<const LabelDecl *, std::pair<FitQuestion, TextFit>> known;
    const auto [it, isNew] = known.try_emplace(&decl);
    auto &[asked, fit] = it->second;
    if (isNew || !(asked == question)) {
        fit = measure(question);
        asked = std::move(question);
    }
    if (fit.family > 0) {
        QFont f = label->font();
        f.setFamilies(layoutFamilies().mid(fit.family));
        label->setFont(f);
    }
    const bool tall = !decl.wraps && fit.lineHeight > label->height();
    label->setAlignment((decl.centred ? Qt::AlignHCenter : Qt::AlignLeft)
                        | (tall ? Qt::AlignBottom : Qt::AlignTop));
}

} // namespace tala
