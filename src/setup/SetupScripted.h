#pragma once

#include <ostream>

#include "platform/Strings.h"
#include "setup/SetupProgram.h"

namespace lexhound {

// Runs the setup without windows: every page takes its answer from `answers` (key=value lines) and
// the sequence, its checks and its log are those of the wizard. Messages go to `messages`.
//
//   Compilers=d7,cb6      the compiler boxes to check (default: the IDEs found)
//   Drivers=bf            the letters of the driver boxes to check (default: as preselected)
//   Packages=aggressive   or conservative (default: as the driver page leaves it)
//   Directory=c:\x        the install directory (default: the one found or c:\lexhound2)
//   ReadMe=0              do not show readme.txt at the end (default 1)
//   Cancel=Directory      press Cancel on the page of that caption
//   DeleteDirectory=yes   the uninstall's answer to both questions (default no)
//
// Returns 0 when the installation or removal completed, 1 when it ended on the Failure page or an
// IDE was running.
int RunScriptedSetup(TSetupProgram& program, const TStrings& answers, std::ostream& messages);

}  // namespace lexhound
