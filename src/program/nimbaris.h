// The whole program over a pair of streams: the terminal for the executable,
// string streams for tests and fuzzers.
#pragma once

#include <iosfwd>

#include "engine/engine.h"
#include "platform/console.h"

namespace nimbaris {

// Shows a solver warning as three screen lines: an empty line, the message
// after five blanks, an empty line. Installed as the engine's warning sink for
// the length of a run.
void show_warning(platform::Console& con, const engine::SolverWarning& warning);

// Start-up, the banner, then the menus until Quit or the end of the input
// (which counts as Quit). Returns the exit status, always 0.
int run_nimbaris(std::istream& in, std::ostream& out);

}  // namespace nimbaris
