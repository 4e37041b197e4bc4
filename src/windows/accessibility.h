// The accessible names and descriptions of a window's widgets.
#pragma once

class QWidget;

namespace tala {

// Screen readers and automation clients find every named widget of a window by its objectName,
// which it carries as accessible description while such a client is active. The description is
// given when the widget is made if a client is active then, and to every named widget of every
// window when one becomes active later.
void describeForAccessibility(QWidget *w);
// Starts following whether a client is active (describeForAccessibility does as well).
void watchAccessibilityClients();

} // namespace tala
