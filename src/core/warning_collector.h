// The solver warnings of one calculation, gathered for its outcome.
#pragma once

#include <vector>

#include "engine/engine.h"
#include "nimbaris/psychrometrics.h"

namespace nimbaris::core {

// Collects the solver warnings of one calculation on the calling thread, each
// distinct one once, and passes every warning on to the sink installed before.
class WarningCollector {
public:
    explicit WarningCollector(std::vector<Warning>& into);
    ~WarningCollector();
    WarningCollector(const WarningCollector&) = delete;
    WarningCollector& operator=(const WarningCollector&) = delete;

private:
    void note(const engine::SolverWarning& w);

    std::vector<Warning>& into_;
    engine::WarningSink previous_;
};

}  // namespace nimbaris::core
