// "Журнал": the journal window, its filter, its buttons and the records opened from it.
#include "shell/journalwindow.h"

#include "journal/sheettext.h"
#include "methods/method.h"
#include "report/recordpages.h"
#include "shell/acrosswindows.h"
#include "shell/savedialog.h"
#include "shell/secondentry.h"
#include "windows/platform.h"
#include "windows/resultswindow.h"
#include "windows/window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

#include <malloc.h>
#include <map>
#include <tuple>

namespace tala::shell {

namespace {

// The report of the selected records into a PDF file. Not Ctrl+E: on X11 the code filter takes
// it as the end of its line.
constexpr QKeyCombination kPdfKey(Qt::CTRL | Qt::SHIFT, Qt::Key_S);
// "Сравнить" the selected records, "Сводка" of the group (shell/acrosswindows.h).
constexpr QKeyCombination kCompareKey(Qt::CTRL | Qt::SHIFT, Qt::Key_C);
constexpr QKeyCombination kSummaryKey(Qt::CTRL | Qt::SHIFT, Qt::Key_G);

// Empties itself when the window is destroyed, which closing it does (Qt::WA_DeleteOnClose).
// showJournal() then builds a new window, and journalChanged() has nothing to do.
QPointer<JournalWindow> g_journalWindow;

// Where the window keeps its size and columns between runs: the program's settings.
const QString kSizeKey = QStringLiteral("journalWindow/size");
// A list with one width per column, in the model's column order. It is taken back only when its
// length equals RecordModel::ColumnCount.
const QString kColumnsKey = QStringLiteral("journalWindow/columns");
QSettings windowSettings()
{
    // QSettings is a QObject and cannot be copied: the unnamed object returned here is built
    // directly in the caller's variable, so keep the return a plain constructor call.
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("tala"),
                     QStringLiteral("tala"));
}

} // namespace

// Gives the buttons and labels with a Cyrillic mnemonic a second Alt shortcut, on the Latin letter
// of the same physical key, so that Alt works whichever layout is active. It looks at the children
// the window has at the time of the call, so it must run after they are made.
void addLatinMnemonics(QWidget *window)
{
    // The two strings run in parallel, a letter's position being its key: «О» stands at index 16,
    // as does J, so "&Открыть" answers to Alt+J too. Cyrillic letters on keys that give no Latin
    // letter are left out.
    static const QString cyrillic = QStringLiteral("ЙЦУКЕНГШЩЗФЫВАПРОЛДЯЧСМИТЬ");
    static const QString latin = QStringLiteral("QWERTYUIOPASDFGHJKLZXCVBNM");
    const auto latinKey = [](const QString &text) -> int {
        const qsizetype amp = text.indexOf(QLatin1Char('&'));
        // Only the first ampersand counts. A text without one, one that ends in it, or one where a
        // character outside the table follows gives -1, hence no shortcut. The table is in
        // capitals, so «д» in "Сво&дка" is raised to «Д» first.
        const qsizetype at =
            amp < 0 || amp + 1 >= text.size() ? -1 : cyrillic.indexOf(text.at(amp + 1).toUpper());
        // The code of a Latin capital is also its Qt::Key value, so the result can be cast to
        // Qt::Key below; 0 means no key.
        return at < 0 ? 0 : latin.at(at).unicode();
    };
    // The shortcut belongs to the window, not to the button, so it fires even when the button is
    // disabled or hidden; the handler checks both itself. Naming the button as the connection's
    // context ends the connection with it.
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>())
        if (const int key = latinKey(b->text()))
            QObject::connect(new QShortcut(QKeySequence(Qt::ALT | Qt::Key(key)), window),
                             &QShortcut::activated, b, [b] {
                                 if (b->isEnabled() && b->isVisible())
                                     b->animateClick();
                             });
    // A label's own mnemonic moves the focus to its buddy, and the added shortcut does the same; a
    // label without a buddy has nowhere to send it.
    for (QLabel *l : window->findChildren<QLabel *>())
        if (const int key = latinKey(l->text()); key && l->buddy())
            QObject::connect(new QShortcut(QKeySequence(Qt::ALT | Qt::Key(key)), window),
                             &QShortcut::activated, l->buddy(),
                             [buddy = l->buddy()] { buddy->setFocus(Qt::ShortcutFocusReason); });
}

// Builds the controls, connects them, then settles the sizes, and reads the journal last:
// refresh() and the slots it sets off use the labels, the table and m_check, which must all exist
// by then.
JournalWindow::JournalWindow()
    : QWidget(nullptr, Qt::Window)
{
    setObjectName(QStringLiteral("Journal"));
    setWindowTitle(QStringLiteral("Журнал"));
    // Closing destroys the window, and the destructor is where its size is kept and the journal
    // let go.
    setAttribute(Qt::WA_DeleteOnClose);

    m_code = new QLineEdit(this);
    m_code->setObjectName(QStringLiteral("CodeFilter"));
    m_code->setPlaceholderText(QStringLiteral("начало кода"));
    m_code->setClearButtonEnabled(true);
    m_method = new QComboBox(this);
    m_method->setObjectName(QStringLiteral("MethodFilter"));
    // Each entry carries the value the filter takes: an empty string for all methods here, the
    // method's key for those below. shownFilter() reads this data, never the text shown.
    m_method->addItem(QStringLiteral("Все методики"), QString());
    for (const Method &m : methods())
        m_method->addItem(m.menuEntry, journal::methodKey(m));
    m_fromOn = new QCheckBox(QStringLiteral("с"), this);
    m_fromOn->setObjectName(QStringLiteral("FromOn"));
    m_from = new QDateEdit(QDate::currentDate().addMonths(-1), this);
    m_from->setObjectName(QStringLiteral("From"));
    m_toOn = new QCheckBox(QStringLiteral("по"), this);
    m_toOn->setObjectName(QStringLiteral("ToOn"));
    m_to = new QDateEdit(QDate::currentDate(), this);
    m_to->setObjectName(QStringLiteral("To"));
    for (QDateEdit *d : {m_from, m_to}) {
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        d->setCalendarPopup(true);
        // Matches the unticked boxes beside the dates. The default range, a month back to today,
        // limits nothing until a box is ticked.
        d->setEnabled(false);
    }

    auto *codeLabel = new QLabel(QStringLiteral("&Код:"), this);
    codeLabel->setBuddy(m_code);
    auto *methodLabel = new QLabel(QStringLiteral("&Методика:"), this);
    methodLabel->setBuddy(m_method);
    auto *dateLabel = new QLabel(QStringLiteral("Дата тестирования:"), this);
    auto *filters = new QHBoxLayout;
    filters->addWidget(codeLabel);
    filters->addWidget(m_code, 1);
    filters->addWidget(methodLabel);
    filters->addWidget(m_method);
    filters->addSpacing(12);
    filters->addWidget(dateLabel);
    filters->addWidget(m_fromOn);
    filters->addWidget(m_from);
    filters->addWidget(m_toOn);
    filters->addWidget(m_to);

    m_model = new RecordModel(this);
    // m_status is created further down. The lambda looks the member up when the signal comes, so
    // no read may start before the label exists.
    connect(m_model, &RecordModel::readFailed, this,
            [this](const QString &why) { m_status->setText(faultSentence({}, why)); });
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("Records"));
    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Shift or Ctrl with the arrows and Space, as the view gives them: the records of a report.
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setTabKeyNavigation(false); // Tab goes on to the buttons
    // Turning sorting on sorts at once by whatever column the header indicates, so the order
    // wanted at the start, latest saved first, is set after it.
    m_table->setSortingEnabled(true);
    m_table->sortByColumn(RecordModel::SavedAt, Qt::DescendingOrder);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    const QFontMetrics fm(font());
    int methodWidth = 0; // the widest text of the method column: a method with each of its ratings
    for (const Method &m : methods()) {
        const std::optional<RatingSwitchDecl> &ratings = entryDeclaration(m).ratingSwitch;
        // A method without a rating switch still needs one pass, with an empty rating, so that its
        // bare name is measured.
        for (const QString &rating : ratings ? ratings->cycle : QStringList{QString()}) {
            journal::RecordSummary shown;
            shown.method = journal::methodKey(m);
            shown.rating = rating;
            methodWidth = std::max(methodWidth, fm.horizontalAdvance(methodText(shown)));
        }
    }
    // Taken from the font in use, with some pixels added to the measured text. The entries must
    // stay in the order of the model's columns 0 to 3, since the loop below uses the index as the
    // column number.
    const int widths[] = {fm.horizontalAdvance(QStringLiteral("Дата тестирования")) + 24,
                          fm.horizontalAdvance(QStringLiteral("Код испытуемого")) + 60, methodWidth + 60,
                          fm.horizontalAdvance(QStringLiteral("Оператор")) + 60};
    for (int c = 0; c < 4; ++c)
        m_table->setColumnWidth(c, widths[c]);
    // Measured from a sample date and time, which is what the cells hold, rather than from the
    // heading.
    m_table->setColumnWidth(RecordModel::SavedAt,
                            fm.horizontalAdvance(QStringLiteral("00.00.0000 00:00")) + 24);
    m_table->setColumnWidth(RecordModel::Verified, fm.horizontalAdvance(QStringLiteral("Проверена")) + 24);
    m_table->verticalHeader()->setDefaultSectionSize(fm.height() + 8);

    auto *open = new QPushButton(QStringLiteral("&Открыть"), this);
    open->setObjectName(QStringLiteral("OpenButton"));
    auto *correct = new QPushButton(QStringLiteral("&Исправить…"), this);
    correct->setObjectName(QStringLiteral("CorrectButton"));
    auto *remove = new QPushButton(QStringLiteral("&Удалить…"), this);
    remove->setObjectName(QStringLiteral("DeleteButton"));
    auto *pdf = new QPushButton(QStringLiteral("Отчёт в PDF…"), this);
    pdf->setObjectName(QStringLiteral("ReportPdfButton"));
    // The key's name is derived from the constant that also makes the shortcut, so changing
    // kPdfKey changes the tool tip with it. The other tool tips with keys are made the same way.
    pdf->setToolTip(QStringLiteral("Отчёт о выбранных записях в файл PDF (%1)")
                        .arg(QKeySequence(kPdfKey).toString(QKeySequence::NativeText)));
    auto *print = new QPushButton(QStringLiteral("Печать…"), this);
    print->setObjectName(QStringLiteral("PrintButton"));
    print->setToolTip(QStringLiteral("Отчёт о выбранных записях на принтер (%1)")
                          .arg(QKeySequence(QKeySequence::Print).toString(QKeySequence::NativeText)));
    auto *close = new QPushButton(QStringLiteral("&Закрыть"), this);
    close->setObjectName(QStringLiteral("CloseButton"));
    // A member, unlike the other buttons, because currentChanged() enables and disables it as the
    // current record changes.
    m_check = new QPushButton(QStringLiteral("&Проверить вводом"), this);
    m_check->setObjectName(QStringLiteral("CheckByEntryButton"));
    auto *compare = new QPushButton(QStringLiteral("&Сравнить"), this);
    compare->setObjectName(QStringLiteral("CompareButton"));
    compare->setToolTip(QStringLiteral("Выбранные записи одного кода рядом (%1)")
                            .arg(QKeySequence(kCompareKey).toString(QKeySequence::NativeText)));
    auto *summary = new QPushButton(QStringLiteral("Сво&дка"), this);
    summary->setObjectName(QStringLiteral("SummaryButton"));
    summary->setToolTip(QStringLiteral("Сводка выбранных записей или всех, что показаны (%1)")
                            .arg(QKeySequence(kSummaryKey).toString(QKeySequence::NativeText)));
    // Asked before the summary opens; its window has a box of its own, set from this one.
    m_verifiedOnly = new QCheckBox(QStringLiteral("&только проверенные"), this);
    m_verifiedOnly->setObjectName(QStringLiteral("VerifiedOnly"));
    m_verifiedOnly->setToolTip(QStringLiteral("Сводка только по записям, проверенным вторым вводом"));
    // Push buttons get this by default only inside a QDialog. This window is a plain QWidget,
    // where without it Enter on a focused button would not press it.
    for (QPushButton *b : {open, correct, remove, m_check, compare, summary, pdf, print, close})
        b->setAutoDefault(true);
    // The status and the rates have lines of their own, wrapped: a long message (a journal that
    // cannot be opened names its place) widens no row beyond the screen. A place too long for the
    // line is cut at the window's edge; its tool tip holds it whole.
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("Status"));
    m_status->setWordWrap(true);
    m_status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_agreement = new QLabel(this);
    m_agreement->setObjectName(QStringLiteral("Agreement"));
    m_agreement->setWordWrap(true);
    // Two rows, so that the window fits a screen 800 pixels wide: what is done to the record
    // chosen, then what is done across records and on paper.
    auto *buttons = new QVBoxLayout;
    auto *recordRow = new QHBoxLayout;
    auto *acrossRow = new QHBoxLayout;
    recordRow->addStretch(1);
    acrossRow->addStretch(1);
    for (QPushButton *b : {open, correct, remove, m_check})
        recordRow->addWidget(b);
    // The list mixes push buttons with a check box, so its element type has to be spelled out as
    // their common base.
    for (QWidget *b : std::initializer_list<QWidget *>{compare, summary, m_verifiedOnly, pdf, print, close})
        acrossRow->addWidget(b);
    buttons->addLayout(recordRow);
    buttons->addLayout(acrossRow);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_agreement);
    layout->addWidget(m_status);
    layout->addLayout(buttons);

    // Every change of the text reads the journal again with the new filter; there is no separate
    // search button.
    connect(m_code, &QLineEdit::textChanged, this, &JournalWindow::refresh);
    connect(m_method, &QComboBox::currentIndexChanged, this, &JournalWindow::refresh);
    // One handler serves both boxes and sets both date fields from the present state, so it need
    // not know which box was toggled.
    for (QCheckBox *c : {m_fromOn, m_toOn})
        connect(c, &QCheckBox::toggled, this, [this] {
            m_from->setEnabled(m_fromOn->isChecked());
            m_to->setEnabled(m_toOn->isChecked());
            refresh();
        });
    for (QDateEdit *d : {m_from, m_to})
        connect(d, &QDateEdit::dateChanged, this, &JournalWindow::refresh);
    // The view emits this for Enter on a row and for the platform's opening click, so both do what
    // the open button does.
    connect(m_table, &QTableView::activated, this, &JournalWindow::openCurrent);
    windows::onPress(open, [this] { openCurrent(); });
    windows::onPress(correct, [this] { correctCurrent(); });
    windows::onPress(remove, [this] { deleteCurrent(); });
    windows::onPress(m_check, [this] { checkCurrentByEntry(); });
    // Must come after setModel(), which gives the view a new selection model; a connection made to
    // an earlier one would hear nothing.
    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &JournalWindow::currentChanged);
    // On a reset the selection model drops its current row without emitting a signal, so the
    // model's own signal brings m_check up to date. This is what disables the button when a filter
    // leaves no rows.
    connect(m_model, &QAbstractItemModel::modelReset, this, &JournalWindow::currentChanged);
    windows::onPress(pdf, [this] { reportToPdf(); });
    windows::onPress(print, [this] { printReport(); });
    windows::onPress(close, [this] { QWidget::close(); });
    auto *del = new QShortcut(QKeySequence::Delete, m_table, this, &JournalWindow::deleteCurrent);
    // Delete removes a record only while the table itself has the focus; with a wider context it
    // would take the key from the code field, where it erases text.
    del->setContext(Qt::WidgetShortcut);
    new QShortcut(QKeySequence::Refresh, this, this, &JournalWindow::refresh);
    new QShortcut(QKeySequence(kPdfKey), this, this, &JournalWindow::reportToPdf);
    windows::onPress(compare, [this] { compareSelected(); });
    windows::onPress(summary, [this] { summarize(); });
    new QShortcut(QKeySequence(kCompareKey), this, this, &JournalWindow::compareSelected);
    new QShortcut(QKeySequence(kSummaryKey), this, this, &JournalWindow::summarize);
    new QShortcut(QKeySequence::Print, this, this, &JournalWindow::printReport);
    new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &QWidget::close);

    // All buttons and labels are in place by now, which the search through the children needs.
    addLatinMnemonics(this);
    // Sends the table's key presses through eventFilter() first, which takes over End.
    m_table->installEventFilter(this);
    // Sorting from the keyboard, the headers taking no focus: Ctrl with a column's number sorts
    // by it, again the other way round.
    for (int c = 0; c < RecordModel::Verified; ++c)
        new QShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + c)), this, this, [this, c] {
            const QHeaderView *header = m_table->horizontalHeader();
            // From the starting order, Ctrl+1 sorts column 0 ascending, a second Ctrl+1 turns it
            // descending and a third ascending again. Moving to another column always starts
            // ascending. The verified column has no key, as the loop stops before it.
            const bool again = header->sortIndicatorSection() == c;
            const Qt::SortOrder order = again && header->sortIndicatorOrder() == Qt::AscendingOrder
                ? Qt::DescendingOrder
                : Qt::AscendingOrder;
            m_table->sortByColumn(c, order);
        });
    // Follows the controls as they stand on the screen. The loop below chains neighbours pair by
    // pair, so a new control has to be put into this list at its place.
    QWidget *const order[] = {m_code,  m_method,       m_fromOn, m_from, m_toOn,  m_to,
                              m_table, open,           correct,  remove, m_check, compare,
                              summary, m_verifiedOnly, pdf,      print,  close};
    for (size_t k = 1; k < std::size(order); ++k)
        setTabOrder(order[k - 1], order[k]);
    // Wide enough for every column, the table's scroll bar and the margins.
    int columns = 0;
    // Summed before the kept widths are restored, so the default size rests on the measured ones.
    for (int c = 0; c < RecordModel::ColumnCount; ++c)
        columns += m_table->columnWidth(c);
    const int margins = layout->contentsMargins().left() + layout->contentsMargins().right()
        + 2 * m_table->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4;
    // Four fifths of the screen each way (a 1280 × 1024 screen shows some 40 rows), or the size
    // the window had when last closed, and the column widths it had.
    const QRect screen = platform().screen();
    // On a 1280 × 1024 screen the last terms give 1024 × 819. A small screen or a large font makes
    // the other terms win, and the result is cut to the screen further down.
    QSize size(
        std::max({fm.horizontalAdvance(QLatin1Char('M')) * 80, columns + margins, screen.width() * 4 / 5}),
        std::max(fm.height() * 32, screen.height() * 4 / 5));
    const QSettings settings = windowSettings();
    // A setting that was never written reads as an invalid size, so the first run keeps the
    // computed one.
    if (const QSize kept = settings.value(kSizeKey).toSize(); kept.isValid())
        size = kept;
    const QVariantList keptWidths = settings.value(kColumnsKey).toList();
    // A list of another length belongs to another set of columns and is ignored whole. Within a
    // fitting list, an entry that is zero or no number reads as 0 and leaves that column's
    // measured width.
    if (keptWidths.size() == RecordModel::ColumnCount)
        for (int c = 0; c < RecordModel::ColumnCount; ++c)
            if (const int w = keptWidths.at(c).toInt(); w > 0)
                m_table->setColumnWidth(c, w);
    // A size kept from a larger screen would otherwise reach past the edges of this one.
    resize(size.boundedTo(screen.size()));
    // The first read, with the filters at their defaults: all methods, any code, any date.
    refresh();
    m_code->setFocus(Qt::OtherFocusReason);
}

JournalWindow::~JournalWindow()
{
    // The window's size and its columns' widths, nothing of what it lists.
    QSettings settings = windowSettings();
    // The size when closing, which the next constructor takes in place of four fifths of the
    // screen.
    settings.setValue(kSizeKey, size());
    QVariantList widths;
    for (int c = 0; c < RecordModel::ColumnCount; ++c)
        widths << m_table->columnWidth(c);
    settings.setValue(kColumnsKey, widths);
    // What the code filter read over a large journal is freed with the journal, but the C library
    // keeps freed memory for the process (7 MB after a filter typed over 100,000 records): given
    // back to the system as the window closes.
    m_model->clear();
    // The order matters: the model was handed this journal in refresh() and, being a child object,
    // outlives the body of this destructor. It is emptied first, so that it holds nothing of a
    // journal that is gone.
    m_journal.reset();
    ::malloc_trim(0);
}

// Takes over End in the table, with or without Ctrl and Shift, so that it reaches the last record
// of the whole journal. True means the key is used up, false that the table handles it as usual.
bool JournalWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_table || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // End on the numeric keypad arrives with an extra modifier, dropped here so that both keys act
    // alike. Alt or Meta with End is not taken over.
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if (key->key() != Qt::Key_End || (mods & ~(Qt::ControlModifier | Qt::ShiftModifier)))
        return false;
    // The view knows only the rows read so far: the rest read first, however many.
    m_model->fetchAll();
    const int last = m_model->rowCount() - 1;
    // An empty table has no row to go to; the key is still used up.
    if (last < 0)
        return true;
    const QModelIndex current = m_table->currentIndex();
    // Keeps the column the user was in. Without a current cell column() is -1, raised to 0 here.
    const QModelIndex target = m_model->index(last, std::max(0, current.column()));
    QItemSelectionModel *selection = m_table->selectionModel();
    // With Shift, the rows from the current one to the last are added to the selection: from row 4
    // of 10, counted from 0, rows 4 to 9. The current index then moves with NoUpdate, since
    // another flag could undo that selection.
    if (mods & Qt::ShiftModifier && current.isValid()) {
        selection->select(QItemSelection(current, target),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
        selection->setCurrentIndex(target, QItemSelectionModel::NoUpdate);
    } else {
        // Without Shift the last row becomes both the current one and the whole selection.
        selection->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    m_table->scrollTo(target);
    return true;
}

// Opens the journal on first need and keeps it in m_journal for later calls. On failure it puts
// the reason into the status line and returns nullptr, so callers need only stop. Nothing is kept
// then, and the next call tries again.
journal::Journal *JournalWindow::journal()
{
    if (m_journal)
        return m_journal.get();
    journal::Location location;
    QString why = journalLocation(location);
    // A non-empty reason means the location itself could not be found out. It and a failure to
    // open end in the same message below.
    if (why.isEmpty()) {
        m_journal = journal::Journal::open(location, journal::Journal::Open::Existing, why);
        if (m_journal)
            return m_journal.get();
    }
    m_status->setText(faultSentence({}, why));
    m_status->setToolTip(location.display());
    return nullptr;
}

// Reads the table anew with the filters shown, then the status line and the agreement rates. It
// moves the current row to the first, so a caller that wants another row must set it afterwards,
// as deleteCurrent() does.
void JournalWindow::refresh()
{
    journal::Journal *j = journal();
    if (!j) {
        m_model->clear();
        return;
    }
    const journal::Filter filter = shownFilter();
    bool read = m_model->read(j, filter);
    // deleteCurrent() keeps a pointer to the journal while its question is open, and a refresh can
    // arrive meanwhile through journalChanged(). Replacing the journal then would leave that
    // pointer dangling, so the second try is left out and the error is shown.
    if (!read && !windows::blockedByDialog(this)) {
        // The server may have dropped the connection (a restart): read once more over a new one.
        // Not while a dialog of the window holds the journal.
        m_model->clear();
        // Only with m_journal empty does journal() open a new connection; otherwise it would
        // return the same one. The model is cleared before this, as it was reading from the old
        // one.
        m_journal.reset();
        j = journal();
        // journal() has already put the reason into the status line.
        if (!j)
            return;
        read = m_model->read(j, filter);
    }
    if (!read) {
        m_status->setText(faultSentence({}, j->error()));
        return;
    }
    // Saves of this program show at once; another workstation's only when read again.
    m_status->setText(
        QStringLiteral("Записей: %1. F5 — прочитать журнал заново (записи других рабочих мест).")
            .arg(m_model->totalCount()));
    m_status->setToolTip(j->location().display());
    // Making the first row current also selects it, so the buttons for a single record have one to
    // work on at once.
    if (m_model->rowCount() > 0)
        m_table->setCurrentIndex(m_model->index(0, 0));
    showAgreement(j);
}

// Differing boxes per thousand compared, with one decimal: overall, then for each operator.
void JournalWindow::showAgreement(journal::Journal *journal)
{
    const std::optional<std::vector<journal::Agreement>> rates = journal->agreement();
    // Nothing read and nothing compared yet share this way out, with a text for each. The overall
    // entry must have something compared to go on, since rate() below takes the value of
    // perThousand() without testing it.
    if (!rates || rates->empty() || rates->front().compared == 0) {
        m_agreement->setText(
            rates ? QStringLiteral("Расхождения второго ввода с первым: проверенных вводом "
                                   "записей ещё нет.")
                  : faultSentence(QStringLiteral("Расхождения не прочитаны"), journal->error()));
        return;
    }
    const QLocale locale;
    // With 3 boxes differing of 2000 compared the rate is 1.5, shown with the locale's decimal
    // sign and followed by both counts in brackets.
    const auto rate = [&locale](const journal::Agreement &a) {
        return QStringLiteral("%1 (%2 из %3)")
            .arg(locale.toString(*a.perThousand(), 'f', 1))
            .arg(a.differing)
            .arg(a.compared);
    };
    QStringList each;
    // Entry 0 is the overall rate, so the operators start at 1. Passing both texts in one arg()
    // call keeps a percent sign in an operator's name from being taken for a place to fill.
    for (size_t k = 1; k < rates->size(); ++k)
        each << QStringLiteral("%1 — %2").arg((*rates)[k].operatorName, rate((*rates)[k]));
    m_agreement->setText(QStringLiteral("Расхождения второго ввода с первым на 1000 полей: всего %1; %2.")
                             .arg(rate(rates->front()), each.join(QStringLiteral("; "))));
}

// Runs for a new current row and for a reset of the model. Without a current row the index gives
// row -1, for which record() has to answer null; the button is then disabled, as it is for a
// record already verified.
void JournalWindow::currentChanged()
{
    const journal::RecordSummary *r = m_model->record(m_table->currentIndex().row());
    m_check->setEnabled(r && !r->verified);
}

void JournalWindow::checkCurrentByEntry()
{
    const journal::RecordSummary *r = m_model->record(m_table->currentIndex().row());
    if (!r || r->verified)
        return;
    // The second entry may end after this window has been closed and destroyed. The guarded
    // pointer is null by then and the refresh is skipped.
    checkByEntry(this, r->id, [w = QPointer<JournalWindow>(this)] {
        if (w)
            w->refresh();
    });
}

// Reads the current row's record in full from the journal, the table holding just summaries.
// Returns nothing without a current row, without a journal or when the record cannot be read.
std::optional<journal::Record> JournalWindow::readCurrent()
{
    const journal::RecordSummary *current = m_model->record(m_table->currentIndex().row());
    journal::Journal *j = journal();
    if (!current || !j)
        return std::nullopt;
    std::optional<journal::Record> record = readRecord(this, *j, current->id);
    if (!record)
        refresh(); // it is gone: the table no longer shows it
    return record;
}

// Opens the current record in its method's results window: the saved answers are turned back into
// an answer sheet, scored anew and shown, and any value that differs from the saved one is
// reported. Each check that fails ends with a message before a window is loaded.
void JournalWindow::openCurrent()
{
    const std::optional<journal::Record> record = readCurrent();
    if (!record)
        return;
    const qint64 id = record->id;
    const Method *method = journal::methodByKey(record->method);
    // The first entry's answers are used right below, so a record without entries has to stop here
    // too.
    if (!method || record->entries.empty()) {
        platform().message(this,
                           QStringLiteral("Запись %1: методика «%2» этой программе не известна.")
                               .arg(id)
                               .arg(record->method));
        return;
    }
    const QString &answersText = record->entries.front().answers;
    const std::optional<AnswerSheet> answers =
        journal::answersFromText(entryDeclaration(*method), answersText);
    if (!answers) {
        platform().message(this,
                           QStringLiteral("Запись %1: ответы не подходят к окну методики «%2».")
                               .arg(id)
                               .arg(method->menuEntry));
        return;
    }
    // The results window goes by the method's name, so a second record of that method would meet
    // the one already open. The user closes it first, and the results it shows are not written
    // over.
    if (windows::isLoaded(method->resultsWindowName())) {
        platform().message(this,
                           QStringLiteral("Окно результатов методики «%1» уже открыто: закройте его "
                                          "и откройте запись снова.")
                               .arg(method->menuEntry));
        return;
    }
    // Scored again with today's key, and compared with what was saved.
    const LabelTexts now = method->score(*answers, record->decimalSeparator);
    // Saved texts by label. If the saved values cannot be read the map stays empty, and each
    // non-empty value of today is then listed as a difference.
    std::map<QString, QString> stored;
    if (auto values = journal::valuesFromText(record->values))
        for (const LabelText &v : *values)
            stored[v.label] = v.text;
    QStringList differences;
    for (const LabelText &v : now) {
        auto at = stored.find(v.label);
        // A label that was not saved counts as an empty text: it is a difference only if today's
        // value is not empty. Saved «12» against «14» now gives a line with both.
        const QString before = at == stored.end() ? QString() : at->second;
        if (before != v.text)
            differences << QStringLiteral("%1: сохранено «%2», сейчас «%3»").arg(v.label, before, v.text);
    }

    // The window is loaded but not yet shown, so it appears with its values and rating already
    // filled in. The cast gives null if what was loaded is no results window.
    auto *results = qobject_cast<ResultsWindow *>(windows::load(method->resultsWindowName()));
    if (!results)
        return;
    // Today's values go into the window, not the saved ones; where they differ, the message at the
    // end shows both.
    for (const LabelText &v : now)
        results->writeValue(v.label, v.text);
    results->setRating(record->rating);
    markFromJournal(results, *method, *record, *answers, record->decimalSeparator);
    windows::show(method->resultsWindowName());
    // Comes after the window is shown, so that the message stands over the results it speaks of.
    if (!differences.isEmpty())
        platform().message(results,
                           QStringLiteral("Запись %1 посчитана сегодняшним ключом иначе, чем при "
                                          "сохранении:\n\n%2")
                               .arg(id)
                               .arg(differences.join(QLatin1Char('\n'))));
}

void JournalWindow::deleteCurrent()
{
    const journal::RecordSummary *r = m_model->record(m_table->currentIndex().row());
    journal::Journal *j = journal();
    if (!r || !j)
        return;
    // Copied before the question: while it is open the table may be read again, and r points into
    // the model's records. After the answer only the copy is used.
    const qint64 id = r->id;
    if (!platform().question(this,
                             QStringLiteral("Удалить запись %1 (код «%2», %3, %4)?\nВернуть её будет нельзя.")
                                 .arg(id)
                                 .arg(r->code, methodText(*r), dateText(r->testedOn))))
        return;
    if (!j->remove(id))
        platform().message(this, faultSentence(QStringLiteral("Запись не удалена"), j->error()));
    // Remembered before refresh(), which moves to the first row. The row that takes the deleted
    // one's place becomes current: with the last of 5 rows deleted, row 4 is cut to 3. It runs
    // after a failed removal too, so the table shows what the journal holds.
    const int row = m_table->currentIndex().row();
    refresh();
    if (m_model->rowCount() > 0)
        m_table->setCurrentIndex(m_model->index(std::min(row, m_model->rowCount() - 1), 0));
}

// The filter as the controls stand now, for the table and for the summary alike. A date whose box
// is unticked is left unset, whatever its field shows.
journal::Filter JournalWindow::shownFilter() const
{
    journal::Filter filter;
    filter.codePrefix = m_code->text();
    filter.method = m_method->currentData().toString();
    if (m_fromOn->isChecked())
        filter.from = m_from->date();
    if (m_toOn->isChecked())
        filter.to = m_to->date();
    return filter;
}

// Without a journal nothing opens, and the status line says why. The number of records chosen is
// not checked here: the selection goes on as it is.
void JournalWindow::compareSelected()
{
    if (journal::Journal *j = journal())
        openComparison(this, *j, selectedSummaries());
}

void JournalWindow::summarize()
{
    // Both the filter and the selection are passed on, since the summary covers the selected
    // records or all those shown.
    if (journal::Journal *j = journal())
        openSummary(this, *j, shownFilter(), selectedSummaries(), m_verifiedOnly->isChecked());
}

// Returns copies, which stay valid when the model is read again while a window made from them is
// open. Without a selection the list is empty.
std::vector<journal::RecordSummary> JournalWindow::selectedSummaries() const
{
    std::vector<journal::RecordSummary> records;
    for (const QModelIndex &row : m_table->selectionModel()->selectedRows())
        if (const journal::RecordSummary *r = m_model->record(row.row()))
            records.push_back(*r);
    return records;
}

// Keeps to one journal window at a time: a second call brings the open one forward, with its
// filter and selection untouched.
JournalWindow *showJournal()
{
    if (!g_journalWindow) {
        g_journalWindow = new JournalWindow;
        // In the middle of the screen, as the program's other windows stand.
        QRect frame = g_journalWindow->frameGeometry();
        frame.moveCenter(platform().screen().center());
        g_journalWindow->move(frame.topLeft());
    }
    // For a window already open, show() alone would leave it behind the others; raising and
    // activating bring it to the front with the keyboard.
    g_journalWindow->show();
    g_journalWindow->raise();
    g_journalWindow->activateWindow();
    return g_journalWindow;
}

// Reads the table again after a change to the journal. Without an open window nothing is needed,
// since a new one reads the journal as it is built.
void journalChanged()
{
    if (g_journalWindow)
        g_journalWindow->refresh();
}

} // namespace tala::shell
