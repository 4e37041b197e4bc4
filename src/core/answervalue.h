#pragma once

#include <QString>

namespace tala {

// The numeric value of an answer: the number at the start of the box's text, leading blanks
// skipped, 0 when the text does not begin with a number. Only the integer part matters for
// answers, so the value is returned as a whole number (the fraction, if any, is dropped).
// Numbers of 10^12 and beyond read as 10^12 (in either sign), so that no sum can overflow.
long long leadingNumber(const QString &text);

// The text converted to an integer where the whole text must be one (blanks around it
// allowed); false when it is not, so that such an answer scores nothing and never stops
// the program.
bool toInteger(const QString &text, long long *value);

} // namespace tala
