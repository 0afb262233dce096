// The command line of nimbaris-batch: a table of its options, each with the
// value it takes, what it does with it and its lines in the help.
#include "batch/arguments.h"

#include <array>
#include <cctype>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

#include "batch/calculate.h"
#include "batch/csv.h"
#include "batch/input.h"
#include "core/dew_point_pairs.h"
#include "core/display_units.h"
#include "platform/fields.h"
#include "platform/text.h"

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

// The options as the command line gives them, and what is settled only
// once every option is read: the unit set with the single units chosen after
// it, and the working pressure from --pressure or --elevation in those units.
struct Given {
    Options o;
    int preset_no = 1;
    std::vector<std::pair<Quantity, std::string>> unit_choices;
    std::optional<double> pressure, elevation;
};

// The value of option ARG as a number, or nothing with ERROR set.
std::optional<double> number(const std::string& arg, const std::string& value, std::string& error)
{
    const std::optional<double> v = parse_number(value);
    if (!v)
        error = arg + ": \"" + value + "\" is not a number";
    return v;
}

// Whether V is a whole number from LOW to HIGH.
bool whole_within(double v, double low, double high) { return v >= low && v <= high && v == static_cast<int>(v); }

// The delimiter named by the value of option ARG, into INTO; false, with
// ERROR set, for none.
bool delimiter_option(const std::string& arg, const std::string& value, char& into, std::string& error)
{
    const std::optional<char> d = delimiter_named(value);
    if (!d) {
        error = arg + ": \"" + value + "\" is no delimiter; use , ; or tab";
        return false;
    }
    into = *d;
    return true;
}

// What an option does with the value given (empty for a flag): false, with
// ERROR set, when it refuses the value. ARG: the option's name as given.
using Apply = bool (*)(Given& g, const std::string& arg, const std::string& value, std::string& error);

struct OptionRule {
    std::string_view names;  // as the help shows them: "-o, --output"
    std::string_view value;  // the value as the help names it ("FILE"); empty: a flag, which takes none
    std::string_view needs;  // "<name> needs <needs>" when the value is missing
    Apply apply;
    std::string_view help;   // its lines in the help
};

// In the order of the help.
constexpr std::array OPTION_RULES = {
    OptionRule{"-o, --output", "FILE", "a file name",
               [](Given& g, const std::string&, const std::string& value, std::string&) {
                   g.o.output = value;
                   return true;
               },
               "write the CSV to FILE (replaced only once the run is\n"
               "complete) instead of standard output. The run writes\n"
               "to FILE.tmp-XXXXXX (six random characters) beside it\n"
               "and removes it when it fails or is stopped (Ctrl-C,\n"
               "SIGTERM, SIGHUP); one left after a kill -9 or a crash\n"
               "is incomplete and may be deleted"},
    OptionRule{"--units", "SET", "a unit set",
               [](Given& g, const std::string&, const std::string& value, std::string& error) {
                   const std::optional<int> n = preset_number(value);
                   if (!n) {
                       error = "--units: \"" + value + "\" is no unit set; use SI1, SI2, IP1 or IP2";
                       return false;
                   }
                   g.preset_no = *n;
                   return true;
               },
               "units of input and output: SI1 (C, kPa, kg/kg, kJ/kg,\n"
               "m^3/kg; the default), SI2 (K, MPa), IP1 (F, inHg,\n"
               "lbm/lbm, B/lbm, ft^3/lbm) or IP2 (R, psia)"},
    OptionRule{"--unit", "QUANTITY=UNIT", "QUANTITY=UNIT",
               [](Given& g, const std::string&, const std::string& value, std::string& error) {
                   const std::size_t eq = value.find('=');
                   const std::optional<Quantity> q =
                       eq == std::string::npos ? std::nullopt : quantity_named(value.substr(0, eq));
                   if (!q) {
                       error = "--unit: \"" + value + "\" should be QUANTITY=UNIT, QUANTITY one of T, P, W, V, H, S, L";
                       return false;
                   }
                   UnitSet probe = preset(1);
                   if (!set_unit(probe, *q, value.substr(eq + 1))) {
                       error = "--unit: \"" + value.substr(eq + 1) + "\" is no unit of " +
                               std::string(quantity_name(*q)) + "; use one of " + unit_names(*q);
                       return false;
                   }
                   g.unit_choices.emplace_back(*q, value.substr(eq + 1));
                   return true;
               },
               "one quantity's unit, after --units: QUANTITY is T\n"
               "(temperature), P (pressure), W (humidity ratio), V\n"
               "(volume), H (enthalpy), S (entropy: kJ/kg-K or\n"
               "B/lbm-R) or L (length, elevation), UNIT one of its\n"
               "units in the table of columns above"},
    OptionRule{"--column", "NAME=FIELD[UNIT]", "NAME=FIELD[UNIT]",
               [](Given& g, const std::string&, const std::string& value, std::string& error) {
                   const std::optional<ColumnName> c = column_name(value, error);
                   if (!c)
                       return false;
                   g.o.columns.push_back(*c);
                   return true;
               },
               "read the column headed NAME (case ignored) as FIELD,\n"
               "one of the names above, in UNIT: --column \"Air\n"
               "temp=TDB[°F]\" --column \"Feuchte=PHI[%]\"; NAME=keep\n"
               "copies a column as it is instead"},
    OptionRule{"--option", "N", "an input option, 1 to 10",
               [](Given& g, const std::string& arg, const std::string& value, std::string& error) {
                   const std::optional<double> v = number(arg, value, error);
                   if (!v)
                       return false;
                   if (!whole_within(*v, 1, core::OPTION_LAST)) {
                       error = "--option: the input options are 1 to 10";
                       return false;
                   }
                   g.o.option = static_cast<int>(*v);
                   return true;
               },
               "the input pair of every row, 1 to 10"},
    OptionRule{"--pressure", "X", "a pressure",
               [](Given& g, const std::string& arg, const std::string& value, std::string& error) {
                   g.pressure = number(arg, value, error);
                   return g.pressure.has_value();
               },
               "working pressure, in the pressure unit (default\n"
               "101.325 kPa); 0 < P <= 5000 kPa"},
    OptionRule{"--elevation", "Z", "an elevation",
               [](Given& g, const std::string& arg, const std::string& value, std::string& error) {
                   g.elevation = number(arg, value, error);
                   return g.elevation.has_value();
               },
               "working pressure from the site elevation, in the\n"
               "length unit; -500 m to 10000 m"},
    OptionRule{"--delimiter", "D", "a delimiter: , ; or tab",
               [](Given& g, const std::string& arg, const std::string& value, std::string& error) {
                   return delimiter_option(arg, value, g.o.delimiter, error);
               },
               "the input's delimiter: , ; or tab"},
    OptionRule{"--decimal-comma, --decimal-point", {}, {},
               [](Given& g, const std::string& arg, const std::string&, std::string&) {
                   g.o.decimal_comma = arg == "--decimal-comma";
                   return true;
               },
               "the input's decimal mark"},
    OptionRule{"--output-delimiter", "D", "a delimiter: , ; or tab",
               [](Given& g, const std::string& arg, const std::string& value, std::string& error) {
                   return delimiter_option(arg, value, g.o.output_delimiter, error);
               },
               "the output's delimiter (default: the input's); a\n"
               "comma brings the decimal point with it"},
    OptionRule{"--output-decimal", "point|comma", "point or comma",
               [](Given& g, const std::string&, const std::string& value, std::string& error) {
                   g.o.output_decimal_comma = decimal_named(value);
                   if (!g.o.output_decimal_comma) {
                       error = "--output-decimal: \"" + value + "\" should be point or comma";
                       return false;
                   }
                   return true;
               },
               "the output's decimal mark (default: the input's)"},
    OptionRule{"--digits", "N", "a number of significant digits",
               [](Given& g, const std::string& arg, const std::string& value, std::string& error) {
                   const std::optional<double> v = number(arg, value, error);
                   if (!v)
                       return false;
                   if (!whole_within(*v, 1, MOST_DIGITS)) {
                       error = "--digits: give 1 to " + std::to_string(MOST_DIGITS) + " significant digits";
                       return false;
                   }
                   g.o.digits = static_cast<int>(*v);
                   return true;
               },
               "write every property with N significant digits\n"
               "(1 to 17; default: the shortest exact form)"},
    OptionRule{"--threads", "N", "a number of threads",
               [](Given& g, const std::string& arg, const std::string& value, std::string& error) {
                   const std::optional<double> v = number(arg, value, error);
                   if (!v)
                       return false;
                   if (!whole_within(*v, 1, MOST_THREADS)) {
                       error = "--threads: give 1 to " + std::to_string(MOST_THREADS);
                       return false;
                   }
                   g.o.threads = static_cast<unsigned>(*v);
                   return true;
               },
               "worker threads (default: one per core available)"},
    OptionRule{"--chart", "FILE.svg", "a file name",
               [](Given& g, const std::string&, const std::string& value, std::string&) {
                   g.o.chart = value;
                   return true;
               },
               "also draw a psychrometric chart in the units chosen,\n"
               "with the states of the run on it: each as a dot up to\n"
               "5000 states, beyond that all of them as shaded counts\n"
               "per small cell. Its lines are at the pressure the\n"
               "states share (within 1 %); states at several\n"
               "pressures are named on the chart and the lines are\n"
               "at the working pressure (--pressure, --elevation)"},
    OptionRule{"--chart-path", {}, {},
               [](Given& g, const std::string&, const std::string&, std::string&) {
                   g.o.chart_path = true;
                   return true;
               },
               "on the chart, join the states in input order by\n"
               "arrows: the processes of one air-handling path\n"
               "(outdoor, mixed, coil, supply ...)"},
    OptionRule{"--chart-range", "TMIN:TMAX:WMAX", "TMIN:TMAX:WMAX",
               [](Given& g, const std::string&, const std::string& value, std::string& error) {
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
                       return false;
                   }
                   g.o.chart_tmin = v[0], g.o.chart_tmax = v[1], g.o.chart_wmax = v[2];
                   return true;
               },
               "dry-bulb range and top of the humidity-ratio axis of\n"
               "the chart, in the units chosen (default -10:50:0.03\n"
               "in S.I., 20:120:0.03 in I.P.)"},
    OptionRule{"-q, --quiet, --no-progress", {}, {},
               [](Given& g, const std::string&, const std::string&, std::string&) {
                   g.o.progress = false;
                   return true;
               },
               "no progress bar (it is shown on standard error only\n"
               "when that is a terminal and the run lasts a while)"},
    OptionRule{"-h, --help", {}, {},
               [](Given& g, const std::string&, const std::string&, std::string&) {
                   g.o.help = true;
                   return true;
               },
               "this text"},
};

// The rule of the option named NAME, or null for none.
const OptionRule* rule_named(std::string_view name)
{
    for (const OptionRule& rule : OPTION_RULES) {
        for (std::string_view names = rule.names; !names.empty();) {
            const std::size_t comma = names.find(", ");
            if (names.substr(0, comma) == name)
                return &rule;
            names = comma == std::string_view::npos ? std::string_view{} : names.substr(comma + 2);
        }
    }
    return nullptr;
}

// The input file (a name that starts with no '-', or "-" for standard
// input; an empty one is the current folder); only one.
bool take_input(Options& o, const std::string& arg, std::string& error)
{
    if (!o.input.empty()) {
        error = "give one input file (or - for standard input), not \"" + o.input + "\" and \"" + arg + "\"";
        return false;
    }
    o.input = arg.empty() ? std::string("./") : arg;
    return true;
}

// The options once every one is read: the files apart, the units, the
// working pressure.
std::optional<Options> settled(Given g, std::string& error)
{
    Options& o = g.o;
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

    o.units = preset(g.preset_no);
    for (const auto& [q, name] : g.unit_choices)
        set_unit(o.units, q, name);

    const std::optional<double>& pressure = g.pressure;
    const std::optional<double>& elevation = g.elevation;
    if (pressure && elevation) {
        error = "give --pressure or --elevation, not both";
        return std::nullopt;
    }
    if (pressure) {
        o.working_kpa = pressure_from_display(*pressure, o.units.cv);
        if (core::check_pressure(o.working_kpa, {o.units.cv, o.units.lb}).reason != Reason::none) {
            // The range broken, the value as given (in exponent form when too
            // wide for the screen's field), and the way out by this program's
            // own options.
            const std::string given = platform::fitted(pressure_to_display(o.working_kpa, o.units.cv), 9, 3);
            error = "--pressure: WORKING PRESSURE OUT OF RANGE: P = " + std::string(platform::trimmed(given)) + " " +
                    unit_name(o.units, Quantity::Pressure) + "; give --pressure with " + pressure_range(o.units) +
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

}  // namespace

std::optional<Options> parse_arguments(const std::vector<std::string>& args, std::string& error)
{
    Given given;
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
        const OptionRule* rule = rule_named(arg);
        if (!rule) {
            if (arg == "-" || arg.empty() || arg[0] != '-') {
                if (!take_input(given.o, arg, error))
                    return std::nullopt;
                continue;
            }
            error = "unknown option \"" + arg + "\"";
            return std::nullopt;
        }
        if (rule->value.empty() && has_value) {
            error = arg + " takes no value";
            return std::nullopt;
        }
        if (!rule->value.empty() && !has_value) {
            if (i + 1 >= args.size()) {
                error = arg + " needs " + std::string(rule->needs);
                return std::nullopt;
            }
            value = args[++i];
        }
        if (!rule->apply(given, arg, value, error))
            return std::nullopt;
    }
    return settled(std::move(given), error);
}

std::string options_help()
{
    constexpr std::size_t TEXT_AT = 25;  // the column each option's lines start in
    std::string out;
    for (const OptionRule& rule : OPTION_RULES) {
        std::string lead = "  " + std::string(rule.names);
        if (!rule.value.empty())
            lead += " " + std::string(rule.value);
        // A long name stands on a line of its own.
        if (lead.size() + 2 > TEXT_AT) {
            out += lead + "\n";
            lead.clear();
        }
        lead.resize(TEXT_AT, ' ');
        for (std::string_view help = rule.help;;) {
            const std::size_t end = help.find('\n');
            out += lead;
            out += help.substr(0, end);
            out += '\n';
            if (end == std::string_view::npos)
                break;
            help.remove_prefix(end + 1);
            lead.assign(TEXT_AT, ' ');
        }
    }
    return out;
}

}  // namespace nimbaris::batch
