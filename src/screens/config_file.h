// The configuration file dialogues: save and load the display units, the
// working pressure, the output device and the titles option. The records
// themselves are in runstate/config_format.h.
#pragma once

#include "platform/console.h"

namespace nimbaris {

// Key "W" of the single point calculation menu: asks for a file name (and
// before overwriting an existing file), then writes the settings. The file is
// replaced as a whole or not at all.
void SCONFIG(platform::Console& con);
// Key "3" of the main menu: reads a file into the settings, puts the loaded
// working pressure into the working row and reconnects the output device (an
// output file is appended to). A file that cannot be read as a whole changes
// nothing.
void LCONFIG(platform::Console& con);

}  // namespace nimbaris
