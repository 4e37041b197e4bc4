// A label's fixed text fitted to its label.
#pragma once

#include "core/windowdecl.h"

class QLabel;

namespace tala {

// Fits the label's fixed text to the label, which holds it already in its declared font and
// rectangle: a one-line text wider than the label in the first of the layout families is drawn
// in the next one in which it fits (they get narrower down the list), at the same size; a line
// taller than the label (a large title in a tight rectangle) stands on the label's bottom edge,
// so that the descenders stay whole and only the empty leading above the capitals is cut.
void fitText(QLabel *label, const LabelDecl &decl);

} // namespace tala
