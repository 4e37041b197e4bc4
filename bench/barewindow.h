#pragma once

#include "core/windowdecl.h"

#include <QWidget>

class QLineEdit;

namespace bench {

// The bare counterpart of an entry window: a plain QWidget with a plain QLineEdit, QLabel and
// QPushButton for each box, label and button of the declaration, at the same geometry and with
// the same texts and fonts, built with nothing but Qt. The line edits are flat and centred like
// Tala's answer boxes, so that both sides draw the same picture (tala_bench --grab shows both).
// The line edits are created in entry order, so that the default tab chain is the entry order.
// Each line edit moves the focus on by focusNextChild() after every key it handles.
class BareWindow final : public QWidget {
public:
    explicit BareWindow(const tala::EntryWindowDecl &decl);

    QLineEdit *box(int k) const { return m_boxes.at(k); }

private:
    std::vector<QLineEdit *> m_boxes;
};

} // namespace bench
