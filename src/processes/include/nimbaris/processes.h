// NIMBARIS HVAC processes: what happens to moist air between two states in
// the classic steady-flow processes of air conditioning, on the states of
// nimbaris/psychrometrics.h (real-gas moist air, Hyland and Wexler 1983).
//
// Every process runs at one working pressure: the pressure of the state(s)
// given. Mass balances are on dry air (m, kg/s, is a flow of dry air, never
// of moist air). Each function takes values (states, flows, targets) and
// returns one ProcessResult: the leaving (mixed, supply) state, the rates
// and a status. A process that cannot happen is refused with a message that
// says why; a refused result holds NaN in every number.
//
// Units, for every argument and every field:
//   temperature        °C
//   pressure           Pa
//   humidity ratio     kg water per kg dry air (kg/kg)
//   enthalpy           kJ per kg (dry air for moist air; water for water)
//   dry-air flow       kg/s
//   volume flow        m³/s
//   water flow         kg/s
//   heat rate          kW
//
// Signs: a heat rate is positive when heat enters the air and negative when
// it leaves; a water flow is positive when water is added to the air
// (steam, spray, a room's moisture) and negative when it leaves (a coil's
// condensate). Every result satisfies, to rounding,
//   m·w_leaving = m·w_entering + water
//   m·h_leaving = m·h_entering + q + water·water_h
// (for mixing, with m and the entering terms summed over the two streams).
//
// Threads: like the value API, every function may be called from any number
// of threads at once.
#pragma once

#include <string>
#include <vector>

#include "nimbaris/psychrometrics.h"

namespace nimbaris {

// The result of one process. Fields that do not apply to the process hold
// NaN.
struct ProcessResult {
    static constexpr double NaN = State::NaN;

    Status status = Status::refused;  // of the process: refused when it cannot
                                      // happen; otherwise the worst of its states
                                      // (warning > above_boiling > fog > ok)
    std::string message;              // why it was refused, or the solver
                                      // warnings joined by " / "; empty for ok
    State state;                      // the leaving, mixed or supply state
    double m = NaN;           // kg/s    dry air through the leaving state
    double q = NaN;           // kW      heat entering the air from outside (a
                              //         heater, a coil: negative; 0 for the
                              //         adiabatic humidifiers); for the supply
                              //         air, the room's total load it takes up
    double q_sensible = NaN;  // kW      the air's enthalpy change m·(h2 − h1) split
    double q_latent = NaN;    // kW      into a change of dry bulb at one humidity
                              //         ratio (sensible) and of humidity ratio at
                              //         one dry bulb (latent), through the air at
                              //         the drier of the two humidity ratios; for
                              //         the supply air the room's sensible and
                              //         latent loads
    double water = NaN;       // kg/s    water entering the air (+) or leaving
                              //         it as condensate (−)
    double water_h = NaN;     // kJ/kg   enthalpy of that water (condensate at
                              //         water_t, steam, spray, room moisture)
    double water_t = NaN;     // °C      temperature of that water where it has one
    double shr = NaN;         // -       sensible heat ratio q_sensible/(q_sensible + q_latent)
    double adp = NaN;         // °C      apparatus dew point of a coil
    double bypass = NaN;      // -       bypass factor of a coil (1 − contact factor)
    double effectiveness = NaN;  // -    saturation effectiveness of a spray
    double slope = NaN;       // kJ/kg   Δh/Δw of the process line (the room
                              //         condition line for the supply air), kJ
                              //         per kg dry air per kg/kg; ±infinity at
                              //         constant humidity ratio
    std::vector<Warning> warnings;  // solver warnings met on the way

    // A result to rely on: the process happened, no solver warned.
    [[nodiscard]] bool ok() const { return status == Status::ok || status == Status::fog; }
    [[nodiscard]] bool has_state() const { return status != Status::refused; }
};

// ---------------------------------------------------------------- mixing

// Adiabatic mixing of two streams a and b at one pressure, by their dry-air
// flows m1, m2 (kg/s, each above 0). The mixed humidity ratio and enthalpy are
// the flow-weighted means; a mix beyond saturation is fog (saturated air
// carrying condensed water). q is 0.
[[nodiscard]] NIMBARIS_API ProcessResult mix(const State& a, double m1, const State& b, double m2);
// The same by volume flows vol1, vol2 (m³/s, each above 0), each at its own
// stream's state: m = vol/v.
[[nodiscard]] NIMBARIS_API ProcessResult mix_volumes(const State& a, double vol1, const State& b, double vol2);

// ---------------------------------------------------------------- heating

// Sensible heating or cooling at constant humidity ratio of m kg/s of dry air
// to the dry bulb tdb (°C). Cooling below the entering dew point is refused
// (moisture would condense: that is the coil).
[[nodiscard]] NIMBARIS_API ProcessResult heat_to(const State& a, double m, double tdb);
// The same by a heat rate q (kW; negative cools).
[[nodiscard]] NIMBARIS_API ProcessResult heat_by(const State& a, double m, double q);

// ---------------------------------------------------------------- coil

// Cooling and dehumidifying coil of m kg/s of dry air, by its apparatus dew
// point adp (°C, below the entering dew point) and bypass factor (0 to below
// 1): the leaving state lies on the straight line in h–w from the entering
// state to saturated air at adp, at bypass of the way back from it. The
// condensate leaves at condensate_t (°C; NaN: at the apparatus dew point).
[[nodiscard]] NIMBARIS_API ProcessResult cool(const State& a, double m, double adp, double bypass,
                                              double condensate_t = State::NaN);
// The same given the leaving state (drier and colder than the entering one,
// not beyond saturation); the apparatus dew point is where the line through
// the two states meets saturation, and the bypass factor follows.
[[nodiscard]] NIMBARIS_API ProcessResult cool_to(const State& a, double m, const State& leaving,
                                                 double condensate_t = State::NaN);

// ---------------------------------------------------------------- humidifiers

// The steam of a steam humidifier, in one of three ways.
struct Steam {
    enum class Given { tdb, p, h };
    Given given = Given::h;
    double value = State::NaN;
    static Steam saturated_at(double tdb) { return {Given::tdb, tdb}; }   // °C, saturated vapour
    static Steam saturated_at_pressure(double p) { return {Given::p, p}; }  // Pa, saturated vapour
    static Steam with_enthalpy(double h) { return {Given::h, h}; }          // kJ/kg
};

// What a humidifier is asked to reach.
enum class Target {
    w,    // humidity ratio, kg/kg
    phi,  // relative humidity, fraction
    tdp,  // dew point, °C (steam only)
    tdb,  // dry bulb, °C (spray only)
};

// Steam humidification of m kg/s of dry air by a steam flow (kg/s, at least
// 0). A flow that brings the air beyond saturation gives fog. q is 0.
[[nodiscard]] NIMBARIS_API ProcessResult humidify_steam(const State& a, double m, Steam steam, double steam_flow);
// The same to a target humidity ratio, relative humidity or dew point (not
// drier than the entering air, and not beyond saturation once the steam has
// warmed the air).
[[nodiscard]] NIMBARIS_API ProcessResult humidify_steam_to(const State& a, double m, Steam steam, Target target,
                                                           double value);

// Adiabatic humidification (evaporative cooling: spray, wetted pad, air
// washer) of m kg/s of dry air by water at water_t (°C; NaN: the entering wet
// bulb), by saturation effectiveness (0 to 1): (t1 − t2)/(t1 − ts), ts the
// dry bulb where the process line meets saturation (the wet bulb for water at
// the wet bulb). q is 0.
[[nodiscard]] NIMBARIS_API ProcessResult humidify_water(const State& a, double m, double effectiveness,
                                                        double water_t = State::NaN);
// The same to a target dry bulb, humidity ratio or relative humidity on the
// process line, between the entering air and saturation.
[[nodiscard]] NIMBARIS_API ProcessResult humidify_water_to(const State& a, double m, Target target, double value,
                                                           double water_t = State::NaN);

// ---------------------------------------------------------------- room and supply

// The loads of a room: the sensible load and either the latent load or the
// moisture load with its enthalpy (kW, kW or kg/s with kJ/kg; positive when
// the room gives heat or moisture to its air).
struct RoomLoads {
    double q_sensible = 0.0;        // kW
    double q_latent = State::NaN;   // kW; NaN when the moisture is given
    double moisture = State::NaN;   // kg/s; NaN when the latent load is given
    double moisture_h = State::NaN; // kJ/kg; NaN: saturated vapour at the room's
                                    // dry bulb (the latent load is carried so)
    static RoomLoads heat(double q_sensible, double q_latent) { return {q_sensible, q_latent, State::NaN, State::NaN}; }
    static RoomLoads water(double q_sensible, double moisture, double moisture_h = State::NaN)
    {
        return {q_sensible, State::NaN, moisture, moisture_h};
    }
};

// The supply air that holds a room at its state against its loads: the state
// lies on the room condition line (through the room state with slope
// Δh/Δw = total load / moisture load) at the supply dry bulb tdb (°C); the
// dry-air flow follows.
[[nodiscard]] NIMBARIS_API ProcessResult supply_at(const State& room, const RoomLoads& loads, double tdb);
// The same for a given dry-air flow m (kg/s, above 0); the supply state
// follows.
[[nodiscard]] NIMBARIS_API ProcessResult supply_for(const State& room, const RoomLoads& loads, double m);

}  // namespace nimbaris
