// The psychrometric chart. Each line is traced by computing states through the
// calculation every front end shares (core/calculation.h, in the start-up
// S.I. units), so the chart shows exactly what a calculation gives: relative-humidity lines by dry bulb and relative
// humidity, lines of constant wet bulb, enthalpy and volume by humidity ratio
// and that property, from the saturation curve down to bone-dry air.
#include "batch/chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>

#include "core/calculation.h"
#include "core/units.h"

namespace nimbaris::batch {

namespace {

// Bone-dry end of the lines traced by humidity ratio: the stand-in the single
// point screen uses for a humidity ratio of 0.
constexpr double W_DRY = 1.0E-10;
constexpr int SAMPLES_BY_TDB = 80;
constexpr int SAMPLES_BY_W = 24;

struct EngineState {
    double tdb, twb, w, phi, vol, enth;
};

// One state of an input pair (FIRST and SECOND in the pair's order, in table
// units), or nothing when a solver warned or the inputs were refused.
class Tracer {
public:
    explicit Tracer(double kpa) : kpa_(kpa) {}

    std::optional<EngineState> state(int option, double first, double second)
    {
        const EntryUnits& si = core::si_units();
        const Outcome out = core::calculate(core::entry_at_kpa(option, kpa_), first, second, si, si, si);
        last_refusal_ = out.refusal.reason;
        for (const Warning& w : out.warnings)
            warned_ += w.count;
        if (out.status != nimbaris::Status::complete)
            return std::nullopt;
        const State& s = out.state;
        return EngineState{s.tdb, s.twb, s.w, s.phi, s.v, s.h};
    }

    // Saturated air at dry bulb t (°C), when t is below the boiling point.
    std::optional<EngineState> saturated(double t) { return state(2, t, 1.0); }

    // The dry bulb of the last state asked for was at or above the boiling point.
    bool boiling() const { return last_refusal_ == Reason::temperature_above_saturation; }

    long warnings() const { return warned_; }

private:
    double kpa_;
    long warned_ = 0;
    Reason last_refusal_ = Reason::none;
};

struct Range {
    double tmin, tmax, wmax;  // °C and kg/kg
};

Range table_range(const ChartSettings& c)
{
    return {temperature_from_display(c.tmin, c.units.cv), temperature_from_display(c.tmax, c.units.cv),
            humidity_ratio_from_display(c.wmax, c.units.cv)};
}

// The dry bulb (°C) at which saturated air has property value X, where
// PROPERTY rises with the dry bulb; nothing when outside the range searched.
template <class Property>
std::optional<double> saturation_where(Tracer& tr, double x, double lo, double hi, Property property)
{
    std::optional<EngineState> a = tr.saturated(lo), b = tr.saturated(hi);
    while (!b && hi - lo > 1e-6) {
        hi -= 1.0;  // step back below the boiling point
        b = tr.saturated(hi);
    }
    if (!a || !b || property(*a) > x || property(*b) < x)
        return std::nullopt;
    for (int i = 0; i < 60 && hi - lo > 1e-9; ++i) {
        const double mid = 0.5 * (lo + hi);
        const std::optional<EngineState> m = tr.saturated(mid);
        if (!m)
            return std::nullopt;
        (property(*m) < x ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

// The line of constant value X of the second property of OPTION (6, 7 or 8:
// volume, wet bulb or enthalpy), traced by humidity ratio from saturation at
// dry bulb T_SAT down to bone-dry air.
Curve trace_by_w(Tracer& tr, const char* kind, double display_value, int option, double x,
                 double t_sat, const Range& r)
{
    Curve curve{kind, display_value, {}};
    const std::optional<EngineState> sat = tr.saturated(t_sat);
    if (!sat)
        return curve;
    const double top = std::min(sat->w, r.wmax);
    if (sat->w <= r.wmax)
        curve.points.push_back({sat->tdb, sat->w});
    for (int k = sat->w <= r.wmax ? 1 : 0; k <= SAMPLES_BY_W; ++k) {
        const double w = k == SAMPLES_BY_W ? W_DRY : top * (1.0 - static_cast<double>(k) / SAMPLES_BY_W);
        if (std::optional<EngineState> s = tr.state(option, w, x))
            curve.points.push_back({s->tdb, s->w});
    }
    return curve;
}

bool inside(const StatePoint& p, const Range& r)
{
    return p.tdb >= r.tmin && p.tdb <= r.tmax && p.w >= 0.0 && p.w <= r.wmax;
}

// Lines with no point on the drawing are left out, and so is a "line" of one
// point (the solvers gave up on the others).
bool shows(const Curve& c, const Range& r)
{
    return c.points.size() >= 2 && std::any_of(c.points.begin(), c.points.end(), [&r](const StatePoint& p) { return inside(p, r); });
}

std::string number(double v, int decimals)
{
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    std::string s = buf;
    return s == "-0" || s == "-0.0" || s == "-0.00" || s == "-0.000" ? s.substr(1) : s;
}

// A tick step of 1, 2 or 5 times a power of ten giving about TARGET steps.
double nice_step(double span, int target)
{
    const double raw = span / target;
    const double mag = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * mag >= raw)
            return m * mag;
    return 10.0 * mag;
}

int decimals_for(double step) { return std::max(0, static_cast<int>(std::ceil(-std::log10(step) - 1e-9))); }

// Values k·STEP within [lo, hi].
std::vector<double> steps_within(double lo, double hi, double step)
{
    std::vector<double> out;
    for (double k = std::ceil(lo / step - 1e-9); k * step <= hi + 1e-9 * std::abs(step); k += 1.0)
        out.push_back(k * step);
    return out;
}

bool ip_units(const UnitSet& u) { return u.cv.HFAC != 1.0; }

}  // namespace

ChartSettings default_chart(const UnitSet& units, double kpa)
{
    ChartSettings c;
    c.units = units;
    c.kpa = kpa;
    const bool fahrenheit_sized = units.cv.TFAC != 1.0;
    const double lo = fahrenheit_sized ? (20.0 - 32.0) / 1.8 : -10.0;
    const double hi = fahrenheit_sized ? (120.0 - 32.0) / 1.8 : 50.0;
    c.tmin = temperature_to_display(lo, units.cv);
    c.tmax = temperature_to_display(hi, units.cv);
    c.wmax = humidity_ratio_to_display(0.03, units.cv);
    return c;
}

std::vector<Curve> chart_curves(const ChartSettings& chart, long& warnings)
{
    const Range r = table_range(chart);
    const UnitCv& cv = chart.units.cv;
    Tracer tr(chart.kpa);
    std::vector<Curve> curves;

    // Saturation and relative humidity, by dry bulb.
    for (int percent = 100; percent >= 10; percent -= 10) {
        Curve c{percent == 100 ? "saturation" : "rh", percent / 100.0, {}};
        for (int k = 0; k <= SAMPLES_BY_TDB; ++k) {
            const double t = r.tmin + (r.tmax - r.tmin) * k / SAMPLES_BY_TDB;
            const std::optional<EngineState> s = tr.state(2, t, c.value);
            if (tr.boiling())
                break;
            if (!s)
                continue;
            c.points.push_back({s->tdb, s->w});
            if (s->w > r.wmax)
                break;  // this point already lies above the top: the line leaves there
        }
        if (shows(c, r))
            curves.push_back(std::move(c));
    }

    // Wet bulb: from saturation at the wet bulb itself.
    const double twb_step = 5.0;
    for (double twb_display : steps_within(chart.tmin, chart.tmax, twb_step)) {
        const double twb = temperature_from_display(twb_display, cv);
        Curve c = trace_by_w(tr, "twb", twb_display, 7, twb, twb, r);
        if (shows(c, r))
            curves.push_back(std::move(c));
    }

    // Enthalpy and volume: the saturation end found by bisection on the
    // saturated state, whose enthalpy and volume rise with the dry bulb.
    const std::optional<EngineState> dry_low = tr.state(4, r.tmin, 0.0);
    const std::optional<EngineState> sat_high = tr.saturated(r.tmax);
    if (dry_low && sat_high) {
        const double lo = r.tmin - 40.0, hi = r.tmax + 40.0;
        const double h_step = ip_units(chart.units) ? 5.0 : 10.0;
        for (double h_display : steps_within(enthalpy_to_display(dry_low->enth, cv),
                                             enthalpy_to_display(sat_high->enth, cv), h_step)) {
            const double h = enthalpy_from_display(h_display, cv);
            const std::optional<double> t_sat =
                saturation_where(tr, h, lo, hi, [](const EngineState& s) { return s.enth; });
            if (!t_sat)
                continue;
            Curve c = trace_by_w(tr, "enth", h_display, 8, h, *t_sat, r);
            if (shows(c, r))
                curves.push_back(std::move(c));
        }
        const double v_step = ip_units(chart.units) ? 0.5 : 0.02;
        for (double v_display : steps_within(volume_to_display(dry_low->vol, cv),
                                             volume_to_display(sat_high->vol, cv), v_step)) {
            const double v = volume_from_display(v_display, cv);
            const std::optional<double> t_sat =
                saturation_where(tr, v, lo, hi, [](const EngineState& s) { return s.vol; });
            if (!t_sat)
                continue;
            Curve c = trace_by_w(tr, "vol", v_display, 6, v, *t_sat, r);
            if (shows(c, r))
                curves.push_back(std::move(c));
        }
    }
    warnings = tr.warnings();
    return curves;
}

ChartFrame chart_frame() { return {70.0, 60.0, 840.0, 560.0}; }

double ChartFrame::x(const ChartSettings& c, double tdb_celsius) const
{
    return left + (temperature_to_display(tdb_celsius, c.units.cv) - c.tmin) / (c.tmax - c.tmin) * width;
}

double ChartFrame::y(const ChartSettings& c, double w) const
{
    return top + height - humidity_ratio_to_display(w, c.units.cv) / c.wmax * height;
}

double ChartFrame::tdb(const ChartSettings& c, double x) const
{
    return temperature_from_display(c.tmin + (x - left) / width * (c.tmax - c.tmin), c.units.cv);
}

double ChartFrame::w(const ChartSettings& c, double y) const
{
    return humidity_ratio_from_display((top + height - y) / height * c.wmax, c.units.cv);
}

std::string chart_svg(const ChartSettings& chart, const std::vector<Curve>& curves,
                      const std::vector<StatePoint>& states, long total_states)
{
    const ChartFrame f = chart_frame();
    const Range r = table_range(chart);
    const UnitSet& u = chart.units;
    const double W = f.left + f.width + 90.0, H = f.top + f.height + 70.0;
    const std::string t_unit = unit_name(u, Quantity::Temperature);
    const std::string w_unit = unit_name(u, Quantity::HumidityRatio);
    const std::string h_unit = unit_name(u, Quantity::Enthalpy);
    const std::string v_unit = unit_name(u, Quantity::Volume);
    const std::string p_unit = unit_name(u, Quantity::Pressure);

    std::string s;
    auto xy = [&](const StatePoint& p) { return number(f.x(chart, p.tdb), 2) + "," + number(f.y(chart, p.w), 2); };
    auto text = [&s](double x, double y, const std::string& cls, const std::string& anchor, const std::string& body) {
        s += "<text class=\"" + cls + "\" x=\"" + number(x, 1) + "\" y=\"" + number(y, 1) + "\" text-anchor=\"" +
             anchor + "\">" + body + "</text>\n";
    };

    s += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    s += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + number(W, 0) + "\" height=\"" + number(H, 0) +
         "\" viewBox=\"0 0 " + number(W, 0) + " " + number(H, 0) + "\" font-family=\"sans-serif\">\n";
    s += "<style>\n"
         ".grid{stroke:#d8d8d8;stroke-width:0.6}\n"
         ".saturation{fill:none;stroke:#000;stroke-width:2}\n"
         ".rh{fill:none;stroke:#1f5fbf;stroke-width:0.9}\n"
         ".twb{fill:none;stroke:#2a8a2a;stroke-width:0.9;stroke-dasharray:6 3}\n"
         ".enth{fill:none;stroke:#c0392b;stroke-width:0.8}\n"
         ".vol{fill:none;stroke:#8e44ad;stroke-width:0.8;stroke-dasharray:2 2}\n"
         ".state{fill:#e67e22;stroke:#000;stroke-width:0.4}\n"
         "text{font-size:11px}\n"
         ".rh-label{fill:#1f5fbf}.twb-label{fill:#2a8a2a}.enth-label{fill:#c0392b}.vol-label{fill:#8e44ad}\n"
         ".title{font-size:16px;font-weight:bold}.axis{font-size:13px}\n"
         "</style>\n";
    s += "<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n";
    s += "<clipPath id=\"plot\"><rect x=\"" + number(f.left, 1) + "\" y=\"" + number(f.top, 1) + "\" width=\"" +
         number(f.width, 1) + "\" height=\"" + number(f.height, 1) + "\"/></clipPath>\n";

    // Grid and axes: dry bulb along the bottom, humidity ratio on the right.
    const double t_step = nice_step(chart.tmax - chart.tmin, 12);
    for (double t : steps_within(chart.tmin, chart.tmax, t_step)) {
        const double x = f.x(chart, temperature_from_display(t, u.cv));
        s += "<line class=\"grid\" x1=\"" + number(x, 2) + "\" y1=\"" + number(f.top, 1) + "\" x2=\"" +
             number(x, 2) + "\" y2=\"" + number(f.top + f.height, 1) + "\"/>\n";
        text(x, f.top + f.height + 16, "tick", "middle", number(t, decimals_for(t_step)));
    }
    const double w_step = nice_step(chart.wmax, 10);
    for (double w : steps_within(0.0, chart.wmax, w_step)) {
        const double y = f.y(chart, humidity_ratio_from_display(w, u.cv));
        s += "<line class=\"grid\" x1=\"" + number(f.left, 1) + "\" y1=\"" + number(y, 2) + "\" x2=\"" +
             number(f.left + f.width, 1) + "\" y2=\"" + number(y, 2) + "\"/>\n";
        text(f.left + f.width + 6, y + 4, "tick", "start", number(w, decimals_for(w_step)));
    }
    s += "<rect x=\"" + number(f.left, 1) + "\" y=\"" + number(f.top, 1) + "\" width=\"" + number(f.width, 1) +
         "\" height=\"" + number(f.height, 1) + "\" fill=\"none\" stroke=\"#000\"/>\n";

    // The lines, clipped to the plot; fog (beyond saturation) shaded.
    s += "<g clip-path=\"url(#plot)\">\n";
    for (const Curve& c : curves) {
        if (c.kind != "saturation" || c.points.empty())
            continue;
        std::string fog;
        for (const StatePoint& p : c.points)
            fog += xy(p) + " ";
        fog += number(f.x(chart, c.points.back().tdb), 2) + "," + number(f.top - 10, 1) + " " +
               number(f.left - 10, 1) + "," + number(f.top - 10, 1) + " " + number(f.left - 10, 1) + "," +
               number(f.y(chart, c.points.front().w), 2);
        s += "<polygon fill=\"#f0f0f0\" stroke=\"none\" points=\"" + fog + "\"/>\n";
    }
    for (const Curve& c : curves) {
        s += "<polyline class=\"" + c.kind + "\" data-value=\"" + number(c.value, 4) + "\" points=\"";
        for (std::size_t i = 0; i < c.points.size(); ++i) {
            if (i > 0)
                s += ' ';
            s += xy(c.points[i]);
        }
        s += "\"/>\n";
    }
    for (const StatePoint& p : states)
        if (inside(p, r))
            s += "<circle class=\"state\" cx=\"" + number(f.x(chart, p.tdb), 2) + "\" cy=\"" +
                 number(f.y(chart, p.w), 2) + "\" r=\"2.5\"/>\n";
    s += "</g>\n";

    // Labels: relative humidity where its line leaves the plot, wet bulb and
    // enthalpy at the saturation end, volume at the bone-dry end.
    for (const Curve& c : curves) {
        std::vector<StatePoint> in;
        for (const StatePoint& p : c.points)
            if (inside(p, r))
                in.push_back(p);
        if (in.empty())
            continue;
        if (c.kind == "rh") {
            const StatePoint& p = in.back();
            text(f.x(chart, p.tdb) - 3, f.y(chart, p.w) - 3, "rh-label", "end", number(c.value * 100, 0) + "%");
        } else if (c.kind == "twb") {
            const StatePoint& p = in.front();
            text(f.x(chart, p.tdb) - 4, f.y(chart, p.w) - 4, "twb-label", "end", number(c.value, 0));
        } else if (c.kind == "enth") {
            const StatePoint& p = in.front();
            text(f.x(chart, p.tdb) - 8, f.y(chart, p.w) - 14, "enth-label", "end", number(c.value, 0));
        } else if (c.kind == "vol") {
            const StatePoint& p = in.back();
            text(f.x(chart, p.tdb) + 3, f.y(chart, p.w) - 4, "vol-label", "start",
                 number(c.value, ip_units(u) ? 1 : 2));
        }
    }

    // Titles and legend.
    std::string title = "Psychrometric chart at " + number(pressure_to_display(chart.kpa, u.cv), 3) + " " + p_unit;
    text(f.left, 24, "title", "start", title);
    std::string legend = "wet bulb (" + t_unit + ", dashed green)   enthalpy (" + h_unit +
                         ", red)   volume (" + v_unit + ", dotted purple)   relative humidity (blue)";
    text(f.left, 44, "legend", "start", legend);
    if (!states.empty() || total_states > 0) {
        std::string note = std::to_string(total_states) + " states";
        if (static_cast<long>(states.size()) < total_states)
            note = "first " + std::to_string(states.size()) + " of " + note;
        text(f.left + f.width, 24, "legend", "end", note + " (orange dots)");
    }
    text(f.left + f.width / 2, f.top + f.height + 40, "axis", "middle", "Dry-bulb temperature (" + t_unit + ")");
    s += "<text class=\"axis\" transform=\"translate(" + number(f.left + f.width + 72, 1) + "," +
         number(f.top + f.height / 2, 1) + ") rotate(90)\" text-anchor=\"middle\">Humidity ratio (" + w_unit +
         ")</text>\n";
    s += "</svg>\n";
    return s;
}

}  // namespace nimbaris::batch
