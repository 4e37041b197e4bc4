// Window declarations: what an entry or results window holds, in twips.
#pragma once

#include "core/keystroke.h"
#include "core/numbertext.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tala {

// Window layouts are declared in twips (1/1440 inch); 15 twips make one device-independent pixel.
struct TwipsRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// A font of the family the layouts name; points 0 keeps the toolkit's default font.
struct FontDecl {
    double points = 0;
    bool bold = false;
    bool italic = false;
};

struct LabelDecl {
    QString name; // objectName: "Label1", or "Label3(4)" for an element of a control array
    QString text;
    TwipsRect rect;
    FontDecl font = {};
    bool centred = false;
    bool wraps = false;
};

struct ButtonDecl {
    QString name;
    QString text;
    TwipsRect rect;
    FontDecl font = {};
};

struct LineDecl {
    int x1, y1, x2, y2;
};

// One answer box: element `index` of the control array Text<grid>.
struct BoxRef {
    int grid = 1;
    int index = 0;

    friend bool operator==(const BoxRef &, const BoxRef &) = default;
};

QString boxName(BoxRef box);                          // "Text1(0)"
QString elementName(const QString &array, int index); // "Label3(0)"
QString labelName(int number);                        // "Label12"

struct GridDecl {
    int number = 1;               // the control array Text<number>
    std::vector<TwipsRect> boxes; // element i's rectangle
};

// The check "Результат" runs before the scoring step.
enum class Check {
    Completeness, // every box of every grid holds some text
    ExactValues,  // every box holds exactly one of the accepted characters
    MarkEmpty,    // no check: empty boxes are marked and count as not attempted
};

// A rating switch, for an entry window whose sheet is filled in turn for several ratings: a
// button that always names the next rating of a cycle.
struct RatingSwitchDecl {
    ButtonDecl button; // its design caption is seen only before the first activation
    QString labelName; // the label that holds the current rating
    QStringList cycle; // the ratings in order; the label starts with the first
    // What a list of the sheet's boxes calls the rating.
    QString itemName = {};
};

// A box for the working time in minutes, beside the answer boxes.
struct MinutesBoxDecl {
    QString name;
    TwipsRect rect;
    QString initialText;
    int limit = 0; // Enter with a value above it shows the message
    QString message;
    QString accessibleName = {}; // what a screen reader calls the box
};

struct EntryWindowDecl {
    QString name; // objectName of the window
    QString caption;
    QSize client;                  // twips
    std::vector<LabelDecl> labels; // fixed labels and the item-number labels
    std::vector<GridDecl> grids;
    std::vector<BoxRef> entryOrder; // the item boxes in the order they are filled
    std::vector<QString> itemNames; // accessible name of each box of entryOrder ("Вопрос 5")
    std::vector<BoxRef> spareBoxes; // hidden boxes that always hold spareText
    QString spareText;
    KeyScheme keys;
    ButtonDecl clearButton;  // "Очистить"
    ButtonDecl resultButton; // "Результат"
    ButtonDecl cancelButton; // "Отмена"
    std::optional<RatingSwitchDecl> ratingSwitch;
    std::optional<MinutesBoxDecl> minutesBox;
    QStringList tabOrder; // objectNames of the focusable controls, in tab order
    Check check = Check::Completeness;
    QString emptyMark; // what MarkEmpty writes into an empty box
    bool failedCheckFocusesFirstBox = true;
    bool clearFocusesFirstBox = false;
    bool activationFocusesFirstBox = true;
};

// The numbers a value can show on any sheet its entry window lets through, as its method's key
// gives them: from min to max, with at most `decimals` digits after the separator. Text around the
// number (a blank before it, " %" after it, a level word in brackets) is not part of the value.
struct ValueRange {
    Decimal min;
    std::optional<Decimal> max; // none: no upper bound (a number passed on as the operator typed it)
    int decimals = 0;
    // Its label may stay empty: the value is undefined for some sheets (a share of no points, a
    // speed without a time).
    bool mayBeAbsent = false;
};

// The whole numbers from min to max.
ValueRange wholeRange(qint64 min, qint64 max);

// A level word a value's text carries in brackets after its number, and the numbers that carry
// it, both ends included.
struct ValueLevel {
    Decimal low;
    Decimal high;
    QString word;
};

// One value of a results window.
struct ValueDecl {
    QString label; // the value label the scoring step writes ("Label10")
    // Its stable name, the same in every version: letters, digits and underscores, a letter
    // first, at most 64 characters, its method's name and an underscore first; fit for a variable
    // name in a statistics package.
    QString name;
    // What it can show; none for a value label that never shows anything (it is always empty).
    // Whatever else records and exports will need of a value (how to draw it) is declared beside
    // it here.
    std::optional<ValueRange> range = {};
    // The level words its text carries after the number, lowest first, each with its numbers;
    // none for most values. The data formats code a level by its place here, from 1; the profile
    // draws them as bands along the value's scale.
    std::vector<ValueLevel> levels = {};
    // It shows the time box's minutes as typed: a window takes more than the box's limit where
    // no Enter confirmed it, `tala score` refuses more.
    bool typedMinutes = false;
};

// One line of a results block: a caption and the values it names, left to right. In a table,
// one value for each of the block's columns; in a fraction, the numerator, then the denominator.
struct ResultsLineDecl {
    QString caption; // objectName of its caption label
    std::vector<ValueDecl> values;
    bool fraction = false; // its two values stand one over the other with a rule between ("3/5")
};

// A block of a results window read as a whole: a column of caption/value lines, or a table whose
// column headings stand over its values.
struct ResultsBlockDecl {
    QStringList columns; // objectNames of the column heading labels of a table; none for a column
    std::vector<ResultsLineDecl> lines;
};

struct ResultsWindowDecl {
    QString name;
    QString caption;
    QSize client;
    std::vector<LabelDecl> labels; // caption labels with their texts, value labels empty
    std::vector<LineDecl> lines;
    // What the window says, block by block, in the order a person reads it: which caption names
    // which value labels. The copy to the clipboard and the columns of `tala score` follow it.
    std::vector<ResultsBlockDecl> blocks;
    ButtonDecl okButton;
    bool closingShowsEntryWindow = true; // otherwise closing only re-enables it

    // The labels the scoring step writes: those declared without a text, in declaration order.
    QStringList valueLabels() const;
    // The declared label of that name; nullptr for none.
    const LabelDecl *label(const QString &name) const;
};

// Builders for the common shapes of the declarations.

// A row of `count` elements starting at `first`, `step` twips apart, all of one size.
std::vector<TwipsRect> row(int count, int left, int top, int step, int width, int height);

// Item-number labels of a control array: element k at rects[k] with the text texts[k].
void addElementLabels(std::vector<LabelDecl> &labels, const QString &array,
                      const std::vector<TwipsRect> &rects, const QStringList &texts, FontDecl font = {});

// "1" … "n".
QStringList itemNumbers(int n);

// The entry order of a window with one grid Text1 of n boxes, and its item names "Вопрос k".
void oneGridEntryOrder(EntryWindowDecl &decl, int n);

// A window's one grid Text1, laid out in rows, with its item labels Label3 (255 × 255) at the
// same left as their boxes, labelRise twips above them.
struct GridRows {
    std::vector<int> itemsPerRow;
    int left = 0;     // the first box of every row
    int step = 0;     // from box to box
    int firstTop = 0; // the boxes of the first row
    int rowStep = 0;  // from row to row
    int boxWidth = 0;
    int boxHeight = 0;
    int labelRise = 0;
};

// Adds the grid, its item labels with the given texts, and the entry order in item order.
void addOneGrid(EntryWindowDecl &decl, const GridRows &rows, const QStringList &labelTexts);

// The tab order "the boxes of entryOrder, then the given buttons".
QStringList boxesThen(const std::vector<BoxRef> &boxes, const QStringList &after);

// The three buttons of most entry windows: "Очистить" Command3, "Результат"
// Command2 and "Отмена" Command1, in the default font.
void addStandardButtons(EntryWindowDecl &decl, TwipsRect clear, TwipsRect result, TwipsRect cancel);
// Their usual tab order: the boxes in entry order, then "Отмена", "Результат", "Очистить",
// then whatever else the window has.
QStringList standardTabOrder(const EntryWindowDecl &decl, const QStringList &after = {});

// A column of caption/value rows of a results window: row k's caption Label<firstCaption + k>
// with the k-th caption text and, at the same top, its value label Label<firstValue + k>,
// declared empty. The rows stand rowStep twips apart from `top`; every label is 255 twips high,
// in the default font.
struct CaptionValueRows {
    int firstCaption = 1; // the number of the first caption label
    int firstValue = 0;   // the number of the first value label
    int top = 0;          // the first row
    int rowStep = 360;
    int captionLeft = 0;
    int captionWidth = 0;
    int valueLeft = 0;
    int valueWidth = 0;
};

// Appends one row per caption text to the window's labels, each caption followed by its value,
// and a block of these lines, the k-th value named valueNames[k] with the range ranges[k].
void addCaptionValueRows(ResultsWindowDecl &w, const CaptionValueRows &rows, const QStringList &captions,
                         const QStringList &valueNames, const std::vector<ValueRange> &ranges);

// Whether the text may name a value: ASCII letters, digits and underscores, a letter first, 1 to
// 64 characters.
bool isValueName(const QString &name);

} // namespace tala
