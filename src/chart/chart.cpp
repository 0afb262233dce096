// The psychrometric chart. Relative-humidity lines are traced by dry bulb and
// relative humidity; lines of constant wet bulb, enthalpy and volume by
// humidity ratio and that property, from the saturation curve down to
// bone-dry air; every state through chart_state().
#include "chart/chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "chart/chart_state.h"
#include "core/display_units.h"

namespace nimbaris::chart {

namespace {

// Bone-dry end of the lines traced by humidity ratio: the stand-in the single
// point screen uses for a humidity ratio of 0.
constexpr double W_DRY = 1.0E-10;
constexpr int SAMPLES_BY_TDB = 80;
constexpr int SAMPLES_BY_W = 24;

// Text sizes (px) and the width of one character as a share of the size: a
// little more than the mean advance of the digits and letters of the usual
// sans-serif faces, so that a box computed from it holds the drawn text.
constexpr double TITLE_SIZE = 16.0;
constexpr double AXIS_SIZE = 13.0;
constexpr double TEXT_SIZE = 11.0;
constexpr double LABEL_SIZE = 10.0;
constexpr double CHAR_WIDTH = 0.62;
constexpr double ASCENT = 0.8;   // of the size, above the baseline
constexpr double DESCENT = 0.25; // below it

class Tracer {
public:
    explicit Tracer(double kpa) : kpa_(kpa) {}

    std::optional<ChartState> state(int option, double first, double second)
    {
        return chart_state(kpa_, option, first, second, warnings_);
    }

    // Saturated air at dry bulb t (°C), when t is below the boiling point.
    std::optional<ChartState> saturated(double t)
    {
        if (at_or_above_boiling(t, kpa_))
            return std::nullopt;
        return state(2, t, 1.0);
    }

    double kpa() const { return kpa_; }
    long warnings() const { return warnings_; }

private:
    double kpa_;
    long warnings_ = 0;
};

struct Range {
    double tmin, tmax, wmax;  // °C and kg/kg
};

Range table_range(const ChartSettings& c)
{
    return {temperature_from_display(c.tmin, c.cv), temperature_from_display(c.tmax, c.cv),
            humidity_ratio_from_display(c.wmax, c.cv)};
}

// The dry bulb (°C) at which saturated air has property value X, where
// PROPERTY rises with the dry bulb; nothing when outside the range searched.
template <class Property>
std::optional<double> saturation_where(Tracer& tr, double x, double lo, double hi, Property property)
{
    std::optional<ChartState> a = tr.saturated(lo), b = tr.saturated(hi);
    while (!b && hi - lo > 1e-6) {
        hi -= 1.0;  // step back below the boiling point
        b = tr.saturated(hi);
    }
    if (!a || !b || property(*a) > x || property(*b) < x)
        return std::nullopt;
    for (int i = 0; i < 60 && hi - lo > 1e-9; ++i) {
        const double mid = 0.5 * (lo + hi);
        const std::optional<ChartState> m = tr.saturated(mid);
        if (!m)
            return std::nullopt;
        (property(*m) < x ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

// The line of constant value X of the property given with OPTION (6, 7 or 8)
// after the humidity ratio, from saturation at dry bulb T_SAT down to
// bone-dry air.
Curve trace_by_w(Tracer& tr, const char* kind, double display_value, int option, double x, double t_sat,
                 const Range& r)
{
    Curve curve{kind, display_value, {}};
    const std::optional<ChartState> sat = tr.saturated(t_sat);
    if (!sat)
        return curve;
    const double top = std::min(sat->w, r.wmax);
    if (sat->w <= r.wmax)
        curve.points.push_back({sat->tdb, sat->w});
    for (int k = sat->w <= r.wmax ? 1 : 0; k <= SAMPLES_BY_W; ++k) {
        const double w = k == SAMPLES_BY_W ? W_DRY : top * (1.0 - static_cast<double>(k) / SAMPLES_BY_W);
        if (std::optional<ChartState> s = tr.state(option, w, x))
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
    return c.points.size() >= 2 &&
           std::any_of(c.points.begin(), c.points.end(), [&r](const StatePoint& p) { return inside(p, r); });
}

std::string number(double v, int decimals)
{
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    std::string s = buf;
    if (s.find_first_not_of("-0.") == std::string::npos && s[0] == '-')
        s.erase(0, 1);  // no "-0"
    return s;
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

bool ip_units(const UnitCv& cv) { return cv.HFAC != 1.0; }

// The unit names as a chart prints them: degree signs, superscript cubes.
std::string temperature_unit(const UnitLb& lb)
{
    const std::string t = bare_unit_name(lb.TUNIT);
    return t == "K" ? t : "°" + t;
}

std::string volume_unit(const UnitLb& lb)
{
    std::string v = bare_unit_name(lb.VUNIT);
    if (const std::size_t at = v.find("^3"); at != std::string::npos)
        v.replace(at, 2, "³");
    return v;
}

std::string escaped(std::string_view text)
{
    std::string out;
    for (char c : text) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else out += c;
    }
    return out;
}

std::size_t characters(std::string_view utf8)
{
    std::size_t n = 0;
    for (char c : utf8)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

// ---------------------------------------------------------------- text boxes

struct Box {
    double x0, y0, x1, y1;
    bool overlaps(const Box& o, double gap) const
    {
        return x0 < o.x1 + gap && o.x0 < x1 + gap && y0 < o.y1 + gap && o.y0 < y1 + gap;
    }
    bool within(const Box& o, double margin) const
    {
        return x0 >= o.x0 + margin && x1 <= o.x1 - margin && y0 >= o.y0 + margin && y1 <= o.y1 - margin;
    }
};

struct Point {
    double x, y;
};

// The box of a horizontal text centred on P.
Box centred_box(const std::string& text, double size, Point p)
{
    const double w = CHAR_WIDTH * size * static_cast<double>(characters(text));
    const double h = (ASCENT + DESCENT) * size;
    return {p.x - w / 2, p.y - h / 2, p.x + w / 2, p.y + h / 2};
}

// Every text of the drawing goes through here, so that none overlaps another.
class Texts {
public:
    explicit Texts(std::string& svg) : svg_(svg) {}

    bool free(const Box& b) const
    {
        return std::none_of(taken_.begin(), taken_.end(), [&b](const Box& t) { return t.overlaps(b, 2.0); });
    }

    // A text at baseline (X, Y) with ANCHOR start, middle or end.
    void put(double x, double y, double size, const std::string& anchor, const std::string& cls,
             const std::string& body, const std::string& extra = "")
    {
        const double w = CHAR_WIDTH * size * static_cast<double>(characters(body));
        const double x0 = anchor == "start" ? x : anchor == "middle" ? x - w / 2 : x - w;
        taken_.push_back({x0, y - ASCENT * size, x0 + w, y + DESCENT * size});
        svg_ += "<text class=\"" + cls + "\" x=\"" + number(x, 1) + "\" y=\"" + number(y, 1) +
                "\" font-size=\"" + number(size, 0) + "\" text-anchor=\"" + anchor + "\"" + extra + ">" +
                escaped(body) + "</text>\n";
    }

    // A text centred on P, when its box is free and inside AREA.
    bool put_centred(Point p, double size, const std::string& cls, const std::string& body, const Box& area,
                     const std::string& extra = "")
    {
        const Box b = centred_box(body, size, p);
        if (!b.within(area, 2.0) || !free(b))
            return false;
        // The baseline that centres the box from ascent to descent on p.y.
        put(p.x, p.y + (ASCENT - DESCENT) / 2 * size, size, "middle", cls, body, extra);
        return true;
    }

    void reserve(const Box& b) { taken_.push_back(b); }

private:
    std::string& svg_;
    std::vector<Box> taken_;
};

// The points of a line on the drawing, every 2 units of its length, that lie
// inside AREA.
std::vector<Point> visible_samples(const std::vector<Point>& line, const Box& area)
{
    std::vector<Point> out;
    for (std::size_t i = 1; i < line.size(); ++i) {
        const Point a = line[i - 1], b = line[i];
        const double len = std::hypot(b.x - a.x, b.y - a.y);
        const int n = std::max(1, static_cast<int>(len / 2.0));
        for (int k = i == 1 ? 0 : 1; k <= n; ++k) {
            const double t = static_cast<double>(k) / n;
            const Point p{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
            if (p.x > area.x0 && p.x < area.x1 && p.y > area.y0 && p.y < area.y1)
                out.push_back(p);
        }
    }
    return out;
}

}  // namespace

ChartSettings default_chart(const UnitCv& cv, const UnitLb& lb, double kpa)
{
    ChartSettings c;
    c.cv = cv;
    c.lb = lb;
    c.kpa = kpa;
    const bool fahrenheit_sized = cv.TFAC != 1.0;
    const double lo = fahrenheit_sized ? (20.0 - 32.0) / 1.8 : -10.0;
    const double hi = fahrenheit_sized ? (120.0 - 32.0) / 1.8 : 50.0;
    c.tmin = temperature_to_display(lo, cv);
    c.tmax = temperature_to_display(hi, cv);
    c.wmax = humidity_ratio_to_display(0.03, cv);
    return c;
}

std::vector<Curve> chart_curves(const ChartSettings& chart, long& warnings)
{
    const Range r = table_range(chart);
    const UnitCv& cv = chart.cv;
    Tracer tr(chart.kpa);
    std::vector<Curve> curves;

    // Saturation and relative humidity, by dry bulb.
    for (int percent = 100; percent >= 10; percent -= 10) {
        Curve c{percent == 100 ? "saturation" : "rh", percent / 100.0, {}};
        for (int k = 0; k <= SAMPLES_BY_TDB; ++k) {
            const double t = r.tmin + (r.tmax - r.tmin) * k / SAMPLES_BY_TDB;
            if (at_or_above_boiling(t, chart.kpa))
                break;
            const std::optional<ChartState> s = tr.state(2, t, c.value);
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
    const std::optional<ChartState> dry_low = tr.state(4, r.tmin, 0.0);
    const std::optional<ChartState> sat_high = tr.saturated(r.tmax);
    if (dry_low && sat_high) {
        const double lo = r.tmin - 40.0, hi = r.tmax + 40.0;
        const double h_step = ip_units(cv) ? 5.0 : 10.0;
        for (double h_display : steps_within(enthalpy_to_display(dry_low->enth, cv),
                                             enthalpy_to_display(sat_high->enth, cv), h_step)) {
            const double h = enthalpy_from_display(h_display, cv);
            const std::optional<double> t_sat =
                saturation_where(tr, h, lo, hi, [](const ChartState& s) { return s.enth; });
            if (!t_sat)
                continue;
            Curve c = trace_by_w(tr, "enth", h_display, 8, h, *t_sat, r);
            if (shows(c, r))
                curves.push_back(std::move(c));
        }
        const double v_step = ip_units(cv) ? 0.5 : 0.02;
        for (double v_display : steps_within(volume_to_display(dry_low->vol, cv),
                                             volume_to_display(sat_high->vol, cv), v_step)) {
            const double v = volume_from_display(v_display, cv);
            const std::optional<double> t_sat =
                saturation_where(tr, v, lo, hi, [](const ChartState& s) { return s.vol; });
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

ChartFrame chart_frame() { return {70.0, 80.0, 840.0, 560.0}; }

double ChartFrame::x(const ChartSettings& c, double tdb_celsius) const
{
    return left + (temperature_to_display(tdb_celsius, c.cv) - c.tmin) / (c.tmax - c.tmin) * width;
}

double ChartFrame::y(const ChartSettings& c, double w) const
{
    return top + height - humidity_ratio_to_display(w, c.cv) / c.wmax * height;
}

double ChartFrame::tdb(const ChartSettings& c, double x) const
{
    return temperature_from_display(c.tmin + (x - left) / width * (c.tmax - c.tmin), c.cv);
}

double ChartFrame::w(const ChartSettings& c, double y) const
{
    return humidity_ratio_from_display((top + height - y) / height * c.wmax, c.cv);
}

StateCloud::StateCloud(const ChartSettings& chart)
    : chart_(chart), frame_(chart_frame()), columns_(static_cast<int>(frame_.width) / CELL),
      rows_(static_cast<int>(frame_.height) / CELL), cells_(static_cast<std::size_t>(columns_ * rows_), 0)
{
}

void StateCloud::add(const StatePoint& p)
{
    ++total_;
    if (!dense())
        dots_.push_back(p);
    else if (!dots_.empty())
        std::vector<StatePoint>().swap(dots_);  // from here on only the cells count
    if (!inside(p, table_range(chart_))) {
        ++outside_;
        return;
    }
    const int column = std::clamp(static_cast<int>((frame_.x(chart_, p.tdb) - frame_.left) / CELL), 0, columns_ - 1);
    const int row = std::clamp(static_cast<int>((frame_.y(chart_, p.w) - frame_.top) / CELL), 0, rows_ - 1);
    ++cells_[static_cast<std::size_t>(row * columns_ + column)];
}

namespace {

// The largest count of one cell of a dense cloud (0 for an empty one).
long densest_cell(const StateCloud& states)
{
    long most = 0;
    for (int row = 0; row < states.rows(); ++row)
        for (int column = 0; column < states.columns(); ++column)
            most = std::max(most, states.count(column, row));
    return most;
}

// A tick of the enthalpy scale: enthalpy line LINE continued a little beyond
// its saturation end FROM into the fog, along DIRECTION (a unit vector).
struct ScaleTick {
    std::size_t line;
    Point from, direction;
};
constexpr double SCALE_TICK = 16.0;  // its length

Point tick_end(const ScaleTick& t)
{
    return {t.from.x + SCALE_TICK * t.direction.x, t.from.y + SCALE_TICK * t.direction.y};
}

// One drawing of the chart, written step by step in drawing order: what is
// drawn later lies on top, and every text is placed clear of those before it.
class ChartDrawing {
public:
    ChartDrawing(const ChartSettings& chart, const std::vector<Curve>& curves, const StateCloud& states)
        : chart_(chart), curves_(curves), states_(states), f_(chart_frame()), r_(table_range(chart)),
          cv_(chart.cv), plot_{f_.left, f_.top, f_.left + f_.width, f_.top + f_.height},
          t_unit_(temperature_unit(chart.lb)), w_unit_(bare_unit_name(chart.lb.WUNIT)),
          h_unit_(bare_unit_name(chart.lb.HUNIT)), v_unit_(volume_unit(chart.lb)),
          p_unit_(bare_unit_name(chart.lb.PUNIT)), l_unit_(bare_unit_name(chart.lb.LUNIT)), texts_(s_),
          drawn_(curves.size())
    {
    }

    std::string svg()
    {
        document_head();
        grid_and_axes();
        titles_and_legend();
        axis_titles();
        s_ += "<g clip-path=\"url(#plot)\">\n";
        fog();
        density();
        lines();
        enthalpy_scale();
        state_dots();
        s_ += "</g>\n";
        line_labels();
        enthalpy_scale_title();
        s_ += "</svg>\n";
        return std::move(s_);
    }

private:
    Point at(const StatePoint& p) const { return {f_.x(chart_, p.tdb), f_.y(chart_, p.w)}; }
    static std::string xy(Point p) { return number(p.x, 2) + "," + number(p.y, 2); }

    // The document, its styles, the white ground and the clip of the plot.
    void document_head()
    {
        const double W = f_.left + f_.width + 90.0, H = f_.top + f_.height + 70.0;
        s_ += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
        s_ += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + number(W, 0) + "\" height=\"" + number(H, 0) +
              "\" viewBox=\"0 0 " + number(W, 0) + " " + number(H, 0) +
              "\" font-family=\"DejaVu Sans, sans-serif\">\n";
        s_ += "<style>\n"
              ".grid{stroke:#d8d8d8;stroke-width:0.6}\n"
              ".saturation{fill:none;stroke:#000;stroke-width:2}\n"
              ".rh{fill:none;stroke:#1f5fbf;stroke-width:0.9}\n"
              ".twb{fill:none;stroke:#2a8a2a;stroke-width:0.9;stroke-dasharray:6 3}\n"
              ".enth,.enth-scale{fill:none;stroke:#c0392b;stroke-width:0.8}\n"
              ".vol{fill:none;stroke:#8e44ad;stroke-width:0.8;stroke-dasharray:2 2}\n"
              ".state{fill:#e67e22;stroke:#000;stroke-width:0.4}\n"
              ".density{fill:#b34700}\n"
              ".label{paint-order:stroke;stroke:#fff;stroke-width:3px;stroke-linejoin:round}\n"
              ".saturation-label{fill:#000}.rh-label{fill:#1f5fbf}.twb-label{fill:#2a8a2a}"
              ".enth-label{fill:#c0392b}.vol-label{fill:#8e44ad}\n"
              ".title{font-weight:bold}\n"
              "</style>\n";
        s_ += "<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n";
        s_ += "<clipPath id=\"plot\"><rect x=\"" + number(f_.left, 1) + "\" y=\"" + number(f_.top, 1) +
              "\" width=\"" + number(f_.width, 1) + "\" height=\"" + number(f_.height, 1) + "\"/></clipPath>\n";
    }

    // Grid and axes: dry bulb along the bottom, humidity ratio on the right.
    void grid_and_axes()
    {
        const double t_step = nice_step(chart_.tmax - chart_.tmin, 12);
        for (double t : steps_within(chart_.tmin, chart_.tmax, t_step)) {
            const double x = f_.x(chart_, temperature_from_display(t, cv_));
            s_ += "<line class=\"grid\" x1=\"" + number(x, 2) + "\" y1=\"" + number(f_.top, 1) + "\" x2=\"" +
                  number(x, 2) + "\" y2=\"" + number(f_.top + f_.height, 1) + "\"/>\n";
            texts_.put(x, f_.top + f_.height + 16, TEXT_SIZE, "middle", "tick", number(t, decimals_for(t_step)));
        }
        const double w_step = nice_step(chart_.wmax, 10);
        for (double w : steps_within(0.0, chart_.wmax, w_step)) {
            const double y = f_.y(chart_, humidity_ratio_from_display(w, cv_));
            s_ += "<line class=\"grid\" x1=\"" + number(f_.left, 1) + "\" y1=\"" + number(y, 2) + "\" x2=\"" +
                  number(f_.left + f_.width, 1) + "\" y2=\"" + number(y, 2) + "\"/>\n";
            texts_.put(f_.left + f_.width + 6, y + 4, TEXT_SIZE, "start", "tick", number(w, decimals_for(w_step)));
        }
        s_ += "<rect x=\"" + number(f_.left, 1) + "\" y=\"" + number(f_.top, 1) + "\" width=\"" +
              number(f_.width, 1) + "\" height=\"" + number(f_.height, 1) + "\" fill=\"none\" stroke=\"#000\"/>\n";
    }

    // Title and legend, above the plot, with the note on the states.
    void titles_and_legend()
    {
        std::string title =
            "Psychrometric chart at " + number(pressure_to_display(chart_.kpa, cv_), 3) + " " + p_unit_;
        if (chart_.elevation_m)
            title += ", elevation " + number(length_to_display(*chart_.elevation_m, cv_), 0) + " " + l_unit_;
        texts_.put(f_.left, 26, TITLE_SIZE, "start", "title", title);
        texts_.put(f_.left, 46, TEXT_SIZE, "start", "legend",
                   // Runs of blanks collapse to one in SVG text: the entries
                   // are parted by semicolons.
                   "wet bulb, " + t_unit_ + " (dashed green); enthalpy, " + h_unit_ + " (red); specific volume, " +
                       v_unit_ + " (dotted purple); relative humidity (blue)");
        if (states_.total() > 0)
            texts_.put(f_.left, 64, TEXT_SIZE, "start", "legend", states_note());
    }

    // How many states there are, how they are shown, how many lie beyond the
    // range, and their pressures when not all are at the chart's.
    std::string states_note() const
    {
        std::string note = std::to_string(states_.total()) + (states_.total() == 1 ? " state" : " states");
        if (states_.dense()) {
            note += ", shaded by their count per " + std::to_string(StateCloud::CELL) + " x " +
                    std::to_string(StateCloud::CELL) + " cell (darkest " + std::to_string(densest_cell(states_)) +
                    ")";
        } else {
            note += " (orange dots)";
        }
        if (states_.outside() > 0)
            note += ", " + std::to_string(states_.outside()) + " of them beyond the chart's range";
        if (chart_.states_kpa_min && chart_.states_kpa_max) {
            const auto shown_p = [this](double kpa) { return number(pressure_to_display(kpa, cv_), 3); };
            note += "; at " + shown_p(*chart_.states_kpa_min) +
                    (*chart_.states_kpa_max != *chart_.states_kpa_min ? " to " + shown_p(*chart_.states_kpa_max)
                                                                      : "") +
                    " " + p_unit_ + ", the lines at " + shown_p(chart_.kpa) + " " + p_unit_;
        }
        return note;
    }

    void axis_titles()
    {
        texts_.put(f_.left + f_.width / 2, f_.top + f_.height + 40, AXIS_SIZE, "middle", "axis",
                   "Dry-bulb temperature, " + t_unit_);
        // Rotated a quarter turn: its box stands upright right of the ticks.
        const std::string body = "Humidity ratio, " + w_unit_;
        const double cx = f_.left + f_.width + 72, cy = f_.top + f_.height / 2;
        const double len = CHAR_WIDTH * AXIS_SIZE * static_cast<double>(characters(body));
        texts_.reserve({cx - DESCENT * AXIS_SIZE, cy - len / 2, cx + ASCENT * AXIS_SIZE, cy + len / 2});
        s_ += "<text class=\"axis\" transform=\"translate(" + number(cx, 1) + "," + number(cy, 1) +
              ") rotate(90)\" font-size=\"" + number(AXIS_SIZE, 0) + "\" text-anchor=\"middle\">" + escaped(body) +
              "</text>\n";
    }

    // Fog, beyond saturation: the plot above the saturation curve shaded.
    void fog()
    {
        for (const Curve& c : curves_) {
            if (c.kind != "saturation" || c.points.empty())
                continue;
            std::string area;
            for (const StatePoint& p : c.points)
                area += xy(at(p)) + " ";
            area += number(f_.x(chart_, c.points.back().tdb), 2) + "," + number(f_.top - 10, 1) + " " +
                   number(f_.left - 10, 1) + "," + number(f_.top - 10, 1) + " " + number(f_.left - 10, 1) + "," +
                   number(f_.y(chart_, c.points.front().w), 2);
            s_ += "<polygon fill=\"#f0f0f0\" stroke=\"none\" points=\"" + area + "\"/>\n";
        }
    }

    // Many states: counts per cell, under the lines, darker on a log scale.
    void density()
    {
        if (!states_.dense())
            return;
        const double scale = std::log1p(static_cast<double>(std::max(1L, densest_cell(states_))));
        for (int row = 0; row < states_.rows(); ++row)
            for (int column = 0; column < states_.columns(); ++column) {
                const long n = states_.count(column, row);
                if (n == 0)
                    continue;
                const double opacity = 0.08 + 0.57 * std::log1p(static_cast<double>(n)) / scale;
                s_ += "<rect class=\"density\" x=\"" + number(f_.left + column * StateCloud::CELL, 0) + "\" y=\"" +
                      number(f_.top + row * StateCloud::CELL, 0) + "\" width=\"" +
                      std::to_string(StateCloud::CELL) + "\" height=\"" + std::to_string(StateCloud::CELL) +
                      "\" fill-opacity=\"" + number(opacity, 3) + "\" data-count=\"" + std::to_string(n) + "\"/>\n";
            }
    }

    // Every line, kept as drawn for the labels.
    void lines()
    {
        for (std::size_t i = 0; i < curves_.size(); ++i) {
            const Curve& c = curves_[i];
            s_ += "<polyline class=\"" + c.kind + "\" data-line=\"" + std::to_string(i) + "\" data-value=\"" +
                  number(c.value, 4) + "\" points=\"";
            for (std::size_t k = 0; k < c.points.size(); ++k) {
                drawn_[i].push_back(at(c.points[k]));
                s_ += (k > 0 ? " " : "") + xy(drawn_[i].back());
            }
            s_ += "\"/>\n";
        }
    }

    // The enthalpy scale: each enthalpy line whose saturation end is on the
    // plot continued a little beyond it into the fog, its value at the end of
    // that tick (line_labels).
    void enthalpy_scale()
    {
        for (std::size_t i = 0; i < curves_.size(); ++i) {
            if (curves_[i].kind != "enth" || drawn_[i].size() < 2 || curves_[i].points.front().w > r_.wmax)
                continue;
            const Point a = drawn_[i][0], b = drawn_[i][1];
            const double len = std::hypot(a.x - b.x, a.y - b.y);
            if (len > 0)
                ticks_.push_back({i, a, {(a.x - b.x) / len, (a.y - b.y) / len}});
        }
        for (const ScaleTick& t : ticks_)
            s_ += "<polyline class=\"enth-scale\" data-line=\"" + std::to_string(t.line) + "\" points=\"" +
                  xy(t.from) + " " + xy(tick_end(t)) + "\"/>\n";
    }

    // Few states: each one a dot.
    void state_dots()
    {
        if (states_.dense())
            return;
        for (const StatePoint& p : states_.dots())
            if (inside(p, r_))
                s_ += "<circle class=\"state\" cx=\"" + number(f_.x(chart_, p.tdb), 2) + "\" cy=\"" +
                      number(f_.y(chart_, p.w), 2) + "\" r=\"2.5\"/>\n";
    }

    std::string label_text(const Curve& c) const
    {
        if (c.kind == "saturation" || c.kind == "rh")
            return number(c.value * 100, 0) + " %";
        if (c.kind == "vol")
            return number(c.value, ip_units(cv_) ? 1 : 2);
        return number(c.value, 0);
    }

    // The label of line I at the first free place along it, every other
    // sample from the SKIPth on, from its start or FROM_END.
    bool place_along(std::size_t i, bool from_end, std::size_t skip)
    {
        const std::vector<Point> samples = visible_samples(drawn_[i], plot_);
        const std::string body = label_text(curves_[i]);
        const std::string extra = " data-line=\"" + std::to_string(i) + "\"";
        for (std::size_t k = skip; k < samples.size(); k += 2) {
            const Point p = samples[from_end ? samples.size() - 1 - k : k];
            if (texts_.put_centred(p, LABEL_SIZE, "label " + curves_[i].kind + "-label", body, plot_, extra))
                return true;
        }
        return false;
    }

    // Labels, each on its own line inside the plot and clear of every other
    // text: relative humidity near where its line leaves the plot, enthalpy
    // on its scale (or along its line when the tick's end is taken), wet bulb
    // near saturation, volume near the bone-dry end.
    void line_labels()
    {
        for (std::size_t i = 0; i < curves_.size(); ++i)
            if (curves_[i].kind == "saturation" || curves_[i].kind == "rh")
                place_along(i, true, 6);
        for (const ScaleTick& t : ticks_) {
            if (!texts_.put_centred(tick_end(t), LABEL_SIZE, "label enth-label", label_text(curves_[t.line]), plot_,
                                    " data-line=\"" + std::to_string(t.line) + "\""))
                place_along(t.line, false, 4);
        }
        for (std::size_t i = 0; i < curves_.size(); ++i) {
            const bool scaled =
                std::any_of(ticks_.begin(), ticks_.end(), [i](const ScaleTick& t) { return t.line == i; });
            if (curves_[i].kind == "enth" && !scaled)
                place_along(i, false, 4);
            else if (curves_[i].kind == "twb")
                place_along(i, false, 8);
            else if (curves_[i].kind == "vol")
                place_along(i, true, 8);
        }
    }

    // The title of the enthalpy scale, in the fog above the saturation curve.
    void enthalpy_scale_title()
    {
        for (std::size_t i = 0; i < curves_.size(); ++i) {
            if (curves_[i].kind != "saturation")
                continue;
            const std::vector<Point> samples = visible_samples(drawn_[i], plot_);
            bool done = false;
            for (std::size_t k = samples.size() / 3; k < samples.size() && !done; k += 4)
                for (double d = 50.0; d <= 110.0 && !done; d += 15.0)
                    done = texts_.put_centred({samples[k].x - d, samples[k].y - d}, TEXT_SIZE, "legend enth-label",
                                              "enthalpy, " + h_unit_, plot_);
        }
    }

    const ChartSettings& chart_;
    const std::vector<Curve>& curves_;
    const StateCloud& states_;
    const ChartFrame f_;
    const Range r_;
    const UnitCv& cv_;
    const Box plot_;
    const std::string t_unit_, w_unit_, h_unit_, v_unit_, p_unit_, l_unit_;
    std::string s_;
    Texts texts_;
    std::vector<std::vector<Point>> drawn_;  // each curve on the drawing
    std::vector<ScaleTick> ticks_;
};

}  // namespace

std::string chart_svg(const ChartSettings& chart, const std::vector<Curve>& curves, const StateCloud& states)
{
    return ChartDrawing(chart, curves, states).svg();
}

}  // namespace nimbaris::chart
