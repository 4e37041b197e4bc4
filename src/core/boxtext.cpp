#include "core/boxtext.h"

#include <QStringView>

#include <algorithm>
#include <optional>

namespace tala {

namespace {

// The first character of the text (a whole code point) that `accepted` does not hold.
std::optional<char32_t> firstRefused(QStringView text, const auto &accepted)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            return QChar::surrogateToUcs4(c, text.at(i + 1));
        if (!accepted(c))
            return c.isSurrogate() ? 0xFFFD : char32_t(c.unicode());
    }
    return std::nullopt;
}

} // namespace

BoxTextVerdict answerBoxCanHold(const KeyScheme &scheme, const QString &text)
{
    // Accepted characters are single UTF-16 units: decideAnswerKey takes nothing above U+FFFF.
    const QString &accepted = scheme.accepted;
    const std::optional<char32_t> refused = firstRefused(text, [&accepted](QChar c) {
        return !c.isSurrogate() && std::find(accepted.begin(), accepted.end(), c) != accepted.end();
    });
    if (scheme.typing == Typing::Replace && text.size() > 1)
        return {refused ? BoxTextFault::NotAccepted : BoxTextFault::NotOneCharacter, refused.value_or(0)};
    if (refused)
        return {BoxTextFault::NotAccepted, *refused};
    if (scheme.typing != Typing::Replace && scheme.maxLength > 0 && text.size() > scheme.maxLength)
        return {BoxTextFault::TooLong, 0};
    return {};
}

BoxTextVerdict minutesBoxCanHold(const QString &text)
{
    if (const std::optional<char32_t> refused =
            firstRefused(text, [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return {BoxTextFault::NotAccepted, *refused};
    return {};
}

} // namespace tala
