// Temporary stand-in until the real routines land.
#include "program/status_screen.h"

namespace nimbaris {
void STATUS(platform::Console&) {}
}  // namespace nimbaris
