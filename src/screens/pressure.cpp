// Temporary stand-in until the real routines land.
#include "screens/pressure.h"

namespace nimbaris {
void SETPRESS(platform::Console&) {}
void SETELEV(platform::Console&) {}
}  // namespace nimbaris
