#pragma once

// What the tests of the menu and of the windows it opens share: the shell's window names, and
// the start of each test function from the state the program starts in.

#include "shell/shell.h"
#include "support/fakeplatform.h"

namespace shelltest {

using tala::shell::kAbout;
using tala::shell::kBackdrop;
using tala::shell::kExitConfirmation;
using tala::shell::kMenu;

// No message box answered or noted yet, and no exit asked for.
inline void startFresh(FakePlatform &fake)
{
    fake.reset();
    tala::ExitOrigin = 0;
}

} // namespace shelltest
