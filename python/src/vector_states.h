// Many states at once for the Python module: the value API applied element by
// element over arrays of inputs, on a pool of threads, with what became of
// each element (ok, warning, fog, refused) and its message. Nothing here
// knows Python; the module hands it plain buffers with the interpreter lock
// released.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "nimbaris/psychrometrics.h"

namespace nimbaris::python {

// What became of one element: the value API's status (ok, fog,
// above_boiling, warning, refused), written in the results as its name.
using ElementStatus = Status;
inline constexpr int STATUS_COUNT = static_cast<int>(Status::refused) + 1;

// The properties of a result, in the module's field order: those of the
// results table, then the further ones.
enum Field { TDB, TWB, TDP, W, PHI, V, H, S, PSAT, PSATWB, P, RHO, Q, PV, MU, CP, FIELD_COUNT };
inline constexpr const char* FIELD_NAMES[FIELD_COUNT] = {"tdb",    "twb", "tdp", "w",  "phi", "v",  "h",  "s",
                                                         "psat",   "psatwb", "p", "rho", "q", "pv", "mu", "cp"};

// One input of N elements: N values, or one value repeated for all.
struct Input {
    const double* data = nullptr;
    bool repeated = false;
    double operator[](std::size_t i) const { return data[repeated ? 0 : i]; }
};

// N states of one input pair. The third input is the total pressure (Pa),
// or with `elevation` the elevation (m) whose standard-atmosphere pressure is
// used.
struct StateJob {
    InputPair pair = InputPair::tdb_phi;
    Input first, second, third;
    bool elevation = false;
    std::size_t n = 0;
};

// Each status's name as STATUS_WIDTH UTF-32 characters padded with zeros
// (NumPy's '<U13'), the form the status array is written in.
inline constexpr int STATUS_WIDTH = 13;

// Where the results go: N values per field and N status names of
// STATUS_WIDTH characters each, element i of each at its first element plus
// i times the stride in bytes: an array of its own per output (the strides
// of contiguous arrays, the default), or one record per element holding
// them all side by side (the record's size as every stride).
struct StateOutputs {
    char* field[FIELD_COUNT] = {};
    std::size_t field_stride = sizeof(double);
    char* status = nullptr;
    std::size_t status_stride = STATUS_WIDTH * sizeof(char32_t);
};

// Asked between pieces of work, on the calling thread, whether the caller
// wants the computation stopped (Ctrl-C in Python); an empty one is never
// asked. When it says yes, the other threads finish the pieces they hold and
// take no more, and the computation throws Interrupted.
using StopRequest = std::function<bool()>;
struct Interrupted {};

// Element I of the job: its properties (all NaN when refused) into FIELDS,
// its message (solver warnings joined by " / ", or the refusal followed by
// any warnings before it; empty for ok and fog) into MESSAGE.
ElementStatus state_element(const StateJob& job, std::size_t i, double* fields, std::string& message);

// Every element of the job on up to THREADS threads, the calling thread among
// them. Returns the elements that have a message, in index order.
std::vector<std::pair<std::size_t, std::string>> compute_states(const StateJob& job, const StateOutputs& out,
                                                                unsigned threads, const StopRequest& stop = {});

// A function of one value for N elements on up to THREADS threads: the value
// API's saturation pressure or pressure at an elevation, NaN where it gives
// none.
enum class ValueFunction { saturation_pressure, pressure_at_elevation };
double value_element(ValueFunction f, double x);
void compute_values(ValueFunction f, Input in, std::size_t n, double* out, unsigned threads,
                    const StopRequest& stop = {});

}  // namespace nimbaris::python
