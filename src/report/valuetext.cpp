/*
 * Reads the leading number out of a displayed value by copying it into a plain form with a full
 * stop and converting that.
 */
#include "report/valuetext.h"

#include <QString>

namespace tala::report {

std::optional<double> valueNumber(QStringView text, QChar decimalSeparator)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    QString number;
    if (i < text.size() && text.at(i) == QLatin1Char('-')) {
        number += QLatin1Char('-');
        ++i;
    }
    int digits = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            number += c;
            ++digits;
        } else if (!point && (c == decimalSeparator || c == QLatin1Char('.'))) {
            number += QLatin1Char('.');
            point = true;
        } else {
            break;
        }
    }
    // "-3,5 (x)" with a comma separator gives -3.5, and " .5" gives 0.5. "-" has no digit, while
    // "12a" and "1.2.3" stop at a non-blank, so they give nothing.
    if (digits == 0 || (i < text.size() && !text.at(i).isSpace()))
        return std::nullopt;
    bool ok = false;
    const double value = number.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

} // namespace tala::report
