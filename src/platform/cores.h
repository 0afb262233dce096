// The processor cores this process may run on, for the worker pools.
#pragma once

namespace nimbaris::platform {

// The cores the process's affinity mask allows (a container or taskset may
// allow fewer than the machine has); at least 1.
unsigned available_cores();

}  // namespace nimbaris::platform
