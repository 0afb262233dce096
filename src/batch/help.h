// The text of nimbaris-batch --help.
#pragma once

#include <string>

namespace nimbaris::batch {

std::string help_text();

}  // namespace nimbaris::batch
