#include "methods/method.h"

#include <memory>

namespace tala {

const std::vector<Method> &methods()
{
    static const std::vector<Method> list = {
        learyMethod(), b5Method(), lsiMethod(), schutzMethod(), thomasMethod(),
        guilfordMethod(), psptMethod(), schmieschekMethod(), d44Method(), mlvMethod(),
    };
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

} // namespace tala

namespace tala {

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

} // namespace tala
