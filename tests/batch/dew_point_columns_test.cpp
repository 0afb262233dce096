// The batch with the dry bulb and the dew point or the vapour pressure, as
// weather files and loggers give them, and the further properties as output
// columns after the results table's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <stdlib.h>  // mkdtemp

#include "batch/csv.h"
#include "batch/run.h"
#include "core/property_row.h"
#include "core/display_units.h"
#include "nimbaris/psychrometrics.h"
#include "run_in_process.h"

namespace nimbaris::batch {
namespace {

std::vector<std::vector<std::string>> records(const std::string& csv)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(csv);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        EXPECT_TRUE(split_record(line, fields, ',')) << line;
        rows.push_back(fields);
    }
    return rows;
}

std::string exact(double v)
{
    std::string s;
    append_number(s, v);
    return s;
}

// Output fields: line, status, option, the eleven of the results table, the
// five further properties, message.
constexpr std::size_t FIRST_VALUE = 3;
constexpr std::size_t RHO_AT = FIRST_VALUE + 11;

TEST(BatchDewPoint, TheHeaderNamesAndTheOutputColumns)
{
    const std::string canonical = run({}, "TDB,TDP\n20,10\n").out;
    const std::string canonical_pv = run({}, "TDB,PV\n20,1.2\n").out;
    struct {
        std::string input;
        const std::string& expected;
    } cases[] = {
        {"T,Td\n20,10\n", canonical},
        {"T,DewPoint\n20,10\n", canonical},
        {"Temperature,dewpoint\n20,10\n", canonical},
        {"T[C],Dew_Point[F]\n20,50\n", canonical},
        {"T,Pv\n20,1.2\n", canonical_pv},
        {"T,pv[Pa]\n20,1200\n", canonical_pv},
        {"T,VapourPressure[hPa]\n20,12\n", canonical_pv},
        {"OPTION,TDB,TDP,PV\n9,20,10,\n", canonical},
    };
    for (const auto& c : cases) {
        const RunOutput r = run({}, c.input);
        EXPECT_EQ(r.status, EXIT_ALL_DONE) << c.input << r.err;
        EXPECT_EQ(r.out, c.expected) << c.input;
    }

    // The results table's columns stay where they were; the further
    // properties follow them, before the message.
    const auto rows = records(canonical);
    ASSERT_EQ(rows.size(), 2u);
    const std::vector<std::string> header = {
        "line",       "status",   "option", "TDB[C]",  "TWB[C]", "TDP[C]",     "P[kPa]",
        "PSATWB[kPa]", "HMR[kg/kg]", "Psat[kPa]", "PHI", "VOL[m^3/kg]", "ENTH[kJ/kg]", "ENTR[kJ/kg-K]",
        "RHO[kg/m^3]", "Q[kg/kg]", "PV[kPa]", "MU",      "CP[kJ/kg-K]", "message"};
    EXPECT_EQ(rows[0], header);
    EXPECT_EQ(rows[1][2], "9");
    EXPECT_EQ(records(canonical_pv)[1][2], "10");
}

// Every value of a row is the value API's state, the further properties
// included; a row the pair refuses carries the refusal; MU is empty above the
// boiling point. The inputs (dry bulb and dew point) are written as typed
// wherever the state's value is the typed number but for a few units in its
// last place: the dew point comes back from the dew-point solver, which finds
// it to within its tolerance.
TEST(BatchDewPoint, RowsAreTheValueApisStates)
{
    const RunOutput r = run({}, "TDB,TDP,P\n20,10,101.325\n-10,-30,90\n150,60,101.325\n20,21,101.325\n");
    EXPECT_EQ(r.status, EXIT_ROWS_REFUSED);
    const auto rows = records(r.out);
    ASSERT_EQ(rows.size(), 5u);
    const double in[][3] = {{20, 10, 101.325}, {-10, -30, 90}, {150, 60, 101.325}};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& row = rows[i + 1];
        ASSERT_EQ(row.size(), 20u);
        const Outcome out = state_from_tdb_tdp(in[i][0], in[i][1], in[i][2] * 1000.0);
        ASSERT_TRUE(out.has_state());
        EXPECT_EQ(row[1], status_name(out.status));
        const State& s = out.state;
        const PropertyRow p = property_row(s, in[i][2]);
        for (std::size_t col = 0; col < 11; ++col) {
            // The dry bulb and the dew point (columns 1 and 3) are the row's inputs.
            const double typed = col == 0 ? in[i][0] : in[i][1];
            const bool echoed = (col == 0 || col == 2)
                                && std::fabs(p[col] - typed)
                                       <= 4.0 * (std::nextafter(std::fabs(typed), INFINITY) - std::fabs(typed));
            EXPECT_EQ(row[FIRST_VALUE + col], exact(echoed ? typed : p[col])) << "row " << i << " column " << col + 1;
        }
        EXPECT_EQ(row[RHO_AT], exact(s.rho));
        EXPECT_EQ(row[RHO_AT + 1], exact(s.q));
        EXPECT_EQ(row[RHO_AT + 2], exact(s.pv / 1000.0));
        EXPECT_EQ(row[RHO_AT + 3], std::isnan(s.mu) ? "" : exact(s.mu));
        EXPECT_EQ(row[RHO_AT + 4], exact(s.cp));
    }
    EXPECT_EQ(rows[3][1], "above_boiling");
    EXPECT_EQ(rows[3][RHO_AT + 3], "") << "no degree of saturation above the boiling point";
    EXPECT_EQ(rows[4][1], "refused");
    EXPECT_EQ(rows[4].back().rfind("*** DEW POINT ABOVE THE DRY BULB:", 0), 0u) << rows[4].back();
    for (std::size_t col = FIRST_VALUE; col < 19; ++col)
        EXPECT_EQ(rows[4][col], "");
}

// In I.P. units: the density in the inverse of the volume unit, the specific
// heat in the entropy unit without its offset, the vapour pressure in the
// pressure unit.
TEST(BatchDewPoint, FurtherPropertiesInIpUnits)
{
    const RunOutput r = run({"--units", "IP1"}, "TDB[C],TDP[C],P[kPa]\n20,10,101.325\n");
    ASSERT_EQ(r.status, EXIT_ALL_DONE) << r.err;
    const auto rows = records(r.out);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][RHO_AT], "RHO[lbm/ft^3]");
    EXPECT_EQ(rows[0][RHO_AT + 4], "CP[B/lbm-R]");
    const State s = state_from_tdb_tdp(20.0, 10.0, 101325.0).state;
    const UnitSet& ip = preset(3);
    EXPECT_NEAR(*parse_number(rows[1][RHO_AT]), s.rho / 16.01846337, 1e-12);
    EXPECT_NEAR(*parse_number(rows[1][RHO_AT + 2]), pressure_to_display(s.pv / 1000.0, ip.cv), 1e-12);
    EXPECT_NEAR(*parse_number(rows[1][RHO_AT + 4]), s.cp * 0.2388449577, 1e-12);
}

std::string read(const std::filesystem::path& file)
{
    std::ifstream f(file, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The chart draws a state given by its dew point or vapour pressure where it
// draws the same state given by its humidity ratio.
TEST(BatchDewPoint, TheChartDrawsTheStatesLikeTheOthers)
{
    // A directory of this run's own, so that runs side by side cannot
    // overwrite each other's charts.
    char tmpl[] = "/tmp/nimbaris_batch_dew_point_chart_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const std::filesystem::path dir = tmpl;
    const double w1 = state_from_tdb_tdp(22.0, 12.0, 101325.0).state.w;
    const double w2 = state_from_tdb_pv(30.0, 2000.0, 101325.0).state.w;
    const auto chart_of = [&](const std::string& name, const std::string& input) {
        const std::string file = (dir / name).string();
        const RunOutput r = run({"--chart", file, "-o", (dir / (name + ".csv")).string()}, input);
        EXPECT_EQ(r.status, EXIT_ALL_DONE) << r.err;
        const std::string svg = read(file);
        std::string dots;
        for (std::size_t at = 0; (at = svg.find("<circle class=\"state\"", at)) != std::string::npos; ++at)
            dots += svg.substr(at, svg.find('>', at) - at) + "\n";
        return dots;
    };
    const std::string by_dew_point = chart_of("tdp.svg", "OPTION,TDB,TDP,PV\n9,22,12,\n10,30,,2\n");
    const std::string by_w = chart_of("w.svg", "TDB,HMR\n22," + exact(w1) + "\n30," + exact(w2) + "\n");
    EXPECT_FALSE(by_dew_point.empty());
    EXPECT_EQ(std::count(by_dew_point.begin(), by_dew_point.end(), '\n'), 2);
    EXPECT_EQ(by_dew_point, by_w);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace nimbaris::batch
