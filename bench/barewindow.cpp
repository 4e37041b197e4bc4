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

void applyFont(QWidget *w, const tala::FontDecl &decl)
{
    if (decl.points <= 0 && !decl.bold && !decl.italic)
        return;
    QFont f = w->font();
    if (decl.points > 0)
        f.setPointSizeF(decl.points);
    f.setBold(decl.bold);
    f.setItalic(decl.italic);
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

BareWindow::BareWindow(const tala::EntryWindowDecl &decl)
{
    setWindowTitle(decl.caption);
    setFixedSize(px(decl.client.width()), px(decl.client.height()));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    move(screen.center() - rect().center());

    for (const tala::LabelDecl &l : decl.labels) {
        auto *label = new QLabel(l.text, this);
        label->setGeometry(px(l.rect));
        label->setAlignment(l.centred ? Qt::AlignHCenter | Qt::AlignTop : Qt::AlignLeft | Qt::AlignTop);
        label->setWordWrap(l.wraps);
        applyFont(label, l.font);
    }

    auto boxRect = [&decl](tala::BoxRef ref) {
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
        m_boxes.push_back(box);
    }
    for (const tala::BoxRef &ref : decl.spareBoxes) {
        auto *box = new QLineEdit(decl.spareText, this);
        box->setGeometry(boxRect(ref));
        box->setFrame(false);
        box->setEnabled(false);
        box->hide();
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
    m_boxes.front()->setFocus();
}

} // namespace bench
