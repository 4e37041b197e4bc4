// The look of the push button Enter presses.
#pragma once

namespace tala {

// Makes the push button that Enter presses, the focused or the default one, plain to see in every
// window of the program: the program's style draws it as it draws any button, but in the
// palette's highlight colour, lettered in its highlighted-text colour, so that it stands out from
// the others at a glance (the style alone marks it with a thin outline). The other buttons keep
// the style's own look. Installed once for the application, over the style it would use.
void installButtonLook();

} // namespace tala
