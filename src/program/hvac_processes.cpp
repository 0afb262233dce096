// The HVAC process dialogues: states through the single point input, the
// other quantities in display units, the process through nimbaris/processes.h,
// and its rows and summary on the screen and in the log.
#include "program/hvac_processes.h"

#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "nimbaris/processes.h"
#include "platform/fields.h"
#include "platform/text.h"
#include "program/menus.h"
#include "runstate/props.h"
#include "runstate/run_state.h"
#include "screens/results_table.h"
#include "screens/single_point_input.h"
#include "screens/unit_conversions.h"

namespace nimbaris {

namespace {

using platform::Console;
using platform::fixed;

// kg/s to lb/min: 1 lb = 0.45359237 kg exactly.
constexpr double LB_PER_MIN_PER_KG_PER_S = 60.0 / 0.45359237;
// m³/s to ft³/min: 1 ft = 0.3048 m exactly.
constexpr double CFM_PER_M3_PER_S = 60.0 / (0.3048 * 0.3048 * 0.3048);
// kW to Btu/h: 1 Btu (IT) = 1.05505585262 kJ.
constexpr double BTU_PER_H_PER_KW = 3600.0 / 1.05505585262;

// A prompt (text line, empty line, arrow) and one number; an answer that is
// not a number brings the prompt back, as in the single point input.
double ask(Console& con, const std::string& text)
{
    for (;;) {
        con.record(text);
        con.record(" ");
        con.record(" ===> ");
        if (std::optional<double> value = con.read_number())
            return *value;
    }
}

// A choice among numbered ways, written as its question lines and an arrow;
// anything but one of the digits brings the question back.
int ask_way(Console& con, std::initializer_list<std::string_view> question, int ways)
{
    for (;;) {
        con.records(question);
        con.record(" ");
        con.record(" ===> ");
        const char c = con.read_choice();
        if (c >= '1' && c < '1' + ways)
            return c - '0';
    }
}

int ask_way(Console& con, std::string_view question, int ways) { return ask_way(con, {question}, ways); }

// A refusal: its words wrapped to the screen's width, then Enter.
void refused(Console& con, const std::string& message)
{
    con.record(" *** PROCESS REFUSED ***");
    std::string line;
    std::size_t start = 0;
    while (start < message.size()) {
        std::size_t end = message.find(' ', start);
        if (end == std::string::npos)
            end = message.size();
        const std::string word = message.substr(start, end - start);
        if (!line.empty() && line.size() + 1 + word.size() > 74) {
            con.record("     " + line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        start = end + 1;
    }
    if (!line.empty())
        con.record("     " + line);
    platform::PAUSE2(con);
}

// The state of a row of the results table (table units, pressures in kPa).
State row_state(int row)
{
    State s;
    s.tdb = PROPS(row, COL_TDB);
    s.twb = PROPS(row, COL_TWB);
    s.tdp = PROPS(row, COL_TDP);
    s.p = PROPS(row, COL_P) * 1000.0;
    s.psat = PROPS(row, COL_PSAT) * 1000.0;
    s.psatwb = PROPS(row, COL_PSATWB) * 1000.0;
    s.w = PROPS(row, COL_HMR);
    s.phi = PROPS(row, COL_PHI);
    s.v = PROPS(row, COL_VOL);
    s.h = PROPS(row, COL_ENTH);
    s.s = PROPS(row, COL_ENTR);
    return s;
}

// The table with its newest row, which also goes to the log.
void show_table(Console& con)
{
    platform::CLS(con);
    HEADER(con);
    OUTPUT(con);
    RUNSTATE.NEWROW = false;
}

// A state asked for through the single point input, as a new row of the
// table (and the log); nothing when the input was refused (its message has
// been shown).
std::optional<State> ask_state(Console& con, const char* which)
{
    char key = ' ';
    while (key < '1' || key > '8') {
        con.record(std::string(" ") + which + ": choose the input pair");
        con.record(" (1) TDB, TWB   (5) TDB, VOL");
        con.record(" (2) TDB, PHI   (6) HMR, VOL");
        con.record(" (3) TDB, ENTH  (7) HMR, TWB");
        con.record(" (4) TDB, HMR   (8) HMR, ENTH");
        con.record(" ");
        con.record(" ===> ");
        key = con.read_choice();
    }
    const int row = RUNSTATE.NROW;
    RUNSTATE.NEWROW = false;
    SPCALC(con, std::string(1, key));
    const bool completed = RUNSTATE.NEWROW;
    const State s = completed ? row_state(row) : State{};
    after_calculation();
    if (!completed)
        return std::nullopt;
    show_table(con);
    return s;
}

// A state a process computed, as a new row of the table (and the log).
void add_row(Console& con, const State& s)
{
    const int row = RUNSTATE.NROW;
    PROPS(row, COL_P) = s.p / 1000.0;
    store_state(PROPS, row, s);
    RUNSTATE.NEWROW = true;
    after_calculation();
    show_table(con);
}

// The summary below the table and in the log, then Enter; the leaving state
// first becomes a row unless it is one already.
void finish(Console& con, const char* process, const ProcessResult& r, bool leaving_row)
{
    if (leaving_row)
        add_row(con, r.state);
    else
        show_table(con);
    for (const std::string& rec : summary_records(process, r)) {
        con.record(rec);
        if (RUNSTATE.FILEON)
            OUTPUT_FILE.write_record(rec);
        else if (RUNSTATE.PRTON)
            PRINTER.write_record(rec);
    }
    platform::PAUSE2(con);
}

// Ends a dialogue with the process's result: its rows and summary, or its
// refusal.
void conclude(Console& con, const char* process, const ProcessResult& r, bool leaving_row = true)
{
    if (!r.has_state())
        return refused(con, r.message);
    finish(con, process, r, leaving_row);
}

// The display texts of the quantities asked for.
std::string unit_text(const char* unit) { return std::string("(") + unit + ")"; }

double ask_mass_flow(Console& con, const std::string& what)
{
    return ask(con, " Enter the " + what + " in " + unit_text(rate_units().mass)) / rate_units().mass_factor;
}

double ask_volume_flow(Console& con, const std::string& what)
{
    return ask(con, " Enter the " + what + " in " + unit_text(rate_units().volume)) / rate_units().volume_factor;
}

double ask_power(Console& con, const std::string& what)
{
    return ask(con, " Enter the " + what + " in " + unit_text(rate_units().power)) / rate_units().power_factor;
}

double ask_temperature(Console& con, const std::string& what)
{
    return temperature_from_display(ask(con, " Enter the " + what + " in " + UNITLB.TUNIT));
}

double ask_humidity_ratio(Console& con, const std::string& what)
{
    return humidity_ratio_from_display(ask(con, " Enter the " + what + " in " + UNITLB.WUNIT));
}

// The enthalpy of water (steam, moisture) per kg of water: the enthalpy
// factor only, without the moist-air offset, as the saturation enthalpies
// tool shows them.
double ask_water_enthalpy(Console& con, const std::string& what)
{
    return ask(con, " Enter the " + what + " in " + UNITLB.HUNIT) / UNITCV.HFAC;
}

double ask_dry_air_flow(Console& con) { return ask_mass_flow(con, "dry air flow"); }

// One summary field: "name = value unit".
struct Field {
    std::string text;
};

Field field(const char* name, double value, int width, int decimals, const std::string& unit)
{
    std::string t = std::string(name) + " =" + fixed(value, width, decimals);
    if (!unit.empty())
        t += " " + unit;
    return {t};
}

}  // namespace

RateUnits rate_units()
{
    if (UNITCV.HFAC == 1.0)
        return {"kg/s", "m^3/s", "kW", 1.0, 1.0, 1.0};
    return {"lb/min", "cfm", "Btu/h", LB_PER_MIN_PER_KG_PER_S, CFM_PER_M3_PER_S, BTU_PER_H_PER_KW};
}

std::vector<std::string> summary_records(const char* process, const ProcessResult& r)
{
    const RateUnits u = rate_units();
    const std::string t(platform::trimmed(UNITLB.TLAB));
    std::vector<Field> fields;
    auto add = [&](const char* name, double value, int width, int decimals, const std::string& unit) {
        if (std::isfinite(value))
            fields.push_back(field(name, value, width, decimals, unit));
    };
    add("M", r.m * u.mass_factor, 10, 4, u.mass);
    add("Q", r.q * u.power_factor, 11, 3, u.power);
    add("QS", r.q_sensible * u.power_factor, 11, 3, u.power);
    add("QL", r.q_latent * u.power_factor, 11, 3, u.power);
    add("WATER", r.water * u.mass_factor, 11, 6, u.mass);
    add("SHR", r.shr, 7, 3, "");
    if (std::isfinite(r.adp))
        add("ADP", temperature_to_display(r.adp), 8, 2, t);
    add("BF", r.bypass, 6, 3, "");
    add("EFF", r.effectiveness, 6, 3, "");

    // The process name, then as many fields per record as fit in 80.
    std::vector<std::string> records;
    std::string line = " " + platform::fit(std::string(process) + ":", 8);
    for (const Field& f : fields) {
        if (line.size() + 2 + f.text.size() > 80) {
            records.push_back(line);
            line = " " + std::string(8, ' ');
        }
        line += "  " + f.text;
    }
    records.push_back(line);
    return records;
}

void mixing_dialogue(Console& con)
{
    const std::optional<State> a = ask_state(con, "First stream");
    if (!a)
        return;
    const std::optional<State> b = ask_state(con, "Second stream");
    if (!b)
        return;
    const int way = ask_way(con, " Flows given as (1) dry air mass flows or (2) volume flows?", 2);
    ProcessResult r;
    if (way == 1) {
        const double m1 = ask_mass_flow(con, "dry air flow of the first stream");
        const double m2 = ask_mass_flow(con, "dry air flow of the second stream");
        r = mix(*a, m1, *b, m2);
    } else {
        const double v1 = ask_volume_flow(con, "volume flow of the first stream");
        const double v2 = ask_volume_flow(con, "volume flow of the second stream");
        r = mix_volumes(*a, v1, *b, v2);
    }
    conclude(con, "MIX", r);
}

void heating_dialogue(Console& con)
{
    const std::optional<State> a = ask_state(con, "Entering air");
    if (!a)
        return;
    const int way = ask_way(con, " Heat (1) to a dry bulb or (2) by a heat rate (negative cools)?", 2);
    const double target = way == 1 ? ask_temperature(con, "leaving dry bulb temperature") : ask_power(con, "heat rate");
    const double m = ask_dry_air_flow(con);
    conclude(con, "HEAT", way == 1 ? heat_to(*a, m, target) : heat_by(*a, m, target));
}

void coil_dialogue(Console& con)
{
    const std::optional<State> a = ask_state(con, "Entering air");
    if (!a)
        return;
    const int way = ask_way(con, " Coil given by (1) apparatus dew point and bypass factor or (2) leaving state?", 2);
    ProcessResult r;
    if (way == 1) {
        const double adp = ask_temperature(con, "apparatus dew point");
        const double bf = ask(con, " Enter the bypass factor (decimal) ");
        const double m = ask_dry_air_flow(con);
        r = cool(*a, m, adp, bf);
    } else {
        // The leaving state typed in is a row of its own already.
        const std::optional<State> leaving = ask_state(con, "Leaving air");
        if (!leaving)
            return;
        const double m = ask_dry_air_flow(con);
        return conclude(con, "COIL", cool_to(*a, m, *leaving), false);
    }
    conclude(con, "COIL", r);
}

void steam_dialogue(Console& con)
{
    const std::optional<State> a = ask_state(con, "Entering air");
    if (!a)
        return;
    const int given = ask_way(con, " Saturated steam given by (1) temperature, (2) pressure or (3) enthalpy?", 3);
    Steam steam;
    if (given == 1)
        steam = Steam::saturated_at(ask_temperature(con, "steam temperature"));
    else if (given == 2)
        steam = Steam::saturated_at_pressure(
            pressure_from_display(ask(con, " Enter the steam pressure in " + UNITLB.PUNIT)) * 1000.0);
    else
        steam = Steam::with_enthalpy(ask_water_enthalpy(con, "steam enthalpy"));
    const int way = ask_way(con, {" Humidify (1) by a steam flow, or to (2) a humidity ratio,",
                                     " (3) a relative humidity or (4) a dew point?"}, 4);
    double value = 0.0;
    switch (way) {
    case 1: value = ask_mass_flow(con, "steam flow"); break;
    case 2: value = ask_humidity_ratio(con, "leaving humidity ratio"); break;
    case 3: value = ask(con, " Enter the leaving relative humidity (decimal) "); break;
    default: value = ask_temperature(con, "leaving dew point temperature"); break;
    }
    const double m = ask_dry_air_flow(con);
    const ProcessResult r = way == 1 ? humidify_steam(*a, m, steam, value)
                                     : humidify_steam_to(*a, m, steam,
                                                         way == 2 ? Target::w : way == 3 ? Target::phi : Target::tdp, value);
    conclude(con, "STEAM", r);
}

void spray_dialogue(Console& con)
{
    const std::optional<State> a = ask_state(con, "Entering air");
    if (!a)
        return;
    const int water = ask_way(con, " Water at (1) the entering wet bulb or (2) another temperature?", 2);
    const double water_t = water == 1 ? NAN : ask_temperature(con, "water temperature");
    const int way = ask_way(con, {" Humidify (1) by saturation effectiveness, or to (2) a dry bulb,",
                                     " (3) a humidity ratio or (4) a relative humidity?"}, 4);
    double value = 0.0;
    switch (way) {
    case 1: value = ask(con, " Enter the saturation effectiveness (decimal) "); break;
    case 2: value = ask_temperature(con, "leaving dry bulb temperature"); break;
    case 3: value = ask_humidity_ratio(con, "leaving humidity ratio"); break;
    default: value = ask(con, " Enter the leaving relative humidity (decimal) "); break;
    }
    const double m = ask_dry_air_flow(con);
    const ProcessResult r = way == 1 ? humidify_water(*a, m, value, water_t)
                                     : humidify_water_to(*a, m, way == 2 ? Target::tdb : way == 3 ? Target::w : Target::phi,
                                                         value, water_t);
    conclude(con, "SPRAY", r);
}

void supply_dialogue(Console& con)
{
    const std::optional<State> room = ask_state(con, "Room air");
    if (!room)
        return;
    const double qs = ask_power(con, "room sensible load");
    const int latent = ask_way(con, " Latent load given as (1) a heat rate or (2) a moisture flow?", 2);
    const RoomLoads loads = latent == 1 ? RoomLoads::heat(qs, ask_power(con, "room latent load"))
                                        : RoomLoads::water(qs, ask_mass_flow(con, "room moisture flow"));
    const int way = ask_way(con, " Supply air given by (1) its dry bulb or (2) its dry air flow?", 2);
    const ProcessResult r = way == 1 ? supply_at(*room, loads, ask_temperature(con, "supply dry bulb temperature"))
                                     : supply_for(*room, loads, ask_dry_air_flow(con));
    conclude(con, "SUPPLY", r);
}

}  // namespace nimbaris
