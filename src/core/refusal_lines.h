// The texts of a refusal by the checks of a calculation: the screen's record
// lines (each a line of the single point dialogue, with its value in its
// field) and the library's sentence beside them (core/refusal_words.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/calculation.h"

namespace nimbaris::core {

// A refusal: the screen's lines and the library's sentence. Without a
// sentence the message is the lines joined (refused()); every refusal should
// have one.
Refusal refusal(Reason reason, std::vector<std::string> lines, std::string plain = {});

// An accepted value: Reason::none, no lines (made where it is returned, not
// copied from a stored refusal).
struct Accepted {
    operator Refusal() const noexcept { return Refusal{}; }
};
inline constexpr Accepted ACCEPTED{};

// The S.I. units of the library's sentences.
constexpr std::string_view CELSIUS = "°C";
constexpr std::string_view PASCAL = "Pa";
constexpr std::string_view KG_PER_KG = "kg/kg";
constexpr std::string_view M3_PER_KG = "m³/kg";
constexpr std::string_view KJ_PER_KG = "kJ/kg";

// The second lines of a refusal: the input option cannot take the value, or
// the values together have no state.
inline const std::string CANNOT_USE = "     CANNOT USE THIS INPUT OPTION!";
inline const std::string CHECK_INPUTS = "     CHECK THE VALUES ENTERED!";

// "<quantity> <celsius> °C is at or above the boiling point of water at <pa> Pa"
std::string at_boiling_words(std::string_view quantity, double celsius, double pa);

// " *** TEMPERATURE OUT OF RANGE:  <name> = <entered><unit>***", the value as
// entered in its field (one too wide for it in exponent form).
std::string temperature_range_message(std::string_view name, double entered, const UnitLb& lb);

// A text without its surrounding blanks, and a number so, for the line that
// names the range a refused value must lie in.
std::string bare(std::string_view s);
std::string bare_number(double v, int decimals);

// The second line of a range refusal: what the value must be.
std::string allowed(const std::string& range);
// "     ALLOWED:  -100.00 <= <name> <= 200.00 C" in the units of U.
std::string allowed_temperature(std::string_view name, const EntryUnits& u);

// " *** TEMPERATURE > SATURATION TEMPERATURE:  <name> = ...", celsius shown
// in the temperature unit of UNITS.
std::string saturation_message(std::string_view name, double celsius, EntryUnits units);

// " *** HUMIDITY RATIO OUT OF RANGE:  W = ...", the value as entered.
std::string humidity_ratio_message(double entered, EntryUnits units);

// " *** NO PHYSICAL STATE FOR THESE INPUTS:  <reason> ***" and its sentence.
std::string no_state_message(std::string_view reason);
std::string no_state_words(std::string_view reason);

// One line naming the quantity, its value and its limit, both in a field of
// WIDTH and DECIMALS followed by LABEL; `relation` is "<", ">", ">=" as in
// the first words. below_message() is the "<" one.
std::string limit_message(std::string_view what, std::string_view name, double value, std::string_view relation,
                          double limit, int width, int decimals, const std::string& label);
std::string below_message(std::string_view what, std::string_view name, double value,
                          double limit, int width, int decimals, const std::string& label);

// A humidity ratio w (kg/kg) whose frost point lies below the engine's
// DEW_POINT_FLOOR, the floor shown in the temperature unit of UNITS.
Refusal dew_point_range(double w, EntryUnits units);

}  // namespace nimbaris::core
