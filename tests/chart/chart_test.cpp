// The chart's lines are engine states: every point of a relative-humidity,
// wet-bulb, enthalpy or volume line, computed again from its dry bulb and
// humidity ratio, has the line's value; the drawing puts them where the axes
// say; every text of the SVG, measured from its font size and length, stays
// clear of every other, inside the drawing, and a line's label on its line;
// many states become counts per cell with none lost; and the SVG renders.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "chart/chart.h"
#include "core/unit_choices.h"
#include "core/display_units.h"
#include "nimbaris/psychrometrics.h"

namespace nimbaris::chart {
namespace {

ChartSettings chart_in(int preset, double kpa)
{
    UnitCv cv{};
    UnitLb lb{};
    set_unit_preset(cv, lb, preset);
    return default_chart(cv, lb, kpa);
}

nimbaris::State by_tdb_and_w(double tdb, double w, double kpa)
{
    return state_from_tdb_w(tdb, w, kpa * 1000.0).state;
}

// How far a point is from its line's value, in the line's own quantity (table units).
double miss(const Curve& c, const nimbaris::State& s, const UnitCv& cv)
{
    if (c.kind == "saturation") return std::abs(s.phi - 1.0);
    if (c.kind == "rh") return std::abs(s.phi - c.value);
    if (c.kind == "twb") return std::abs(s.twb - temperature_from_display(c.value, cv));
    if (c.kind == "enth") return std::abs(s.h - enthalpy_from_display(c.value, cv));
    return std::abs(s.v - volume_from_display(c.value, cv));
}

TEST(Chart, EveryLinePassesThroughEngineStatesOfItsValue)
{
    struct {
        int preset;
        double kpa;
        double tolerance;  // the solvers' own tolerances, in each line's quantity
    } cases[] = {{1, 101.325, 2e-3}, {3, 101.325, 2e-3}, {2, 84.0, 2e-3}};
    for (const auto& c : cases) {
        const ChartSettings chart = chart_in(c.preset, c.kpa);
        long warnings = 0;
        const std::vector<Curve> curves = chart_curves(chart, warnings);
        int rh = 0, kinds_seen = 0;
        for (const char* kind : {"saturation", "rh", "twb", "enth", "vol"}) {
            int n = 0;
            for (const Curve& curve : curves)
                n += curve.kind == kind;
            kinds_seen += n > 0;
            if (std::string(kind) == "rh")
                rh = n;
        }
        EXPECT_EQ(kinds_seen, 5);
        EXPECT_EQ(rh, 9) << "10 % to 90 %";
        for (const Curve& curve : curves) {
            ASSERT_GE(curve.points.size(), 2u) << curve.kind << " " << curve.value;
            // A wet bulb of exactly 0 C is taken over ice, and a little above
            // it over liquid water: near the ice point one dry bulb and
            // humidity ratio can have a wet bulb on either side (the 0 C line
            // traced over ice reads back about +0.35 C over liquid water).
            if (curve.kind == "twb" && temperature_from_display(curve.value, chart.cv) == 0.0)
                continue;
            for (const StatePoint& p : curve.points) {
                const nimbaris::State s = by_tdb_and_w(p.tdb, p.w, c.kpa);
                EXPECT_LT(miss(curve, s, chart.cv), c.tolerance)
                    << curve.kind << " " << curve.value << " at " << p.tdb << " C, " << p.w;
            }
        }
    }
}

TEST(Chart, TheDrawingPutsLinesAndStatesWhereTheAxesSay)
{
    ChartSettings chart = chart_in(1, 101.325);
    chart.elevation_m = 0.0;
    long warnings = 0;
    const std::vector<Curve> curves = chart_curves(chart, warnings);
    StateCloud states(chart);
    for (const StatePoint& p : {StatePoint{22.0, 0.008}, StatePoint{30.0, 0.012}, StatePoint{80.0, 0.01}})
        states.add(p);
    const std::string svg = chart_svg(chart, curves, states);
    const ChartFrame f = chart_frame();

    // The 50 % line read back from the SVG, point by point.
    const std::regex line("<polyline class=\"rh\" data-line=\"[0-9]+\" data-value=\"0.5000\" points=\"([^\"]*)\"");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(svg, m, line));
    const std::string points = m[1];
    const std::regex pair("(-?[0-9.]+),(-?[0-9.]+)");
    int checked = 0;
    for (auto it = std::sregex_iterator(points.begin(), points.end(), pair); it != std::sregex_iterator(); ++it) {
        const double tdb = f.tdb(chart, std::stod((*it)[1])), w = f.w(chart, std::stod((*it)[2]));
        if (w > humidity_ratio_from_display(chart.wmax, chart.cv))
            continue;  // beyond the top, clipped
        EXPECT_NEAR(by_tdb_and_w(tdb, w, 101.325).phi, 0.5, 5e-3) << tdb << " C";
        ++checked;
    }
    EXPECT_GT(checked, 40);

    // The two states inside the range are drawn where they belong; 80 C is
    // counted as beyond the range.
    const std::regex dot("<circle class=\"state\" cx=\"([0-9.]+)\" cy=\"([0-9.]+)\"");
    std::vector<std::pair<double, double>> dots;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), dot); it != std::sregex_iterator(); ++it)
        dots.emplace_back(f.tdb(chart, std::stod((*it)[1])), f.w(chart, std::stod((*it)[2])));
    ASSERT_EQ(dots.size(), 2u);
    EXPECT_NEAR(dots[0].first, 22.0, 1e-3);
    EXPECT_NEAR(dots[0].second, 0.008, 1e-5);
    EXPECT_NEAR(dots[1].first, 30.0, 1e-3);
    for (const char* text : {"Dry-bulb temperature, °C", "Humidity ratio, kg/kg", "at 101.325 kPa, elevation",
                             ">100 %<", ">50 %<", "3 states (orange dots), 1 of them beyond the chart's range"})
        EXPECT_NE(svg.find(text), std::string::npos) << text;
}

// ---------------------------------------------------------------- labels

// A text's box on the drawing from its font size and its number of
// characters: a character is taken 0.62 of the size wide, the box 0.8 of the
// size above the baseline and 0.25 below.
struct Box {
    double x0, y0, x1, y1;
};

struct Text {
    std::string cls, body;
    int line = -1;
    Box box;
};

std::size_t characters(const std::string& utf8)
{
    std::size_t n = 0;
    for (char c : utf8)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

std::string unescaped(std::string s)
{
    for (const auto& [from, to] : std::map<std::string, std::string>{{"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&apos;", "'"}})
        for (std::size_t at; (at = s.find(from)) != std::string::npos;)
            s.replace(at, from.size(), to);
    return s;
}

std::vector<Text> texts_of(const std::string& svg)
{
    std::vector<Text> out;
    const std::regex plain("<text class=\"([^\"]*)\" x=\"([-0-9.]+)\" y=\"([-0-9.]+)\" font-size=\"([0-9.]+)\" "
                           "text-anchor=\"(start|middle|end)\"(?: data-line=\"([0-9]+)\")?>([^<]*)</text>");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), plain); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        Text t;
        t.cls = m[1];
        t.body = unescaped(m[7]);
        t.line = m[6].matched ? std::stoi(m[6]) : -1;
        const double x = std::stod(m[2]), y = std::stod(m[3]), size = std::stod(m[4]);
        const double w = 0.62 * size * static_cast<double>(characters(t.body));
        const double x0 = m[5] == "start" ? x : m[5] == "middle" ? x - w / 2 : x - w;
        t.box = {x0, y - 0.8 * size, x0 + w, y + 0.25 * size};
        out.push_back(t);
    }
    // Turned a quarter turn clockwise about its anchor: the baseline runs down.
    const std::regex turned("<text class=\"([^\"]*)\" transform=\"translate\\(([-0-9.]+),([-0-9.]+)\\) rotate\\(90\\)\" "
                            "font-size=\"([0-9.]+)\" text-anchor=\"middle\">([^<]*)</text>");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), turned); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        Text t;
        t.cls = m[1];
        t.body = unescaped(m[5]);
        const double x = std::stod(m[2]), y = std::stod(m[3]), size = std::stod(m[4]);
        const double len = 0.62 * size * static_cast<double>(characters(t.body));
        t.box = {x - 0.25 * size, y - len / 2, x + 0.8 * size, y + len / 2};
        out.push_back(t);
    }
    return out;
}

bool overlap(const Box& a, const Box& b)
{
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

bool within(const Box& a, const Box& area)
{
    return a.x0 >= area.x0 && a.x1 <= area.x1 && a.y0 >= area.y0 && a.y1 <= area.y1;
}

// Whether a polyline "x,y x,y ..." passes through the box.
bool crosses(const std::string& points, const Box& b)
{
    std::vector<std::pair<double, double>> p;
    const std::regex pair("(-?[0-9.]+),(-?[0-9.]+)");
    for (auto it = std::sregex_iterator(points.begin(), points.end(), pair); it != std::sregex_iterator(); ++it)
        p.emplace_back(std::stod((*it)[1]), std::stod((*it)[2]));
    for (std::size_t i = 1; i < p.size(); ++i) {
        const double len = std::hypot(p[i].first - p[i - 1].first, p[i].second - p[i - 1].second);
        const int n = std::max(1, static_cast<int>(len * 4));
        for (int k = 0; k <= n; ++k) {
            const double x = p[i - 1].first + (p[i].first - p[i - 1].first) * k / n;
            const double y = p[i - 1].second + (p[i].second - p[i - 1].second) * k / n;
            if (x >= b.x0 && x <= b.x1 && y >= b.y0 && y <= b.y1)
                return true;
        }
    }
    return false;
}

std::string chart_with_states(const ChartSettings& chart, int n)
{
    long warnings = 0;
    const std::vector<Curve> curves = chart_curves(chart, warnings);
    StateCloud states(chart);
    // Room air and a little beyond: 15 to 35 C, 20 % to 80 % (as humidity
    // ratio, roughly), from a fixed sequence.
    unsigned s = 12345;
    for (int i = 0; i < n; ++i) {
        s = s * 1103515245u + 12345u;
        const double t = 15.0 + 20.0 * ((s >> 8) % 10000) / 10000.0;
        s = s * 1103515245u + 12345u;
        const double w = 0.004 + 0.012 * ((s >> 8) % 10000) / 10000.0;
        states.add({t, w});
    }
    return chart_svg(chart, curves, states);
}

TEST(ChartLabels, EveryTextClearOfTheOthersInsideTheDrawingAndOnItsLine)
{
    struct {
        const char* name;
        ChartSettings chart;
        std::vector<std::string> must_show;
    } cases[] = {
        {"S.I.", chart_in(1, 101.325), {"Dry-bulb temperature, °C", "Humidity ratio, kg/kg", "101.325 kPa", "elevation 0 meters"}},
        {"I.P.", chart_in(3, 101.325), {"Dry-bulb temperature, °F", "Humidity ratio, lbm/lbm", "29.921 inHg", "elevation 0 feet"}},
        {"S.I. #2 high", chart_in(2, 70.0), {"Dry-bulb temperature, K", "0.070 MPa"}},
    };
    cases[0].chart.elevation_m = 0.0;
    cases[1].chart.elevation_m = 0.0;
    for (auto& c : cases) {
        const std::string svg = chart_with_states(c.chart, 40);
        const std::vector<Text> texts = texts_of(svg);
        std::size_t tags = 0;
        for (std::size_t at = 0; (at = svg.find("<text", at)) != std::string::npos; ++at)
            ++tags;
        ASSERT_EQ(texts.size(), tags) << c.name << ": every text measured";

        const ChartFrame f = chart_frame();
        const Box plot{f.left, f.top, f.left + f.width, f.top + f.height};
        const std::regex size("<svg [^>]*width=\"([0-9]+)\" height=\"([0-9]+)\"");
        std::smatch m;
        ASSERT_TRUE(std::regex_search(svg, m, size));
        const Box canvas{0, 0, std::stod(m[1]), std::stod(m[2])};

        std::map<int, std::vector<std::string>> lines;  // data-line: its polylines
        const std::regex polyline("<polyline class=\"([^\"]*)\" data-line=\"([0-9]+)\"[^>]*points=\"([^\"]*)\"");
        for (auto it = std::sregex_iterator(svg.begin(), svg.end(), polyline); it != std::sregex_iterator(); ++it)
            lines[std::stoi((*it)[2])].push_back((*it)[3]);

        std::map<std::string, int> labels;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const Text& t = texts[i];
            EXPECT_TRUE(within(t.box, canvas)) << c.name << ": \"" << t.body << "\" leaves the drawing";
            for (std::size_t j = i + 1; j < texts.size(); ++j)
                EXPECT_FALSE(overlap(t.box, texts[j].box))
                    << c.name << ": \"" << t.body << "\" overlaps \"" << texts[j].body << "\"";
            if (t.line < 0)
                continue;
            ++labels[t.cls];
            EXPECT_TRUE(within(t.box, plot)) << c.name << ": label \"" << t.body << "\" outside the plot";
            bool on_line = false;
            for (const std::string& points : lines[t.line])
                on_line = on_line || crosses(points, t.box);
            EXPECT_TRUE(on_line) << c.name << ": label \"" << t.body << "\" is not on its line";
        }
        // The title and legends sit above the plot, the tick labels beside it.
        for (const Text& t : texts) {
            if (t.cls == "title" || t.cls == "legend" || t.cls == "tick") {
                EXPECT_FALSE(overlap(t.box, plot)) << c.name << ": \"" << t.body << "\"";
            }
        }
        EXPECT_EQ(labels["label saturation-label"], 1) << c.name;
        EXPECT_EQ(labels["label rh-label"], 9) << c.name;
        EXPECT_GE(labels["label twb-label"], 6) << c.name;
        EXPECT_GE(labels["label enth-label"], 6) << c.name;
        EXPECT_GE(labels["label vol-label"], 3) << c.name;
        EXPECT_NE(svg.find(">100 %</text>"), std::string::npos) << c.name;
        EXPECT_NE(svg.find("class=\"enth-scale\""), std::string::npos) << c.name;
        for (const std::string& text : c.must_show)
            EXPECT_NE(svg.find(text), std::string::npos) << c.name << ": " << text;
    }
}

// ---------------------------------------------------------------- many states

TEST(ChartStates, BeyondTheDotsEveryStateIsCountedInItsCell)
{
    const ChartSettings chart = chart_in(1, 101.325);
    const int n = static_cast<int>(StateCloud::DOTS_AT_MOST) + 15000;
    StateCloud cloud(chart);
    long beyond = 0;
    for (int i = 0; i < n; ++i) {
        const StatePoint p{-20.0 + 80.0 * (i % 997) / 996.0, 0.02 * (i % 101) / 100.0};
        beyond += !(p.tdb >= -10.0 && p.tdb <= 50.0);
        cloud.add(p);
    }
    EXPECT_EQ(cloud.total(), n);
    EXPECT_EQ(cloud.outside(), beyond);
    EXPECT_TRUE(cloud.dense());
    EXPECT_TRUE(cloud.dots().empty());

    const std::string svg = chart_svg(chart, {}, cloud);
    const std::regex cell("<rect class=\"density\" [^>]*data-count=\"([0-9]+)\"");
    long counted = 0;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), cell); it != std::sregex_iterator(); ++it)
        counted += std::stol((*it)[1]);
    EXPECT_EQ(counted + beyond, n) << "every state in a cell or counted beyond the range";
    EXPECT_EQ(svg.find("<circle"), std::string::npos);
    EXPECT_NE(svg.find(std::to_string(n) + " states, shaded by their count per 4 x 4 cell"), std::string::npos);
    EXPECT_NE(svg.find(std::to_string(beyond) + " of them beyond the chart's range"), std::string::npos);

    // Up to the limit, dots.
    StateCloud few(chart);
    for (std::size_t i = 0; i < StateCloud::DOTS_AT_MOST; ++i)
        few.add({20.0, 0.01});
    EXPECT_FALSE(few.dense());
    EXPECT_EQ(few.dots().size(), StateCloud::DOTS_AT_MOST);
}

// ---------------------------------------------------------------- rendering

int run(const std::string& command)
{
    const int rc = std::system(command.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// The SVG is an XML document rsvg-convert reads and draws; the PNGs stay in
// the build tree to be looked at.
TEST(ChartRendering, TheSvgRendersWithRsvgConvert)
{
    ASSERT_EQ(run(std::string(RSVG_CONVERT) + " --version > /dev/null 2>&1"), 0)
        << RSVG_CONVERT << " is missing: install librsvg2-bin (.ci/install-deps does)";
    const std::filesystem::path dir = CHART_PNG_DIR;
    std::filesystem::create_directories(dir);
    struct {
        const char* name;
        ChartSettings chart;
        int states;
    } cases[] = {{"si1", chart_in(1, 101.325), 40}, {"ip1", chart_in(3, 101.325), 40},
                 {"si1_dense", chart_in(1, 101.325), 50000}};
    for (auto& c : cases) {
        c.chart.elevation_m = 0.0;
        const std::string svg = chart_with_states(c.chart, c.states);
        const std::filesystem::path svg_file = dir / (std::string(c.name) + ".svg");
        const std::filesystem::path png_file = dir / (std::string(c.name) + ".png");
        std::filesystem::remove(png_file);
        std::ofstream(svg_file, std::ios::binary) << svg;
        ASSERT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"", 0), 0u);
        ASSERT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
        EXPECT_EQ(run(std::string(RSVG_CONVERT) + " -o '" + png_file.string() + "' '" + svg_file.string() + "'"), 0)
            << c.name;
        std::ifstream png(png_file, std::ios::binary);
        std::string head(8, '\0');
        png.read(head.data(), 8);
        EXPECT_EQ(head, "\x89PNG\r\n\x1a\n") << c.name;
    }
    // A document that is not well-formed is refused by the same check.
    std::ofstream(dir / "broken.svg") << "<svg xmlns=\"http://www.w3.org/2000/svg\"><text>a</svg>";
    EXPECT_NE(run(std::string(RSVG_CONVERT) + " -o /dev/null '" + (dir / "broken.svg").string() + "' 2>/dev/null"), 0);
}

}  // namespace
}  // namespace nimbaris::chart
