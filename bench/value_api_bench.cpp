// Time per complete state through the value API, the entry point of every
// front end (the checks, the engine, the warnings collected into the outcome):
// each input pair at ordinary room air and across a grid of states.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "atmospheric_states.h"
#include "ideal_gas_reference.h"

namespace {

using namespace nimbaris;

using bench::Inputs;
using bench::inputs_for;

void run_states(benchmark::State& state, InputPair pair, const std::vector<Inputs>& inputs)
{
    std::size_t i = 0;
    for (auto _ : state) {
        const Inputs& in = inputs[i];
        Outcome out = state_from(pair, in.first, in.second, in.p);
        benchmark::DoNotOptimize(out);
        i = (i + 1) % inputs.size();
    }
}

void BM_ValueApiRoomAir(benchmark::State& state)
{
    const auto pair = static_cast<InputPair>(state.range(0));
    run_states(state, pair, {inputs_for(pair, 22.0, 0.008, 101325.0)});
}

// Dry bulb 0 to 50 °C, about 10 % to 90 % of saturation, three pressures.
void BM_ValueApiGrid(benchmark::State& state)
{
    const auto pair = static_cast<InputPair>(state.range(0));
    std::vector<Inputs> inputs;
    for (double p : {80000.0, 101325.0, 200000.0})
        for (double tdb = 0.0; tdb <= 50.0; tdb += 10.0) {
            const double ws = state_from_tdb_phi(tdb, 1.0, p).state.w;
            for (double share : {0.1, 0.5, 0.9})
                inputs.push_back(inputs_for(pair, tdb, share * ws, p));
        }
    run_states(state, pair, inputs);
}

// The 10,000 atmospheric states of the engine benchmark (0 to 50 °C, up to 0.9
// of saturation, 101.325 kPa).
void BM_ValueApiAtmospheric(benchmark::State& state)
{
    const auto pair = static_cast<InputPair>(state.range(0));
    run_states(state, pair, bench::atmospheric_inputs(pair));
}

// The Python module's yardstick (bench/python_throughput.py): the same work
// as an array call of the module, the 10,000 atmospheric states repeated to an
// array of a million (NIMBARIS_BENCH_STATES states when it is set), every
// outcome kept in memory the call allocates, as the module keeps every
// result; each iteration one pass over the array (the outcomes freed outside
// the timing, as the module's results are freed after its call).
void BM_ValueApiArray(benchmark::State& state)
{
    const auto pair = static_cast<InputPair>(state.range(0));
    const char* asked = std::getenv("NIMBARIS_BENCH_STATES");
    const std::size_t n = asked ? std::strtoull(asked, nullptr, 10) : 1000000;
    const std::vector<Inputs> atmospheric = bench::atmospheric_inputs(pair);
    std::vector<Inputs> inputs(n);
    for (std::size_t i = 0; i < n; ++i)
        inputs[i] = atmospheric[i % atmospheric.size()];
    for (auto _ : state) {
        std::vector<Outcome> outcomes;
        outcomes.reserve(n);
        for (const Inputs& in : inputs)
            outcomes.push_back(state_from(pair, in.first, in.second, in.p));
        benchmark::DoNotOptimize(outcomes.data());
        state.PauseTiming();
        outcomes = {};
        state.ResumeTiming();
    }
    state.counters["states"] = static_cast<double>(n);
}

// The yardstick: the same 10,000 states by dry bulb and wet bulb through the
// ideal-gas closed form, which has no iteration and no enhancement factor.
void BM_IdealGasClosedFormAtmospheric(benchmark::State& state)
{
    const std::vector<Inputs> inputs = bench::atmospheric_inputs(InputPair::tdb_twb);
    std::size_t i = 0;
    for (auto _ : state) {
        const Inputs& in = inputs[i];
        bench::IdealGasState out = bench::ideal_gas_state_from_tdb_twb(in.first, in.second, in.p);
        benchmark::DoNotOptimize(out);
        i = (i + 1) % inputs.size();
    }
}

BENCHMARK(BM_ValueApiRoomAir)->DenseRange(1, 10)->ArgName("pair");
BENCHMARK(BM_ValueApiGrid)->DenseRange(1, 10)->ArgName("pair");
BENCHMARK(BM_ValueApiAtmospheric)->DenseRange(1, 10)->ArgName("pair");
BENCHMARK(BM_IdealGasClosedFormAtmospheric);
BENCHMARK(BM_ValueApiArray)->DenseRange(1, 10)->ArgName("pair")->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
