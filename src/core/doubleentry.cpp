// Two entries of a sheet compared box by box.
#include "core/doubleentry.h"

#include <algorithm>

namespace tala {

// Compares two entries of a sheet and supports settling each difference. The comparison yields
// records holding the kind, the place and both texts; acceptsPaperText and setEntryText then
// switch on that kind to judge a replacement text and to store it. Storing does no check of its
// own, so a caller wanting only acceptable texts must ask first. Both entries need a non-null
// sheet.
EntryComparison compareEntries(const EntryWindowDecl &decl, const EntryTexts &first, const EntryTexts &second)
{
    EntryComparison c;
    const auto compare = [&](EntryDifference::Kind kind, BoxRef ref, const QString &box, const QString &item,
                             const QString &a, const QString &b) {
        ++c.compared;
        if (a != b)
            c.differences.push_back({kind, ref, box, item, a, b});
    };
    const auto answer = [&](BoxRef ref, const QString &item) {
        compare(EntryDifference::Answer, ref, boxName(ref), item, first.answers->text(ref),
                second.answers->text(ref));
    };
    // Item names run parallel to the entry order; a box past the end of the names goes by its box
    // name.
    for (size_t k = 0; k < decl.entryOrder.size(); ++k)
        answer(decl.entryOrder[k],
               k < decl.itemNames.size() ? decl.itemNames[k] : boxName(decl.entryOrder[k]));
    const auto listed = [](const std::vector<BoxRef> &boxes, BoxRef ref) {
        return std::find(boxes.begin(), boxes.end(), ref) != boxes.end();
    };
    // Boxes already compared above are skipped here, so none is counted a second time.
    for (const GridDecl &g : decl.grids)
        for (int i = 0; i < int(g.boxes.size()); ++i)
            if (const BoxRef ref{g.number, i}; !listed(decl.entryOrder, ref) && !listed(decl.spareBoxes, ref))
                answer(ref, boxName(ref));
    if (decl.minutesBox) {
        const QString &name = decl.minutesBox->name;
        compare(EntryDifference::TimeBox, {}, name,
                decl.minutesBox->accessibleName.isEmpty() ? name : decl.minutesBox->accessibleName,
                first.answers->field(name), second.answers->field(name));
    }
    if (decl.ratingSwitch)
        compare(EntryDifference::Rating, {}, decl.ratingSwitch->labelName, decl.ratingSwitch->itemName,
                first.rating, second.rating);
    return c;
}

bool acceptsPaperText(const EntryWindowDecl &decl, const EntryDifference &at, const QString &text)
{
    switch (at.kind) {
    case EntryDifference::Answer:
        // The mark is tested before the rules below, since it need not consist of accepted
        // characters.
        if (decl.check == Check::MarkEmpty && text == decl.emptyMark)
            return true;
        // A maxLength of 0 sets no limit; with 3, "3/5" passes the length test and a text of four
        // characters is refused.
        if (text.isEmpty() || (decl.keys.maxLength > 0 && text.size() > decl.keys.maxLength)
            || ((decl.check == Check::ExactValues || decl.keys.typing == Typing::Replace)
                && text.size() != 1))
            return false;
        return std::all_of(text.begin(), text.end(), [&](QChar c) { return decl.keys.accepted.contains(c); });
    case EntryDifference::TimeBox:
        // Empty text passes, as all_of holds for an empty range; nine digits reach at most
        // 999,999,999.
        return text.size() <= 9
            && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    case EntryDifference::Rating:
        return decl.ratingSwitch && decl.ratingSwitch->cycle.contains(text);
    }
    return false;
}

void setEntryText(const EntryDifference &at, const QString &text, AnswerSheet &answers, QString &rating)
{
    switch (at.kind) {
    case EntryDifference::Answer:
        // Where the sheet gives no box for the reference, the text is dropped and the sheet stays
        // as it was.
        if (QString *box = answers.box(at.ref))
            *box = text;
        break;
    case EntryDifference::TimeBox:
        answers.setField(at.box, text);
        break;
    case EntryDifference::Rating:
        rating = text;
        break;
    }
}

} // namespace tala
