// The results table: header, rows, scrolling and emptying the workspace.
#pragma once

#include "platform/console.h"

namespace nimbaris {

void HEADER(platform::Console& con);
void OUTPUT(platform::Console& con);
void SHIFT();
void CLEAR();

}  // namespace nimbaris
