// The psychrometric chart: dry bulb across, humidity ratio up, at one working
// pressure, with the saturation curve, relative-humidity lines every 10 %,
// lines of constant wet bulb, enthalpy (with its scale along the saturation
// curve) and specific volume, and the states of a batch run: as dots while
// they are few, as shaded counts per small cell beyond that. Every line is
// made of states computed by the engine; every label is placed where it
// overlaps no other text and stays inside the plot.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/display_units.h"

namespace nimbaris::chart {

// A state as the chart places it: dry bulb in °C, humidity ratio in kg/kg.
struct StatePoint {
    double tdb;
    double w;
};

struct ChartSettings {
    UnitCv cv;             // the axes, line values and labels are in these units
    UnitLb lb;
    double kpa = 101.325;  // working pressure
    std::optional<double> elevation_m;  // shown in the title when known
    // The lowest and highest pressure of the states (kPa), when not all are
    // at KPA: shown beside their count, since the lines hold at KPA only.
    std::optional<double> states_kpa_min, states_kpa_max;
    double tmin = 0.0;     // dry-bulb range, display units
    double tmax = 0.0;
    double wmax = 0.0;     // top of the humidity-ratio axis, display units
};

// The usual range for the units: -10 to 50 °C, or 20 to 120 °F (in whatever
// temperature unit the set uses), humidity ratio up to 0.03 kg/kg.
ChartSettings default_chart(const UnitCv& cv, const UnitLb& lb, double kpa);

// One line of the chart: its kind ("saturation", "rh", "twb", "enth", "vol"),
// its value (the fraction for rh, display units otherwise) and its states,
// in drawing order (lines by humidity ratio start at saturation).
struct Curve {
    std::string kind;
    double value = 0.0;
    std::vector<StatePoint> points;
};

// Every line of the chart, from the engine on the calling thread. WARNINGS
// counts the solver warnings met (their points are left out).
std::vector<Curve> chart_curves(const ChartSettings& chart, long& warnings);

// Where a state falls on the drawing, in SVG user units.
struct ChartFrame {
    double left, top, width, height;
    double x(const ChartSettings& c, double tdb_celsius) const;
    double y(const ChartSettings& c, double w) const;
    // Back from the drawing to dry bulb (°C) and humidity ratio (kg/kg).
    double tdb(const ChartSettings& c, double x) const;
    double w(const ChartSettings& c, double y) const;
};

ChartFrame chart_frame();

// The states of a run as the chart shows them, in constant memory whatever
// their number: each one counted; the first DOTS_AT_MOST kept to be drawn one
// by one; every one inside the range counted in its cell of CELL units square.
class StateCloud {
public:
    static constexpr std::size_t DOTS_AT_MOST = 5000;
    static constexpr int CELL = 4;

    explicit StateCloud(const ChartSettings& chart);
    void add(const StatePoint& p);

    long total() const { return total_; }
    long outside() const { return outside_; }    // beyond the chart's range
    bool dense() const { return total_ > static_cast<long>(DOTS_AT_MOST); }
    const std::vector<StatePoint>& dots() const { return dots_; }
    int columns() const { return columns_; }
    int rows() const { return rows_; }
    long count(int column, int row) const { return cells_[static_cast<std::size_t>(row * columns_ + column)]; }

private:
    ChartSettings chart_;
    ChartFrame frame_;
    int columns_, rows_;
    std::vector<long> cells_;
    std::vector<StatePoint> dots_;
    long total_ = 0, outside_ = 0;
};

// The chart as an SVG document with the states of STATES.
std::string chart_svg(const ChartSettings& chart, const std::vector<Curve>& curves, const StateCloud& states);

}  // namespace nimbaris::chart
