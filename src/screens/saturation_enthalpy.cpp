// Temporary stand-in until the real routines land.
#include "screens/saturation_enthalpy.h"

namespace nimbaris {
void SATENTH(platform::Console&) {}
}  // namespace nimbaris
