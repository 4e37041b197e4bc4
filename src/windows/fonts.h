// The font families of the window layouts.
#pragma once

#include "core/windowdecl.h"

#include <QFont>
#include <QStringList>

namespace tala {

// The font families the window layouts are drawn in, in the order they are tried.
QStringList layoutFamilies();

// The named font where the system has it, the free ones of its widths after it, the toolkit's
// sans-serif last.
QFont fontFor(const FontDecl &decl, const QFont &base);

} // namespace tala
