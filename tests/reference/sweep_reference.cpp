// Records the engine's answers over a sweep of its input domain as a table
// that later engine versions are compared with (tests/engine/sweep_reference_test.cpp):
// every state's inputs, the complete property row AIRSTA leaves, the solver
// warnings it sent and the formulation calls it made, all floating-point
// values as hexadecimal literals so that they are read back bit for bit.
//
//   sweep_reference [LABEL] > tests/data/engine_sweep_reference.tsv
//
// LABEL (say, the commit of the engine) goes into the table's header. The
// program uses only AIRSTA, PROPS and the warning sink, so it builds and runs
// unchanged against older and newer engines.
//
// The sweep: (a) the whole domain the single point screen accepts, dry bulb
// -100 to 200 °C, 0.5 to 5000 kPa, dry to saturated air and beyond it (fog),
// all eight pairs; (b) the atmospheric band of the benchmarks, 0 to 50 °C at
// 80, 101.325 and 200 kPa, 10 % to 90 % of saturation. Each option other than
// 4 and 2 takes its inputs from the option-4 state of the same dry bulb and
// humidity ratio.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/engine.h"
// Since the results table and AIRSTA moved to the run state, and the engine's
// routines into nimbaris::engine; older engines have neither.
#if __has_include("runstate/props.h")
#include "runstate/props.h"
#endif

namespace nimbaris::engine {}

namespace {

using namespace nimbaris;
using namespace nimbaris::engine;

constexpr int ROW = 1;

struct Noted {
    std::string routine, message;
    double value;
};

std::vector<Noted> warnings;

struct Row {
    double col[PROPS_COLUMNS + 1];
};

// One state: inputs in, row and warnings out, one line of the table.
Row state(int option, double p_kpa, int c1, double v1, int c2, double v2)
{
    for (int c = 1; c <= PROPS_COLUMNS; ++c)
        PROPS(ROW, c) = 0.0;
    PROPS(ROW, COL_P) = p_kpa;
    PROPS(ROW, c1) = v1;
    PROPS(ROW, c2) = v2;
    warnings.clear();
    FORMULATION_CALLS = {};
    AIRSTA(ROW, option);
    Row r{};
    for (int c = 1; c <= PROPS_COLUMNS; ++c)
        r.col[c] = PROPS(ROW, c);

    std::printf("%d\t%a\t%d\t%a\t%d\t%a", option, p_kpa, c1, v1, c2, v2);
    for (int c = 1; c <= PROPS_COLUMNS; ++c)
        std::printf("\t%a", r.col[c]);
    std::printf("\t%ld\t%ld\t%ld\t%zu", FORMULATION_CALLS.VIRCOE, FORMULATION_CALLS.ENHANC,
                FORMULATION_CALLS.MSTAIR, warnings.size());
    for (const Noted& w : warnings)
        std::printf("\t%s\t%s\t%a", w.routine.c_str(), w.message.c_str(), w.value);
    std::printf("\n");
    return r;
}

// Option 4 at (tdb, w), then the options that take their inputs from it.
void family(double p, double tdb, double w)
{
    const Row s = state(4, p, COL_TDB, tdb, COL_HMR, w);
    state(1, p, COL_TDB, tdb, COL_TWB, s.col[COL_TWB]);
    state(3, p, COL_TDB, tdb, COL_ENTH, s.col[COL_ENTH]);
    state(5, p, COL_TDB, tdb, COL_VOL, s.col[COL_VOL]);
    // The screen stores 1e-10 for a W of 0 with options 6 and 7.
    const double w67 = w == 0.0 ? 1.0E-10 : w;
    state(6, p, COL_HMR, w67, COL_VOL, s.col[COL_VOL]);
    state(7, p, COL_HMR, w67, COL_TWB, s.col[COL_TWB]);
    state(8, p, COL_HMR, w, COL_ENTH, s.col[COL_ENTH]);
}

// Saturation humidity ratio at tdb and p from option 2 with PHI = 1 (no
// warnings recorded: this is not a state of the table); 0 when tdb is at or
// above the saturation temperature of p (hot air).
double saturated_w(double p_kpa, double tdb)
{
    const double p = p_kpa * 1000.0;
    double twb = 0, tdp = 0, psatwb = 0, psat = 0, w = 0, vol = 0, enth = 0, entr = 0;
    const WarningSink quiet = set_warning_sink({});
    TDBPHI(tdb, p, 1.0, twb, tdp, psatwb, psat, w, vol, enth, entr);
    set_warning_sink(quiet);
    return psat == p ? 0.0 : w;
}

}  // namespace

int main(int argc, char** argv)
{
    set_warning_sink([](const SolverWarning& w) {
        warnings.push_back({std::string(w.routine), std::string(w.message), w.last_value});
    });

    std::printf("# NIMBARIS engine sweep reference%s%s\n", argc > 1 ? ", engine " : "",
                argc > 1 ? argv[1] : "");
    std::printf("# option P c1 v1 c2 v2, then columns 1-12 as AIRSTA leaves them, the calls of\n"
                "# VIRCOE ENHANC MSTAIR, the number of warnings and each as routine message "
                "value\n");

    // (a) The whole domain.
    const double humidity[] = {0.0, 1e-6, 1e-4, 1e-3, 0.01, 0.05, 0.2, 0.6};
    for (double p : {0.5, 5.0, 50.0, 101.325, 1000.0, 5000.0}) {
        for (double tdb = -100.0; tdb <= 200.0; tdb += 20.0) {
            const double ws = saturated_w(p, tdb);
            const bool hot = ws == 0.0;
            for (double w : humidity)
                family(p, tdb, w);
            if (!hot && ws < 1.0)
                family(p, tdb, ws);  // saturated
            if (!hot)  // the screen refuses option 2 for hot air
                for (double phi : {0.0, 0.25, 0.5, 0.75, 1.0})
                    state(2, p, COL_TDB, tdb, COL_PHI, phi);
        }
    }

    // (b) The atmospheric band.
    for (double p : {80.0, 101.325, 200.0}) {
        for (int i = 0; i <= 10; ++i) {
            const double tdb = 5.0 * i;
            const double ws = saturated_w(p, tdb);
            for (double share : {0.1, 0.3, 0.5, 0.7, 0.9}) {
                family(p, tdb, share * ws);
                state(2, p, COL_TDB, tdb, COL_PHI, share);
            }
        }
    }
    return 0;
}
