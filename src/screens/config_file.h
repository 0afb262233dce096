// The configuration file: save and load the display units, the working
// pressure, the output device and the titles option.
//
// A sequential text file of 29 records, and a 30th (the output file spec) when
// file output is on; see config_file.cpp for the record layout.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/console.h"

namespace nimbaris {

// Key "W" of the single point calculation menu: asks for a file name (and
// before overwriting an existing file), then writes the settings.
void SCONFIG(platform::Console& con);
// Key "3" of the main menu: reads a file into the settings, puts the loaded
// working pressure into the working row and reconnects the output device. A
// file that cannot be read as a whole changes nothing.
void LCONFIG(platform::Console& con);

// One number record, 26 characters: a blank, then the value to 15 significant
// digits, in fixed point (for 0 and 0.1 <= |v| < 1e15) or as 0.dddD±eee.
std::string config_number_record(double value);
// A number record read back: the first free-format value of the line, with the
// exponent letter E or D. Empty when it is not a finite number.
std::optional<double> parse_config_number(std::string_view line);

}  // namespace nimbaris
