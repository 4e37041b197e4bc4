// The numeric value of an answer box's text.
#pragma once

#include <QString>

namespace tala {

// The numeric value of an answer: the number at the start of the box's text, leading blanks
// skipped, 0 when the text does not begin with a number. Only the integer part matters for
// answers, so the value is returned as a whole number (the fraction, if any, is dropped).
// Numbers of 10^12 and beyond read as 10^12 (in either sign), so that no sum can overflow.
long long leadingNumber(const QString &text);

// The number at the start of the text as far as a comparison with whole numbers can tell it
// apart: its whole part rounded down, and whether it has a fraction. Leading blanks are skipped
// and the whole part is read and limited as by leadingNumber(); a full stop followed by digits
// that are not all zeros makes a fraction. So a pasted "3.5" lies strictly between 3 and 4 (floor
// 3, not whole), "-0.5" between -1 and 0 (floor -1), ".5" is not 0, while "3.0" is exactly 3 and
// "3,5" reads as 3 (a comma ends the number, as any other character does).
struct FlooredNumber {
    long long floor = 0; // the greatest whole number not above the value
    bool whole = true;   // no fraction: the value is exactly `floor`
};
FlooredNumber flooredLeadingNumber(const QString &text);

// The text converted to an integer where the whole text must be one (blanks around it
// allowed); false when it is not, so that such an answer scores nothing and never stops
// the program.
bool toInteger(const QString &text, long long *value);

} // namespace tala
