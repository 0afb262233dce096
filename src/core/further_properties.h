// The properties of a state beyond the results table's (density, specific
// humidity, vapour pressure, degree of saturation, isobaric specific heat),
// formed from the state by the same real-gas formulation. Definitions and
// units: nimbaris::State.
#pragma once

#include "nimbaris/psychrometrics.h"

namespace nimbaris::core {

// Fills rho, q, pv, mu and cp of S from its tdb, p, w and v. ABOVE_BOILING:
// the dry bulb is at or above the boiling point of p (mu is then NaN). A
// property the formulation cannot give (a volume iteration that failed on the
// way) is NaN. The caller keeps the engine quiet (core/quiet_engine.h): its
// warnings on the way are not the calculation's.
void add_further_properties(State& s, bool above_boiling);

}  // namespace nimbaris::core
