// The constants that the checks of an entry, the search for its limits and
// the completion of a computed state share.
#pragma once

namespace nimbaris::core {

constexpr double W_ZERO = 1.0E-10;      // kg/kg, stands in for bone-dry air (options 6, 7)
constexpr double ABSOLUTE_ZERO = -273.15;  // °C

// Rounding noise a converged solver may leave on a quantity that is zero for
// bone-dry air; anything further below zero is no state at all. The volume
// iteration's tolerance (1e-8 of V) leaves up to about 6e-9 kg/kg on W.
constexpr double NOISE = 1.0E-8;
// K: a wet bulb this far above the dry bulb is taken as the dry bulb
// (saturated air); the wet-bulb solver leaves far less on saturated air.
constexpr double WET_BULB_MARGIN = 1e-3;

}  // namespace nimbaris::core
