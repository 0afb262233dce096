// The formulation memo: per thread, the last result of VIRCOE, of ENHANC and
// of the composition-free part of MSTAIR, each with every input it was formed
// from (its arguments and the engine blocks it read, compared bit for bit). A
// routine called again with exactly the same inputs takes its result from
// here instead of forming it again, so the result is the same to the last
// bit; a routine that warned sends its warning again. The solvers call the
// routines as before and cannot tell the difference.
//
// Where it pays: a solver checks a temperature (TCHECK) and then evaluates it
// (VIRCOE again), the wet-bulb solver checks the dry bulb an input routine
// has just evaluated, a solver that ends on a temperature is followed by
// ENHANC there, and the composition iterations call MSTAIR at one fixed
// temperature for every trial; MSTAIR also takes the two exponentials VIRCOE
// formed at its temperature. The wet-bulb balance keeps what it formed at its
// last trial and at the two ends of the ice point. Internal to the engine.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>

#include "engine/engine.h"

namespace nimbaris::engine::detail {

// The arguments of a formulation call (ps 0 where the routine has none).
struct Arguments {
    double t, p, ps;
};

// Bit for bit: +0 and -0 are different inputs (they can give different
// results), and a NaN matches the same NaN. (memcpy rather than std::bit_cast,
// which the libc++ of Debian's emscripten lacks; the compilers make the same
// two loads of it.)
inline bool same(double a, double b)
{
    std::uint64_t x, y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x == y;
}

// Two engine blocks (structs of doubles) bit for bit, as same() compares each
// double: the words or-ed together after an exclusive or, without a branch
// per word or a call of memcmp.
template <class Block>
inline bool same_bits(const Block& a, const Block& b)
{
    static_assert(sizeof(Block) % sizeof(std::uint64_t) == 0, "a block of doubles");
    constexpr std::size_t WORDS = sizeof(Block) / sizeof(std::uint64_t);
    const auto* pa = reinterpret_cast<const unsigned char*>(&a);
    const auto* pb = reinterpret_cast<const unsigned char*>(&b);
    std::uint64_t differ = 0;
    for (std::size_t i = 0; i < WORDS; ++i) {
        // Word by word, each loaded where it lies (no copy of the blocks).
        std::uint64_t x, y;
        std::memcpy(&x, pa + i * sizeof x, sizeof x);
        std::memcpy(&y, pb + i * sizeof y, sizeof y);
        differ |= x ^ y;
    }
    return differ == 0;
}

// Recent results of one routine, each with the inputs it was formed from:
// SLOTS of them, the slot chosen by the temperature (a power of 2; 1 keeps
// only the last result). With READS_BLOCKS a result also depends on PHYCON and
// VIRDAT as they were when it was formed. A new result takes the place of
// the one in its slot, so that looking a temperature up reads one slot.
template <class Value, bool READS_BLOCKS, unsigned SLOTS = 1>
class RecentResults {
    static_assert(SLOTS > 0 && (SLOTS & (SLOTS - 1)) == 0, "SLOTS must be a power of 2");

private:
    struct Entry;

public:
    // The slot a temperature's results go to: looked in and, when it does not
    // hold the result, written by the caller, with t hashed once for both.
    class Slot {
    public:
        // The stored result, if it was formed from exactly these arguments
        // (and the engine blocks as they are now).
        Value* find(const Arguments& a) const { return find(a, PHYCON, VIRDAT); }
        // The same, for a routine that has reached the blocks already.
        [[gnu::always_inline]] Value* find(const Arguments& a, const PhyCon& phycon, const VirDat& virdat) const
        {
            if (!e_.valid || !same(a.t, e_.args.t) || !same(a.p, e_.args.p) || !same(a.ps, e_.args.ps))
                return nullptr;
            if (READS_BLOCKS && !(same_bits(e_.phycon, phycon) && same_bits(e_.virdat, virdat)))
                return nullptr;
            return &e_.value;
        }

        // The slot marked as holding the result of these arguments (formed
        // from the engine blocks as they are now), for the caller to write
        // the result into in place before anything looks it up: a result
        // formed there costs no copy from a temporary.
        Value& claim(const Arguments& a) const { return claim(a, PHYCON, VIRDAT); }
        [[gnu::always_inline]] Value& claim(const Arguments& a, const PhyCon& phycon, const VirDat& virdat) const
        {
            e_.valid = true;
            e_.args = a;
            if (READS_BLOCKS) {
                e_.phycon = phycon;
                e_.virdat = virdat;
            }
            return e_.value;
        }

    private:
        friend class RecentResults;
        explicit Slot(Entry& e) : e_(e) {}
        Entry& e_;
    };

    Slot slot_of(double t) { return Slot(entries_[slot(t)]); }

    Value* find(const Arguments& a) { return slot_of(a.t).find(a); }

    // Only the temperature compared, for values that depend on it alone.
    const Value* find_at(double t) const
    {
        const Entry& e = entries_[slot(t)];
        return e.valid && same(t, e.args.t) ? &e.value : nullptr;
    }
    Value* find_at(double t)
    {
        Entry& e = entries_[slot(t)];
        return e.valid && same(t, e.args.t) ? &e.value : nullptr;
    }

    Value& claim(const Arguments& a) { return slot_of(a.t).claim(a); }

    Value& store(const Arguments& a, const Value& v)
    {
        Value& value = claim(a);
        value = v;
        return value;
    }

private:
    // The top bits of the temperature's bits times an odd constant (Fibonacci
    // hashing): neighbouring trial temperatures land in unrelated slots.
    static unsigned slot(double t)
    {
        if constexpr (SLOTS == 1) {
            return 0;
        } else {
            std::uint64_t bits = 0;
            std::memcpy(&bits, &t, sizeof bits);
            return static_cast<unsigned>((bits * 0x9E3779B97F4A7C15ULL) >> (64 - SLOT_BITS));
        }
    }
    static constexpr int SLOT_BITS = [] {
        int b = 0;
        while ((1u << b) < SLOTS)
            ++b;
        return b;
    }();

    struct Entry {
        bool valid = false;
        Arguments args{};
        PhyCon phycon{};
        VirDat virdat{};
        Value value{};
    };
    Entry entries_[SLOTS]{};
};

template <class Value, bool READS_BLOCKS>
using LastResult = RecentResults<Value, READS_BLOCKS, 1>;

// The slots of VIRCOE, ENHANC and MSTAIR: enough that the few temperatures a
// calculation comes back to (the dry bulb after the checks, the formulation's
// limits and the dew-point floor, which are the same for every state at one
// pressure) mostly survive the solvers' trials in between.
constexpr unsigned RECENT = 16;

struct VirialResult {
    double ps;      // Pa, capped at p
    double ps_own;  // Pa, the saturation pressure before the cap
    bool liquid;    // ps_own is over liquid water (above the freezing point), else over ice
    VirDat virdat;  // the coefficients at t
    double e1734;   // exp(1734.29/T) and exp(3645.09/T), which MSTAIR's
    double e3645;   // temperature derivatives need at the same T
};

struct EnhancementResult {
    double xas, xws, ws;
    bool warned;  // the iteration did not converge: ENHANC warned with ws
};

// The parts of the wet-bulb balance h = hs - (ws - w)·hc at one t* and p that
// do not depend on the air's humidity ratio w, with the engine blocks HWHSWS
// leaves behind (VIRCOE at t* rewrites both completely, so t* and p are all
// the inputs). Kept only for evaluations that sent no warning.
struct BalanceParts {
    double ps;    // Pa, saturation pressure over the condensed phase
    double hs;    // kJ/kg dry air, enthalpy of saturated air
    double ws;    // kg/kg, saturation humidity ratio
    double hc;    // kJ/kg, enthalpy of the liquid or the ice
    PhyCon phycon;
    VirDat virdat;
};

// The balance parts of the last t* evaluated, and apart from them those at the
// two ends of the freezing point (t* = tf, over ice, and the next t* above
// it, over liquid water): the wet-bulb solver evaluates both ends for almost
// every state to pick its side of the freezing point, and at one working pressure they are the
// same every time, so its trials must not push them out.
struct BalanceMemo {
    LastResult<BalanceParts, false> last;
    LastResult<BalanceParts, false> at_ice;     // t* = the freezing point tf
    LastResult<BalanceParts, false> at_liquid;  // t* = the next number above tf

    LastResult<BalanceParts, false>& slot(double tstar, double tf)
    {
        if (same(tstar, tf))
            return at_ice;
        if (same(tstar, std::nextafter(tf, INFINITY)))
            return at_liquid;
        return last;
    }
};

// The memo of the calling thread (MSTAIR keeps its own part next to the
// record it holds, in moist_air.cpp).
struct FormulationMemo {
    RecentResults<VirialResult, false, RECENT> vircoe;
    RecentResults<EnhancementResult, true, RECENT> enhanc;
    BalanceMemo hwhsws;
    // Results taken from the memo instead of formed again, for the benchmarks.
    long vircoe_reused = 0;
    long enhanc_reused = 0;
    long mstair_reused = 0;
    long hwhsws_reused = 0;
};

// ---------------------------------------------------------------- the thread's record

// The last ln ps formed by one phase's equation, at T (saturated_water.cpp).
// Before the first, T = 0 with the -infinity both equations give there.
struct LastLnPs {
    double T = 0.0;
    double ln_ps = -std::numeric_limits<double>::infinity();
};

// The freezing point of the last pressure asked for (phase_boundary.cpp);
// before the first, a pressure no one asks for.
struct LastFreezingPoint {
    double p = -1.0;
    double t = 0.0;
};

// The records of moist_air.cpp (the temperature terms of its last calls),
// a part of their own, made with the thread's record.
struct MoistAirRecords;
struct FreeMoistAirRecords {
    void operator()(MoistAirRecords* records) const noexcept;
};
std::unique_ptr<MoistAirRecords, FreeMoistAirRecords> new_moist_air_records();

// Everything the engine keeps per thread (engine.h): the blocks, then the
// rest.
struct ThreadRecord : ThreadBlocks {
    FormulationMemo memo;
    // Warnings sent by the engine on this thread so far, so that a routine
    // can tell whether an evaluation warned (warnings.cpp).
    long warnings_sent = 0;
    WarningSink sink;
    LastLnPs liquid_ln_ps, ice_ln_ps;
    LastFreezingPoint freezing_point;
    std::unique_ptr<MoistAirRecords, FreeMoistAirRecords> moist_air;
};

[[gnu::always_inline]] inline ThreadRecord& thread_record()
{
    return static_cast<ThreadRecord&>(thread_blocks());
}

// The calling thread's memo and warning count by their names, as PHYCON is
// the thread's block: the functions stand where the names would, so that
// they read the same with detail:: and without.
[[gnu::always_inline]] inline FormulationMemo& formulation_memo_of_thread() { return thread_record().memo; }
[[gnu::always_inline]] inline long& warnings_sent_of_thread() { return thread_record().warnings_sent; }
#define FORMULATION_MEMO formulation_memo_of_thread()
#define WARNINGS_SENT warnings_sent_of_thread()

}  // namespace nimbaris::engine::detail
