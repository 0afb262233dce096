// The units menus: four preset unit sets, or one quantity at a time through the
// custom units menu and its seven quantity menus.
//
// A choice only rewrites the unit fields of UNITCV and UNITLB: the results
// table and the working pressure stay in table units and are converted when
// shown. Because the stored rows would now be shown under other labels, a
// choice empties the workspace (CLEAR keeps the working pressure), except a
// length choice, which no table column uses; and a connected file or printer
// is owed the titles again, so that its next rows stand under their units.
//
// Keys are tested in the order of each menu's table and the first match wins;
// in the quantity menus the unit choices come first, so "R" is Rankine in the
// temperature menu and bar in the pressure menu.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/fields.h"
#include "program/menus.h"
#include "runstate/run_state.h"
#include "program/status_screen.h"
#include "screens/results_table.h"
#include "core/unit_choices.h"

namespace nimbaris {

using platform::Console;
using platform::fit;

namespace {

// The message of each preset, S.I. #1 to I.P. #2.
constexpr std::array<std::string_view, 4> PRESET_MESSAGES{
    " Units set to S.I. #1.", " Units set to S.I. #2.", " Units set to I.P. #1.",
    " Units set to I.P. #2."};

void apply_preset(Console& con, int number)
{
    const UnitCv cv = UNITCV;
    const UnitLb lb = UNITLB;
    set_unit_preset(UNITCV, UNITLB, number);
    units_chosen(cv, lb);
    con.record(PRESET_MESSAGES[static_cast<std::size_t>(number - 1)]);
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

// A quantity menu: its unit choices (and the keys of each) are those of
// unit_choices().
struct QuantityMenu {
    Quantity quantity;
    void (*draw)(Console&);
};

const QuantityMenu TEMPERATURE_MENU{Quantity::Temperature, [](Console& con) {
    menu_frame(con, 29, "TEMPERATURE UNITS MENU",
               {" (1)  C", " (2)  R", " (3)  K", " (4)  F", "", QUANTITY_STATUS, QUANTITY_BACK,
                QUANTITY_RETURN, QUANTITY_QUIT});
}};
const QuantityMenu PRESSURE_MENU{Quantity::Pressure, [](Console& con) {
    menu_frame(con, 30, "PRESSURE UNITS MENU",
               {" (1)  kPa", " (2)  MPa", " (3)  psia", " (4)  bar", " (5)  inHg", " (6)  atm", "",
                QUANTITY_STATUS, QUANTITY_BACK, QUANTITY_RETURN, QUANTITY_QUIT});
}};
const QuantityMenu VOLUME_MENU{Quantity::Volume, [](Console& con) {
    menu_frame(con, 31, "VOLUME UNITS MENU",
               {" (1)  m^3/kg", " (2)  ft^3/lbm", "", QUANTITY_STATUS, QUANTITY_BACK,
                QUANTITY_RETURN, QUANTITY_QUIT});
}};
const QuantityMenu ENTHALPY_MENU{Quantity::Enthalpy, [](Console& con) {
    menu_frame(con, 30, "ENTHALPY UNITS MENU",
               {" (1)  kJ/kg", " (2)  B/lbm", "", QUANTITY_STATUS, QUANTITY_BACK, QUANTITY_RETURN,
                QUANTITY_QUIT});
}};
const QuantityMenu ENTROPY_MENU{Quantity::Entropy, [](Console& con) {
    menu_frame(con, 31, "ENTROPY UNITS MENU",
               {" (1)  kJ/kg-K", " (2)  B/lbm-R", "", QUANTITY_STATUS, QUANTITY_BACK,
                QUANTITY_RETURN, QUANTITY_QUIT});
}};
const QuantityMenu HUMIDITY_RATIO_MENU{Quantity::HumidityRatio, [](Console& con) {
    menu_frame(con, 27, "HUMIDITY RATIO UNITS MENU",
               {" (1)  kg/kg", " (2)  lbm/lbm", " (3)  grains/lbm", "", QUANTITY_STATUS,
                QUANTITY_BACK, QUANTITY_RETURN, QUANTITY_QUIT});
}};
const QuantityMenu LENGTH_MENU{Quantity::Length, [](Console& con) {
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

        for (const UnitChoice& choice : unit_choices(menu.quantity)) {
            if (choice.menu_keys.find(key) != std::string_view::npos) {
                const UnitCv cv = UNITCV;
                const UnitLb lb = UNITLB;
                set_unit(UNITCV, UNITLB, menu.quantity, choice);
                units_chosen(cv, lb);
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
        case '1': apply_preset(con, 1); break;
        case '2': apply_preset(con, 2); break;
        case '3': apply_preset(con, 3); break;
        case '4': apply_preset(con, 4); break;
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
