// What an entry window's keystrokes can leave in a box, for answers that arrive by file.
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

// Accepted characters are single UTF-16 units: decideAnswerKey takes nothing above U+FFFF.
bool isAccepted(QStringView accepted, QChar c)
{
    return !c.isSurrogate() && std::find(accepted.begin(), accepted.end(), c) != accepted.end();
}

// The characters of the text that `accepted` refuses are, in order, characters of the mark,
// each taken from it once: what is left of the mark among typed characters.
BoxTextVerdict aroundMark(QStringView text, QStringView mark, const auto &accepted)
{
    qsizetype next = 0; // where the mark's rest starts
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (accepted(c))
            continue;
        const qsizetype at = c.isSurrogate() ? -1 : mark.indexOf(c, next);
        if (at >= 0) {
            next = at + 1;
            continue;
        }
        if (!c.isSurrogate() && mark.contains(c))
            return {BoxTextFault::MarkRepeated, char32_t(c.unicode())};
        return {BoxTextFault::NotAccepted, firstRefused(text.mid(i), accepted).value_or(0xFFFD)};
    }
    return {};
}

bool isRestOfMark(QStringView text, QStringView mark)
{
    qsizetype next = 0;
    for (QChar c : text) {
        const qsizetype at = c.isSurrogate() ? -1 : mark.indexOf(c, next);
        if (at < 0)
            return false;
        next = at + 1;
    }
    return true;
}

} // namespace

BoxTextVerdict answerBoxCanHold(const KeyScheme &scheme, const QString &text, QStringView mark)
{
    auto accepted = [list = QStringView(scheme.accepted)](QChar c) { return isAccepted(list, c); };
    if (!mark.isEmpty()) {
        // Typing into a Replace box replaces the mark whole; the other schemes type around it.
        if (scheme.typing == Typing::Replace) {
            if (isRestOfMark(text, mark))
                return {};
        } else {
            const BoxTextVerdict v = aroundMark(text, mark, accepted);
            if (!v.ok())
                return v;
            if (scheme.maxLength > 0 && text.size() > scheme.maxLength)
                return {BoxTextFault::TooLong, 0};
            return {};
        }
    }
    if (scheme.typing == Typing::Replace && text.size() > 1) {
        const std::optional<char32_t> refused = firstRefused(text, accepted);
        return {refused ? BoxTextFault::NotAccepted : BoxTextFault::NotOneCharacter, refused.value_or(0)};
    }
    if (const std::optional<char32_t> refused = firstRefused(text, accepted))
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
