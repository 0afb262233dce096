// Conversions between table units and the display units the user chose.
//
// Table units: temperatures in °C, pressures in kPa, humidity ratio in kg/kg,
// volume in m³/kg dry air, enthalpy in kJ/kg dry air, entropy in
// kJ/(kg dry air·K), relative humidity as a fraction, elevation in metres.
// Display value = table value * factor (+ offset), with the factors and offsets
// of UNITCV. Every screen converts through these functions, so that a value
// typed in and the same value shown back agree to the last digit.
//
// The input rules keep their exact arithmetic form: a temperature is multiplied
// by the reciprocal of TFAC, the other quantities are divided by their factor.
// 77 F therefore comes back as (77 - 32) * (1 / 1.8), which is not always the
// same double as (77 - 32) / 1.8.
#pragma once

#include "engine/engine.h"
#include "program/run_state.h"

namespace nimbaris {

// ---------------------------------------------------------------- table to display

inline double pressure_to_display(double kpa, const UnitCv& cv = UNITCV) { return kpa * cv.PFAC; }
inline double temperature_to_display(double c, const UnitCv& cv = UNITCV) { return c * cv.TFAC + cv.TOFF; }
inline double humidity_ratio_to_display(double w, const UnitCv& cv = UNITCV) { return w * cv.WFAC; }
inline double volume_to_display(double v, const UnitCv& cv = UNITCV) { return v * cv.VFAC; }
inline double enthalpy_to_display(double h, const UnitCv& cv = UNITCV) { return h * cv.HFAC + cv.HOFF; }
inline double entropy_to_display(double s, const UnitCv& cv = UNITCV) { return s * cv.SFAC + cv.SOFF; }
inline double length_to_display(double m, const UnitCv& cv = UNITCV) { return m * cv.LFAC; }

// ---------------------------------------------------------------- display to table

inline double temperature_from_display(double x, const UnitCv& cv = UNITCV) { return (x - cv.TOFF) * (1.0 / cv.TFAC); }
inline double humidity_ratio_from_display(double x, const UnitCv& cv = UNITCV) { return x / cv.WFAC; }
inline double volume_from_display(double x, const UnitCv& cv = UNITCV) { return x / cv.VFAC; }
inline double enthalpy_from_display(double x, const UnitCv& cv = UNITCV) { return (x - cv.HOFF) / cv.HFAC; }
inline double pressure_from_display(double x, const UnitCv& cv = UNITCV) { return x / cv.PFAC; }
inline double length_from_display(double x, const UnitCv& cv = UNITCV) { return x / cv.LFAC; }

// A humidity-ratio factor of exactly 7000 means grains per pound: the results
// table then gives the humidity ratio its wider field.
inline bool grains_per_pound(const UnitCv& cv = UNITCV) { return cv.WFAC == 7000.0; }

// The ten shown columns of one row of PROPS, in display units. Relative
// humidity is never converted.
struct DisplayRow {
    double P, Psat, TDB, TWB, TDP, W, PHI, VOL, ENTH, ENTR;
};

DisplayRow display_row(const PropsTable& props, int row, const UnitCv& cv = UNITCV);

}  // namespace nimbaris
