// Saturation enthalpies of pure water: the tool behind key "H".
//
// Given a saturation temperature (0.01 to 373.99 °C) or a saturation pressure
// (4.7579 to 22064 kPa) the tool shows the other one, the enthalpy of saturated
// vapour, the enthalpy of saturated liquid and the latent heat between them.
// Saturated water comes from its own formulation (core/saturation_enthalpies.h:
// the vapour-pressure equation of Wagner and Pruss, 1993, and enthalpy fits),
// which touches no engine block; the tool leaves the working pressure alone.
//
// The two modes accept different ranges of states: the lowest pressure,
// 4.7579 kPa, is the saturation pressure near 32 °C, well above the 0.612 kPa
// of the lowest temperature.
#include "screens/saturation_enthalpy.h"

#include <string>

#include "core/saturation_enthalpies.h"
#include "platform/fields.h"
#include "runstate/run_state.h"
#include "screens/number_entry.h"

namespace nimbaris {

using platform::fixed;

namespace {

constexpr double T_LOWER_C = 0.01;
constexpr double T_UPPER_C = 373.99;
constexpr double P_LOWER_KPA = 4.7579;
constexpr double P_UPPER_KPA = 22064.0;

void invalid_number(platform::Console& con)
{
    con.record(" Invalid numerical entry...please try again.");
    platform::PAUSE2(con);
}

}  // namespace

// SATENTH: the whole dialogue. Reads TFAC, TOFF, PFAC, HFAC and the labels;
// the enthalpy offset HOFF is not applied here. Changes no setting.
void SATENTH(platform::Console& con)
{
    const UnitCv& cv = UNITCV;
    const UnitLb& lb = UNITLB;

    con.records({" Input:  Tsat (T) or Psat (P)?", "", " ===> "});
    const char mode = con.read_choice();

    double t_shown = 0.0;  // display temperature unit
    core::SaturationEnthalpies water{};
    if (mode == 'T' || mode == 't') {
        con.records({" Enter the water saturation temperature in " + lb.TUNIT, "", " ===> "});
        const std::optional<double> x = read_one_number(con);
        if (!x) {
            invalid_number(con);
            return;
        }
        const double t = (*x - cv.TOFF) * (1.0 / cv.TFAC);
        if (t > T_UPPER_C || t < T_LOWER_C) {
            con.record(" Saturation temperature out of range!");
            con.record(" Enter " + fixed(T_LOWER_C * cv.TFAC + cv.TOFF, 7, 2) + " <= Tsat <= " +
                       fixed(T_UPPER_C * cv.TFAC + cv.TOFF, 7, 2) + lb.TLAB);
            platform::PAUSE2(con);
            return;
        }
        water = core::saturation_enthalpies_at_temperature(t);
        t_shown = *x;
    } else if (mode == 'P' || mode == 'p') {
        con.records({" Enter the water saturation pressure in " + lb.PUNIT, "", " ===> "});
        const std::optional<double> y = read_one_number(con);
        if (!y) {
            invalid_number(con);
            return;
        }
        const double ps = *y / cv.PFAC;
        if (ps > P_UPPER_KPA || ps < P_LOWER_KPA) {
            con.record(" Saturation pressure out of range!");
            con.record(" Enter " + fixed(P_LOWER_KPA * cv.PFAC, 8, 5) + " <= Psat <= " +
                       fixed(P_UPPER_KPA * cv.PFAC, 9, 3) + lb.PLAB);
            platform::PAUSE2(con);
            return;
        }
        water = core::saturation_enthalpies_at_pressure(ps);
        t_shown = water.t * cv.TFAC + cv.TOFF;
    } else {
        // Only the two modes are defined; any other answer goes back to the menu.
        return;
    }

    const double hliq = water.hliq;  // kJ/kg
    const double hvap = water.hvap;
    const std::string rule = platform::repeat("─", 30);

    con.records({
        " ┌" + rule + "┐",
        " │Saturation enthalpies of Water│",
        " ├" + rule + "┤",
        " │  Tsat =  " + fixed(t_shown, 8, 3) + lb.TLAB + "    │",
        " │  Psat = " + fixed(water.ps * cv.PFAC, 9, 3) + lb.PLAB + "    │",
        " ├" + rule + "┤",
        " │  hvap = " + fixed(hvap * cv.HFAC, 8, 3) + lb.HLAB + "     │",
        " │  hvap-hliq = " + fixed((hvap - hliq) * cv.HFAC, 8, 3) + lb.HLAB + "│",
        " │  hliq = " + fixed(hliq * cv.HFAC, 8, 3) + lb.HLAB + "     │",
        " └" + rule + "┘",
    });
    platform::PAUSE2(con);
}

}  // namespace nimbaris
