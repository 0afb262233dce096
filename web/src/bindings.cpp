// The value API and the chart as a WebAssembly module for the browser page
// (embind). Everything here is a thin wrapper: one state, many states into
// typed arrays, the pressure of an elevation, the display units of a preset,
// the chart's SVG and its coordinates. The JavaScript module web/nimbaris.js
// gives it the keywords and result objects of the Python module.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "chart/chart.h"
#include "core/calculation.h"
#include "core/limits.h"
#include "core/unit_choices.h"
#include "core/display_units.h"
#include "nimbaris/psychrometrics.h"

using emscripten::val;

namespace nimbaris::web {

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The fields of a result in the Python module's order and names, then the
// further properties by their names in the value API.
constexpr const char* FIELDS[] = {"tdb", "twb", "tdp", "w",   "phi", "v",  "h",  "s",
                                  "psat", "psatwb", "p", "rho", "q", "pv", "mu", "cp"};
constexpr int FIELD_COUNT = 16;

void fields_of(const State& s, double* f)
{
    const double v[FIELD_COUNT] = {s.tdb, s.twb, s.tdp, s.w, s.phi, s.v,  s.h,  s.s,
                                   s.psat, s.psatwb, s.p, s.rho, s.q, s.pv, s.mu, s.cp};
    std::memcpy(f, v, sizeof v);
}

const char* reason_name(Reason r)
{
    switch (r) {
    case Reason::none: return "none";
    case Reason::input_pair_out_of_range: return "input_pair_out_of_range";
    case Reason::pressure_out_of_range: return "pressure_out_of_range";
    case Reason::temperature_out_of_range: return "temperature_out_of_range";
    case Reason::temperature_above_saturation: return "temperature_above_saturation";
    case Reason::humidity_ratio_out_of_range: return "humidity_ratio_out_of_range";
    case Reason::relative_humidity_out_of_range: return "relative_humidity_out_of_range";
    case Reason::volume_out_of_range: return "volume_out_of_range";
    case Reason::below_dry_air: return "below_dry_air";
    case Reason::dew_point_out_of_range: return "dew_point_out_of_range";
    case Reason::vapour_pressure_out_of_range: return "vapour_pressure_out_of_range";
    case Reason::no_physical_state: return "no_physical_state";
    case Reason::elevation_out_of_range: return "elevation_out_of_range";
    }
    return "none";
}

void append(std::string& to, const std::string& text)
{
    if (!to.empty())
        to += " / ";
    to += text;
}

// The message of an outcome as the Python module gives it: the refusal
// followed by any solver warnings before it, or the warnings alone.
std::string message_of(const Outcome& o)
{
    std::string warned;
    for (const Warning& w : o.warnings)
        append(warned, w.message);
    if (o.status != Status::refused)
        return warned;
    std::string m = o.refusal.message;
    if (!warned.empty())
        append(m, warned);
    return m;
}

// ------------------------------------------------------------------ states

// Which input a refusal is about, by the check that refused it, in the
// order the library checks them: "pair", "p", "first" (the first input, or
// the dry bulb too high for a relative humidity), "second" (the second
// input, or the state the two make).
const char* refused_input(int pair, double first, double p)
{
    core::Entry e;
    e.option = pair;
    e.kpa = p / 1000.0;
    e.pa = p;
    const EntryUnits& si = core::si_units();
    if (core::check_option(pair).reason != Reason::none)
        return "pair";
    if (core::check_pressure(e.kpa, si).reason != Reason::none)
        return "p";
    if (core::store_first_input(e, first, si).reason != Reason::none ||
        core::check_before_second_input(e, si).reason != Reason::none)
        return "first";
    return "second";
}

// One calculation: the outcome, its message and its reason's name. THIRD is
// the pressure (Pa), or with BY_ELEVATION the elevation (m) whose standard
// atmosphere gives it.
struct Calculation {
    Outcome outcome;
    std::string message;
    const char* reason = "none";
    const char* input = "";  // what a refusal is about: see refused_input()
};

Calculation calculate(int pair, double first, double second, double third, bool by_elevation)
{
    Calculation c;
    double p = third;
    if (by_elevation) {
        const ValueResult pz = pressure_at_elevation(third);
        if (!pz) {
            c.message = core::join_lines(pz.refusal.lines);  // the batch program's words
            c.reason = "elevation_out_of_range";
            c.input = "elevation";
            return c;  // a default Outcome is refused, every field NaN
        }
        p = *pz;
    }
    // A pair number the library does not have is refused by it.
    c.outcome = state_from(static_cast<InputPair>(pair), first, second, p);
    c.message = message_of(c.outcome);
    c.reason = reason_name(c.outcome.refusal.reason);
    if (c.outcome.status == Status::refused)
        c.input = refused_input(pair, first, p);
    return c;
}

// One state of input pair PAIR (the value API's numbering): the
// fields, status, message, and for a refusal its reason and the input it is
// about.
val state(int pair, double first, double second, double third, bool by_elevation)
{
    const Calculation c = calculate(pair, first, second, third, by_elevation);
    val r = val::object();
    double f[FIELD_COUNT];
    fields_of(c.outcome.state, f);
    for (int k = 0; k < FIELD_COUNT; ++k)
        r.set(FIELDS[k], f[k]);
    r.set("status", std::string(status_name(c.outcome.status)));
    r.set("message", c.message);
    r.set("reason", std::string(c.reason));
    r.set("input", std::string(c.input));
    return r;
}

// Many states of one pair: FIRST, SECOND and THIRD (the pressures, Pa, or
// with BY_ELEVATION the elevations, m) typed arrays of one length (THIRD may
// have length 1 for all). Returns one Float64Array per field
// (NaN where refused or where a solver gave up, as in the Python module's
// arrays), the status codes (Uint8Array, the order of status_names()) and
// the messages as {index: text}.
val states(int pair, const val& first_in, const val& second_in, const val& third_in, bool by_elevation)
{
    const std::vector<double> first = emscripten::convertJSArrayToNumberVector<double>(first_in);
    const std::vector<double> second = emscripten::convertJSArrayToNumberVector<double>(second_in);
    const std::vector<double> thirds = emscripten::convertJSArrayToNumberVector<double>(third_in);
    const std::size_t n = std::min(first.size(), second.size());
    std::vector<std::vector<double>> out(FIELD_COUNT, std::vector<double>(n, NaN));
    std::vector<std::uint8_t> codes(n, static_cast<std::uint8_t>(Status::refused));
    val messages = val::object();
    for (std::size_t i = 0; i < n; ++i) {
        const double third = thirds.size() == 1 ? thirds[0] : i < thirds.size() ? thirds[i] : NaN;
        const Calculation c = calculate(pair, first[i], second[i], third, by_elevation);
        const Status st = c.outcome.status;
        codes[i] = static_cast<std::uint8_t>(st);
        if (st != Status::refused && st != Status::warning) {
            double f[FIELD_COUNT];
            fields_of(c.outcome.state, f);
            for (int k = 0; k < FIELD_COUNT; ++k)
                out[k][i] = f[k];
        }
        if (!c.message.empty())
            messages.set(std::to_string(i), c.message);
    }
    val r = val::object();
    for (int k = 0; k < FIELD_COUNT; ++k) {
        // A copy into a JavaScript array: the view into the module's memory
        // would not outlive this call.
        val a = val::global("Float64Array").new_(n);
        a.call<void>("set", val(emscripten::typed_memory_view(n, out[k].data())));
        r.set(FIELDS[k], a);
    }
    val c = val::global("Uint8Array").new_(n);
    c.call<void>("set", val(emscripten::typed_memory_view(n, codes.data())));
    r.set("status", c);
    r.set("messages", messages);
    return r;
}

val status_names()
{
    val a = val::array();
    for (int k = 0; k <= static_cast<int>(Status::refused); ++k)
        a.call<void>("push", std::string(status_name(static_cast<Status>(k))));
    return a;
}

// The standard atmosphere's pressure (Pa) at Z m, or NaN outside -500 to
// 10 000 m.
double pressure_at(double z)
{
    const ValueResult p = pressure_at_elevation(z);
    return p ? *p : NaN;
}

double saturation_at(double t)
{
    const ValueResult p = saturation_pressure(t);
    return p ? *p : NaN;
}

// ------------------------------------------------------------------ units

bool valid_preset(int preset) { return preset >= 1 && preset <= 4; }

struct Units {
    UnitCv cv{};
    UnitLb lb;
};

Units units_of(int preset)
{
    Units u;
    set_unit_preset(u.cv, u.lb, valid_preset(preset) ? preset : 1);
    return u;
}

std::string trimmed(const std::string& s)
{
    const auto b = s.find_first_not_of(' ');
    if (b == std::string::npos)
        return "";
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// The display units of preset 1 to 4 (S.I. #1, S.I. #2, I.P. #1, I.P. #2):
// for each quantity its factor, offset and name; display = table value *
// factor + offset, the table units being °C, kPa, kg/kg, m³/kg, kJ/kg,
// kJ/(kg·K) and m.
val units(int preset)
{
    const Units u = units_of(preset);
    auto one = [](double factor, double offset, const std::string& name) {
        val q = val::object();
        q.set("factor", factor);
        q.set("offset", offset);
        std::string n = trimmed(name);
        if (n.size() >= 2 && n.front() == '(' && n.back() == ')')
            n = n.substr(1, n.size() - 2);
        q.set("name", n);
        return q;
    };
    val r = val::object();
    r.set("temperature", one(u.cv.TFAC, u.cv.TOFF, u.lb.TUNIT));
    r.set("pressure", one(u.cv.PFAC, 0.0, u.lb.PUNIT));
    r.set("volume", one(u.cv.VFAC, 0.0, u.lb.VUNIT));
    r.set("enthalpy", one(u.cv.HFAC, u.cv.HOFF, u.lb.HUNIT));
    r.set("entropy", one(u.cv.SFAC, u.cv.SOFF, u.lb.SUNIT));
    r.set("humidity_ratio", one(u.cv.WFAC, 0.0, u.lb.WUNIT));
    r.set("length", one(u.cv.LFAC, 0.0, u.lb.LUNIT));
    return r;
}

// ------------------------------------------------------------------ chart

// The chart at one pressure in one preset's units; its lines are kept for
// the next call with the same settings (the lines take the most time).
struct ChartCache {
    int preset = 0;
    double kpa = NaN;
    chart::ChartSettings settings;
    std::vector<chart::Curve> curves;
    long warnings = 0;
};

ChartCache& chart_at(int preset, double kpa)
{
    static ChartCache cache;
    if (cache.preset != preset || !(cache.kpa == kpa)) {
        const Units u = units_of(preset);
        cache.preset = preset;
        cache.kpa = kpa;
        cache.settings = chart::default_chart(u.cv, u.lb, kpa);
        cache.warnings = 0;
        cache.curves = chart::chart_curves(cache.settings, cache.warnings);
    }
    return cache;
}

std::optional<double> elevation_of(double elevation_m)
{
    return std::isfinite(elevation_m) ? std::optional<double>(elevation_m) : std::nullopt;
}

// The chart's SVG at P Pa, with the elevation in its title when it is a
// number, and the states whose dry bulbs (°C) and humidity ratios (kg/kg) are
// TDB and W (NaN entries are left out): as dots up to 5000, as shaded counts
// per cell beyond.
std::string chart_svg(int preset, double p, double elevation_m, const val& tdb_in, const val& w_in)
{
    ChartCache& c = chart_at(preset, p / 1000.0);
    chart::ChartSettings settings = c.settings;
    settings.elevation_m = elevation_of(elevation_m);
    const std::vector<double> tdb = emscripten::convertJSArrayToNumberVector<double>(tdb_in);
    const std::vector<double> w = emscripten::convertJSArrayToNumberVector<double>(w_in);
    chart::StateCloud cloud(settings);
    for (std::size_t i = 0; i < std::min(tdb.size(), w.size()); ++i)
        if (std::isfinite(tdb[i]) && std::isfinite(w[i]))
            cloud.add({tdb[i], w[i]});
    return chart::chart_svg(settings, c.curves, cloud);
}

// Where the state of dry bulb TDB (°C) and humidity ratio W (kg/kg) falls
// on the chart of preset PRESET at P Pa, in the SVG's user units: {x, y}.
val chart_position(int preset, double p, double tdb, double w)
{
    const ChartCache& c = chart_at(preset, p / 1000.0);
    const chart::ChartFrame f = chart::chart_frame();
    val r = val::object();
    r.set("x", f.x(c.settings, tdb));
    r.set("y", f.y(c.settings, w));
    return r;
}

// The dry bulb (°C) and humidity ratio (kg/kg) at the chart's point X, Y,
// and whether it lies inside the plot: {tdb, w, inside}.
val chart_point(int preset, double p, double x, double y)
{
    const ChartCache& c = chart_at(preset, p / 1000.0);
    const chart::ChartFrame f = chart::chart_frame();
    val r = val::object();
    r.set("tdb", f.tdb(c.settings, x));
    r.set("w", f.w(c.settings, y));
    r.set("inside", x >= f.left && x <= f.left + f.width && y >= f.top && y <= f.top + f.height);
    return r;
}

std::string version_text() { return version(); }

}  // namespace

}  // namespace nimbaris::web

EMSCRIPTEN_BINDINGS(nimbaris)
{
    using namespace nimbaris::web;
    emscripten::function("version", &version_text);
    emscripten::function("state", &state);
    emscripten::function("states", &states);
    emscripten::function("statusNames", &status_names);
    emscripten::function("pressureAtElevation", &pressure_at);
    emscripten::function("saturationPressure", &saturation_at);
    emscripten::function("units", &units);
    emscripten::function("chartSvg", &chart_svg);
    emscripten::function("chartPosition", &chart_position);
    emscripten::function("chartPoint", &chart_point);
}
