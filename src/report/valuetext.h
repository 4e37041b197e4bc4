#pragma once

#include <QChar>
#include <QStringView>

#include <optional>

namespace tala::report {

// The number a value label shows, read back from its text: leading blanks skipped, a minus sign,
// digits with the regional decimal separator or a full stop (the signed-blank texts always have
// the full stop, and may have no digit before it: " .5"), then nothing or a blank and whatever
// follows it (a level word " (высокий)", " %"). Nothing for an empty text (a value left
// undefined) or one that is not a number so written.
std::optional<double> valueNumber(QStringView text, QChar decimalSeparator);

} // namespace tala::report
