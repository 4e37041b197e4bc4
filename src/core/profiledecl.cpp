// What a method's profile picture shows: the values it names.
#include "core/profiledecl.h"

namespace tala {

QStringList ProfileDecl::valueNames() const
{
    QStringList names;
    const auto add = [&names](const ProfileScale &s) {
        // The first occurrence fixes a value's place; a later scale with the same name adds
        // nothing, even under another caption.
        if (!names.contains(s.value))
            names << s.value;
    };
    // The section's kind is not consulted: scales, pairs and vectors are all collected, whichever
    // of them are filled.
    for (const ProfileSection &section : sections) {
        for (const ProfileScale &s : section.scales)
            add(s);
        for (const ProfilePolePair &p : section.pairs) {
            add(p.left);
            add(p.right);
            if (p.difference)
                add(*p.difference);
        }
        if (section.vectorX)
            add(*section.vectorX);
        if (section.vectorY)
            add(*section.vectorY);
    }
    return names;
}

} // namespace tala
