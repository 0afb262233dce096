// Display units: the unit factors and offsets (UNITCV's record) and the unit
// labels (UNITLB's record), and the conversions between table units and the
// display units they describe.
//
// Table units: temperatures in °C, pressures in kPa, humidity ratio in kg/kg,
// volume in m³/kg dry air, enthalpy in kJ/kg dry air, entropy in
// kJ/(kg dry air·K), relative humidity as a fraction, elevation in metres.
// Display value = table value * factor (+ offset). Every front end converts
// through these functions, so that a value typed in and the same value shown
// back agree to the last digit.
//
// The input rules keep their exact arithmetic form: a temperature is multiplied
// by the reciprocal of TFAC, the other quantities are divided by their factor.
// 77 F therefore comes back as (77 - 32) * (1 / 1.8), which is not always the
// same double as (77 - 32) / 1.8.
#pragma once

#include <string>
#include <string_view>

namespace nimbaris {

// Display unit factors and offsets: display = table value * factor + offset.
struct UnitCv {
    double PFAC, VFAC, HFAC, HOFF, SFAC, SOFF, LFAC, TFAC, TOFF, WFAC;
};

// Display unit labels (8-character column labels) and unit names, each kept at
// exactly its field width, left-aligned and padded with blanks.
struct UnitLb {
    std::string PLAB;   // 8
    std::string PUNIT;  // 6
    std::string TLAB;   // 8
    std::string TUNIT;  // 3
    std::string VLAB;   // 8
    std::string VUNIT;  // 10
    std::string WLAB;   // 8
    std::string WUNIT;  // 9
    std::string HLAB;   // 8
    std::string HUNIT;  // 9
    std::string SLAB;   // 8
    std::string SUNIT;  // 11
    std::string LLAB;   // 8
    std::string LUNIT;  // 8
};

// The display units one value is in: its factors and offsets and the labels
// its messages show.
struct EntryUnits {
    const UnitCv& cv;
    const UnitLb& lb;
};

// ---------------------------------------------------------------- table to display

inline double pressure_to_display(double kpa, const UnitCv& cv) { return kpa * cv.PFAC; }
inline double temperature_to_display(double c, const UnitCv& cv) { return c * cv.TFAC + cv.TOFF; }
inline double humidity_ratio_to_display(double w, const UnitCv& cv) { return w * cv.WFAC; }
inline double volume_to_display(double v, const UnitCv& cv) { return v * cv.VFAC; }
inline double enthalpy_to_display(double h, const UnitCv& cv) { return h * cv.HFAC + cv.HOFF; }
inline double entropy_to_display(double s, const UnitCv& cv) { return s * cv.SFAC + cv.SOFF; }
inline double length_to_display(double m, const UnitCv& cv) { return m * cv.LFAC; }

// ---------------------------------------------------------------- display to table

inline double temperature_from_display(double x, const UnitCv& cv) { return (x - cv.TOFF) * (1.0 / cv.TFAC); }
inline double humidity_ratio_from_display(double x, const UnitCv& cv) { return x / cv.WFAC; }
inline double volume_from_display(double x, const UnitCv& cv) { return x / cv.VFAC; }
inline double enthalpy_from_display(double x, const UnitCv& cv) { return (x - cv.HOFF) / cv.HFAC; }
inline double pressure_from_display(double x, const UnitCv& cv) { return x / cv.PFAC; }
inline double length_from_display(double x, const UnitCv& cv) { return x / cv.LFAC; }

// A unit name of UnitLb (TUNIT, PUNIT, ...) as plain text: without the blanks
// that pad it and the parentheses some carry ("(C)" gives "C").
inline std::string bare_unit_name(std::string_view name)
{
    const std::size_t b = name.find_first_not_of(" ()");
    if (b == std::string_view::npos)
        return {};
    return std::string(name.substr(b, name.find_last_not_of(" ()") - b + 1));
}

// A humidity-ratio factor of exactly 7000 means grains per pound: the results
// table then gives the humidity ratio its wider field.
inline bool grains_per_pound(const UnitCv& cv) { return cv.WFAC == 7000.0; }

}  // namespace nimbaris
