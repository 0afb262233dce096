// NIMBARIS property engine: thermodynamic properties of moist air treated as a
// real-gas mixture of dry air and water vapour (Hyland and Wexler, 1983).
//
// Engine units at every routine boundary: temperatures in °C (each routine
// forms T = t + 273.15 K itself), pressures in Pa, humidity ratio in kg water
// per kg dry air, specific volume in m³/kg dry air, enthalpy in kJ/kg dry air,
// entropy in kJ/(kg dry air·K), relative humidity as a fraction, composition as
// mole fractions.
//
// Calling protocol: for a temperature, call VIRCOE first, then ENHANC and
// MSTAIR for the same temperature. Every solver leaves PHYCON and VIRDAT at
// some other temperature. The engine writes nothing to the console: solver
// warnings go to the warning sink below.
//
// Threads: every engine record (PHYCON, VIRDAT, FORMULATION_CALLS, the
// formulation memo and the warning sink) is per thread, so independent
// calculations may run on several threads at once. Each thread starts with
// its own zeroed records and no warning sink; a sink installed on one thread
// sees only that thread's warnings.
#pragma once

#include <cstring>
#include <new>
#include <string_view>
#include <type_traits>

namespace nimbaris::engine {

// ---------------------------------------------------------------- engine blocks

// Engine constants, rewritten (with the same values) by every VIRCOE call.
struct PhyCon {
    double DSCALE;  // derivative scale factor of the virial temperature derivatives
    double AMASS;   // g/mol, molar mass of dry air
    double WMASS;   // g/mol, molar mass of water
    double EPSMW;   // WMASS / AMASS
    double RGAS;    // cm³·Pa/(mol·K), universal gas constant
};

// Virial coefficients at the temperature of the most recent VIRCOE call.
struct VirDat {
    double BAA;   // cm³/mol     second virial coefficient of dry air
    double BWW;   // cm³/mol     second virial coefficient of water vapour
    double BAW;   // cm³/mol     air-water second cross coefficient
    double BWWP;  // 1/Pa        water-vapour B' of the pressure series
    double CAA;   // cm⁶/mol²    third virial coefficient of dry air
    double CWW;   // cm⁶/mol²    third virial coefficient of water vapour
    double CAAW;  // cm⁶/mol²    air-air-water third cross coefficient
    double CAWW;  // cm⁶/mol²    air-water-water third cross coefficient
    double CWWP;  // 1/Pa²       water-vapour C' of the pressure series
};

// Diagnostics for the benchmarks: how often each formulation routine has been
// entered since start-up (or since a caller last reset the record). Each
// counter is incremented on entry, before any early return (a result taken
// from the formulation memo counts too; the wet-bulb balance's enthalpy-only
// MSTAIR counts as MSTAIR).
struct FormulationCalls {
    long VIRCOE = 0;
    long ENHANC = 0;
    long MSTAIR = 0;
};

// ---------------------------------------------------------------- per-thread records

// Every per-thread record of the engine lives in one record per thread,
// allocated on the thread's first reach and freed when the thread ends
// (formulation_memo.h holds the rest of it, thread_records.cpp makes it).
// The thread finds it through one pointer of its own, the only per-thread
// variable the engine reaches as it calculates. That pointer is kept in the
// static per-thread block (the initial-exec model): eight bytes, which a
// shared object loaded at run time (the Python module) can have, whereas the
// records themselves (about 13 KB) would go to a block of their own, reached
// by a call into the dynamic linker (__tls_get_addr) every time. So each
// reach is a load from the thread pointer and a test, in a shared object as
// in a program.
namespace detail {

// The head of the thread's record: the blocks every routine may read.
struct ThreadBlocks {
    PhyCon phycon{};
    VirDat virdat{};
    FormulationCalls calls{};
};

#if defined(__EMSCRIPTEN__)
#define NIMBARIS_STATIC_TLS
#else
#define NIMBARIS_STATIC_TLS [[gnu::tls_model("initial-exec")]]
#endif
// The calling thread's record; null until its first reach.
extern thread_local constinit ThreadBlocks* THREAD_RECORD NIMBARIS_STATIC_TLS;

// Makes the calling thread's record (zeroed blocks, an empty memo, no
// warning sink) and returns it. Out of line: once per thread.
[[gnu::cold, gnu::noinline]] ThreadBlocks& new_thread_record();

[[gnu::always_inline]] inline ThreadBlocks& thread_blocks()
{
    ThreadBlocks* record = THREAD_RECORD;
    if (record == nullptr) [[unlikely]]
        return new_thread_record();
    return *record;
}

}  // namespace detail

// The calling thread's blocks by their names, as errno names the calling
// thread's error number: each name stands for that member of the thread's
// record, so that it is read, assigned and has its address taken as a
// variable is.
#define PHYCON (::nimbaris::engine::detail::thread_blocks().phycon)
#define VIRDAT (::nimbaris::engine::detail::thread_blocks().virdat)
#define FORMULATION_CALLS (::nimbaris::engine::detail::thread_blocks().calls)

// A per-thread record (the ones above, the formulation memo and the other
// per-thread records of the engine), reached once by a routine that uses it
// across calls. The compiler would reach it again after every call the
// routine makes (a call may change the thread's pointer to its record)
// rather than keep its address; the empty asm statement hides where the
// address came from, so the routine keeps it in a register instead.
template <class Record>
[[gnu::always_inline]] inline Record& kept(Record& record) noexcept
{
    Record* address = &record;
#if !defined(__EMSCRIPTEN__)
    asm("" : "+r"(address));
#endif
    return *address;
}

// ---------------------------------------------------------------- warning sink

// A solver that gives up (or falls back to an estimate) reports it here with
// the fixed message text, the routine's name and the last value it reached.
struct SolverWarning {
    std::string_view routine;  // for example "WETTP"
    std::string_view message;  // for example "*** WETTP FAILED TO CONVERGE. ***"
    double last_value;         // the value the routine returns
};

// Where the calling thread's warnings go: a plain function pointer and one
// pointer of context, copied by value. Installing, restoring and calling it
// allocate nothing and own nothing (the value API installs one for every
// state it computes). A lambda that captures at most one pointer (`[this]`,
// `[&seen]`) converts to it, its capture carried as the context; a lambda
// capturing more does not compile. What the capture points to must outlive
// the installation, as the guards that install a sink for their own lifetime
// ensure.
class WarningSink {
public:
    using Function = void (*)(void* context, const SolverWarning& w);

    // No sink: warnings are dropped.
    constexpr WarningSink() noexcept = default;
    constexpr WarningSink(Function function, void* context) noexcept
        : function_(function), context_(context)
    {
    }
    template <class F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, WarningSink>
                 && std::is_invocable_v<const F&, const SolverWarning&>)
    WarningSink(const F& f) noexcept
    {
        if constexpr (std::is_empty_v<F> && std::is_default_constructible_v<F>) {
            function_ = [](void*, const SolverWarning& w) { F{}(w); };
        } else {
            static_assert(sizeof(F) == sizeof(void*) && std::is_trivially_copyable_v<F>,
                          "a warning sink carries one pointer: capture `this` or one reference");
            // The capture's bytes travel in the context pointer (memcpy, as
            // std::bit_cast is missing from the browser build's library).
            std::memcpy(&context_, &f, sizeof(void*));
            function_ = [](void* context, const SolverWarning& w) {
                alignas(F) unsigned char bytes[sizeof(F)];
                std::memcpy(bytes, &context, sizeof(F));
                (*std::launder(reinterpret_cast<const F*>(bytes)))(w);
            };
        }
    }

    explicit operator bool() const noexcept { return function_ != nullptr; }
    void operator()(const SolverWarning& w) const { function_(context_, w); }

private:
    Function function_ = nullptr;
    void* context_ = nullptr;
};

// Installs the calling thread's sink (an empty one drops warnings) and
// returns the old one.
WarningSink set_warning_sink(WarningSink sink) noexcept;

// Sends one warning to the calling thread's sink. For the engine's own use.
void warn(std::string_view routine, std::string_view message, double last_value);

// ---------------------------------------------------------------- formulations

// Saturated liquid water and saturated vapour over water at T (K).
void WATPRP(double T, double k, double& ps, double& vf, double& vg, double& hf, double& hg,
            double& sf, double& sg);
// Saturated ice and saturated vapour over ice at T (K).
void ICEPRP(double T, double k, double& ps, double& vi, double& vg, double& hi, double& hg,
            double& si, double& sg);
// Saturated water substance at t (°C); phase 2 = liquid, anything else = ice.
void NBSWAT(double t, double& ps, double& vc, double& vg, double& hc, double& hg, double& sc,
            double& sg, int phase);

// Capped saturation pressure, engine constants and virial coefficients at t.
void VIRCOE(double t, double p, double& ps);
// flag = t is at or above the saturation temperature for p.
void TCHECK(double t, double p, bool& flag);

// Composition of saturated moist air at t and p (enhancement factor). When
// ps == p (t at or above saturation) it returns at once and writes NO output,
// tcopy included: callers initialise their variables or test with TCHECK.
// Warns "*** ENHANC FAILED TO CONVERGE. ***" (last ws) after 100 passes.
void ENHANC(double t, double& tcopy, double p, double ps, double& xas, double& xws, double& ws);

// Volume, enthalpy and entropy of moist air of composition xa, xw at t and p.
// Warns "*** MSTAIR FAILED TO CONVERGE. ***" (last v or va) when a volume
// iteration reaches 100 passes, "*** MSTAIR FOUND NO POSITIVE VOLUME. ***"
// when the virial series gives no gas volume (absurdly supersaturated air).
void MSTAIR(double t, double p, double xa, double xw, double& va, double& vas, double& v,
            double& ha, double& has, double& h, double& sa, double& sas, double& s);

// Adiabatic-saturation balance enthalpy at a trial wet bulb tstar. At or above
// the saturation temperature of p it warns
// "*** WET BULB IN HWHSWS IS AT OR ABOVE SATURATION. ***" (value tstar) and
// returns h = 0 with the uncapped ps: callers keep tstar below it.
void HWHSWS(double tstar, double w, double p, double& h, double& ps);

// Isobaric specific heat (kJ/(kg dry air·K)) of moist air of composition xa
// (1e-07 or more), xw at t and p: dh/dT of MSTAIR's enthalpy at constant
// composition and pressure (heat_capacity.cpp). Leaves the blocks as they are.
double moist_air_cp(double t, double p, double xa, double xw);

// The freezing point of water under moist air at total pressure p (Pa), °C:
// the one phase boundary of the engine. Below it and at it the condensed
// water is ice (the saturation pressure, the enhancement factor, the wet
// bulb's water and the condensed water of fog), above it liquid. For an
// infinite p (pure water, no air) the triple point, 0.01 °C.
double freezing_point(double p);

// °C: the freezing point lies inside this band at every working pressure
// (-0.366 °C at 5000 kPa, 0.0126 °C near 1 kPa).
namespace detail {
constexpr double FREEZING_BAND_LOW = -0.5;
constexpr double FREEZING_BAND_HIGH = 0.05;
}  // namespace detail

// Whether t (°C) lies above the freezing point of p: the freezing point is
// formed only for a t inside the band.
inline bool above_freezing_point(double t, double p)
{
    if (t > detail::FREEZING_BAND_HIGH)
        return true;
    if (!(t > detail::FREEZING_BAND_LOW))
        return false;
    return t > freezing_point(p);
}

// Air of total water W at t and p in equilibrium: all of W as vapour up to
// the saturation humidity ratio at t; beyond it (fog) saturated air and the
// excess condensed at t, liquid above the freezing point, ice at and below
// it, whose volume, enthalpy and entropy per kg come from NBSWAT.
//   t    °C                 in   temperature
//   p    Pa                 in   total pressure
//   W    kg/kg              in   total water per kg dry air
//   v    m³/kg dry air      out  specific volume
//   h    kJ/kg dry air      out  enthalpy
//   s    kJ/(kg dry air·K)  out  entropy
//   fog  -                  out  W lies beyond the saturation humidity ratio
void equilibrium_air(double t, double p, double W, double& v, double& h, double& s, bool& fog);
// The same without the entropy, for callers that need v and h only.
void equilibrium_air(double t, double p, double W, double& v, double& h, bool& fog);

// ---------------------------------------------------------------- solvers

// The coldest dew (frost) point DEWPTT gives, °C. Below -100 °C, the range of
// the ice equation, the same equations are extrapolated: at every pressure up
// to 5000 kPa the saturation humidity ratio still rises monotonically with
// temperature down to here (at 5000 kPa it turns near -195 °C). Air drier
// than saturated air at this temperature has no dew point in the formulation:
// DEWPTT then warns DEW_POINT_OUT_OF_RANGE and returns the floor.
constexpr double DEW_POINT_FLOOR = -190.0;
inline constexpr std::string_view DEW_POINT_OUT_OF_RANGE =
    "*** DEW POINT LIES OUTSIDE THE FORMULATION'S RANGE. ***";

void DEWPTT(double P, double W, double& TDP);
void WETTP(double TDB, double TDP, double H, double W, double P, double& TWB, double& PSATWB);
void TDBITR(double P, double W, double H, double& T, double& ps, double& S, double& V,
            double& xw);
void TDB2IT(double P, double W, double V, double& T, double& ps, double& S, double& H,
            double& xw);
void VFNITR(double T, double P, double V, double& xa, double& xw, double& W, double& H,
            double& S);
void HFN2IT(double T, double P, double H, double& xa, double& xw, double& W, double& V,
            double& S);
void HFUNIT(double T, double P, double G, double hw, double& xa, double& xw, double& W,
            double& H, double& S, double& V);

// ---------------------------------------------------------------- input pairs

void TDBTWB(double TDB, double P, double TWB, double& TDP, double& PSATWB, double& Psat,
            double& W, double& PHI, double& VOL, double& ENTH, double& ENTR);
void TDBPHI(double TDB, double P, double PHI, double& TWB, double& TDP, double& PSATWB,
            double& Psat, double& W, double& VOL, double& ENTH, double& ENTR);
void TDBENT(double TDB, double P, double ENTH, double& TWB, double& TDP, double& PSATWB,
            double& Psat, double& PHI, double& W, double& VOL, double& ENTR);
void TDBHMR(double TDB, double P, double W, double& TWB, double& TDP, double& PSATWB,
            double& Psat, double& PHI, double& VOL, double& ENTH, double& ENTR);
void TDBVOL(double TDB, double P, double VOL, double& TWB, double& TDP, double& PSATWB,
            double& Psat, double& PHI, double& W, double& ENTH, double& ENTR);
void HMRVOL(double W, double P, double VOL, double& TDB, double& TWB, double& TDP,
            double& PSATWB, double& Psat, double& PHI, double& ENTH, double& ENTR);
void HMRTWB(double W, double P, double TWB, double& TDB, double& TDP, double& PSATWB,
            double& Psat, double& PHI, double& VOL, double& ENTH, double& ENTR);
void HMRENT(double W, double P, double ENTH, double& TDB, double& TWB, double& TDP,
            double& PSATWB, double& Psat, double& PHI, double& VOL, double& ENTR);

// ---------------------------------------------------------------- state driver

// One property row in engine units (pressures in Pa), fields in the order of
// the row's columns 1 to 11.
struct PropertySet {
    double TDB, TWB, TDP, P, PSATWB, HMR, Psat, PHI, VOL, ENTH, ENTR;
};

// The state driver without the results table (AIRSTA, which completes a row
// of the table, is this in table units): S holds P (Pa) and the two inputs of
// OPTION and comes back with the state. False (S untouched) for OPTION outside
// 1 to 8.
bool solve_state(int OPTION, PropertySet& S);

// Mean atmospheric pressure P (kPa) at elevation Z (m).
void POFELEV(double& P, double Z);

}  // namespace nimbaris::engine
