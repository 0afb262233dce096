// The psychrometric chart: dry bulb across, humidity ratio up, at one working
// pressure, with the saturation curve, relative-humidity lines every 10 %,
// lines of constant wet bulb, enthalpy and specific volume, and the states of
// a batch run as dots. Every line is made of states computed by the engine.
#pragma once

#include <string>
#include <vector>

#include "batch/calculate.h"
#include "batch/units.h"

namespace nimbaris::batch {

struct ChartSettings {
    UnitSet units;         // the axes, line values and labels are in these units
    double kpa = 101.325;  // working pressure
    double tmin = 0.0;     // dry-bulb range, display units
    double tmax = 0.0;
    double wmax = 0.0;     // top of the humidity-ratio axis, display units
};

// The usual range for the units: -10 to 50 °C, or 20 to 120 °F (in whatever
// temperature unit the set uses), humidity ratio up to 0.03 kg/kg.
ChartSettings default_chart(const UnitSet& units, double kpa);

// One line of the chart: its kind ("saturation", "rh", "twb", "enth", "vol"),
// its value (the fraction for rh, display units otherwise) and its states,
// dry bulb in °C and humidity ratio in kg/kg, in drawing order.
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

// The chart as an SVG document; STATES are drawn as dots, TOTAL_STATES says
// how many the run had (when more than were kept for drawing).
std::string chart_svg(const ChartSettings& chart, const std::vector<Curve>& curves,
                      const std::vector<StatePoint>& states, long total_states);

}  // namespace nimbaris::batch
