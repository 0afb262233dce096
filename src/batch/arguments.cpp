// The command line of nimbaris-batch.
#include "batch/arguments.h"

#include <cctype>
#include <filesystem>
#include <system_error>

#include "batch/calculate.h"
#include "batch/csv.h"
#include "batch/input.h"
#include "core/dew_point_pairs.h"
#include "core/display_units.h"

namespace nimbaris::batch {

namespace {

constexpr unsigned MOST_THREADS = 256;
constexpr int MOST_DIGITS = 17;  // a double needs no more

// Whether two file names name one file: the same file when both exist (a
// link or another spelling of the path included), else the same path.
bool same_file(const std::string& a, const std::string& b)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::exists(a, ec) && fs::exists(b, ec))
        return fs::equivalent(a, b, ec);
    const fs::path pa = fs::weakly_canonical(a, ec);
    const fs::path pb = ec ? fs::path() : fs::weakly_canonical(b, ec);
    return !ec && pa == pb;
}

std::optional<Quantity> quantity_named(std::string name)
{
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name == "t" || name == "temperature") return Quantity::Temperature;
    if (name == "p" || name == "pressure") return Quantity::Pressure;
    if (name == "w" || name == "hmr" || name == "humidity-ratio") return Quantity::HumidityRatio;
    if (name == "v" || name == "vol" || name == "volume") return Quantity::Volume;
    if (name == "h" || name == "enth" || name == "enthalpy") return Quantity::Enthalpy;
    if (name == "s" || name == "entr" || name == "entropy") return Quantity::Entropy;
    if (name == "l" || name == "length") return Quantity::Length;
    return std::nullopt;
}

// "," ";" "tab" (or a tab itself), and the names "comma" and "semicolon".
std::optional<char> delimiter_named(const std::string& name)
{
    if (name == "," || name == "comma") return ',';
    if (name == ";" || name == "semicolon") return ';';
    if (name == "\t" || name == "tab" || name == "\\t") return '\t';
    return std::nullopt;
}

// "point" or ".", "comma" or ",": true for the comma.
std::optional<bool> decimal_named(const std::string& name)
{
    if (name == "point" || name == ".") return false;
    if (name == "comma" || name == ",") return true;
    return std::nullopt;
}

}  // namespace

std::optional<Options> parse_arguments(const std::vector<std::string>& args, std::string& error)
{
    Options o;
    int preset_no = 1;
    std::vector<std::pair<Quantity, std::string>> unit_choices;
    std::optional<double> pressure, elevation;

    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::string value;
        bool has_value = false;
        if (arg.rfind("--", 0) == 0) {
            if (const std::size_t eq = arg.find('='); eq != std::string::npos) {
                value = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
                has_value = true;
            }
        }
        auto take = [&](const char* what) -> bool {
            if (has_value)
                return true;
            if (i + 1 >= args.size()) {
                error = arg + " needs " + what;
                return false;
            }
            value = args[++i];
            return true;
        };
        auto number = [&](const char* what) -> std::optional<double> {
            if (!take(what))
                return std::nullopt;
            const std::optional<double> v = parse_number(value);
            if (!v)
                error = arg + ": \"" + value + "\" is not a number";
            return v;
        };
        const bool flag = arg == "-h" || arg == "--help" || arg == "--no-progress" || arg == "--quiet" ||
                          arg == "--decimal-comma" || arg == "--decimal-point" || arg == "--chart-path";
        if (has_value && flag) {
            error = arg + " takes no value";
            return std::nullopt;
        }

        if (arg == "-h" || arg == "--help") {
            o.help = true;
        } else if (arg == "-o" || arg == "--output") {
            if (!take("a file name"))
                return std::nullopt;
            o.output = value;
        } else if (arg == "--chart") {
            if (!take("a file name"))
                return std::nullopt;
            o.chart = value;
        } else if (arg == "--chart-path") {
            o.chart_path = true;
        } else if (arg == "--units") {
            if (!take("a unit set"))
                return std::nullopt;
            const std::optional<int> n = preset_number(value);
            if (!n) {
                error = "--units: \"" + value + "\" is no unit set; use SI1, SI2, IP1 or IP2";
                return std::nullopt;
            }
            preset_no = *n;
        } else if (arg == "--unit") {
            if (!take("QUANTITY=UNIT"))
                return std::nullopt;
            const std::size_t eq = value.find('=');
            const std::optional<Quantity> q = eq == std::string::npos ? std::nullopt : quantity_named(value.substr(0, eq));
            if (!q) {
                error = "--unit: \"" + value + "\" should be QUANTITY=UNIT, QUANTITY one of T, P, W, V, H, S, L";
                return std::nullopt;
            }
            UnitSet probe = preset(1);
            if (!set_unit(probe, *q, value.substr(eq + 1))) {
                error = "--unit: \"" + value.substr(eq + 1) + "\" is no unit of " +
                        std::string(quantity_name(*q)) + "; use one of " + unit_names(*q);
                return std::nullopt;
            }
            unit_choices.emplace_back(*q, value.substr(eq + 1));
        } else if (arg == "--column") {
            if (!take("NAME=FIELD[UNIT]"))
                return std::nullopt;
            const std::optional<ColumnName> c = column_name(value, error);
            if (!c)
                return std::nullopt;
            o.columns.push_back(*c);
        } else if (arg == "--option") {
            const std::optional<double> v = number("an input option, 1 to 10");
            if (!v)
                return std::nullopt;
            if (!(*v >= 1 && *v <= core::OPTION_LAST && *v == static_cast<int>(*v))) {
                error = "--option: the input options are 1 to 10";
                return std::nullopt;
            }
            o.option = static_cast<int>(*v);
        } else if (arg == "--pressure") {
            if (!(pressure = number("a pressure")))
                return std::nullopt;
        } else if (arg == "--elevation") {
            if (!(elevation = number("an elevation")))
                return std::nullopt;
        } else if (arg == "--threads") {
            const std::optional<double> v = number("a number of threads");
            if (!v)
                return std::nullopt;
            if (!(*v >= 1 && *v <= MOST_THREADS && *v == static_cast<int>(*v))) {
                error = "--threads: give 1 to " + std::to_string(MOST_THREADS);
                return std::nullopt;
            }
            o.threads = static_cast<unsigned>(*v);
        } else if (arg == "--digits") {
            const std::optional<double> v = number("a number of significant digits");
            if (!v)
                return std::nullopt;
            if (!(*v >= 1 && *v <= MOST_DIGITS && *v == static_cast<int>(*v))) {
                error = "--digits: give 1 to " + std::to_string(MOST_DIGITS) + " significant digits";
                return std::nullopt;
            }
            o.digits = static_cast<int>(*v);
        } else if (arg == "--delimiter" || arg == "--output-delimiter") {
            if (!take("a delimiter: , ; or tab"))
                return std::nullopt;
            const std::optional<char> d = delimiter_named(value);
            if (!d) {
                error = arg + ": \"" + value + "\" is no delimiter; use , ; or tab";
                return std::nullopt;
            }
            (arg == "--delimiter" ? o.delimiter : o.output_delimiter) = *d;
        } else if (arg == "--decimal-comma" || arg == "--decimal-point") {
            o.decimal_comma = arg == "--decimal-comma";
        } else if (arg == "--output-decimal") {
            if (!take("point or comma"))
                return std::nullopt;
            o.output_decimal_comma = decimal_named(value);
            if (!o.output_decimal_comma) {
                error = "--output-decimal: \"" + value + "\" should be point or comma";
                return std::nullopt;
            }
        } else if (arg == "--chart-range") {
            if (!take("TMIN:TMAX:WMAX"))
                return std::nullopt;
            std::vector<double> v;
            std::size_t start = 0;
            for (;;) {
                const std::size_t colon = value.find(':', start);
                const std::optional<double> x = parse_number(value.substr(start, colon - start));
                if (!x)
                    break;
                v.push_back(*x);
                if (colon == std::string::npos)
                    break;
                start = colon + 1;
            }
            if (v.size() != 3 || !(v[0] < v[1]) || !(v[2] > 0)) {
                error = "--chart-range: give TMIN:TMAX:WMAX with TMIN < TMAX and WMAX > 0";
                return std::nullopt;
            }
            o.chart_tmin = v[0], o.chart_tmax = v[1], o.chart_wmax = v[2];
        } else if (arg == "--no-progress" || arg == "--quiet" || arg == "-q") {
            o.progress = false;
        } else if (arg == "-" || arg.empty() || arg[0] != '-') {
            if (!o.input.empty()) {
                error = "give one input file (or - for standard input), not \"" + o.input + "\" and \"" + arg + "\"";
                return std::nullopt;
            }
            o.input = arg.empty() ? std::string("./") : arg;
        } else {
            error = "unknown option \"" + arg + "\"";
            return std::nullopt;
        }
    }

    if (o.chart_path && o.chart.empty()) {
        error = "--chart-path draws on the chart: give --chart FILE.svg too";
        return std::nullopt;
    }

    // Every file written replaces what stood there: none of them may be the
    // data being read, and the chart may not take the place of the results.
    const bool reads_file = !o.input.empty() && o.input != "-";
    if (reads_file && !o.output.empty() && same_file(o.input, o.output)) {
        error = "-o \"" + o.output + "\" is the input file; write the results to another file";
        return std::nullopt;
    }
    if (!o.chart.empty() && reads_file && same_file(o.input, o.chart)) {
        error = "--chart \"" + o.chart + "\" is the input file; write the chart to another file";
        return std::nullopt;
    }
    if (!o.chart.empty() && !o.output.empty() && same_file(o.output, o.chart)) {
        error = "--chart and -o both name \"" + o.chart + "\"; give the chart and the results a file each";
        return std::nullopt;
    }

    o.units = preset(preset_no);
    for (const auto& [q, name] : unit_choices)
        set_unit(o.units, q, name);

    if (pressure && elevation) {
        error = "give --pressure or --elevation, not both";
        return std::nullopt;
    }
    if (pressure) {
        o.working_kpa = pressure_from_display(*pressure, o.units.cv);
        if (const core::RefusalLines r = core::check_pressure(o.working_kpa, {o.units.cv, o.units.lb}).lines;
            !r.empty()) {
            // The first line states the range broken; the way out is this
            // program's own options.
            std::string range;  // "WORKING PRESSURE OUT OF RANGE: P = 0.000 kPa", blanks run together
            for (char c : r.front().substr(0, r.front().rfind("***")))
                if (c != '*' && !(c == ' ' && (range.empty() || range.back() == ' ')))
                    range += c;
            while (!range.empty() && range.back() == ' ')
                range.pop_back();
            error = "--pressure: " + range + "; give --pressure with " + pressure_range(o.units) +
                    ", or --elevation";
            return std::nullopt;
        }
        o.elevation_m = elevation_of_pressure(o.working_kpa);
    }
    if (elevation) {
        const double z = length_from_display(*elevation, o.units.cv);
        const std::optional<double> p = pressure_of_elevation(z);
        if (!p) {
            error = "--elevation: " + join_lines(elevation_refusal(*elevation, o.units));
            return std::nullopt;
        }
        o.working_kpa = *p;
        o.elevation_m = z;
    }
    if (!pressure && !elevation)
        o.elevation_m = 0.0;
    o.pressure_given = pressure || elevation;
    return o;
}

}  // namespace nimbaris::batch
