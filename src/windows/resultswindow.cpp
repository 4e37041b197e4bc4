#include "windows/resultswindow.h"

#include "core/resultstext.h"
#include "windows/controls.h"
#include "windows/entrywindow.h"
#include "windows/twips.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <utility>
#include <QShortcut>

namespace tala {

ResultsWindow::ResultsWindow(const ResultsWindowDecl &decl, QString entryWindowName)
    : Window(decl.name, decl.caption, decl.client)
    , m_decl(decl)
    , m_entryWindowName(std::move(entryWindowName))
{
    for (const LabelDecl &l : m_decl.labels) {
        QLabel *label = makeLabel(this, l);
        if (l.text.isEmpty())
            m_values.insert(l.name, label);
    }
    m_ok = makeButton(this, m_decl.okButton);
    m_ok->setFocus(Qt::OtherFocusReason);
    onPress(m_ok, [this] { windows::unload(objectName()); });
    // A shortcut rather than a key handler: the shortcut map also finds Ctrl+C under a keyboard
    // layout whose letters are not Latin. QKeySequence::Copy holds Ctrl+C on every platform.
    new QShortcut(QKeySequence::Copy, this, [this] {
        if (QClipboard *clipboard = QGuiApplication::clipboard())
            clipboard->setText(resultsText());
    });
    addActionRow();
    centreOnScreen();
}

void ResultsWindow::writeValue(const QString &label, const QString &text)
{
    QLabel *l = m_values.value(label);
    if (!l) {
        // A scoring step writing a label its window does not declare is a fault of the method.
        qWarning("%s: no value label %s", qUtf8Printable(objectName()), qUtf8Printable(label));
        Q_ASSERT_X(false, "ResultsWindow::writeValue", "unknown value label");
        return;
    }
    l->setText(text);
}

QString ResultsWindow::resultsText() const
{
    return tala::resultsText(
        m_decl,
        [this](const QString &label) {
            const QLabel *l = m_values.value(label);
            return l ? l->text() : QString();
        },
        m_rating);
}

LabelTexts ResultsWindow::valueTexts() const
{
    LabelTexts texts;
    for (const QString &name : m_decl.valueLabels())
        if (const QLabel *l = m_values.value(name))
            texts.push_back({name, l->text()});
    return texts;
}

void ResultsWindow::addActionRow()
{
    // Below everything the declaration places, so that its controls, their geometry and the tab
    // order stay as declared: the button takes no focus (Tab still finds only "OK!", which
    // stays the default), Ctrl+S is its key.
    constexpr int kRowTwips = 120 + 375 + 120;
    const QSize declared = size();
    setFixedSize(declared.width(), declared.height() + toPixels(kRowTwips));
    QPushButton *save = makeButton(this, {QStringLiteral("Save"), QStringLiteral("Сохранить…"),
                                          {120, m_decl.client.height() + 120, 1455, 375}});
    save->setFocusPolicy(Qt::NoFocus);
    save->setAutoDefault(false);
    save->setToolTip(QKeySequence(QKeySequence::Save).toString(QKeySequence::NativeText));
    onPress(save, [this] { Q_EMIT saveRequested(); });
    new QShortcut(QKeySequence::Save, this, [this] {
        if (takesInput() && !windows::messageOpen())
            Q_EMIT saveRequested();
    });
}

void ResultsWindow::unloadStep()
{
    runAfterFirstPaint();
    auto *entry = windows::find<EntryWindow>(m_entryWindowName);
    if (!entry)
        return;
    entry->setEnabled(true);
    if (m_decl.closingShowsEntryWindow) {
        windows::show(m_entryWindowName);
        entry->activationStep();
    }
}

ResultsWindow::~ResultsWindow()
{
    runAfterFirstPaint();
}

void ResultsWindow::afterFirstPaint(std::function<void()> step)
{
    m_afterFirstPaint = std::move(step);
}

void ResultsWindow::runAfterFirstPaint()
{
    if (auto step = std::exchange(m_afterFirstPaint, nullptr))
        step();
}

void ResultsWindow::paintEvent(QPaintEvent *)
{
    // From the event loop, once this paint has been flushed; a second paint before then queues
    // a call that finds the step already run.
    if (m_afterFirstPaint)
        QMetaObject::invokeMethod(this, &ResultsWindow::runAfterFirstPaint, Qt::QueuedConnection);
    if (m_decl.lines.empty())
        return;
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    for (const LineDecl &line : m_decl.lines)
        p.drawLine(toPixels(line.x1), toPixels(line.y1), toPixels(line.x2), toPixels(line.y2));
}

} // namespace tala
