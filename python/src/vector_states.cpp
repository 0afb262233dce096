#include "vector_states.h"


#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <exception>
#include <iterator>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/text.h"

namespace nimbaris::python {

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Elements per piece of work: large enough that taking a piece costs nothing
// beside the states in it, small enough that the threads finish together when
// some states iterate longer than others.
constexpr std::size_t PIECE = 512;

// How often the calling thread asks whether to stop: often enough that Ctrl-C
// takes effect at once, seldom enough that taking the interpreter lock for the
// question costs nothing.
constexpr auto STOP_CHECK_INTERVAL = std::chrono::milliseconds(50);

// The threads worth starting for N elements: no more than there are pieces.
unsigned workers_for(std::size_t n, unsigned threads)
{
    const std::size_t pieces = (n + PIECE - 1) / PIECE;
    return static_cast<unsigned>(std::max<std::size_t>(1, std::min<std::size_t>(threads, pieces)));
}

// Runs work(begin, end, worker) over [0, n) in pieces on up to THREADS
// threads, the calling thread as worker 0. The first exception of any worker
// stops the others from taking new pieces and is rethrown here; so is
// Interrupted when STOP asks for it.
template <class Work>
void parallel_for(std::size_t n, unsigned threads, const StopRequest& stop, Work work)
{
    const std::size_t pieces = (n + PIECE - 1) / PIECE;
    const unsigned workers = workers_for(n, threads);
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    bool interrupted = false;  // by worker 0 only
    std::exception_ptr error;
    std::mutex error_mutex;

    auto run = [&](unsigned worker) {
        auto asked = std::chrono::steady_clock::now();
        try {
            for (;;) {
                if (failed.load(std::memory_order_relaxed))
                    return;
                if (worker == 0 && stop) {
                    const auto now = std::chrono::steady_clock::now();
                    if (now - asked >= STOP_CHECK_INTERVAL) {
                        asked = now;
                        if (stop()) {
                            interrupted = true;
                            failed = true;
                            return;
                        }
                    }
                }
                const std::size_t piece = next.fetch_add(1, std::memory_order_relaxed);
                if (piece >= pieces)
                    return;
                const std::size_t begin = piece * PIECE;
                work(begin, std::min(n, begin + PIECE), worker);
            }
        } catch (...) {
            std::lock_guard lock(error_mutex);
            if (!error)
                error = std::current_exception();
            failed = true;
        }
    };

    std::vector<std::thread> pool;
    pool.reserve(workers - 1);
    try {
        for (unsigned w = 1; w < workers; ++w)
            pool.emplace_back(run, w);
    } catch (...) {
        // No further thread could start: the ones running and this one share
        // the work.
    }
    run(0);
    for (std::thread& t : pool)
        t.join();
    if (error)
        std::rethrow_exception(error);
    if (interrupted)
        throw Interrupted{};
}

// The status names as the status array holds them, in code order.
struct StatusText {
    char32_t text[STATUS_WIDTH] = {};
};
const std::array<StatusText, STATUS_COUNT> STATUS_TEXTS = [] {
    std::array<StatusText, STATUS_COUNT> texts{};
    for (int k = 0; k < STATUS_COUNT; ++k) {
        const char* name = status_name(static_cast<Status>(k));
        for (int c = 0; c < STATUS_WIDTH && name[c] != '\0'; ++c)
            texts[k].text[c] = static_cast<char32_t>(name[c]);
    }
    return texts;
}();

void append(std::string& to, const std::string& text)
{
    if (!to.empty())
        to += " / ";
    to += text;
}

}  // namespace

ElementStatus state_element(const StateJob& job, std::size_t i, double* fields, std::string& message)
{
    message.clear();
    auto refuse = [&] {
        std::fill(fields, fields + FIELD_COUNT, NaN);
        return ElementStatus::refused;
    };

    double p = job.third[i];
    if (job.elevation) {
        const ValueResult pz = pressure_at_elevation(p);
        if (!pz) {
            // The batch program's records of it, on one line.
            for (const std::string& line : pz.refusal.lines)
                append(message, std::string(platform::trimmed(line)));
            return refuse();
        }
        p = *pz;
    }

    const Outcome o = state_from(job.pair, job.first[i], job.second[i], p);
    for (const Warning& w : o.warnings)
        append(message, w.message);
    if (o.status == Status::refused) {
        std::string warned = std::move(message);
        message = o.refusal.message;
        if (!warned.empty())
            append(message, warned);
        return refuse();
    }

    const State& s = o.state;
    fields[TDB] = s.tdb;
    fields[TWB] = s.twb;
    fields[TDP] = s.tdp;
    fields[W] = s.w;
    fields[PHI] = s.phi;
    fields[V] = s.v;
    fields[H] = s.h;
    fields[S] = s.s;
    fields[PSAT] = s.psat;
    fields[PSATWB] = s.psatwb;
    fields[P] = s.p;
    fields[RHO] = s.rho;
    fields[Q] = s.q;
    fields[PV] = s.pv;
    fields[MU] = s.mu;
    fields[CP] = s.cp;
    return o.status;
}

std::vector<std::pair<std::size_t, std::string>> compute_states(const StateJob& job, const StateOutputs& out,
                                                                unsigned threads, const StopRequest& stop)
{
    // Each worker keeps the messages of its own pieces; merged at the end.
    std::vector<std::vector<std::pair<std::size_t, std::string>>> messages(workers_for(job.n, threads));
    const bool packed = out.field_stride == sizeof(double);  // an array of its own per field
    parallel_for(job.n, threads, stop, [&](std::size_t begin, std::size_t end, unsigned worker) {
        double fields[FIELD_COUNT];
        std::string message;
        for (std::size_t i = begin; i < end; ++i) {
            const ElementStatus st = state_element(job, i, fields, message);
            // A solver that gave up leaves a state no one should plot or
            // average: in an array it is NaN like a refusal, and its status
            // and message say why (a single state is returned with a Python
            // warning instead).
            if (st == ElementStatus::warning)
                std::fill(fields, fields + FIELD_COUNT, NaN);
            if (packed) {
                for (int f = 0; f < FIELD_COUNT; ++f)
                    reinterpret_cast<double*>(out.field[f])[i] = fields[f];
            } else {
                // memcpy: a record's doubles need not lie on 8-byte boundaries.
                for (int f = 0; f < FIELD_COUNT; ++f)
                    std::memcpy(out.field[f] + i * out.field_stride, &fields[f], sizeof(double));
            }
            std::memcpy(out.status + i * out.status_stride, STATUS_TEXTS[static_cast<int>(st)].text,
                        sizeof(StatusText));
            if (!message.empty())
                messages[worker].emplace_back(i, message);
        }
    });

    std::vector<std::pair<std::size_t, std::string>> all;
    for (auto& m : messages)
        std::move(m.begin(), m.end(), std::back_inserter(all));
    std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return all;
}

double value_element(ValueFunction f, double x)
{
    // A refused value is NaN.
    return (f == ValueFunction::saturation_pressure ? saturation_pressure(x) : pressure_at_elevation(x)).value;
}

void compute_values(ValueFunction f, Input in, std::size_t n, double* out, unsigned threads,
                    const StopRequest& stop)
{
    parallel_for(n, threads, stop, [&](std::size_t begin, std::size_t end, unsigned) {
        for (std::size_t i = begin; i < end; ++i)
            out[i] = value_element(f, in[i]);
    });
}

}  // namespace nimbaris::python
