// The screen's record lines of the calculation's refusals and the library's
// sentences beside them.
#include "core/refusal_lines.h"

#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "core/limits.h"
#include "core/refusal_words.h"
#include "engine/engine.h"
#include "platform/fields.h"

namespace nimbaris::core {

using platform::fitted;
using platform::fixed;
using engine::DEW_POINT_FLOOR;

Refusal refusal(Reason reason, std::vector<std::string> lines, std::string plain)
{
    return Refusal{reason, std::move(lines), std::move(plain)};
}

std::string at_boiling_words(std::string_view quantity, double celsius, double pa)
{
    return std::string(quantity) + " " + words::value(celsius) + " °C is at or above the boiling point of water at " +
           words::value(pa) + " Pa";
}

// A value entered is shown in its field; one too wide for it in exponent
// form, not as asterisks.
std::string temperature_range_message(std::string_view name, double entered, const UnitLb& lb)
{
    return " *** TEMPERATURE OUT OF RANGE:  " + std::string(name) + " = " + fitted(entered, 9, 2) +
           lb.TLAB + "***";
}

// A number without the blanks of its field, and a label without its padding,
// for the line that names the range a refused value must lie in.
std::string bare(std::string_view s)
{
    const std::size_t b = s.find_first_not_of(' ');
    return b == std::string_view::npos ? std::string() : std::string(s.substr(b, s.find_last_not_of(' ') - b + 1));
}
std::string bare_number(double v, int decimals) { return bare(fixed(v, 24, decimals)); }

// The second line of a range refusal: what the value must be.
std::string allowed(const std::string& range) { return "     ALLOWED:  " + range; }

std::string allowed_temperature(std::string_view name, const EntryUnits& u)
{
    return allowed(bare_number(temperature_to_display(limits::TDB_MIN, u.cv), 2) + " <= " + std::string(name) +
                   " <= " + bare_number(temperature_to_display(limits::TDB_MAX, u.cv), 2) + " " +
                   bare(u.lb.TLAB));
}

std::string saturation_message(std::string_view name, double celsius, EntryUnits units)
{
    return " *** TEMPERATURE > SATURATION TEMPERATURE:  " + std::string(name) + " = " +
           fixed(temperature_to_display(celsius, units.cv), 9, 2) + units.lb.TLAB + "***";
}

// The humidity ratio is shown in the unit of the label that follows it: in
// kg/kg or lbm/lbm (factor 1) the stored and the typed value are the same
// number; grains per pound need a wider field.
std::string humidity_ratio_message(double entered, EntryUnits units)
{
    const std::string shown =
        grains_per_pound(units.cv) ? fitted(entered, 9, 2) : fitted(entered, 7, 5);
    return " *** HUMIDITY RATIO OUT OF RANGE:  W = " + shown + units.lb.WLAB + "***";
}

std::string no_state_message(std::string_view reason)
{
    return " *** NO PHYSICAL STATE FOR THESE INPUTS:  " + std::string(reason) + " ***";
}

// "no moist air has these properties: wet bulb above dry bulb"
std::string no_state_words(std::string_view reason)
{
    std::string why(reason);
    for (char& c : why)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return "no moist air has these properties: " + why;
}

// One line naming the quantity, its value and its limit; `relation` is "<"
// or ">" as in the first words.
std::string limit_message(std::string_view what, std::string_view name, double value, std::string_view relation,
                          double limit, int width, int decimals, const std::string& label)
{
    return " *** " + std::string(what) + ":  " + std::string(name) + " = " + fitted(value, width, decimals) +
           label + std::string(relation) + fixed(limit, width, decimals) + label + "***";
}

std::string below_message(std::string_view what, std::string_view name, double value,
                          double limit, int width, int decimals, const std::string& label)
{
    return limit_message(what, name, value, "<", limit, width, decimals, label);
}

// w: the humidity ratio (kg/kg) whose frost point lies below the floor.
Refusal dew_point_range(double w, EntryUnits units)
{
    return refusal(Reason::dew_point_out_of_range,
                   {" *** DEW POINT OUTSIDE THE FORMULATION'S RANGE:  TDP < " +
                    fixed(temperature_to_display(DEW_POINT_FLOOR, units.cv), 9, 2) + units.lb.TLAB + "***"},
                   "humidity ratio " + words::value(w) + " kg/kg puts the frost point below " +
                       words::value(DEW_POINT_FLOOR) + " °C, the lowest the dew-point solver reaches");
}

std::string join_lines(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& line : lines) {
        const std::size_t b = line.find_first_not_of(' ');
        if (b == std::string::npos)
            continue;
        if (!out.empty())
            out += " / ";
        out += line.substr(b, line.find_last_not_of(' ') - b + 1);
    }
    return out;
}

Outcome refused(Refusal r)
{
    Outcome out;
    if (r.message.empty())
        r.message = join_lines(r.lines);
    out.refusal = std::move(r);
    out.status = Status::refused;
    return out;
}

}  // namespace nimbaris::core
