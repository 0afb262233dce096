// The dry bulb with the dew point (option 9) or with the vapour pressure
// (option 10): the inputs of weather files and loggers. Each is turned into
// the humidity ratio it means, after checks in the style of the other
// options' (core/calculation.h), and the state is then that of option 4, dry
// bulb and humidity ratio. The interactive program offers options 1 to 8
// only; the value API, the batch and the chart take these two as well.
#pragma once

#include "core/calculation.h"

namespace nimbaris::core {

constexpr int OPTION_TDB_TDP = 9;   // dry bulb, dew point
constexpr int OPTION_TDB_PV = 10;   // dry bulb, vapour pressure (table units: kPa)
constexpr int OPTION_LAST = OPTION_TDB_PV;

// The test of check_option: an input pair the calculation knows.
inline bool option_known(int option) { return option >= 1 && option <= OPTION_LAST; }

// K: a dew point at most this far above the dry bulb is sensor noise on
// saturated air and taken as the dry bulb; further above it is refused. A
// vapour pressure is allowed up to that of saturated air this far above the
// dry bulb. Well above the dew-point solver's tolerance (far below a
// millikelvin), well below what a working hygrometer is off by.
constexpr double TDP_ABOVE_TDB_TOLERANCE = 0.05;

// Whether the option's first input is the dry bulb (1 to 5, 9 and 10).
inline bool dry_bulb_first(int option) { return option <= 5 || option == OPTION_TDB_TDP || option == OPTION_TDB_PV; }

// The option whose engine routine computes the state: 4 for 9 and 10, the
// option itself otherwise.
inline int engine_option(int option) { return option == OPTION_TDB_TDP || option == OPTION_TDB_PV ? 4 : option; }

// The second input of option 9 or 10 as typed (a dew point in the
// temperature unit of UNITS, a vapour pressure in its pressure unit), with
// the dry bulb already stored: checked, stored (TDP or PV) and turned into
// the humidity ratio HMR.
Refusal store_dew_point(Entry& e, double entered, EntryUnits units);
Refusal store_vapour_pressure(Entry& e, double entered, EntryUnits units);

}  // namespace nimbaris::core
