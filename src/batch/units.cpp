// Display units by name: the names accepted for each unit choice of the units
// menus, and the presets built from the same choices.
#include "batch/units.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <span>

namespace nimbaris::batch {

namespace {

// The names accepted for each unit choice, separated by '|', lower case, in the
// order of unit_choices().
constexpr std::array<std::string_view, 4> TEMPERATURE_SPELLINGS{"c|degc", "r|degr", "k", "f|degf"};
constexpr std::array<std::string_view, 6> PRESSURE_SPELLINGS{"kpa", "mpa", "psia|psi", "bar", "inhg", "atm"};
constexpr std::array<std::string_view, 2> VOLUME_SPELLINGS{"m^3/kg|m3/kg", "ft^3/lbm|ft3/lbm|ft3/lb"};
constexpr std::array<std::string_view, 2> ENTHALPY_SPELLINGS{"kj/kg", "b/lbm|btu/lbm|btu/lb"};
constexpr std::array<std::string_view, 2> ENTROPY_SPELLINGS{"kj/kg-k|kj/kgk", "b/lbm-r|btu/lbm-r"};
constexpr std::array<std::string_view, 3> HUMIDITY_RATIO_SPELLINGS{"kg/kg", "lbm/lbm|lb/lb",
                                                                   "grn/lbm|grains/lbm|gr/lb"};
constexpr std::array<std::string_view, 3> LENGTH_SPELLINGS{"m|meters|metres", "ft|feet", "yd|yards"};

std::span<const std::string_view> spellings_of(Quantity q)
{
    switch (q) {
    case Quantity::Temperature: return TEMPERATURE_SPELLINGS;
    case Quantity::Pressure: return PRESSURE_SPELLINGS;
    case Quantity::Volume: return VOLUME_SPELLINGS;
    case Quantity::Enthalpy: return ENTHALPY_SPELLINGS;
    case Quantity::Entropy: return ENTROPY_SPELLINGS;
    case Quantity::HumidityRatio: return HUMIDITY_RATIO_SPELLINGS;
    case Quantity::Length: return LENGTH_SPELLINGS;
    }
    return {};
}

std::string lower(std::string_view text)
{
    std::string s(text);
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

bool spelled(std::string_view spellings, std::string_view name)
{
    while (!spellings.empty()) {
        const std::size_t bar = spellings.find('|');
        if (spellings.substr(0, bar) == name)
            return true;
        if (bar == std::string_view::npos)
            break;
        spellings.remove_prefix(bar + 1);
    }
    return false;
}

std::array<UnitSet, 4> make_presets()
{
    std::array<UnitSet, 4> sets{};
    for (std::size_t i = 0; i < sets.size(); ++i)
        set_unit_preset(sets[i].cv, sets[i].lb, static_cast<int>(i + 1));
    return sets;
}

std::string trimmed(std::string_view text)
{
    const std::size_t b = text.find_first_not_of(" ()");
    if (b == std::string_view::npos)
        return {};
    const std::size_t e = text.find_last_not_of(" ()");
    return std::string(text.substr(b, e - b + 1));
}

}  // namespace

const UnitSet& preset(int number)
{
    static const std::array<UnitSet, 4> sets = make_presets();
    return sets.at(static_cast<std::size_t>(std::clamp(number, 1, 4) - 1));
}

std::optional<int> preset_number(std::string_view name)
{
    std::string key;
    for (char c : name)
        if (c != '.' && c != ' ' && c != '#')
            key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    constexpr std::array<std::string_view, 4> names = {"si1", "si2", "ip1", "ip2"};
    for (std::size_t i = 0; i < names.size(); ++i)
        if (key == names[i] || key == std::string(1, static_cast<char>('1' + i)))
            return static_cast<int>(i + 1);
    return std::nullopt;
}

bool set_unit(UnitSet& set, Quantity q, std::string_view name)
{
    const std::string key = lower(name);
    const std::span<const UnitChoice> choices = unit_choices(q);
    const std::span<const std::string_view> spellings = spellings_of(q);
    for (std::size_t i = 0; i < spellings.size() && i < choices.size(); ++i) {
        if (spelled(spellings[i], key)) {
            nimbaris::set_unit(set.cv, set.lb, q, choices[i]);
            return true;
        }
    }
    return false;
}

std::string unit_name(const UnitSet& set, Quantity q)
{
    const UnitLb& lb = set.lb;
    switch (q) {
    case Quantity::Temperature: return trimmed(lb.TUNIT);
    case Quantity::Pressure: return trimmed(lb.PUNIT);
    case Quantity::Volume: return trimmed(lb.VUNIT);
    case Quantity::Enthalpy: return trimmed(lb.HUNIT);
    case Quantity::Entropy: return trimmed(lb.SUNIT);
    case Quantity::HumidityRatio: return trimmed(lb.WUNIT);
    case Quantity::Length: return trimmed(lb.LUNIT);
    }
    return {};
}

std::string unit_names(Quantity q)
{
    std::string out;
    for (const UnitChoice& c : unit_choices(q)) {
        if (!out.empty())
            out += ", ";
        out += trimmed(c.name);
    }
    return out;
}

}  // namespace nimbaris::batch
