// The dry bulb with the dew point or the vapour pressure, and the properties
// beyond the results table (density, specific humidity, vapour pressure,
// degree of saturation, isobaric specific heat).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/calculation.h"
#include "engine/engine.h"
#include "nimbaris/psychrometrics.h"

namespace nimbaris {
namespace {

// Water over dry air, the molar masses of the formulation (g/mol).
constexpr double EPS = 18.01528 / 28.9645;

// Saturated air at t and p (Pa) from the engine's saturated-air routines:
// the vapour mole fraction with the enhancement factor.
double saturated_xw(double t, double p)
{
    double ps = 0.0, tcopy = 0.0, xas = 0.0, xws = 0.0, ws = 0.0;
    engine::VIRCOE(t, p, ps);
    engine::ENHANC(t, tcopy, p, ps, xas, xws, ws);
    return xws;
}

// The humidity ratio of air whose dew point is tdp, formed here from the
// saturated mole fraction.
double w_of_dew_point(double tdp, double p)
{
    const double xws = saturated_xw(tdp, p);
    return EPS * xws / (1.0 - xws);
}

void expect_same_state(const State& a, const State& b, double rel)
{
    const double pa[] = {a.tdb, a.twb, a.tdp, a.p, a.psat, a.psatwb, a.w, a.phi, a.v, a.h, a.s, a.rho, a.q, a.pv, a.cp};
    const double pb[] = {b.tdb, b.twb, b.tdp, b.p, b.psat, b.psatwb, b.w, b.phi, b.v, b.h, b.s, b.rho, b.q, b.pv, b.cp};
    for (std::size_t i = 0; i < std::size(pa); ++i)
        EXPECT_NEAR(pa[i], pb[i], rel * (std::fabs(pb[i]) + 1e-3)) << "field " << i;
}

// A dew point gives the state of the humidity ratio it stands for, and gives
// itself back as the state's dew point; a vapour pressure likewise.
TEST(DewPointPair, IsTheStateOfTheHumidityRatioAtTheDewPoint)
{
    struct Case {
        const char* what;
        double tdb, tdp, p;
        Status status;
        // K, how far the state's dew point may lie from the one given: the
        // dew-point solver ends far below a millikelvin from it (about 2e-6
        // K at -120 °C, where the ice equation is extrapolated).
        double tdp_tolerance = 1e-5;
    } const cases[] = {
        {"room air", 20.0, 10.0, 101325.0, Status::ok},
        {"frost point below the ice point", 10.0, -5.0, 101325.0, Status::ok},
        {"very dry cold air", -20.0, -80.0, 101325.0, Status::ok},
        {"frost point below the ice equation's range", 20.0, -120.0, 101325.0, Status::ok},
        {"saturated air: the dew point at the dry bulb", 25.0, 25.0, 101325.0, Status::ok},
        {"at altitude", 25.0, 5.0, 70000.0, Status::ok},
        {"at high pressure", 30.0, 20.0, 2.0e6, Status::ok},
        {"hot air above the boiling point", 150.0, 60.0, 101325.0, Status::above_boiling},
        {"just below the triple point", 0.5, 0.005, 101325.0, Status::ok},
        // At exactly 0 °C the saturated composition takes the liquid's volume
        // and solubility with the ice saturation pressure (the enhancement
        // factor's phase rule), a point apart from its neighbours: the
        // solver, which does not land on 0 exactly, finds the frost point of
        // that W on the ice side, 0.9 mK below.
        {"exactly at the ice point", 0.5, 0.0, 101325.0, Status::ok, 1e-3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const double w = w_of_dew_point(c.tdp, c.p);
        const Outcome by_tdp = state_from_tdb_tdp(c.tdb, c.tdp, c.p);
        const Outcome by_w = state_from_tdb_w(c.tdb, w, c.p);  // W below 1 here
        ASSERT_EQ(by_tdp.status, c.status) << by_tdp.refusal.message;
        EXPECT_EQ(by_w.status, c.status);
        // The dew point given comes back as it was given where the dew-point
        // solver's own test accepts it; by the humidity ratio it is solved
        // for, to within that solver's tolerance. All else is the same air.
        State solved = by_w.state;
        solved.tdp = by_tdp.state.tdp;
        expect_same_state(by_tdp.state, solved, 1e-12);
        EXPECT_NEAR(by_tdp.state.tdp, c.tdp, c.tdp_tolerance);
        EXPECT_NEAR(by_w.state.tdp, c.tdp, c.tdp_tolerance);
        // Within the ice equation's range the solver's test takes it as given.
        if (c.tdp >= -100.0 && c.tdp_tolerance < 1e-3 && c.status == Status::ok) {
            EXPECT_EQ(by_tdp.state.tdp, c.tdp);
        }

        const Outcome by_number = state_from(InputPair::tdb_tdp, c.tdb, c.tdp, c.p);
        EXPECT_EQ(by_number.state.w, by_tdp.state.w);

        // The vapour pressure of the same air gives the same state back.
        const double pv = by_tdp.state.pv;
        const Outcome by_pv = state_from_tdb_pv(c.tdb, pv, c.p);
        ASSERT_TRUE(by_pv.has_state()) << by_pv.refusal.message;
        EXPECT_NEAR(by_pv.state.pv, pv, 1e-12 * pv);
        EXPECT_NEAR(by_pv.state.w, EPS * pv / (c.p - pv), 1e-13 * w);
        expect_same_state(by_pv.state, by_tdp.state, 1e-9);
        EXPECT_EQ(state_from(InputPair::tdb_pv, c.tdb, pv, c.p).state.w, by_pv.state.w);
    }
}

// A dew point a hair above the dry bulb (sensor noise) is saturated air; so is
// a vapour pressure a hair above that of saturated air. Dry air has a vapour
// pressure of 0.
TEST(DewPointPair, NoiseAboveSaturationIsSaturatedAirAndNoVapourIsDryAir)
{
    const Outcome saturated = state_from_tdb_tdp(20.0, 20.0, 101325.0);
    ASSERT_TRUE(saturated.ok());
    const Outcome noisy = state_from_tdb_tdp(20.0, 20.04, 101325.0);
    ASSERT_TRUE(noisy.ok()) << noisy.refusal.message;
    EXPECT_EQ(noisy.state.w, saturated.state.w);
    EXPECT_NEAR(noisy.state.phi, 1.0, 1e-9);

    const Outcome pv_noisy = state_from_tdb_pv(20.0, saturated.state.pv * 1.001, 101325.0);
    ASSERT_TRUE(pv_noisy.ok()) << pv_noisy.refusal.message;
    EXPECT_EQ(pv_noisy.state.w, saturated.state.w);

    const Outcome dry = state_from_tdb_pv(20.0, 0.0, 101325.0);
    ASSERT_TRUE(dry.ok());
    EXPECT_EQ(dry.state.w, 0.0);
    EXPECT_TRUE(std::isnan(dry.state.tdp)) << "bone-dry air has no dew point";
    EXPECT_EQ(dry.state.pv, 0.0);
}

TEST(DewPointPair, RefusalsSayWhy)
{
    struct Refused {
        const char* what;
        Outcome out;
        Reason reason;
        std::string screen;  // the start of the screen's text (its lines joined)
    } const cases[] = {
        {"dew point above the dry bulb", state_from_tdb_tdp(20.0, 20.1, 101325.0), Reason::no_physical_state,
         "*** DEW POINT ABOVE THE DRY BULB:  TDP =     20.10    C   > TDB =     20.00    C   *** / "
         "SATURATED AIR HAS ITS DEW POINT AT ITS DRY BULB; NO AIR HAS IT ABOVE"},
        {"dew point not a number", state_from_tdb_tdp(20.0, std::nan(""), 101325.0),
         Reason::temperature_out_of_range, "*** TEMPERATURE OUT OF RANGE:  TDP ="},
        {"dew point below absolute zero", state_from_tdb_tdp(20.0, -300.0, 101325.0),
         Reason::temperature_out_of_range, "*** TEMPERATURE OUT OF RANGE:  TDP =   -300.00    C   ***"},
        {"dew point below the solver's reach", state_from_tdb_tdp(20.0, -195.0, 101325.0),
         Reason::dew_point_out_of_range, "*** DEW POINT OUTSIDE THE FORMULATION'S RANGE:  TDP <   -190.00    C   ***"},
        {"dew point at the boiling point of hot air", state_from_tdb_tdp(150.0, 120.0, 101325.0),
         Reason::temperature_above_saturation,
         "*** TEMPERATURE > SATURATION TEMPERATURE:  TDP =    120.00    C   *** / CANNOT USE THIS INPUT OPTION!"},
        {"dry bulb outside the range", state_from_tdb_tdp(250.0, 10.0, 101325.0), Reason::temperature_out_of_range,
         "*** TEMPERATURE OUT OF RANGE:  TDB =    250.00    C   ***"},
        {"pressure outside the range", state_from_tdb_tdp(20.0, 10.0, 0.0), Reason::pressure_out_of_range,
         "*** WORKING PRESSURE OUT OF RANGE"},
        {"negative vapour pressure", state_from_tdb_pv(20.0, -1.0, 101325.0), Reason::vapour_pressure_out_of_range,
         "*** VAPOUR PRESSURE OUT OF RANGE:  PV =    -0.001   kPa  ***"},
        {"vapour pressure not finite", state_from_tdb_pv(20.0, INFINITY, 101325.0),
         Reason::vapour_pressure_out_of_range, "*** VAPOUR PRESSURE OUT OF RANGE"},
        {"vapour pressure of the whole pressure", state_from_tdb_pv(150.0, 101325.0, 101325.0),
         Reason::vapour_pressure_out_of_range,
         "*** VAPOUR PRESSURE LEAVES NO DRY AIR:  PV =   101.325   kPa  >= P =   101.325   kPa  ***"},
        {"vapour pressure above saturated air's", state_from_tdb_pv(20.0, 2400.0, 101325.0),
         Reason::no_physical_state,
         "*** VAPOUR PRESSURE ABOVE THAT OF SATURATED AIR:  PV =     2.400   kPa  >     2.348   kPa  *** / "
         "AIR HOLDS NO MORE VAPOUR THAN SATURATED AIR AT ITS DRY BULB"},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.out.status, Status::refused);
        EXPECT_EQ(c.out.refusal.reason, c.reason);
        const std::string screen = core::join_lines(c.out.refusal.lines);
        EXPECT_EQ(screen.rfind(c.screen, 0), 0u) << screen;
        EXPECT_NE(c.out.refusal.message.find(" is "), std::string::npos)
            << "the library's own sentence: " << c.out.refusal.message;
        EXPECT_TRUE(c.out.warnings.empty());
        EXPECT_TRUE(std::isnan(c.out.state.w) && std::isnan(c.out.state.cp));
    }
}

// Each further property against its definition, for states reached by
// several pairs, and the degree of saturation against the relative humidity
// it is tied to: mu = phi·(1 - xws) / (1 - phi·xws).
TEST(FurtherProperties, FollowTheirDefinitions)
{
    const Outcome cases[] = {
        state_from_tdb_w(20.0, 0.01, 101325.0),     state_from_tdb_phi(35.0, 0.4, 90000.0),
        state_from_tdb_twb(-10.0, -11.0, 101325.0), state_from_w_h(0.02, 80.0, 101325.0),
        state_from_tdb_w(60.0, 0.1, 500000.0),      state_from_tdb_tdp(20.0, 20.0, 101325.0),
        state_from_tdb_v(20.0, 0.85, 101325.0),     // fog: beyond saturation
    };
    for (const Outcome& out : cases) {
        const State& s = out.state;
        SCOPED_TRACE("tdb " + std::to_string(s.tdb) + ", w " + std::to_string(s.w) + ", p " + std::to_string(s.p));
        ASSERT_TRUE(out.ok()) << out.refusal.message;
        EXPECT_DOUBLE_EQ(s.rho, (1.0 + s.w) / s.v);
        EXPECT_DOUBLE_EQ(s.q, s.w / (1.0 + s.w));
        const double xw = s.w / (EPS + s.w);
        const double xws = saturated_xw(s.tdb, s.p);
        const bool fog = out.status == Status::fog;
        // Fog's vapour is that of its saturated air.
        EXPECT_DOUBLE_EQ(s.pv, (fog ? xw / s.phi : xw) * s.p);
        if (fog) {
            EXPECT_NEAR(s.pv, xws * s.p, 1e-9 * s.p);
        }
        EXPECT_NEAR(s.mu, s.w / (EPS * xws / (1.0 - xws)), 1e-13);
        EXPECT_NEAR(s.mu, s.phi * (1.0 - xws) / (1.0 - s.phi * xws), 1e-12);

        // cp as the slope of the state's own enthalpy over a kelvin: the
        // same enthalpy, differenced independently at a wider step (fog's in
        // equilibrium, latent heat included). Saturated air has a kink in
        // its enthalpy at its dew point (colder, it is fog): its cp is the
        // slope on the warm side, from a one-sided difference.
        if (std::fabs(s.phi - 1.0) < 1e-6) {
            const double h_up = state_from_tdb_w(s.tdb + 1e-3, s.w, s.p).state.h;
            EXPECT_NEAR(s.cp, (h_up - s.h) / 1e-3, 1e-3);
        } else {
            const double h_up = state_from_tdb_w(s.tdb + 0.5, s.w, s.p).state.h;
            const double h_down = state_from_tdb_w(s.tdb - 0.5, s.w, s.p).state.h;
            EXPECT_NEAR(s.cp, h_up - h_down, fog ? 2e-3 * s.cp : 2e-5);
        }
    }
}

// Against the ideal-gas humid specific heat of the handbooks, 1.006 + 1.86·W
// kJ/(kg dry air·K), near atmospheric pressure: the real-gas value differs by
// the virial terms and the temperature dependence of the ideal-gas heat
// capacities, a few parts in a thousand.
TEST(FurtherProperties, SpecificHeatNearTheIdealGasValue)
{
    for (double tdb : {-20.0, 0.0, 20.0, 40.0})
        for (double phi : {0.0, 0.5, 1.0}) {
            const Outcome out = state_from_tdb_phi(tdb, phi, 101325.0);
            ASSERT_TRUE(out.ok());
            const double ideal = 1.006 + 1.86 * out.state.w;
            EXPECT_NEAR(out.state.cp, ideal, 0.005 * ideal) << tdb << " °C, phi " << phi;
        }
}

// Published values at 101.325 kPa.
TEST(FurtherProperties, PublishedValues)
{
    // Dry air: 1.2929 kg/m³ at 0 °C (the real-gas normal density), 1.2047 at
    // 20 °C (1 / 0.8301 m³/kg, the dry-air volume of the ASHRAE
    // psychrometric table, itself from this formulation); cp of dry air at
    // 300 K and 0.1 MPa 1.0064 kJ/(kg·K) (Lemmon et al. 2000).
    EXPECT_NEAR(state_from_tdb_w(0.0, 0.0, 101325.0).state.rho, 1.2929, 2e-4);
    EXPECT_NEAR(state_from_tdb_w(20.0, 0.0, 101325.0).state.rho, 1.0 / 0.8301, 2e-4);
    EXPECT_NEAR(state_from_tdb_w(26.85, 0.0, 100000.0).state.cp, 1.0064, 1e-3);

    // Saturated air at 20 °C (ASHRAE table: Ws 0.014758 kg/kg, vs 0.8497 to
    // 0.8498 m³/kg): its density, and its vapour pressure the enhancement
    // factor (about 1.004) times the saturation pressure 2.3392 kPa.
    const State s = state_from_tdb_phi(20.0, 1.0, 101325.0).state;
    EXPECT_NEAR(s.w, 0.014758, 1e-6);
    EXPECT_NEAR(s.rho, (1.0 + 0.014758) / 0.84975, 2e-4);
    EXPECT_NEAR(s.psat, 2339.2, 1.0);
    EXPECT_GT(s.pv / s.psat, 1.003);
    EXPECT_LT(s.pv / s.psat, 1.0055);
    EXPECT_NEAR(s.mu, 1.0, 1e-9);
    EXPECT_NEAR(s.q, 0.014758 / 1.014758, 1e-6);
}

// Above the boiling point there is no saturated air: no degree of
// saturation; the other properties are the air's own.
TEST(FurtherProperties, AboveBoilingNoDegreeOfSaturation)
{
    const Outcome hot = state_from_tdb_w(150.0, 0.05, 101325.0);
    ASSERT_EQ(hot.status, Status::above_boiling);
    EXPECT_TRUE(std::isnan(hot.state.mu));
    for (double x : {hot.state.rho, hot.state.q, hot.state.pv, hot.state.cp})
        EXPECT_TRUE(std::isfinite(x));
    EXPECT_LT(hot.state.pv, 101325.0);

    // Hot air with a high dew point carries more than 1 kg of water per kg
    // of dry air, as the humidity-ratio pairs allow.
    const Outcome steamy = state_from_tdb_tdp(150.0, 90.0, 101325.0);
    ASSERT_EQ(steamy.status, Status::above_boiling) << steamy.refusal.message;
    EXPECT_GT(steamy.state.w, 1.0);
    EXPECT_NEAR(steamy.state.tdp, 90.0, 1e-5);
    EXPECT_TRUE(std::isnan(steamy.state.mu));
    EXPECT_EQ(state_from_w_v(steamy.state.w, steamy.state.v, 101325.0).status, Status::above_boiling);
}

}  // namespace
}  // namespace nimbaris
