// The title box shown once at start-up. (CLS and PAUSE2, the other two console
// utilities, live with the console in platform/console.h.)
#pragma once

#include "platform/console.h"

namespace nimbaris {

// Writes the title box and waits for Enter.
void BANNER(platform::Console& con);

}  // namespace nimbaris
