// The solver warnings of one calculation, gathered for its outcome.
#pragma once

#include <vector>

#include "engine/engine.h"
#include "nimbaris/psychrometrics.h"

namespace nimbaris::core {

// Collects the solver warnings of one calculation on the calling thread, each
// distinct one once, and passes every warning on to the sink installed before.
// A holding collector passes them on only at release(): its calculation may
// still be refused by a check decided after the engine ran, and a refused
// calculation shows no warning.
class WarningCollector {
public:
    explicit WarningCollector(std::vector<Warning>& into, bool hold = false);
    ~WarningCollector();
    WarningCollector(const WarningCollector&) = delete;
    WarningCollector& operator=(const WarningCollector&) = delete;

    // Passes the warnings held so far on, in their order, and every later one
    // at once.
    void release()
    {
        hold_ = false;
        if (!held_.empty())
            pass_on_held();
    }

private:
    void note(const engine::SolverWarning& w);
    void pass_on_held();

    std::vector<Warning>& into_;
    engine::WarningSink previous_;
    bool hold_;
    std::vector<Warning> held_;  // every warning held, repeats included
};

}  // namespace nimbaris::core
