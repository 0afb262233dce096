// The formulation memo and the partial formulations of the wet-bulb balance:
// a result taken again, or formed by the shorter path, is the one the full
// routine forms from the same inputs, bit for bit, warning included; and
// inputs that differ in any bit (a doctored coefficient, the other sign of
// zero) are never served a stale result.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "engine/engine.h"
#include "engine/formulation_memo.h"
#include "engine/formulation_parts.h"
#include "engine/warning_capture.h"

namespace nimbaris::engine {
namespace {

constexpr double P0 = 101325.0;

std::uint64_t bits(double x) { return std::bit_cast<std::uint64_t>(x); }

struct Enhanced {
    double ps = 0, xas = 0, xws = 0, ws = 0;
};

// VIRCOE then ENHANC, as the solvers call them.
Enhanced enhanced(double t, double p)
{
    Enhanced e;
    double tcopy = 0.0;
    VIRCOE(t, p, e.ps);
    ENHANC(t, tcopy, p, e.ps, e.xas, e.xws, e.ws);
    return e;
}

struct Mstair {
    double va, vas, v, ha, has, h, sa, sas, s;
};

Mstair mstair(double t, double p, double xa, double xw)
{
    Mstair m{};
    MSTAIR(t, p, xa, xw, m.va, m.vas, m.v, m.ha, m.has, m.h, m.sa, m.sas, m.s);
    return m;
}

void expect_same(const Mstair& a, const Mstair& b, const char* what)
{
    const double Mstair::*fields[] = {&Mstair::va, &Mstair::vas, &Mstair::v, &Mstair::ha,
                                      &Mstair::has, &Mstair::h, &Mstair::sa, &Mstair::sas,
                                      &Mstair::s};
    for (auto f : fields)
        EXPECT_EQ(bits(a.*f), bits(b.*f)) << what;
}

// The second of two identical calls is served from the memo and equals the
// first; a call at another temperature in between changes nothing either.
TEST(FormulationMemo, RepeatedCallsGiveTheSameBits)
{
    for (double t : {-60.0, -0.005, 0.005, 20.0, 95.0}) {
        const Enhanced first = enhanced(t, P0);
        const VirDat first_blocks = VIRDAT;
        const long reused = detail::FORMULATION_MEMO.vircoe_reused;
        const Enhanced again = enhanced(t, P0);
        EXPECT_EQ(detail::FORMULATION_MEMO.vircoe_reused, reused + 1) << t;
        EXPECT_EQ(bits(again.ps), bits(first.ps)) << t;
        EXPECT_EQ(bits(again.ws), bits(first.ws)) << t;
        EXPECT_EQ(bits(again.xas), bits(first.xas)) << t;
        EXPECT_EQ(std::memcmp(&VIRDAT, &first_blocks, sizeof(VirDat)), 0) << t;

        enhanced(t + 7.0, P0);
        const Enhanced after_other = enhanced(t, P0);
        EXPECT_EQ(bits(after_other.ws), bits(first.ws)) << t;

        const Mstair m1 = mstair(t, P0, first.xas, first.xws);
        const Mstair m2 = mstair(t, P0, first.xas, first.xws);  // terms from the memo
        expect_same(m1, m2, "MSTAIR again");
    }
}

// Doctored coefficients after a call at the same temperature: ENHANC and
// MSTAIR form their results from the blocks as they are, not from the memo.
TEST(FormulationMemo, DoctoredBlocksAreNotServedAStaleResult)
{
    const double t = 20.0;
    const Enhanced normal = enhanced(t, P0);
    const Mstair normal_m = mstair(t, P0, normal.xas, normal.xws);

    VIRDAT.BAA *= 2.0;
    double tcopy = 0.0, xas = 0.0, xws = 0.0, ws = 0.0;
    ENHANC(t, tcopy, P0, normal.ps, xas, xws, ws);
    EXPECT_NE(bits(ws), bits(normal.ws));
    const Mstair doctored_m = mstair(t, P0, normal.xas, normal.xws);
    EXPECT_NE(bits(doctored_m.va), bits(normal_m.va));

    // And back: VIRCOE restores the coefficients, the results are the old ones.
    const Enhanced restored = enhanced(t, P0);
    EXPECT_EQ(bits(restored.ws), bits(normal.ws));
    expect_same(mstair(t, P0, normal.xas, normal.xws), normal_m, "restored");
}

// A result that came with a warning comes with it again from the memo.
TEST(FormulationMemo, AWarningIsSentAgain)
{
    const double t = 20.0;
    double ps = 0.0;
    VIRCOE(t, P0, ps);
    const double p = 2.0 * ps;
    const double RT = PHYCON.RGAS * (t + 273.15);
    VIRDAT = VirDat{};
    VIRDAT.CAA = 5.0 * RT * RT / (p * p);  // a fixed point that repels

    for (int call = 0; call < 2; ++call) {
        testing::WarningCapture warnings;
        double tcopy = 0.0, xas = 0.0, xws = 0.0, ws = 0.0;
        ENHANC(t, tcopy, p, ps, xas, xws, ws);
        ASSERT_EQ(warnings.warnings.size(), 1u) << "call " << call;
        EXPECT_EQ(warnings.warnings[0].message, "*** ENHANC FAILED TO CONVERGE. ***");
        EXPECT_EQ(warnings.warnings[0].last_value, ws);
    }
}

// The shorter paths of the wet-bulb balance against the full routines, on both
// sides of the three phase rules near the ice point and across the range.
TEST(FormulationParts, SameBitsAsTheFullRoutines)
{
    for (double t : {-95.0, -20.0, -0.001, 0.0, 0.001, 0.005, 0.01, 0.02, 25.0, 99.97, 99.98,
                     130.0, 180.0}) {
        for (double p : {P0, 5.0e6}) {
            const int phase = t > 0.0 ? 2 : 1;
            double ps = 0, vc = 0, vg = 0, hc = 0, hg = 0, sc = 0, sg = 0;
            NBSWAT(t, ps, vc, vg, hc, hg, sc, sg, phase);
            const Enhanced sat = enhanced(t, p);  // leaves VIRCOE's pressure in the memo
            double part_ps = 0, part_hc = 0;
            detail::condensed_phase(t, phase, part_ps, part_hc);
            EXPECT_EQ(bits(part_ps), bits(ps)) << t << " C, " << p << " Pa";
            EXPECT_EQ(bits(part_hc), bits(hc)) << t << " C, " << p << " Pa";

            if (sat.ps == p)
                continue;  // boiling: no saturated composition
            const Mstair full = mstair(t, p, sat.xas, sat.xws);
            VIRCOE(t + 1.0, p, ps);  // another temperature in between
            VIRCOE(t, p, ps);
            EXPECT_EQ(bits(detail::moist_air_enthalpy(t, p, sat.xas, sat.xws)), bits(full.h))
                << t << " C, " << p << " Pa";

            // The dry-bulb iterations' trial (v and h), and its entropy formed
            // later, after another temperature, with the blocks set back to t.
            const double xw = 0.5 * sat.xws;
            const Mstair half = mstair(t, p, 1.0 - xw, xw);
            VIRCOE(t + 1.0, p, ps);
            VIRCOE(t, p, ps);
            const detail::MoistAirPoint pt = detail::moist_air_volume_enthalpy(t, p, 1.0 - xw, xw);
            EXPECT_EQ(bits(pt.v), bits(half.v)) << t << " C, " << p << " Pa";
            EXPECT_EQ(bits(pt.h), bits(half.h)) << t << " C, " << p << " Pa";
            VIRCOE(t - 1.0, p, ps);
            VIRCOE(t, p, ps);
            EXPECT_EQ(bits(detail::moist_air_entropy(pt)), bits(half.s)) << t << " C, " << p << " Pa";
        }
    }
}

// The wet-bulb balance taken again for the same t* and p, with another
// humidity ratio, equals the balance formed afresh, and leaves the same blocks;
// the ends of the freezing point stay kept while other trials come in
// between. A balance that warned is never kept: it warns every time.
TEST(FormulationMemo, BalanceTakenAgainIsTheBalanceFormedAfresh)
{
    for (double p : {P0, 5.0e6}) {
        const double t_ice = freezing_point(p);
        const double t_liquid = std::nextafter(t_ice, INFINITY);
        for (double t : {t_ice, t_liquid, 25.0, -30.0}) {
            double h_fresh = 0.0, ps_fresh = 0.0, h = 0.0, ps = 0.0;
            HWHSWS(t, 0.002, 0.5 * p, h, ps);  // another pressure in every slot
            HWHSWS(t, 0.002, p, h_fresh, ps_fresh);
            const VirDat fresh_blocks = VIRDAT;
            if (t == t_ice || t == t_liquid)
                HWHSWS(10.0, 0.002, p, h, ps);  // a trial in between
            const long reused = detail::FORMULATION_MEMO.hwhsws_reused;
            HWHSWS(t, 0.001, p, h, ps);  // from the memo
            EXPECT_EQ(detail::FORMULATION_MEMO.hwhsws_reused, reused + 1) << t;
            EXPECT_EQ(std::memcmp(&VIRDAT, &fresh_blocks, sizeof(VirDat)), 0) << t;
            EXPECT_EQ(bits(ps), bits(ps_fresh)) << t;

            // Afresh for 0.001: a pressure in between pushes the kept parts out.
            double h_other = 0.0;
            HWHSWS(t, 0.001, 0.5 * p, h_other, ps);
            HWHSWS(t, 0.001, p, h_other, ps);
            EXPECT_EQ(bits(h), bits(h_other)) << t << " C, " << p << " Pa";
            EXPECT_NE(bits(h), bits(h_fresh)) << t;
        }
    }
    for (int call = 0; call < 2; ++call) {
        testing::WarningCapture warnings;
        double h = 0.0, ps = 0.0;
        HWHSWS(120.0, 0.01, P0, h, ps);
        EXPECT_EQ(warnings.warnings.size(), 1u) << "call " << call;
    }
}

// The saturated water substance NBSWAT forms with VIRCOE's saturation pressure
// and exponential at t is the one WATPRP and ICEPRP form from T alone, on
// either side of the phase VIRCOE picked (supercooled liquid asked for where
// VIRCOE took ice, ice where it took liquid); so is its condensed phase alone.
TEST(FormulationMemo, SaturatedWaterAfterVircoeIsTheDirectEvaluation)
{
    for (double t : {-40.0, -5.0, 0.005, 25.0, 150.0}) {
        for (int phase : {1, 2}) {
            double ps = 0.0;
            VIRCOE(t, P0, ps);
            double w[7], d[7];
            NBSWAT(t, w[0], w[1], w[2], w[3], w[4], w[5], w[6], phase);
            const double T = t + 273.15;
            if (phase == 2)
                WATPRP(T, 1.0, d[0], d[1], d[2], d[3], d[4], d[5], d[6]);
            else
                ICEPRP(T, 1.0, d[0], d[1], d[2], d[3], d[4], d[5], d[6]);
            for (int i = 0; i < 7; ++i)
                EXPECT_EQ(bits(w[i]), bits(d[i])) << t << " C, phase " << phase << ", output " << i;
            // The condensed phase alone: at t after VIRCOE, and at a
            // temperature nothing has evaluated.
            double c[4];
            detail::condensed_phase(t, phase, c[0], c[1], c[2], c[3]);
            const double at_t[] = {w[0], w[1], w[3], w[5]};
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(bits(c[i]), bits(at_t[i])) << t << " C, phase " << phase << ", part " << i;
            const double t_new = t + 0.0123;
            detail::condensed_phase(t_new, phase, c[0], c[1], c[2], c[3]);
            if (phase == 2)
                WATPRP(t_new + 273.15, 1.0, d[0], d[1], d[2], d[3], d[4], d[5], d[6]);
            else
                ICEPRP(t_new + 273.15, 1.0, d[0], d[1], d[2], d[3], d[4], d[5], d[6]);
            const double direct[] = {d[0], d[1], d[3], d[5]};
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(bits(c[i]), bits(direct[i])) << t_new << " C, phase " << phase << ", part " << i;
        }
    }
}

}  // namespace
}  // namespace nimbaris::engine
