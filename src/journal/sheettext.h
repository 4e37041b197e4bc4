// A sheet's box texts and values as the journal keeps them.
#pragma once

#include "core/scoring.h"
#include "core/windowdecl.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tala::journal {

// A sheet's box texts as the journal keeps them: a JSON object with each grid of the entry window
// under its control array's name, its texts in index order, and each named single box (a time box)
// under its name: {"Text1":["3/5","",…],"Text2":"25"}. A grid whose every box holds one
// character is one text instead, a character a box: {"Text1":"0110…"}. Every text exactly as
// typed, spare boxes included. The names are the window's objectNames, so they stay as long as the window
// does.
QString answersText(const EntryWindowDecl &entry, const AnswerSheet &answers);
// The sheet again; nullopt for a text that is not the answers of that window (a grid or a box
// missing or of another size, a name the window lacks).
std::optional<AnswerSheet> answersFromText(const EntryWindowDecl &entry, const QString &text);

// The value labels' texts as shown, by the label's objectName: {"Label10":" 36",…}.
QString valuesText(const LabelTexts &values);
// nullopt for a text that is not such an object. Sorted by label name.
std::optional<LabelTexts> valuesFromText(const QString &text);

// Each label's column, by its name in UTF-8: what valueTextsOf() reads by.
QHash<QByteArray, qsizetype> labelColumns(const QStringList &labels);
// The stored values (valuesText(), as the journal's UTF-8 bytes), each value's bytes to its label's
// column, empty for a label they lack; false for bytes that are not such an object.
bool valueTextsOf(QByteArrayView stored, const QHash<QByteArray, qsizetype> &columnOf,
                  std::vector<QByteArray> &texts);

// The stored values read in place, pair by pair, for a group's many records: each label's name
// and its text as views into the stored bytes, nothing copied. next() is false at the end, and at
// what this reader leaves to valueTextsOf(): an escape, blanks between the parts, bytes that are
// no such object; plain() then says which.
class StoredValuePairs {
public:
    explicit StoredValuePairs(QByteArrayView stored);
    // `expected`: the label likely next (holding no quote or backslash), compared at once rather
    // than read byte by byte.
    bool next(QByteArrayView &label, QByteArrayView &text, QByteArrayView expected = {});
    bool plain() const { return m_plain; }

private:
    bool string(QByteArrayView &out, QByteArrayView expected = {});
    QByteArrayView m_stored;
    qsizetype m_at = 1;
    bool m_plain = true;
    bool m_done = false;
};

// The text's UTF-8 bytes (as QString::toUtf8() gives them) appended to `bytes`.
void appendUtf8(QByteArray &bytes, QStringView text);

} // namespace tala::journal
