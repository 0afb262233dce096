// One batch run: the options, the input read in chunks, the pool of workers,
// the output in input order, the chart.
#include "batch/run.h"

#include <sched.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

#include "batch/calculate.h"
#include "batch/chart.h"
#include "batch/csv.h"
#include "batch/input.h"
#include "batch/output.h"
#include "batch/pool.h"
#include "batch/progress.h"
#include "core/calculation.h"
#include "core/limits.h"
#include "core/units.h"
#include "platform/atomic_file.h"

namespace nimbaris::batch {

namespace {

constexpr std::size_t CHUNK_RECORDS = 512;
constexpr std::size_t LONGEST_RECORD = 64 * 1024;  // longer records are refused, not stored
constexpr std::size_t CHART_STATES_KEPT = 50000;   // states drawn on a chart at most
constexpr unsigned MOST_THREADS = 256;

// ---------------------------------------------------------------- options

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

unsigned usable_cores()
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

// ---------------------------------------------------------------- input

// Reads records of at most LONGEST_RECORD characters; a longer one is skipped
// to its line end and reported as such.
class LineReader {
public:
    enum Result { End, Record, TooLong };

    explicit LineReader(std::istream& in) : in_(in), buf_(LONGEST_RECORD + 2) {}

    Result next(std::string_view& line)
    {
        if (!in_.good())
            return End;
        in_.getline(buf_.data(), static_cast<std::streamsize>(buf_.size()));
        const std::streamsize got = in_.gcount();
        bytes_ += static_cast<std::uintmax_t>(got);
        ++number_;
        if (in_.bad())
            return End;
        if (in_.fail() && !in_.eof()) {
            in_.clear();
            in_.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
            return TooLong;
        }
        if (in_.fail() && got == 0)
            return End;  // nothing more
        const std::size_t length = static_cast<std::size_t>(got) - (in_.eof() ? 0 : 1);
        line = std::string_view(buf_.data(), length);
        return Record;
    }

    long number() const { return number_; }
    std::uintmax_t bytes() const { return bytes_; }
    bool failed() const { return in_.bad(); }

private:
    std::istream& in_;
    std::vector<char> buf_;
    long number_ = 0;
    std::uintmax_t bytes_ = 0;
};

// Blank lines and lines starting with '#' carry no state.
bool skipped(std::string_view line)
{
    const std::size_t b = line.find_first_not_of(" \t\r");
    return b == std::string_view::npos || line[b] == '#';
}

struct Record {
    long line;
    std::size_t begin, end;  // in Chunk::text
    bool too_long;
};

struct Chunk {
    std::string text;
    std::vector<Record> records;
    std::uintmax_t bytes_after = 0;  // input consumed up to the end of this chunk
    std::string out;
    long refused = 0;
    std::vector<StatePoint> points;
};

bool write_file_atomically(const std::string& path, const std::string& contents, std::string& error)
{
    return platform::replace_file(path, contents, error);
}

}  // namespace

// ---------------------------------------------------------------- arguments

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
                error = "--unit: \"" + value.substr(eq + 1) + "\" is no unit of that quantity; use one of " + unit_names(*q);
                return std::nullopt;
            }
            unit_choices.emplace_back(*q, value.substr(eq + 1));
        } else if (arg == "--option") {
            const std::optional<double> v = number("an input option, 1 to 8");
            if (!v)
                return std::nullopt;
            if (!(*v >= 1 && *v <= 8 && *v == static_cast<int>(*v))) {
                error = "--option: the input options are 1 to 8";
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
        if (has_value && (arg == "-h" || arg == "--help" || arg == "--no-progress" || arg == "--quiet")) {
            error = arg + " takes no value";
            return std::nullopt;
        }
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
            error = "--pressure: " + join_lines(r).substr(4);
            return std::nullopt;
        }
    }
    if (elevation) {
        const std::optional<double> p = pressure_of_elevation(length_from_display(*elevation, o.units.cv));
        if (!p) {
            error = "--elevation: " + join_lines(elevation_refusal(*elevation, o.units));
            return std::nullopt;
        }
        o.working_kpa = *p;
    }
    return o;
}

std::string help_text()
{
    return R"(Usage: nimbaris-batch [OPTIONS] [INPUT.csv | -]

Computes the complete state of moist air (real-gas formulation of Hyland and
Wexler, 1983) for every row of a CSV file, or of standard input when INPUT is
"-" or not given, and writes every property as CSV to standard output.

INPUT
  One state per line, fields separated by commas (a field may be quoted with
  "..."); blank lines and lines starting with # are skipped. The first line is
  either a header naming the columns or, when it starts with a number, data.

  Columns, by header (any order, names case-insensitive):
    OPTION   input pair of the row, 1 to 8 (see below)
    TDB TWB  dry-bulb and wet-bulb temperature
    HMR      humidity ratio (W also serves)
    PHI      relative humidity as a fraction (1.0 = saturated)
    ENTH     enthalpy (H also serves)       VOL  specific volume (V also serves)
    P        pressure of the row            ELEV elevation of the row (the
             pressure then is the mean atmospheric pressure there)
  A column may name its own unit in brackets: TDB[F], P[psia], HMR[grn/lbm],
  ELEV[ft]; without one it is in the units of --units and --unit.

  The input pair of a row: the OPTION column, or --option, or else the one
  pair the header names (for example TDB,PHI,P is option 2). The pairs:
    1 TDB,TWB   2 TDB,PHI   3 TDB,ENTH   4 TDB,HMR
    5 TDB,VOL   6 HMR,VOL   7 HMR,TWB    8 HMR,ENTH

  Without a header the columns are OPTION, first input, second input and
  optionally P (OPTION left out when --option is given), in the order of the
  pair above. Rows without P or ELEV use the working pressure.

OUTPUT
  A header and one record per input row, in input order:
    line,status,option,TDB,TWB,TDP,P,PSATWB,HMR,Psat,PHI,VOL,ENTH,ENTR,message
  each unit in brackets in the header. line is the row's line number in the
  input; status is
    ok       the state is complete
    warning  a solver did not converge; its fallback values are given and the
             message names it
    refused  the inputs were refused with the message the single point screen
             of nimbaris shows (range of the dry bulb, humidity ratio, dry bulb
             above the saturation temperature, ...) or could not be read; the
             property fields are empty.
  A refused row never stops the run. Numbers are written in the shortest form
  that reads back to exactly the same value.

OPTIONS
  -o, --output FILE      write the CSV to FILE (replaced only once the run is
                         complete) instead of standard output
  --units SET            units of input and output: SI1 (C, kPa, kg/kg, kJ/kg,
                         m^3/kg; the default), SI2 (K, MPa), IP1 (F, inHg,
                         lbm/lbm, B/lbm, ft^3/lbm) or IP2 (R, psia)
  --unit QUANTITY=UNIT   one quantity's unit, after --units; QUANTITY is
                         T  temperature: C, R, K, F
                         P  pressure: kPa, MPa, psia, bar, inHg, atm
                         W  humidity ratio: kg/kg, lbm/lbm, grn/lbm
                         V  volume: m^3/kg, ft^3/lbm
                         H  enthalpy: kJ/kg, B/lbm
                         S  entropy: kJ/kg-K, B/lbm-R
                         L  length (elevation): meters, feet, yards
  --option N             the input pair of every row, 1 to 8
  --pressure X           working pressure, in the pressure unit (default
                         101.325 kPa); 0 < P <= 5000 kPa
  --elevation Z          working pressure from the site elevation, in the
                         length unit; -500 m to 10000 m
  --threads N            worker threads (default: one per core available)
  --chart FILE.svg       also draw a psychrometric chart at the working
                         pressure in the units chosen, with the states of the
                         run on it; with --chart and no INPUT, only the chart
  --chart-range TMIN:TMAX:WMAX
                         dry-bulb range and top of the humidity-ratio axis of
                         the chart, in the units chosen (default -10:50:0.03
                         in S.I., 20:120:0.03 in I.P.)
  -q, --quiet, --no-progress
                         no progress bar (it is shown on standard error only
                         when that is a terminal and the run lasts a while)
  -h, --help             this text

EXIT STATUS
  0  every row was computed (warnings included)
  1  at least one row was refused; every other row is in the output
  2  usage error, unreadable input, unwritable output or chart

EXAMPLES
  printf 'TDB,PHI\n22,0.5\n30,0.4\n' | nimbaris-batch
  nimbaris-batch --units IP1 --elevation 5280 -o out.csv measured.csv
  nimbaris-batch --chart chart.svg --units IP1 measured.csv > out.csv
)";
}

// ---------------------------------------------------------------- the run

int run_batch(const Options& options, std::istream& in, std::ostream& out, std::ostream& err,
              std::FILE* progress_to, std::uintmax_t input_bytes)
{
    const bool want_rows = !options.input.empty() || options.chart.empty();
    const bool want_chart = !options.chart.empty();
    long refused = 0, rows = 0;
    std::vector<StatePoint> points;

    if (want_rows) {
        LineReader reader(in);
        std::string_view line;
        LineReader::Result got = LineReader::End;
        while ((got = reader.next(line)) == LineReader::Record && skipped(line)) {
        }
        if (got == LineReader::TooLong) {
            err << "nimbaris-batch: the first record is longer than " << LONGEST_RECORD << " characters\n";
            return EXIT_USAGE;
        }
        if (reader.failed()) {
            err << "nimbaris-batch: cannot read the input\n";
            return EXIT_USAGE;
        }

        // The first record: header or data.
        std::optional<Layout> layout;
        std::string first_text;
        long first_line = 0;
        if (got == LineReader::Record) {
            if (line.substr(0, 3) == "\xEF\xBB\xBF")
                line.remove_prefix(3);  // a byte-order mark of UTF-8
            first_text = std::string(line);
            first_line = reader.number();
            std::vector<std::string> fields;
            if (!split_record(first_text, fields)) {
                err << "nimbaris-batch: line " << first_line << ": a quoted field is not closed\n";
                return EXIT_USAGE;
            }
            std::string error;
            layout = make_layout(fields, options.units, options.option, options.working_kpa, error);
            if (!layout) {
                err << "nimbaris-batch: line " << first_line << ": " << error << "\n";
                return EXIT_USAGE;
            }
        }

        out << header_record(options.units);
        if (!out) {
            err << "nimbaris-batch: cannot write the output\n";
            return EXIT_USAGE;
        }

        if (layout) {
            bool pending = !layout->header;  // the first record is a row too
            bool at_end = false;
            const unsigned workers = options.threads ? options.threads : usable_cores();
            Progress progress(progress_to != nullptr && options.progress, input_bytes,
                              progress_to ? progress_to : stderr);

            Pipeline<Chunk> p;
            p.read = [&](Chunk& c) {
                c.text.clear();
                c.records.clear();
                if (pending) {
                    c.records.push_back({first_line, 0, first_text.size(), false});
                    c.text = first_text;
                    pending = false;
                }
                while (!at_end && c.records.size() < CHUNK_RECORDS) {
                    std::string_view l;
                    const LineReader::Result r = reader.next(l);
                    if (r == LineReader::End) {
                        at_end = true;
                        break;
                    }
                    if (r == LineReader::Record && skipped(l))
                        continue;
                    const std::size_t begin = c.text.size();
                    if (r == LineReader::Record)
                        c.text.append(l);
                    c.records.push_back({reader.number(), begin, c.text.size(), r == LineReader::TooLong});
                }
                c.bytes_after = reader.bytes();
                return !c.records.empty();
            };
            p.make_worker = [&]() -> std::function<void(Chunk&)> {
                auto calc = std::make_shared<RowCalculator>(*layout, options.units);
                return [calc, want_chart, &options](Chunk& c) {
                    c.out.clear();
                    c.points.clear();
                    c.refused = 0;
                    for (const Record& r : c.records) {
                        if (r.too_long) {
                            append_record(c.out, r.line, Status::Refused, 0, nullptr,
                                          "*** RECORD TOO LONG ***", options.units);
                            ++c.refused;
                            continue;
                        }
                        const std::string_view text(c.text.data() + r.begin, r.end - r.begin);
                        const Status s = calc->process(r.line, text, c.out);
                        if (s == Status::Refused)
                            ++c.refused;
                        else if (want_chart)
                            c.points.push_back({calc->last().props[COL_TDB - 1], calc->last().props[COL_HMR - 1]});
                    }
                };
            };
            p.write = [&](Chunk& c) {
                out.write(c.out.data(), static_cast<std::streamsize>(c.out.size()));
                rows += static_cast<long>(c.records.size());
                refused += c.refused;
                for (const StatePoint& pt : c.points)
                    if (points.size() < CHART_STATES_KEPT)
                        points.push_back(pt);
                progress.update(rows, c.bytes_after);
                return static_cast<bool>(out);
            };
            const bool written = run_pipeline(p, workers, 2 * static_cast<std::size_t>(workers) + 2);
            progress.finish();
            out.flush();
            if (!written || !out) {
                err << "nimbaris-batch: cannot write the output\n";
                return EXIT_USAGE;
            }
            if (reader.failed()) {
                err << "nimbaris-batch: reading the input failed after line " << reader.number() << "\n";
                return EXIT_USAGE;
            }
        }
    }

    if (want_chart) {
        ChartSettings chart = default_chart(options.units, options.working_kpa);
        if (options.chart_tmin) {
            chart.tmin = *options.chart_tmin;
            chart.tmax = *options.chart_tmax;
            chart.wmax = *options.chart_wmax;
            const double lo = temperature_from_display(chart.tmin, chart.units.cv);
            const double hi = temperature_from_display(chart.tmax, chart.units.cv);
            if (lo < limits::TDB_MIN || hi > limits::TDB_MAX) {
                err << "nimbaris-batch: --chart-range: the dry bulb stays within -100 to 200 C\n";
                return EXIT_USAGE;
            }
        }
        long warnings = 0;
        const std::vector<Curve> curves = chart_curves(chart, warnings);
        std::string error;
        if (!write_file_atomically(options.chart, chart_svg(chart, curves, points, rows - refused), error)) {
            err << "nimbaris-batch: " << error << "\n";
            return EXIT_USAGE;
        }
        if (warnings > 0)
            err << "nimbaris-batch: chart: " << warnings
                << " points where a solver did not converge were left out\n";
    }

    if (refused > 0) {
        err << "nimbaris-batch: " << refused << " of " << rows << " rows refused\n";
        return EXIT_ROWS_REFUSED;
    }
    return EXIT_ALL_DONE;
}

int batch_main(int argc, char** argv)
{
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const std::optional<Options> options = parse_arguments(args, error);
    if (!options) {
        std::cerr << "nimbaris-batch: " << error << "\nTry 'nimbaris-batch --help'.\n";
        return EXIT_USAGE;
    }
    if (options->help) {
        std::cout << help_text();
        std::cout.flush();
        return std::cout ? EXIT_ALL_DONE : EXIT_USAGE;
    }

    // The input.
    std::ifstream file;
    std::istream* in = &std::cin;
    std::uintmax_t bytes = 0;
    if (!options->input.empty() && options->input != "-") {
        std::error_code ec;
        if (std::filesystem::is_directory(options->input, ec)) {
            std::cerr << "nimbaris-batch: " << options->input << " is a directory\n";
            return EXIT_USAGE;
        }
        file.open(options->input, std::ios::binary);
        if (!file) {
            std::cerr << "nimbaris-batch: cannot read " << options->input << ": " << std::strerror(errno) << "\n";
            return EXIT_USAGE;
        }
        in = &file;
        if (std::filesystem::is_regular_file(options->input, ec))
            bytes = std::filesystem::file_size(options->input, ec);
    } else if (!options->input.empty() || options->chart.empty()) {
        std::error_code ec;
        if (std::filesystem::is_regular_file("/dev/stdin", ec))
            bytes = std::filesystem::file_size("/dev/stdin", ec);
    }
    std::FILE* bar = options->progress && is_terminal(stderr) ? stderr : nullptr;

    // The output: standard output, or a file replaced only by a complete run.
    if (options->output.empty()) {
        const int status = run_batch(*options, *in, std::cout, std::cerr, bar, bytes);
        std::cout.flush();
        return std::cout ? status : EXIT_USAGE;
    }
    platform::AtomicFile out;
    if (!out.open(options->output)) {
        std::cerr << "nimbaris-batch: " << out.error() << "\n";
        return EXIT_USAGE;
    }
    const int status = run_batch(*options, *in, out.stream(), std::cerr, bar, bytes);
    if (status == EXIT_USAGE) {
        if (!out.error().empty())
            std::cerr << "nimbaris-batch: " << out.error() << "\n";
        return EXIT_USAGE;  // the old file stays; the temporary goes with out
    }
    if (!out.commit()) {
        std::cerr << "nimbaris-batch: " << out.error() << "\n";
        return EXIT_USAGE;
    }
    return status;
}

}  // namespace nimbaris::batch
