// The status screen: every setting the user can change, on one screen.
#pragma once

#include "platform/console.h"

namespace nimbaris {

void STATUS(platform::Console& con);

}  // namespace nimbaris
