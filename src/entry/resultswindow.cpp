/*
 * Shows scored values in labels built from a declaration and hands control back to the entry
 * window on closing. The entry window is looked up by its name each time rather than held by
 * pointer, so a window that is gone is simply passed over.
 */
#include "entry/resultswindow.h"

#include "entry/entrywindow.h"
#include "entry/widgets.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace tala {

ResultsWindow::ResultsWindow(const ResultsWindowDecl &decl, QString entryWindowName)
    : Window(decl.name, decl.caption, decl.client)
    , m_decl(decl)
    , m_entryWindowName(std::move(entryWindowName))
{
    for (const LabelDecl &l : m_decl.labels)
        m_labels.insert(l.name, makeLabel(this, l));
    m_ok = makeButton(this, m_decl.okButton);
    m_ok->setFocus(Qt::OtherFocusReason);
    connect(m_ok, &QPushButton::clicked, this, [this] { windows::unload(objectName()); });
    centreOnScreen();
}

void ResultsWindow::writeValue(const QString &label, const QString &text)
{
    // A label that was not declared gives a null pointer and is ignored.
    if (QLabel *l = m_labels.value(label))
        l->setText(text);
}

void ResultsWindow::unloadStep()
{
    auto *entry = windows::find<EntryWindow>(m_entryWindowName);
    if (!entry)
        return;
    // Enabled in both cases; whether it is also shown and activated depends on the declaration.
    entry->setEnabled(true);
    if (m_decl.closingShowsEntryWindow) {
        windows::show(m_entryWindowName);
        entry->activationStep();
    }
}

void ResultsWindow::paintEvent(QPaintEvent *)
{
    if (m_decl.lines.empty())
        return;
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    for (const LineDecl &line : m_decl.lines)
        p.drawLine(toPixels(line.x1), toPixels(line.y1), toPixels(line.x2), toPixels(line.y2));
}

} // namespace tala
