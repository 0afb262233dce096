// The configuration file: save and load every setting.
#pragma once

#include "platform/console.h"

namespace nimbaris {

void SCONFIG(platform::Console& con);
void LCONFIG(platform::Console& con);

}  // namespace nimbaris
