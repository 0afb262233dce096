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

// A state of no numbers (every field NaN).
const State NO_STATE{};

// The member of State each field is.
constexpr double State::*FIELD_MEMBERS[FIELD_COUNT] = {
    &State::tdb, &State::twb,    &State::tdp, &State::w,   &State::phi, &State::v,  &State::h,  &State::s,
    &State::psat, &State::psatwb, &State::p,   &State::rho, &State::q,   &State::pv, &State::mu, &State::cp};

// Element I of a job by elevation: refused, without numbers, with the
// elevation's records in MESSAGE when it is out of its range.
Outcome outcome_at_elevation(const StateJob& job, std::size_t i, std::string& message)
{
    const ValueResult pz = pressure_at_elevation(job.third[i]);
    if (!pz) {
        // The batch program's records of it, on one line.
        for (const std::string& line : pz.refusal.lines)
            append(message, std::string(platform::trimmed(line)));
        return Outcome{};
    }
    return state_from(job.pair, job.first[i], job.second[i], *pz);
}

// The value API's outcome for element I, MESSAGE emptied or holding the
// elevation's records. Each return makes the outcome in the caller's place,
// without a copy of it.
[[gnu::always_inline]] inline Outcome element_outcome(const StateJob& job, std::size_t i, std::string& message)
{
    message.clear();
    if (job.elevation)
        return outcome_at_elevation(job, i, message);
    return state_from(job.pair, job.first[i], job.second[i], job.third[i]);
}

// The warnings of the outcome after MESSAGE, or its refusal followed by them
// (a refusal of the elevation has its records there already).
void add_warnings_or_refusal(const Outcome& o, std::string& message)
{
    for (const Warning& w : o.warnings)
        append(message, w.message);
    if (o.status == Status::refused && !o.refusal.message.empty()) {
        std::string warned = std::move(message);
        message = o.refusal.message;
        if (!warned.empty())
            append(message, warned);
    }
}

// The same, tested in line: most outcomes have neither.
[[gnu::always_inline]] inline void add_message(const Outcome& o, std::string& message)
{
    if (!o.warnings.empty() || o.status == Status::refused) [[unlikely]]
        add_warnings_or_refusal(o, message);
}

}  // namespace

ElementStatus state_element(const StateJob& job, std::size_t i, double* fields, std::string& message)
{
    const Outcome o = element_outcome(job, i, message);
    add_message(o, message);
    for (int f = 0; f < FIELD_COUNT; ++f)
        fields[f] = o.status == Status::refused ? NaN : o.state.*FIELD_MEMBERS[f];
    return o.status;
}

std::vector<std::pair<std::size_t, std::string>> compute_states(const StateJob& job, const StateOutputs& out,
                                                                unsigned threads, const StopRequest& stop)
{
    // Each worker keeps the messages of its own pieces; merged at the end.
    std::vector<std::vector<std::pair<std::size_t, std::string>>> messages(workers_for(job.n, threads));
    const bool packed = out.field_stride == sizeof(double);  // an array of its own per field
    parallel_for(job.n, threads, stop, [&](std::size_t begin, std::size_t end, unsigned worker) {
        std::string message;
        for (std::size_t i = begin; i < end; ++i) {
            const Outcome o = element_outcome(job, i, message);
            add_message(o, message);
            const ElementStatus st = o.status;
            // A solver that gave up leaves a state no one should plot or
            // average: in an array it is NaN like a refusal, and its status
            // and message say why (a single state is returned with a Python
            // warning instead). Each field goes from the outcome straight to
            // its output.
            const State& s = st == ElementStatus::warning || st == ElementStatus::refused ? NO_STATE : o.state;
            if (packed) {
                for (int f = 0; f < FIELD_COUNT; ++f)
                    reinterpret_cast<double*>(out.field[f])[i] = s.*FIELD_MEMBERS[f];
            } else {
                // memcpy: a record's doubles need not lie on 8-byte boundaries.
                for (int f = 0; f < FIELD_COUNT; ++f)
                    std::memcpy(out.field[f] + i * out.field_stride, &(s.*FIELD_MEMBERS[f]), sizeof(double));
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
