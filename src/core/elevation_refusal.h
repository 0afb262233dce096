// The records of an elevation refused for a working pressure, as the batch
// program writes them and the value API gives them (Refusal::lines of
// pressure_at_elevation), for the Python module and the browser page too.
#pragma once

#include <string>
#include <vector>

#include "core/display_units.h"

namespace nimbaris::core {

// For an elevation ENTERED (display units) outside -500 to 10 000 m: the
// value as typed (F9.2, asterisks when it does not fit) and the range
// (F6.0), each followed by the length label of UNITS, for example
//   " Elevation out of range!  ELEV =  12000.00 meters "
//   " Enter  -500. <= Elevation <= 10000. meters "
std::vector<std::string> elevation_refusal(double entered, const EntryUnits& units);

}  // namespace nimbaris::core
