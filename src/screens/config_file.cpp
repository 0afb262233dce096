// Temporary stand-in until the real routines land.
#include "screens/config_file.h"

namespace nimbaris {
void SCONFIG(platform::Console&) {}
void LCONFIG(platform::Console&) {}
}  // namespace nimbaris
