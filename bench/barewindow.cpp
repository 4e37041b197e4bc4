#include "barewindow.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace bench {

namespace {

int px(int twips)
{
    return (twips + 7) / 15;
}

QRect px(const tala::TwipsRect &r)
{
    return {px(r.left), px(r.top), px(r.width), px(r.height)};
}

void applyFont(QWidget *w, const tala::FontSpec &spec)
{
    if (spec.points <= 0 && !spec.bold && !spec.italic)
        return;
    QFont f = w->font();
    if (spec.points > 0)
        f.setPointSizeF(spec.points);
    f.setBold(spec.bold);
    f.setItalic(spec.italic);
    w->setFont(f);
}

class NextOnKey final : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        QLineEdit::keyPressEvent(event);
        focusNextChild();
    }
};

} // namespace

BareWindow::BareWindow(const tala::EntryWindowSpec &spec)
{
    setWindowTitle(spec.caption);
    setFixedSize(px(spec.client.width()), px(spec.client.height()));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    move(screen.center() - rect().center());

    for (const tala::LabelSpec &l : spec.labels) {
        auto *label = new QLabel(l.text, this);
        label->setGeometry(px(l.rect));
        label->setAlignment(l.centred ? Qt::AlignHCenter | Qt::AlignTop : Qt::AlignLeft | Qt::AlignTop);
        label->setWordWrap(l.wraps);
        applyFont(label, l.font);
    }

    auto boxRect = [&spec](tala::BoxRef ref) {
        for (const tala::GridSpec &g : spec.grids)
            if (g.number == ref.grid)
                return px(g.boxes.at(size_t(ref.index)));
        return QRect();
    };
    for (const tala::BoxRef &ref : spec.entryOrder) {
        auto *box = new NextOnKey(this);
        box->setGeometry(boxRect(ref));
        box->setFrame(false);
        box->setAlignment(Qt::AlignCenter);
        if (spec.keys.maxLength > 0)
            box->setMaxLength(spec.keys.maxLength);
        m_boxes.push_back(box);
    }
    for (const tala::BoxRef &ref : spec.spareBoxes) {
        auto *box = new QLineEdit(spec.spareText, this);
        box->setGeometry(boxRect(ref));
        box->setFrame(false);
        box->setEnabled(false);
        box->hide();
    }

    std::vector<tala::ButtonSpec> buttons = {spec.clearButton, spec.resultButton, spec.cancelButton};
    for (const tala::RatingSwitchSpec &r : spec.ratingSwitch) {
        // Shown, the switch names the rating after the first.
        buttons.push_back(r.button);
        if (r.cycle.size() > 1)
            buttons.back().text = r.cycle.at(1);
    }
    for (const tala::ButtonSpec &b : buttons) {
        auto *button = new QPushButton(b.text, this);
        button->setGeometry(px(b.rect));
        applyFont(button, b.font);
    }
    m_boxes.front()->setFocus();
}

} // namespace bench
