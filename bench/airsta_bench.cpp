// Time per complete state: one AIRSTA call (priming included) for each input
// option, at ordinary room air and across a grid of states; the counters give
// the formulation calls (VIRCOE, ENHANC, MSTAIR) per state.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/engine.h"
#include "runstate/props.h"

namespace {

using namespace nimbaris;
using namespace nimbaris::engine;

constexpr int ROW = 1;

// The two inputs of a state in the option's columns, pressure in kPa.
struct Inputs {
    double p_kpa;
    int c1;
    double v1;
    int c2;
    double v2;
};

// The option's inputs taken from a state computed by dry bulb and humidity ratio.
Inputs inputs_for(int option, double tdb, double w, double p_kpa)
{
    PROPS(ROW, COL_P) = p_kpa;
    PROPS(ROW, COL_TDB) = tdb;
    PROPS(ROW, COL_HMR) = w;
    AIRSTA(ROW, 4);
    switch (option) {
    case 1: return {p_kpa, COL_TDB, tdb, COL_TWB, PROPS(ROW, COL_TWB)};
    case 2: return {p_kpa, COL_TDB, tdb, COL_PHI, PROPS(ROW, COL_PHI)};
    case 3: return {p_kpa, COL_TDB, tdb, COL_ENTH, PROPS(ROW, COL_ENTH)};
    case 4: return {p_kpa, COL_TDB, tdb, COL_HMR, w};
    case 5: return {p_kpa, COL_TDB, tdb, COL_VOL, PROPS(ROW, COL_VOL)};
    case 6: return {p_kpa, COL_HMR, w, COL_VOL, PROPS(ROW, COL_VOL)};
    case 7: return {p_kpa, COL_HMR, w, COL_TWB, PROPS(ROW, COL_TWB)};
    default: return {p_kpa, COL_HMR, w, COL_ENTH, PROPS(ROW, COL_ENTH)};
    }
}

void run_states(benchmark::State& state, const std::vector<Inputs>& inputs)
{
    const int option = static_cast<int>(state.range(0));
    FORMULATION_CALLS = {};
    std::size_t i = 0;
    for (auto _ : state) {
        const Inputs& in = inputs[i];
        PROPS(ROW, COL_P) = in.p_kpa;
        PROPS(ROW, in.c1) = in.v1;
        PROPS(ROW, in.c2) = in.v2;
        AIRSTA(ROW, option);
        benchmark::DoNotOptimize(PROPS(ROW, COL_ENTR));
        i = (i + 1) % inputs.size();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["VIRCOE"] = FORMULATION_CALLS.VIRCOE / n;
    state.counters["ENHANC"] = FORMULATION_CALLS.ENHANC / n;
    state.counters["MSTAIR"] = FORMULATION_CALLS.MSTAIR / n;
}

void BM_RoomAir(benchmark::State& state)
{
    const std::vector<Inputs> inputs = {inputs_for(static_cast<int>(state.range(0)), 22.0, 0.008, 101.325)};
    run_states(state, inputs);
}

// Dry bulb 0 to 50 °C, relative humidity about 10 % to 90 %, three pressures.
void BM_Grid(benchmark::State& state)
{
    const int option = static_cast<int>(state.range(0));
    std::vector<Inputs> inputs;
    for (double p : {80.0, 101.325, 200.0}) {
        for (double tdb = 0.0; tdb <= 50.0; tdb += 10.0) {
            double ps = 0, tcopy = 0, xas = 0, xws = 0, ws = 0;
            VIRCOE(tdb, p * 1000.0, ps);
            ENHANC(tdb, tcopy, p * 1000.0, ps, xas, xws, ws);
            for (double share : {0.1, 0.5, 0.9})
                inputs.push_back(inputs_for(option, tdb, share * ws, p));
        }
    }
    run_states(state, inputs);
}

BENCHMARK(BM_RoomAir)->DenseRange(1, 8)->ArgName("option");
BENCHMARK(BM_Grid)->DenseRange(1, 8)->ArgName("option");

}  // namespace

BENCHMARK_MAIN();
