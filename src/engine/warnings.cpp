// Solver warnings: the engine never writes to the console. A solver that gives
// up or falls back to an estimate hands its fixed message to the installed
// sink; the program shows it on the screen, tests collect it.
#include <utility>

#include "engine/engine.h"
#include "engine/formulation_memo.h"

namespace nimbaris::engine {

namespace {
// Per thread: a worker's warnings reach the sink that worker installed.
WarningSink& installed_sink() { return detail::thread_record().sink; }
}  // namespace

WarningSink set_warning_sink(WarningSink sink) noexcept
{
    return std::exchange(installed_sink(), sink);
}

void warn(std::string_view routine, std::string_view message, double last_value)
{
    ++detail::WARNINGS_SENT;
    if (const WarningSink& sink = installed_sink())
        sink(SolverWarning{routine, message, last_value});
}

}  // namespace nimbaris::engine
