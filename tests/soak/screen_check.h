// Checks of a screen that no keyboard may break: only printable text, no
// "nan" or "inf", and a number (or the asterisks of a field too narrow) in
// every place where the program shows one. Used by the random soak of the
// built program and by the whole-program fuzzer.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace nimbaris::soak {

// What is wrong with the raw bytes a run wrote, one entry per fault (the line
// number and the line); empty when the screen is sound.
std::vector<std::string> screen_faults(std::string_view raw);

// True when a line as the screen shows it (79 characters, without the
// carriage-control blank) is a table row whose every field is a number, the
// asterisks of a value too wide, or the fog text.
bool is_table_row(std::string_view line);

}  // namespace nimbaris::soak
