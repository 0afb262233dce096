// A refusal in plain words for a library user: one sentence naming the
// quantity, the value given and the range it must lie in, in the value API's
// S.I. units (°C, Pa, kg/kg, m³/kg, kJ/kg), for example
//   "dry-bulb temperature 250 °C is outside the range -100 to 200 °C".
// The screens' records of the same refusal (Refusal::lines) are written
// beside each check (core/entry_checks.cpp, core/state_exists.cpp); these are
// the library's words.
#pragma once

#include <string>
#include <string_view>

namespace nimbaris::core::words {

// A value as typed: up to 10 significant digits, "NaN", "infinity".
std::string value(double x);
// A limit that was computed: 6 significant digits.
std::string limit(double x);

// "<quantity> <value> <unit> is outside the range <range>"; range written
// out by the caller ("-100 to 200 °C", "0 kg/kg and above").
std::string outside(std::string_view quantity, double x, std::string_view unit, std::string_view range);
// "<quantity> <value> <unit> is outside the range <low> to <high> <unit>".
std::string outside(std::string_view quantity, double x, std::string_view unit, double low, double high);
// "<quantity> <value> <unit> is <below|above> <limit> <unit>, <whose>".
std::string beyond(std::string_view quantity, double x, std::string_view relation, double bound,
                   std::string_view unit, std::string_view whose);

}  // namespace nimbaris::core::words
