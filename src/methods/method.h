// A method: its declarations, key and scoring step, and the method list.
#pragma once

#include "core/profiledecl.h"
#include "core/scoring.h"
#include "core/windowdecl.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace tala {

// A method, all of it declared in its own file.
struct Method {
    QString menuEntry; // the entry of the method list
    QString latinName; // how `tala score` names it: ASCII lower-case letters and digits
    EntryWindowDecl (*entryWindow)() = nullptr;
    ResultsWindowDecl (*resultsWindow)() = nullptr;
    ScoringStep score = nullptr;
    // What `tala score --help` says of the method's input beyond "the answers in item order",
    // if anything; one or two sentences.
    QString inputNote = {};
    ProfileDecl (*profile)() = nullptr; // what its profile picture shows

    // The names its windows declare.
    const QString &entryWindowName() const;
    const QString &resultsWindowName() const;
};

// Puts a method into the method list at its place there (1 for the first entry). Each method
// file ends with one, at namespace scope, which is all it exports:
//
//     const MethodRegistration registration{3, method};
//
// The programs link the methods' library whole (see src/CMakeLists.txt), or the linker would
// drop these objects, which nothing refers to.
class MethodRegistration {
public:
    MethodRegistration(int place, Method (*method)());
};

// The methods in the order of the method list, each in the place its file claims. A list whose
// places are not whole (see placeFaults) ends the program at its first use.
const std::vector<Method> &methods();
const Method *methodByMenuEntry(const QString &entry);
// By the exact Latin name; nullptr for none.
const Method *methodByLatinName(const QString &name);

// The places the method files claim, in the order they registered (which is unspecified).
std::vector<int> claimedPlaces();
// What is wrong with these places: each place claimed twice, and each place from 1 to the number
// of places that no method claims. Empty for a whole list.
QStringList placeFaults(const std::vector<int> &places);

// The declarations of a method's windows, built once and kept for the rest of the run.
const EntryWindowDecl &entryDeclaration(const Method &method);
const ResultsWindowDecl &resultsDeclaration(const Method &method);
// What its profile picture shows; empty for a method with none.
const ProfileDecl &profileDeclaration(const Method &method);

} // namespace tala
