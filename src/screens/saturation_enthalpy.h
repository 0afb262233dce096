// Saturation enthalpies of water at a saturation temperature or pressure.
#pragma once

#include "platform/console.h"

namespace nimbaris {

void SATENTH(platform::Console& con);

}  // namespace nimbaris
