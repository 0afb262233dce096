// Saturation enthalpies of water at a saturation temperature or pressure: a
// stand-alone tool of the single point calculation menu (key "H"), independent
// of the moist-air formulation (core/saturation_enthalpies.h).
#pragma once

#include "platform/console.h"

namespace nimbaris {

// The dialogue: asks for Tsat or Psat, shows the other one with the enthalpies
// of saturated vapour and liquid and their difference, waits for Enter.
void SATENTH(platform::Console& con);

}  // namespace nimbaris
