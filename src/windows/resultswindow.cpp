// A results window built from its declaration, and its added actions.
#include "windows/resultswindow.h"

#include "core/resultstext.h"
#include "report/profilegeometry.h"
#include "windows/controls.h"
#include "windows/entrywindow.h"
#include "windows/fonts.h"
#include "windows/platform.h"
#include "windows/profilewindow.h"
#include "windows/twips.h"

#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QStyleHints>

#include <algorithm>
#include <utility>

namespace tala {

namespace {

// The row of added actions, in twips like the declared layouts: the buttons' height and least
// width, the room around them.
constexpr int kActionHeight = 375;
constexpr int kActionMinWidth = 1215;
constexpr int kActionMargin = 120;
// Room for a title bar above a window on the screen.
constexpr int kTitleRoom = 600;

} // namespace

ResultsWindow::ResultsWindow(const ResultsWindowDecl &decl, QString entryWindowName, MethodInfo method)
    : Window(decl.name, decl.caption, decl.client)
    , m_decl(decl)
    , m_entryWindowName(std::move(entryWindowName))
    , m_method(std::move(method))
    , m_declaredHeight(toPixels(decl.client).height())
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
    // The added row: an action a line.
    addAction(QStringLiteral("Save"), QStringLiteral("Сохранить…"), QKeySequence::Save,
              [this] { Q_EMIT saveRequested(); });
    if (m_method.profile && !m_method.profile->empty())
        addAction(QStringLiteral("ProfileButton"), QStringLiteral("Профиль"),
                  QKeySequence(Qt::CTRL | Qt::Key_G), [this] { showProfile(); });
    addAction(QStringLiteral("PrintButton"), QStringLiteral("Печать…"), QKeySequence::Print,
              [this] { Q_EMIT printRequested(); });
    layOutActions();
    centreOnScreen();
}

void ResultsWindow::addAction(const QString &name, const QString &text, const QKeySequence &shortcut,
                              std::function<void()> action)
{
    QPushButton *button = makeButton(this, {name, text, {0, 0, kActionMinWidth, kActionHeight}});
    if (!shortcut.isEmpty()) {
        // Made once a run for each action: spelling the shortcut at every opening cost half a
        // percent of it (bench/run, instructions).
        static QHash<QString, QString> tips;
        auto tip = tips.constFind(name);
        if (tip == tips.cend())
            tip = tips.insert(name,
                              text + QStringLiteral(" (") + shortcut.toString(QKeySequence::NativeText)
                                  + QLatin1Char(')'));
        button->setToolTip(*tip);
    }
    onPress(button, action);
    if (!shortcut.isEmpty())
        new QShortcut(shortcut, this, [this, action] {
            if (windows::acceptsInput(this))
                action();
        });
    m_actions.push_back(button);
}

void ResultsWindow::layOutActions()
{
    if (m_actions.empty())
        return;
    // Below the declared area, unless the window then stands taller than the screen with a title
    // bar above it (a tall window on a 640 × 480 screen): then in a column to its right.
    // The placings are worked out on their own, and only the last one is given to the buttons.
    Placement placed;
    const bool beside =
        placeActions({}, false, placed).height() + toPixels(kTitleRoom) > platform().screen().height();
    // The second click of a double click on the entry window's "Результат" lands where that button
    // was; the window opening centred in its place must have nothing of its own there. Where that
    // lies depends on the window's size: the size is taken first, the buttons placed around the
    // spot, and where they then need more room the window is a row taller and they are placed again.
    QSize size = placeActions({}, beside, placed);
    for (int more = 0; more < 4; ++more) {
        QRect avoid;
        if (m_method.entry) {
            const QSize entry = toPixels(m_method.entry->client);
            // As far as the second click may land from the first, and a pixel the centring rounds.
            const int room = QGuiApplication::styleHints()->mouseDoubleClickDistance() + 1;
            avoid = toPixels(m_method.entry->resultButton.rect)
                        .translated((size.width() - entry.width()) / 2, (size.height() - entry.height()) / 2)
                        .adjusted(-room, -room, room, room);
        }
        const QSize needed = placeActions(avoid, beside, placed);
        if (needed.height() <= size.height() && needed.width() <= size.width())
            break;
        size = needed.expandedTo(size + QSize(0, toPixels(kActionHeight) + toPixels(kActionMargin) / 2));
    }
    for (size_t k = 0; k < m_actions.size(); ++k) {
        QPushButton *b = m_actions[k];
        if (b->font().families() != placed.families) {
            QFont f = b->font();
            f.setFamilies(placed.families);
            b->setFont(f);
        }
        b->setGeometry(placed.slots[k]);
    }
    m_actionsBeside = beside;
    setFixedSize(size);
}

QSize ResultsWindow::placeActions(const QRect &avoid, bool beside, Placement &placed)
{
    const QSize declared = toPixels(m_decl.client);
    const int margin = toPixels(kActionMargin);
    const int height = toPixels(kActionHeight);
    const int count = int(m_actions.size());
    const QStringList families = layoutFamilies();
    // The texts' widths in the layout's families from the k-th on, measured once a window (the
    // placings around the double click's spot ask for them again and again) and once a run for
    // each text, as measuring them at every opening cost 2 % of it (bench/run, instructions).
    static QHash<QString, int> textWidths;
    std::vector<int> texts;
    const auto measure = [&](qsizetype k) {
        if (m_textWidths.size() < size_t(families.size()))
            m_textWidths.resize(size_t(families.size()));
        std::vector<int> &widths = m_textWidths[size_t(k)];
        if (widths.empty())
            for (const QPushButton *b : m_actions) {
                const QString key = families.mid(k).join(u',') + QLatin1Char('\n') + b->text();
                auto known = textWidths.constFind(key);
                if (known == textWidths.cend()) {
                    QFont f = b->font();
                    f.setFamilies(families.mid(k));
                    known = textWidths.insert(key, QFontMetrics(f).horizontalAdvance(b->text()));
                }
                widths.push_back(*known);
            }
        texts = widths;
    };
    const auto rowWidth = [&](int least, int padding, int gap) {
        int w = (count - 1) * gap;
        for (int t : texts)
            w += std::max(least, t + 2 * padding);
        return w;
    };
    qsizetype chosen = 0;
    measure(chosen);
    // Each button as wide as its text needs with room around it, at least as wide as the declared
    // buttons; in a window too narrow for one row of that, the room around the texts and between
    // the buttons shrinks, down to what the style needs to draw each text whole.
    int edge = margin, least = toPixels(kActionMinWidth), padding = margin, gap = margin / 2;
    const int room = declared.width();
    if (!beside && rowWidth(least, padding, gap) > room - 2 * edge) {
        // What the style draws around a button's text: its frame and margin, a pixel to spare.
        QStyle *style = m_actions.front()->style();
        least = 0;
        padding = style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, m_actions.front()) / 2
            + style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, m_actions.front()) + 1;
        // Still too wide: the texts in the narrower layout families, at the same size, the first
        // in which the row fits.
        for (qsizetype k = 1; k < families.size() && rowWidth(0, padding, 1) + 2 > room; ++k) {
            chosen = k;
            measure(chosen);
        }
        const int spare = room - rowWidth(0, padding, 0);
        // What is left, shared between the window's edges and the gaps.
        edge = std::clamp(spare / (count + 1), 1, margin);
        gap = std::clamp((spare - 2 * edge) / std::max(1, count - 1), 1, margin / 2);
        padding += std::max(0, (spare - 2 * edge - (count - 1) * gap) / (2 * count));
    }
    placed.families = families.mid(chosen);
    placed.slots.assign(m_actions.size(), QRect());
    std::vector<int> widths;
    for (int t : texts)
        widths.push_back(std::max(least, t + 2 * padding));
    if (beside) {
        // Top to bottom, all as wide as the widest, right of the declared area.
        const int w = *std::max_element(widths.begin(), widths.end());
        const int left = declared.width() + margin;
        int top = margin;
        for (QRect &slot : placed.slots) {
            slot = QRect(left, top, w, height);
            if (slot.intersects(avoid))
                slot.moveTop(avoid.bottom() + 1 + margin / 2);
            top = slot.bottom() + 1 + margin / 2;
        }
        return {left + w + margin, std::max(declared.height(), top - margin / 2 + margin)};
    }
    // One row, left to right below the declared area. Where the spot a double click lands on lies
    // in it, the row steps past the spot if it still fits beside it, and otherwise stands below
    // the spot, leaving that band free.
    const auto placeRow = [&](int top, bool skipSpot) {
        int left = edge;
        for (size_t k = 0; k < m_actions.size(); ++k) {
            QRect slot(left, top, widths[k], height);
            if (skipSpot && slot.intersects(avoid))
                slot.moveLeft(avoid.right() + 1 + gap);
            // Past the window's edge, a pixel kept: it does not fit beside the spot.
            if (slot.right() + 2 > room)
                return false;
            placed.slots[k] = slot;
            left = slot.right() + 1 + gap;
        }
        return true;
    };
    int top = m_declaredHeight + margin;
    if (!placeRow(top, true)) {
        top = std::max(top, avoid.bottom() + 1 + margin / 2);
        placeRow(top, false);
    }
    return {declared.width(), top + height + margin};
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

QWidget *ResultsWindow::showProfile()
{
    if (!m_method.profile || m_method.profile->empty())
        return nullptr;
    if (!m_profileWindow) {
        const QChar separator = platform().decimalSeparator();
        const report::ProfileValues values = report::profileValues(
            m_decl,
            [this](const QString &label) {
            const QLabel *l = m_values.value(label);
            return l ? l->text() : QString();
            },
            separator);
        m_profileWindow = new ProfileWindow(this, profileTitle(),
                                            report::profileGeometry(*m_method.profile, values, separator));
        placeProfile(static_cast<ProfileWindow *>(m_profileWindow.data()));
    }
    m_profileWindow->show();
    m_profileWindow->raise();
    m_profileWindow->activateWindow();
    return m_profileWindow;
}

void ResultsWindow::placeProfile(ProfileWindow *profile) const
{
    // Beside the results window, right or left, else below or above it: never over it, whose
    // values it is read beside. Where no side has room for the whole picture, it takes the side
    // that shows most of it, sized to it, the picture scrolling. Its frame is taken to be as wide
    // as the results window's.
    const QRect screen = platform().screen();
    const QRect outer = frameGeometry(), inner = geometry();
    const QSize frame(outer.width() - inner.width(), outer.height() - inner.height());
    const int gap = toPixels(kActionMargin);
    enum Side { Right, Left, Below, Above };
    const QRect rooms[] = {
        QRect(QPoint(outer.right() + 1, screen.top()), screen.bottomRight()),
        QRect(screen.topLeft(), QPoint(outer.left() - 1, screen.bottom())),
        QRect(QPoint(screen.left(), outer.bottom() + 1), screen.bottomRight()),
        QRect(screen.topLeft(), QPoint(screen.right(), outer.top() - 1)),
    };
    const auto within = [](int at, int low, int high) { return std::clamp(at, low, std::max(low, high)); };
    // The window laid out for the room; whether it lies inside it, and shows the whole picture.
    const auto layOutFor = [&](const QRect &room, bool whole) {
        if (room.width() <= frame.width() || room.height() <= frame.height())
            return false;
        profile->fitInto(room.size() - frame);
        const QSize size = profile->size() + frame;
        return room.width() >= size.width() && room.height() >= size.height()
            && (!whole || profile->showsWholePicture());
    };
    const QSize natural = profile->size() + frame; // as made for the screen
    const auto shown = [&](const QRect &room) {
        return qint64(std::clamp(room.width(), 0, natural.width()))
            * std::clamp(room.height(), 0, natural.height());
    };
    int side = -1;
    for (int k = Right; k <= Above && side < 0; ++k)
        if (layOutFor(rooms[k], true))
            side = k;
    if (side < 0) {
        side = Right;
        for (int k = Left; k <= Above; ++k)
            if (shown(rooms[k]) > shown(rooms[side]))
                side = k;
        if (!layOutFor(rooms[side], false)) {
            // A screen too small for any room beside it: to the right, over the results window
            // as little as the screen allows.
            profile->fitToScreen();
            const QSize size = profile->size() + frame;
            profile->move(within(outer.right() + 1 + gap, screen.left(), screen.right() + 1 - size.width()),
                          within(outer.top(), screen.top(), screen.bottom() + 1 - size.height()));
            return;
        }
    }
    const QRect room = rooms[side];
    const QSize size = profile->size() + frame;
    // The gap between the two where the room allows it.
    const int spareX = std::clamp(room.width() - size.width(), 0, gap);
    const int spareY = std::clamp(room.height() - size.height(), 0, gap);
    if (side == Right || side == Left)
        profile->move(side == Right ? room.left() + spareX : room.right() + 1 - size.width() - spareX,
                      within(outer.top(), screen.top(), screen.bottom() + 1 - size.height()));
    else
        profile->move(within(outer.left(), screen.left(), screen.right() + 1 - size.width()),
                      side == Below ? room.top() + spareY : room.bottom() + 1 - size.height() - spareY);
}

QString ResultsWindow::profileTitle() const
{
    QString title = QStringLiteral("Профиль ") + m_method.menuEntry;
    if (!m_rating.isEmpty())
        title += QStringLiteral(" — ") + m_rating;
    if (m_record && !m_record->code.isEmpty())
        title += QStringLiteral(" — ") + m_record->code;
    return title;
}

void ResultsWindow::setRecord(RecordInfo record)
{
    m_record = std::move(record);
    if (m_profileWindow)
        m_profileWindow->setWindowTitle(profileTitle());
}

report::ReportSheet ResultsWindow::reportSheet() const
{
    report::ReportSheet sheet;
    sheet.header.method = m_method.menuEntry.isEmpty() ? m_decl.caption : m_method.menuEntry;
    sheet.header.rating = m_rating;
    sheet.header.operatorName = report::loginName();
    sheet.header.printed = QDateTime::currentDateTime();
    sheet.header.tested = sheet.header.printed.date();
    sheet.results = &m_decl;
    sheet.profile = m_method.profile;
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it)
        sheet.values.insert(it.key(), it.value()->text());
    if (m_record) {
        sheet.header.code = m_record->code;
        sheet.header.tested = m_record->tested;
        sheet.header.operatorName = m_record->operatorName;
        sheet.header.record = m_record->number;
        sheet.header.note = m_record->note;
        sheet.header.verifiedBy = m_record->verifiedBy;
        sheet.header.verifiedAt = m_record->verifiedAt;
        sheet.entry = m_record->entry;
        sheet.answers = m_record->answers;
    } else if (const auto *entry = windows::find<EntryWindow>(m_entryWindowName)) {
        sheet.entry = &entry->decl();
        sheet.answers = entry->answers();
    }
    sheet.decimalSeparator = platform().decimalSeparator();
    return sheet;
}

QString ResultsWindow::printDocumentName() const
{
    // The name is cut at its last full stop for the file's: "Tala <menu entry> 2026-12-20".
    const QString method = QString(m_method.menuEntry.isEmpty() ? m_decl.caption : m_method.menuEntry)
                               .replace(QLatin1Char('.'), QLatin1Char(' '))
                               .simplified();
    return QStringLiteral("Tala ") + method + QLatin1Char(' ') + QDate::currentDate().toString(Qt::ISODate);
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
    if (m_decl.lines.empty() && m_actions.empty())
        return;
    QPainter p(this);
    if (!m_actions.empty()) {
        // The added row stands apart from the declared window by a rule.
        p.setPen(palette().color(QPalette::Mid));
        const int declaredWidth = toPixels(m_decl.client).width();
        if (m_actionsBeside)
            p.drawLine(declaredWidth, 0, declaredWidth, height());
        else
            p.drawLine(0, m_declaredHeight, width(), m_declaredHeight);
    }
    p.setPen(palette().color(QPalette::WindowText));
    for (const LineDecl &line : m_decl.lines)
        p.drawLine(toPixels(line.x1), toPixels(line.y1), toPixels(line.x2), toPixels(line.y2));
}

} // namespace tala
