#pragma once

#include "core/scoring.h"
#include "core/windowdecl.h"

#include <QString>

#include <vector>

namespace tala {

// A method, all of it declared in its own file.
struct Method {
    QString menuEntry; // the entry of the method list
    QString latinName; // how `tala score` names it: "lsi", ASCII lower case
    EntryWindowDecl (*entryWindow)() = nullptr;
    ResultsWindowDecl (*resultsWindow)() = nullptr;
    ScoringStep score = nullptr;

    // The names its windows declare.
    const QString &entryWindowName() const;
    const QString &resultsWindowName() const;
};

// The ten methods in the order of the method list.
const std::vector<Method> &methods();
const Method *methodByMenuEntry(const QString &entry);

// The declarations of a method's windows, built once and kept for the rest of the run.
const EntryWindowDecl &entryDeclaration(const Method &method);
const ResultsWindowDecl &resultsDeclaration(const Method &method);

// One per method, each in its own file.
Method learyMethod();
Method b5Method();
Method lsiMethod();
Method schutzMethod();
Method thomasMethod();
Method guilfordMethod();
Method psptMethod();
Method schmieschekMethod();
Method d44Method();
Method mlvMethod();

} // namespace tala
