// The solver warnings of one calculation: each distinct one counted once, and
// every one passed on to the sink installed before.
#include "core/warning_collector.h"

#include <string>
#include <utility>

namespace nimbaris::core {

using engine::set_warning_sink;
using engine::SolverWarning;

WarningCollector::WarningCollector(std::vector<Warning>& into, bool hold) : into_(into), hold_(hold)
{
    previous_ = set_warning_sink([this](const SolverWarning& w) { note(w); });
}

WarningCollector::~WarningCollector() { set_warning_sink(std::move(previous_)); }

void WarningCollector::pass_on_held()
{
    for (const Warning& w : held_)
        previous_(SolverWarning{w.routine, w.message, w.last_value});
    held_.clear();
}

void WarningCollector::note(const SolverWarning& w)
{
    bool seen = false;
    for (Warning& known : into_) {
        if (known.routine == w.routine && known.message == w.message) {
            ++known.count;
            seen = true;
            break;
        }
    }
    if (!seen)
        into_.push_back(Warning{std::string(w.routine), std::string(w.message), w.last_value, 1});
    if (!previous_)
        return;
    if (hold_)
        held_.push_back(Warning{std::string(w.routine), std::string(w.message), w.last_value, 1});
    else
        previous_(w);
}

}  // namespace nimbaris::core
