// Working pressure dialogues: the pressure itself, or from the site elevation.
#pragma once

#include "platform/console.h"

namespace nimbaris {

void SETPRESS(platform::Console& con);
void SETELEV(platform::Console& con);

}  // namespace nimbaris
