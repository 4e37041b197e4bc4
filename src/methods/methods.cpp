// The method list, ordered by each method's place.
#include "methods/method.h"

#include <algorithm>
#include <map>
#include <memory>

namespace tala {

namespace {

struct Registered {
    int place;
    Method (*make)();
};

// Filled while the method files' registrations are constructed, before main; a function-local
// static, so that it exists before the first of them whatever order they run in.
std::vector<Registered> &registry()
{
    static std::vector<Registered> list;
    return list;
}

} // namespace

MethodRegistration::MethodRegistration(int place, Method (*method)())
{
    registry().push_back({place, method});
}

std::vector<int> claimedPlaces()
{
    std::vector<int> places;
    for (const Registered &r : registry())
        places.push_back(r.place);
    return places;
}

QStringList placeFaults(const std::vector<int> &places)
{
    std::map<int, int> claims;
    for (int place : places)
        ++claims[place];
    QStringList faults;
    for (const auto &[place, count] : claims) {
        if (place < 1 || place > int(places.size()))
            faults << QStringLiteral("place %1 is outside 1 … %2").arg(place).arg(places.size());
        if (count > 1)
            faults << QStringLiteral("place %1 is claimed %2 times").arg(place).arg(count);
    }
    for (int place = 1; place <= int(places.size()); ++place)
        if (!claims.count(place))
            faults << QStringLiteral("place %1 is claimed by no method").arg(place);
    return faults;
}

const std::vector<Method> &methods()
{
    static const std::vector<Method> list = [] {
        const QStringList faults = placeFaults(claimedPlaces());
        if (!faults.isEmpty())
            qFatal("the method list is not whole: %s", qPrintable(faults.join(QStringLiteral("; "))));
        // The order of registration is that of static initialisation, which no one decides.
        std::vector<Registered> places = registry();
        std::sort(places.begin(), places.end(),
                  [](const Registered &a, const Registered &b) { return a.place < b.place; });
        std::vector<Method> made;
        made.reserve(places.size());
        for (const Registered &r : places)
            made.push_back(r.make());
        return made;
    }();
    return list;
}

const QString &Method::entryWindowName() const
{
    return entryDeclaration(*this).name;
}

const QString &Method::resultsWindowName() const
{
    return resultsDeclaration(*this).name;
}

const Method *methodByMenuEntry(const QString &entry)
{
    for (const Method &m : methods())
        if (m.menuEntry == entry)
            return &m;
    return nullptr;
}

const Method *methodByLatinName(const QString &name)
{
    for (const Method &m : methods())
        if (m.latinName == name)
            return &m;
    return nullptr;
}

namespace {
// By the function that builds it, which stays the same whatever copy of the Method asks.
template <class Decl> const Decl &cached(Decl (*build)())
{
    static std::map<Decl (*)(), std::unique_ptr<Decl>> cache;
    std::unique_ptr<Decl> &slot = cache[build];
    if (!slot)
        slot = std::make_unique<Decl>(build());
    return *slot;
}
} // namespace

const EntryWindowDecl &entryDeclaration(const Method &method)
{
    return cached(method.entryWindow);
}

const ResultsWindowDecl &resultsDeclaration(const Method &method)
{
    return cached(method.resultsWindow);
}

const ProfileDecl &profileDeclaration(const Method &method)
{
    static const ProfileDecl none;
    return method.profile ? cached(method.profile) : none;
}

} // namespace tala
