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
template <class Decl>
const Decl &cached(std::map<const Method *, std::unique_ptr<Decl>> &cache, const Method &method, Decl (*build)())
{
    std::unique_ptr<Decl> &slot = cache[&method];
    if (!slot)
        slot = std::make_unique<Decl>(build ? build() : Decl());
    return *slot;
}
} // namespace

const EntryWindowDecl &entryDeclaration(const Method &method)
{
    static std::map<const Method *, std::unique_ptr<EntryWindowDecl>> cache;
    return cached(cache, method, method.entryWindow);
}

const ResultsWindowDecl &resultsDeclaration(const Method &method)
{
    static std::map<const Method *, std::unique_ptr<ResultsWindowDecl>> cache;
    return cached(cache, method, method.resultsWindow);
}

} // namespace tala
