// What the fuzz targets share: a scratch folder that the process works in, so
// that nothing the program writes lands anywhere else, and a stop that shows
// the input's fault.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace nimbaris::fuzz {

// Creates a fresh folder under the system's temporary folder, makes it the
// working folder and points both printer ports at files in it. Called once.
void enter_scratch_folder();
// Removes everything in the scratch folder (after each input).
void empty_scratch_folder();

// Prints the faults and aborts, so that libFuzzer keeps the input.
[[noreturn]] void stop(std::string_view what, const std::vector<std::string>& details = {});

}  // namespace nimbaris::fuzz
