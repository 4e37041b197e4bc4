// A value label's text read back as the number it shows.
#pragma once

#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <QStringView>

#include <optional>

namespace tala {

// A value label's text read back as the number it shows.
struct ValueText {
    // The number with a full stop for the decimal separator and a digit before it ("-5.6",
    // "0.5", "66.66"), as exact as the text, without zeros in front ("07" is "7").
    QString number;
    double value = 0;
    QString word; // the level word in brackets after the number; empty for none
};

// The texts the scoring steps write, read back: blanks around it, a minus sign, digits with the
// regional decimal separator or a full stop (the signed-blank texts always have the full stop,
// and may have no digit before it: " .5"), then a percent sign (" 66.66 %") or a level word in
// brackets ("7 (word)"), either after a blank or not. Nothing for an empty text (a value left
// undefined) or one that is not a number so written.
std::optional<ValueText> readValueText(QStringView text, QChar decimalSeparator);

// The same reading of a text given as its UTF-8 bytes, for the many values of a group read from
// the journal without a QString made of each: its number into `value` and its level word into
// `word` (a view into the text, its blanks trimmed; empty for none). Unsure for a text this reader
// leaves to readValueText: one beyond ASCII outside the brackets of its word, a word beginning or
// ending beyond ASCII with a blank or bytes that are no UTF-8, more than 15 digits, a decimal
// separator beyond ASCII.
enum class ValueRead { Number, NoNumber, Unsure };
ValueRead readValueNumber(QByteArrayView text, QChar decimalSeparator, double &value, QByteArrayView &word);

} // namespace tala
