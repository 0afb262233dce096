// The units menus: four preset unit sets, or one quantity at a time through the
// custom units menu and its seven quantity menus.
//
// A choice only rewrites the unit fields of UNITCV and UNITLB: the results
// table and the working pressure stay in table units and are converted when
// shown. Because the stored rows would now be shown under other labels, a
// choice empties the workspace (CLEAR keeps the working pressure), except a
// length choice, which no table column uses.
//
// Keys are tested in the order of each menu's table and the first match wins;
// in the quantity menus the unit choices come first, so "R" is Rankine in the
// temperature menu and bar in the pressure menu.
#include <array>
#include <span>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/fields.h"
#include "program/menus.h"
#include "program/run_state.h"
#include "program/status_screen.h"
#include "screens/results_table.h"

namespace nimbaris {

using platform::Console;
using platform::fit;

namespace {

enum class Quantity { Temperature, Pressure, Volume, Enthalpy, Entropy, HumidityRatio, Length };

// One unit choice: the keys that select it in its quantity menu, the column
// label (8 characters), the unit name (padded to its field), the factor and,
// for temperature, enthalpy and entropy, the offset.
struct UnitChoice {
    std::string_view keys;
    std::string_view label;
    std::string_view name;
    double factor;
    double offset;
};

constexpr std::array<UnitChoice, 4> TEMPERATURE_UNITS{{
    {"1Cc", "    C   ", "(C)", 1.0, 0.0},
    {"2Rr", "    R   ", "(R)", 1.8, 491.67},
    {"3Kk", "    K   ", "(K)", 1.0, 273.15},
    {"4Ff", "    F   ", "(F)", 1.8, 32.0},
}};
constexpr std::array<UnitChoice, 6> PRESSURE_UNITS{{
    {"1Kk", "   kPa  ", "(kPa)", 1.0, 0.0},
    {"2Mm", "   MPa  ", "(MPa)", 0.001, 0.0},
    {"3Pp", "   psia ", "(psia)", 0.14503773773, 0.0},
    {"4Rr", "   bar  ", "(bar)", 0.01, 0.0},
    {"5", "   inHg ", "(inHg)", 0.2952998051, 0.0},
    {"6Aa", "   atm  ", "(atm)", 0.009869232667, 0.0},
}};
constexpr std::array<UnitChoice, 2> VOLUME_UNITS{{
    {"1Kk", " m^3/kg ", "(m^3/kg)", 1.0, 0.0},
    {"2Ff", "ft^3/lbm", "(ft^3/lbm)", 16.01846337, 0.0},
}};
constexpr std::array<UnitChoice, 2> ENTHALPY_UNITS{{
    {"1Kk", "  kJ/kg ", "(kJ/kg)", 1.0, 0.0},
    {"2Ll", "  B/lbm ", " (B/lbm)", 0.429921, 7.6869223},
}};
constexpr std::array<UnitChoice, 2> ENTROPY_UNITS{{
    {"1Kk", " kJ/kg-K", "(kJ/kg-K)", 1.0, 0.0},
    {"2Ll", " B/lbm-R", " (B/lbm-R)", 0.2388449577, 0.01616605},
}};
// A humidity-ratio factor of 7000 also tells the results table that grains
// per pound are shown.
constexpr std::array<UnitChoice, 3> HUMIDITY_RATIO_UNITS{{
    {"1Kk", "  kg/kg ", "(kg/kg)", 1.0, 0.0},
    {"2Ll", " lbm/lbm", "(lbm/lbm)", 1.0, 0.0},
    {"3Gg", " grn/lbm", "(grn/lbm)", 7000.0, 0.0},
}};
constexpr std::array<UnitChoice, 3> LENGTH_UNITS{{
    {"1", " meters ", "(meters)", 1.0, 0.0},
    {"2Ff", " feet   ", "(feet)", 3.28084, 0.0},
    {"3Yy", " yards  ", "(yards)", 1.0936132, 0.0},
}};

// Writes one choice into the fields of its quantity.
void set_unit(Quantity q, const UnitChoice& c)
{
    UnitCv& cv = UNITCV;
    UnitLb& lb = UNITLB;
    switch (q) {
    case Quantity::Temperature:
        lb.TLAB = fit(c.label, 8);
        lb.TUNIT = fit(c.name, 3);
        cv.TFAC = c.factor;
        cv.TOFF = c.offset;
        break;
    case Quantity::Pressure:
        lb.PLAB = fit(c.label, 8);
        lb.PUNIT = fit(c.name, 6);
        cv.PFAC = c.factor;
        break;
    case Quantity::Volume:
        lb.VLAB = fit(c.label, 8);
        lb.VUNIT = fit(c.name, 10);
        cv.VFAC = c.factor;
        break;
    case Quantity::Enthalpy:
        lb.HLAB = fit(c.label, 8);
        lb.HUNIT = fit(c.name, 9);
        cv.HFAC = c.factor;
        cv.HOFF = c.offset;
        break;
    case Quantity::Entropy:
        lb.SLAB = fit(c.label, 8);
        lb.SUNIT = fit(c.name, 11);
        cv.SFAC = c.factor;
        cv.SOFF = c.offset;
        break;
    case Quantity::HumidityRatio:
        lb.WLAB = fit(c.label, 8);
        lb.WUNIT = fit(c.name, 9);
        cv.WFAC = c.factor;
        break;
    case Quantity::Length:
        lb.LLAB = fit(c.label, 8);
        lb.LUNIT = fit(c.name, 8);
        cv.LFAC = c.factor;
        break;
    }
}

// A preset: one choice for each of the seven quantities, and its message.
struct Preset {
    const UnitChoice& temperature;
    const UnitChoice& pressure;
    const UnitChoice& volume;
    const UnitChoice& enthalpy;
    const UnitChoice& entropy;
    const UnitChoice& humidity_ratio;
    const UnitChoice& length;
    std::string_view message;
};

const std::array<Preset, 4> PRESETS{{
    {TEMPERATURE_UNITS[0], PRESSURE_UNITS[0], VOLUME_UNITS[0], ENTHALPY_UNITS[0], ENTROPY_UNITS[0],
     HUMIDITY_RATIO_UNITS[0], LENGTH_UNITS[0], " Units set to S.I. #1."},
    {TEMPERATURE_UNITS[2], PRESSURE_UNITS[1], VOLUME_UNITS[0], ENTHALPY_UNITS[0], ENTROPY_UNITS[0],
     HUMIDITY_RATIO_UNITS[0], LENGTH_UNITS[0], " Units set to S.I. #2."},
    {TEMPERATURE_UNITS[3], PRESSURE_UNITS[4], VOLUME_UNITS[1], ENTHALPY_UNITS[1], ENTROPY_UNITS[1],
     HUMIDITY_RATIO_UNITS[1], LENGTH_UNITS[1], " Units set to I.P. #1."},
    {TEMPERATURE_UNITS[1], PRESSURE_UNITS[2], VOLUME_UNITS[1], ENTHALPY_UNITS[1], ENTROPY_UNITS[1],
     HUMIDITY_RATIO_UNITS[1], LENGTH_UNITS[1], " Units set to I.P. #2."},
}};

void apply_preset(Console& con, const Preset& p)
{
    set_unit(Quantity::Temperature, p.temperature);
    set_unit(Quantity::Pressure, p.pressure);
    set_unit(Quantity::Volume, p.volume);
    set_unit(Quantity::Enthalpy, p.enthalpy);
    set_unit(Quantity::Entropy, p.entropy);
    set_unit(Quantity::HumidityRatio, p.humidity_ratio);
    set_unit(Quantity::Length, p.length);
    con.record(p.message);
    platform::PAUSE2(con);
    if (RUNSTATE.NROW > 1)
        CLEAR();
}

// "(R)" of the units menu and the custom units menu: back to the main menu, or
// once to the calculation side the units menu was opened from (its calculate
// menu choice is carried out again).
Menu return_action(Console& con)
{
    if (RETMNU == "Main")
        return Menu::Main;
    RETMNU = "Main";
    return calculate_action(con, LAST_CALC_CHOICE);
}

std::string return_entry() { return " (R)  Return to " + fit(RETMNU, 4) + " Menu"; }

// ---------------------------------------------------------------- quantity menus

constexpr std::string_view QUANTITY_STATUS = " (S)  Status";
constexpr std::string_view QUANTITY_BACK = " (B)  Back to Custom Units Menu";
constexpr std::string_view QUANTITY_RETURN = " (R)  Return to Main Menu";
constexpr std::string_view QUANTITY_QUIT = " (Q)  Quit Nimbaris";

struct QuantityMenu {
    Quantity quantity;
    std::span<const UnitChoice> choices;
    void (*draw)(Console&);
};

const QuantityMenu TEMPERATURE_MENU{Quantity::Temperature, TEMPERATURE_UNITS, [](Console& con) {
    menu_frame(con, 29, "TEMPERATURE UNITS MENU",
               {" (1)  C", " (2)  R", " (3)  K", " (4)  F", "", QUANTITY_STATUS, QUANTITY_BACK,
                QUANTITY_RETURN, QUANTITY_QUIT});
}};
const QuantityMenu PRESSURE_MENU{Quantity::Pressure, PRESSURE_UNITS, [](Console& con) {
    menu_frame(con, 30, "PRESSURE UNITS MENU",
               {" (1)  kPa", " (2)  MPa", " (3)  psia", " (4)  bar", " (5)  inHg", " (6)  atm", "",
                QUANTITY_STATUS, QUANTITY_BACK, QUANTITY_RETURN, QUANTITY_QUIT});
}};
const QuantityMenu VOLUME_MENU{Quantity::Volume, VOLUME_UNITS, [](Console& con) {
    menu_frame(con, 31, "VOLUME UNITS MENU",
               {" (1)  m^3/kg", " (2)  ft^3/lbm", "", QUANTITY_STATUS, QUANTITY_BACK,
                QUANTITY_RETURN, QUANTITY_QUIT});
}};
const QuantityMenu ENTHALPY_MENU{Quantity::Enthalpy, ENTHALPY_UNITS, [](Console& con) {
    menu_frame(con, 30, "ENTHALPY UNITS MENU",
               {" (1)  kJ/kg", " (2)  B/lbm", "", QUANTITY_STATUS, QUANTITY_BACK, QUANTITY_RETURN,
                QUANTITY_QUIT});
}};
const QuantityMenu ENTROPY_MENU{Quantity::Entropy, ENTROPY_UNITS, [](Console& con) {
    menu_frame(con, 31, "ENTROPY UNITS MENU",
               {" (1)  kJ/kg-K", " (2)  B/lbm-R", "", QUANTITY_STATUS, QUANTITY_BACK,
                QUANTITY_RETURN, QUANTITY_QUIT});
}};
const QuantityMenu HUMIDITY_RATIO_MENU{Quantity::HumidityRatio, HUMIDITY_RATIO_UNITS, [](Console& con) {
    menu_frame(con, 27, "HUMIDITY RATIO UNITS MENU",
               {" (1)  kg/kg", " (2)  lbm/lbm", " (3)  grains/lbm", "", QUANTITY_STATUS,
                QUANTITY_BACK, QUANTITY_RETURN, QUANTITY_QUIT});
}};
const QuantityMenu LENGTH_MENU{Quantity::Length, LENGTH_UNITS, [](Console& con) {
    menu_frame(con, 31, "LENGTH UNITS MENU",
               {" (1)  meters", " (2)  feet", " (3)  yards", "", QUANTITY_STATUS, QUANTITY_BACK,
                QUANTITY_RETURN, QUANTITY_QUIT});
}};

// One quantity menu, shown until a choice leaves it: a unit choice or "B" goes
// back to the custom units menu, "R" to the main menu, "Q" quits.
Menu quantity_menu(Console& con, const QuantityMenu& menu)
{
    for (;;) {
        platform::CLS(con);
        menu.draw(con);
        const char key = con.read_choice();

        for (const UnitChoice& c : menu.choices) {
            if (c.keys.find(key) != std::string_view::npos) {
                set_unit(menu.quantity, c);
                if (menu.quantity != Quantity::Length && RUNSTATE.NROW > 1)
                    CLEAR();
                return Menu::CustomUnits;
            }
        }
        switch (key) {
        case 'S': case 's': STATUS(con); break;
        case 'B': case 'b': return Menu::CustomUnits;
        case 'R': case 'r': return Menu::Main;
        case 'Q': case 'q': return Menu::Quit;
        default: break;
        }
    }
}

}  // namespace

Menu units_menu(Console& con)
{
    for (;;) {
        platform::CLS(con);
        menu_frame(con, 35, "UNITS MENU",
                   {" (1)  S.I. #1  (kPa, kg, C, kJ, m)", " (2)  S.I. #2  (MPa, kg, K, kJ, m)",
                    " (3)  I.P. #1  (inHg, lbm, F, Btu, ft)", " (4)  I.P. #2  (psia, lbm, R, Btu, ft)",
                    " (5)  Custom   (Choose your own units)", "", " (S)  Status",
                    " (B)  Back to Options Menu", return_entry(), " (Q)  Quit Nimbaris"});
        switch (con.read_choice()) {
        case '1': apply_preset(con, PRESETS[0]); break;
        case '2': apply_preset(con, PRESETS[1]); break;
        case '3': apply_preset(con, PRESETS[2]); break;
        case '4': apply_preset(con, PRESETS[3]); break;
        case '5': case 'C': case 'c': return Menu::CustomUnits;
        case 'S': case 's': STATUS(con); break;
        case 'R': case 'r': return return_action(con);
        case 'B': case 'b': return Menu::Options;
        case 'Q': case 'q': return Menu::Quit;
        default: break;
        }
    }
}

Menu custom_units_menu(Console& con)
{
    for (;;) {
        const UnitLb& lb = UNITLB;
        platform::CLS(con);
        menu_frame(con, 32, "CUSTOM UNITS MENU",
                   {" (1)  Temperature Units (C, R, K, F)                      Currently = " + lb.TLAB,
                    " (2)  Pressure Units    (kPa, Mpa, psia, bar, inHg, atm)  Currently = " + lb.PLAB,
                    " (3)  Volume Units      (m^3/kg, ft^3/lbm)                Currently = " + lb.VLAB,
                    " (4)  Enthalpy Units    (kJ/kg, B/lbm)                    Currently = " + lb.HLAB,
                    " (5)  Entropy Units     (kJ/kg-K, B/lbm-R)                Currently = " + lb.SLAB,
                    " (6)  Humidity Ratio    (kg/kg, lbm/lbm, grains/lbm)      Currently = " + lb.WLAB,
                    " (7)  Length Units      (meters, feet, yards)             Currently = " + lb.LLAB,
                    "", " (S)  Status", " (B)  Back to Units Menu", return_entry(),
                    " (Q)  Quit Nimbaris"});

        const QuantityMenu* chosen = nullptr;
        switch (con.read_choice()) {
        case '1': case 'T': case 't': chosen = &TEMPERATURE_MENU; break;
        case '2': case 'P': case 'p': chosen = &PRESSURE_MENU; break;
        case '3': case 'V': case 'v': chosen = &VOLUME_MENU; break;
        case '4': case 'E': case 'e': chosen = &ENTHALPY_MENU; break;
        case '5': chosen = &ENTROPY_MENU; break;
        case '6': case 'H': case 'h': chosen = &HUMIDITY_RATIO_MENU; break;
        case '7': case 'L': case 'l': chosen = &LENGTH_MENU; break;
        case 'S': case 's': STATUS(con); continue;
        case 'R': case 'r': return return_action(con);
        case 'B': case 'b': return Menu::Units;
        case 'Q': case 'q': return Menu::Quit;
        default: continue;
        }
        const Menu next = quantity_menu(con, *chosen);
        if (next != Menu::CustomUnits)
            return next;
    }
}

}  // namespace nimbaris
