// The conversions of core/display_units.h in the display units the user chose
// now (UNITCV), for the screens of the interactive program.
#pragma once

#include "core/display_units.h"
#include "runstate/props.h"
#include "runstate/run_state.h"

namespace nimbaris {

// ---------------------------------------------------------------- table to display

inline double pressure_to_display(double kpa) { return pressure_to_display(kpa, UNITCV); }
inline double temperature_to_display(double c) { return temperature_to_display(c, UNITCV); }
inline double humidity_ratio_to_display(double w) { return humidity_ratio_to_display(w, UNITCV); }
inline double volume_to_display(double v) { return volume_to_display(v, UNITCV); }
inline double enthalpy_to_display(double h) { return enthalpy_to_display(h, UNITCV); }
inline double entropy_to_display(double s) { return entropy_to_display(s, UNITCV); }
inline double length_to_display(double m) { return length_to_display(m, UNITCV); }

// ---------------------------------------------------------------- display to table

inline double temperature_from_display(double x) { return temperature_from_display(x, UNITCV); }
inline double humidity_ratio_from_display(double x) { return humidity_ratio_from_display(x, UNITCV); }
inline double volume_from_display(double x) { return volume_from_display(x, UNITCV); }
inline double enthalpy_from_display(double x) { return enthalpy_from_display(x, UNITCV); }
inline double pressure_from_display(double x) { return pressure_from_display(x, UNITCV); }
inline double length_from_display(double x) { return length_from_display(x, UNITCV); }

// A humidity-ratio factor of exactly 7000 means grains per pound: the results
// table then gives the humidity ratio its wider field.
inline bool grains_per_pound() { return grains_per_pound(UNITCV); }

// The ten shown columns of one row of PROPS, in display units, and the mark
// of a warned row (column 12, see results_table.h). Relative humidity is
// never converted.
struct DisplayRow {
    double P, Psat, TDB, TWB, TDP, W, PHI, VOL, ENTH, ENTR;
    bool warned = false;  // a solver gave up or fell back on the way to this state
};

DisplayRow display_row(const PropsTable& props, int row, const UnitCv& cv = UNITCV);

}  // namespace nimbaris
