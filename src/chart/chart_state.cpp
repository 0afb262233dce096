// States for the chart by the state driver (AIRSTA, on row 1 of the calling
// thread's PROPS), so the chart shows exactly what a calculation gives.
#include "chart/chart_state.h"

#include <cmath>
#include <utility>

#include "engine/engine.h"

namespace nimbaris::chart {

std::optional<ChartState> chart_state(double kpa, int option, double first, double second, long& warnings)
{
    const int first_col = option <= 5 ? COL_TDB : COL_HMR;
    int second_col = COL_PHI;
    switch (option) {
    case 2: second_col = COL_PHI; break;
    case 4: second_col = COL_HMR; break;
    case 6: second_col = COL_VOL; break;
    case 7: second_col = COL_TWB; break;
    case 8: second_col = COL_ENTH; break;
    default: return std::nullopt;
    }
    for (int col = 1; col <= PROPS_COLUMNS; ++col)
        PROPS(1, col) = 0.0;
    PROPS(1, COL_P) = kpa;
    PROPS(1, first_col) = first;
    PROPS(1, second_col) = second;

    long warned = 0;
    WarningSink previous = set_warning_sink([&warned](const SolverWarning&) { ++warned; });
    AIRSTA(1, option);
    set_warning_sink(std::move(previous));
    warnings += warned;
    if (warned != 0)
        return std::nullopt;

    const ChartState s{PROPS(1, COL_TDB), PROPS(1, COL_TWB), PROPS(1, COL_HMR),
                       PROPS(1, COL_PHI), PROPS(1, COL_VOL), PROPS(1, COL_ENTH)};
    for (double v : {s.tdb, s.twb, s.w, s.phi, s.vol, s.enth})
        if (!std::isfinite(v))
            return std::nullopt;
    return s;
}

bool at_or_above_boiling(double t, double kpa)
{
    bool boiling = false;
    TCHECK(t, kpa * 1000.0, boiling);
    return boiling;
}

}  // namespace nimbaris::chart
