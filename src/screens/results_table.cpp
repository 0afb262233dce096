// Temporary stand-in until the real routines land.
#include "screens/results_table.h"

namespace nimbaris {
void HEADER(platform::Console&) {}
void OUTPUT(platform::Console&) {}
void SHIFT() {}
void CLEAR() {}
}  // namespace nimbaris
