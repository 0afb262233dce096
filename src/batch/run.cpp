// One batch run: the input read in chunks, the pool of workers, the output in
// input order, the chart.
#include "batch/run.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <unistd.h>

#include "batch/calculate.h"
#include "batch/csv.h"
#include "batch/input.h"
#include "platform/interrupt.h"
#include "batch/output.h"
#include "batch/pool.h"
#include "batch/record_reader.h"
#include "batch/progress.h"
#include "chart/chart.h"
#include "chart/process_lines.h"
#include "platform/atomic_file.h"
#include "platform/cores.h"
#include "core/limits.h"
#include "core/display_units.h"

namespace nimbaris::batch {

namespace {

constexpr std::size_t CHUNK_RECORDS = 512;
constexpr std::size_t LONGEST_RECORD = 64 * 1024;  // longer records are refused, not stored

struct Record {
    long line, last_line;  // a quoted field may hold line ends
    std::size_t begin, end;  // in Chunk::text
    bool too_long;
};

// The refusal of a record longer than the reader takes.
std::string too_long_message(long line, long last_line)
{
    std::string message = "*** RECORD TOO LONG ***";
    if (last_line > line)
        message += " / A QUOTED FIELD OPENED ON LINE " + std::to_string(line) + " IS STILL OPEN ON LINE " +
                   std::to_string(last_line);
    return message;
}

struct Chunk {
    std::string text;
    std::vector<Record> records;
    std::uintmax_t bytes_after = 0;  // input consumed up to the end of this chunk
    std::string out;
    long refused = 0;
    std::vector<StatePoint> points;
    double kpa_min = 0.0, kpa_max = 0.0;  // of the states in points, when there are any
};

// Records read ahead of the pipeline to find the decimal mark; they go into
// the first chunk.
struct Ahead {
    long line, last_line;
    std::string text;
    bool too_long;
};

// Pressures within this ratio of each other are one for the chart: a
// barometer column's readings, whose lines differ by less than a line's width.
constexpr double ONE_PRESSURE = 1.01;

// What every step of a run sees: its options and streams, and what the rows
// have given so far.
struct Run {
    Run(const Options& o, std::ostream& output, std::ostream& errors, std::FILE* bar, std::uintmax_t bytes)
        : options(o), out(output), err(errors), progress_to(bar), input_bytes(bytes)
    {
    }

    const Options& options;
    std::ostream& out;
    std::ostream& err;
    std::FILE* progress_to;
    std::uintmax_t input_bytes;
    long refused = 0, rows = 0;
    std::optional<chart::StateCloud> states;  // only for a chart
    double kpa_min = 0.0, kpa_max = 0.0;      // the pressures of its states
};

// The chart's settings from the options, or nothing (with the message
// written) when its range leaves the formulation's dry bulbs.
std::optional<chart::ChartSettings> chart_settings(const Options& options, std::ostream& err)
{
    chart::ChartSettings chart = chart::default_chart(options.units.cv, options.units.lb, options.working_kpa);
    chart.elevation_m = options.elevation_m;
    if (options.chart_tmin) {
        chart.tmin = *options.chart_tmin;
        chart.tmax = *options.chart_tmax;
        chart.wmax = *options.chart_wmax;
        const double lo = temperature_from_display(chart.tmin, chart.cv);
        const double hi = temperature_from_display(chart.tmax, chart.cv);
        if (lo < limits::TDB_MIN || hi > limits::TDB_MAX) {
            err << "nimbaris-batch: --chart-range: the dry bulb stays within -100 to 200 C\n";
            return std::nullopt;
        }
    }
    return chart;
}

// One more record read ahead, within the first chunk; false at the end of the
// input or of the chunk.
bool read_ahead(RecordReader& reader, std::vector<Ahead>& ahead)
{
    std::string_view data;
    const RecordReader::Result r = ahead.size() < CHUNK_RECORDS ? reader.next(data) : RecordReader::End;
    if (r == RecordReader::End)
        return false;
    ahead.push_back({reader.first_line(), reader.last_line(), std::string(r == RecordReader::Record ? data : ""),
                     r == RecordReader::TooLong});
    return true;
}

// The first record, header or data: it tells the delimiter and gives the
// layout of every record (none for an empty input). The decimal mark: as
// told, else sniffed from the first data records (read ahead into AHEAD).
// False, with the message written, when the input cannot be read or its
// first record gives no layout.
bool read_layout(Run& run, RecordReader& reader, std::optional<Layout>& layout, std::vector<Ahead>& ahead)
{
    const Options& options = run.options;
    std::string_view line;
    const RecordReader::Result got = reader.next(line);
    if (got == RecordReader::TooLong) {
        run.err << "nimbaris-batch: the first record is longer than " << LONGEST_RECORD << " characters\n";
        return false;
    }
    if (reader.failed()) {
        run.err << "nimbaris-batch: cannot read the input\n";
        return false;
    }
    if (got != RecordReader::Record)
        return true;

    const std::string first_text(line);
    const long first_line = reader.first_line();
    const char delimiter = reader.delimiter();
    std::vector<std::string> fields;
    if (!split_record(first_text, fields, delimiter)) {
        run.err << "nimbaris-batch: line " << first_line << ": a quoted field is not closed\n";
        return false;
    }
    std::string error;
    std::vector<std::string> notes;
    layout = make_layout(fields, options.units, options.option, options.working_kpa, error, &notes, options.columns);
    if (!layout) {
        run.err << "nimbaris-batch: line " << first_line << ": " << error << "\n";
        return false;
    }
    for (const std::string& note : notes)
        run.err << "nimbaris-batch: line " << first_line << ": " << note << "\n";
    layout->dialect.delimiter = delimiter;

    if (!layout->header)
        ahead.push_back({first_line, reader.last_line(), first_text, false});
    if (options.decimal_comma) {
        layout->dialect.decimal_comma = *options.decimal_comma;
    } else {
        std::size_t next = 0;
        std::vector<std::string> data_fields;
        layout->dialect.decimal_comma = sniff_decimal_comma(delimiter, [&](std::optional<bool>& shown) {
            if (next == ahead.size() && !read_ahead(reader, ahead))
                return false;
            const Ahead& a = ahead[next++];
            if (!a.too_long && split_record(a.text, data_fields, delimiter))
                shown = decimal_comma_shown(*layout, data_fields);
            return true;
        });
    }
    return true;
}

// The output's dialect: the input's, with the delimiter and decimal mark
// asked for. A comma delimiter asked for brings the decimal point with it,
// unless the decimal comma is asked for too (its numbers are then quoted).
OutputFormat output_format(const Options& options, const std::optional<Layout>& layout)
{
    OutputFormat format{options.units, {}, options.digits};
    if (layout)
        format.dialect = layout->dialect;
    if (options.output_delimiter) {
        format.dialect.delimiter = options.output_delimiter;
        if (options.output_delimiter == ',')
            format.dialect.decimal_comma = false;
    }
    if (options.output_decimal_comma)
        format.dialect.decimal_comma = *options.output_decimal_comma;
    return format;
}

// Every record after the first through the pool of workers, the records read
// ahead first; the output records in input order, the states kept for the
// chart. False, with the message written, when the output cannot be written
// or the input fails.
bool compute_rows(Run& run, RecordReader& reader, const std::vector<Ahead>& ahead, const Layout& layout,
                  const OutputFormat& format)
{
    const Options& options = run.options;
    const bool want_chart = run.states.has_value();
    bool at_end = false;
    std::size_t next_ahead = 0;
    const unsigned workers = options.threads ? options.threads : platform::available_cores();
    Progress progress(run.progress_to != nullptr && options.progress, run.input_bytes,
                      run.progress_to ? run.progress_to : stderr);

    Pipeline<Chunk> p;
    p.read = [&](Chunk& c) {
        c.text.clear();
        c.records.clear();
        for (; next_ahead < ahead.size(); ++next_ahead) {
            const std::size_t begin = c.text.size();
            c.text += ahead[next_ahead].text;
            c.records.push_back({ahead[next_ahead].line, ahead[next_ahead].last_line, begin, c.text.size(),
                                 ahead[next_ahead].too_long});
        }
        while (!at_end && c.records.size() < CHUNK_RECORDS) {
            std::string_view l;
            const RecordReader::Result r = reader.next(l);
            if (r == RecordReader::End) {
                at_end = true;
                break;
            }
            const std::size_t begin = c.text.size();
            if (r == RecordReader::Record)
                c.text.append(l);
            c.records.push_back({reader.first_line(), reader.last_line(), begin, c.text.size(),
                                 r == RecordReader::TooLong});
        }
        c.bytes_after = reader.bytes();
        return !c.records.empty();
    };
    p.make_worker = [&]() -> std::function<void(Chunk&)> {
        auto calc = std::make_shared<RowCalculator>(layout, format);
        return [calc, want_chart, &format, &kept = layout.kept](Chunk& c) {
            static const std::vector<std::string> no_fields;
            c.out.clear();
            c.points.clear();
            c.refused = 0;
            for (const Record& r : c.records) {
                if (r.too_long) {
                    // Its copied columns are empty, so that the fields stay in place.
                    append_record(c.out, kept, no_fields, r.line, Status::refused, 0, nullptr,
                                  too_long_message(r.line, r.last_line), format);
                    ++c.refused;
                    continue;
                }
                const std::string_view text(c.text.data() + r.begin, r.end - r.begin);
                const Status s = calc->process(r.line, r.last_line, text, c.out);
                if (s == Status::refused)
                    ++c.refused;
                else if (want_chart) {
                    const auto& props = calc->last().props;
                    const double kpa = props[COL_P - 1];
                    c.kpa_min = c.points.empty() ? kpa : std::min(c.kpa_min, kpa);
                    c.kpa_max = c.points.empty() ? kpa : std::max(c.kpa_max, kpa);
                    c.points.push_back({props[COL_TDB - 1], props[COL_HMR - 1]});
                }
            }
        };
    };
    p.write = [&](Chunk& c) {
        run.out.write(c.out.data(), static_cast<std::streamsize>(c.out.size()));
        run.rows += static_cast<long>(c.records.size());
        run.refused += c.refused;
        if (!c.points.empty()) {
            run.kpa_min = run.states->total() == 0 ? c.kpa_min : std::min(run.kpa_min, c.kpa_min);
            run.kpa_max = run.states->total() == 0 ? c.kpa_max : std::max(run.kpa_max, c.kpa_max);
        }
        for (const StatePoint& pt : c.points)
            run.states->add(pt);
        progress.update(run.rows, c.bytes_after);
        return static_cast<bool>(run.out);
    };
    const bool written = run_pipeline(p, workers, 2 * static_cast<std::size_t>(workers) + 2);
    progress.finish();
    run.out.flush();
    if (!written || !run.out) {
        run.err << "nimbaris-batch: cannot write the output\n";
        return false;
    }
    if (reader.failed()) {
        run.err << "nimbaris-batch: reading the input failed after line " << reader.lines() << "\n";
        return false;
    }
    return true;
}

// The output: its header record, then a record for every input record.
// False, with the message written, when the input or the output fails.
bool write_rows(Run& run, std::istream& in)
{
    RecordReader reader(in, LONGEST_RECORD, run.options.delimiter);
    std::optional<Layout> layout;
    std::vector<Ahead> ahead;
    if (!read_layout(run, reader, layout, ahead))
        return false;
    const OutputFormat format = output_format(run.options, layout);

    run.out << header_record(format, layout ? layout->kept_names : std::vector<std::string>{});
    if (!run.out) {
        run.err << "nimbaris-batch: cannot write the output\n";
        return false;
    }
    return !layout || compute_rows(run, reader, ahead, *layout, format);
}

// The chart of the states, written to its file. False, with the message
// written, when the file cannot be written.
bool write_chart(const Run& run, chart::ChartSettings chart)
{
    const Options& options = run.options;
    const double kpa_min = run.kpa_min, kpa_max = run.kpa_max;
    const chart::StateCloud& states = *run.states;
    // The lines at the states' pressure when they share one; else at the
    // working pressure, with the states' pressures named.
    if (states.total() > 0 && !(kpa_min == chart.kpa && kpa_max == chart.kpa)) {
        if (kpa_max <= kpa_min * ONE_PRESSURE) {
            chart.kpa = kpa_min == kpa_max ? kpa_min : 0.5 * (kpa_min + kpa_max);
            chart.elevation_m = elevation_of_pressure(chart.kpa);
        } else {
            std::string range, at;
            append_number(range, pressure_to_display(kpa_min, chart.cv), {}, 6);
            range += " to ";
            append_number(range, pressure_to_display(kpa_max, chart.cv), {}, 6);
            append_number(at, pressure_to_display(chart.kpa, chart.cv), {}, 6);
            const std::string unit = unit_name(options.units, Quantity::Pressure);
            run.err << "nimbaris-batch: chart: the states are at " << range << " " << unit
                    << ", not at one pressure; its lines are drawn at " << at << " " << unit
                    << (options.pressure_given ? " (from --pressure or --elevation)"
                                               : "; give the pressure to draw them at with --pressure")
                    << "\n";
        }
        if (kpa_min != chart.kpa || kpa_max != chart.kpa)
            chart.states_kpa_min = kpa_min, chart.states_kpa_max = kpa_max;
    }
    long warnings = 0;
    const std::vector<chart::Curve> curves = chart::chart_curves(chart, warnings);
    std::string error;
    std::string svg = chart::chart_svg(chart, curves, states);
    if (options.chart_path) {
        // The states drawn as dots, in input order, each joined to the next.
        std::vector<chart::ProcessLine> path;
        const std::vector<chart::StatePoint>& dots = states.dots();
        for (std::size_t i = 1; i < dots.size(); ++i)
            path.push_back({chart::ProcessLine::Kind::process, {}, {dots[i - 1], dots[i]}});
        svg = chart::with_process_lines(chart, std::move(svg), path);
    }
    // replace_file holds the signals: its temporary is never left by one.
    if (!platform::replace_file(options.chart, svg, error)) {
        run.err << "nimbaris-batch: " << error << "\n";
        return false;
    }
    if (warnings > 0)
        run.err << "nimbaris-batch: chart: " << warnings << " points where a solver did not converge were left out\n";
    return true;
}

}  // namespace

// ---------------------------------------------------------------- the run

int run_batch(const Options& options, std::istream& in, std::ostream& out, std::ostream& err,
              std::FILE* progress_to, std::uintmax_t input_bytes)
{
    const bool want_rows = !options.input.empty() || options.chart.empty();
    const bool want_chart = !options.chart.empty();

    const std::optional<chart::ChartSettings> chart = chart_settings(options, err);
    if (!chart)
        return EXIT_USAGE;
    Run run{options, out, err, progress_to, input_bytes};
    if (want_chart)
        run.states.emplace(*chart);

    if (want_rows && !write_rows(run, in))
        return EXIT_USAGE;
    if (want_chart && !write_chart(run, *chart))
        return EXIT_USAGE;

    if (run.refused > 0) {
        err << "nimbaris-batch: " << run.refused << " of " << run.rows << " rows refused\n";
        return EXIT_ROWS_REFUSED;
    }
    return EXIT_ALL_DONE;
}

int batch_main(int argc, char** argv)
{
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const std::optional<Options> parsed = parse_arguments(args, error);
    if (!parsed) {
        std::cerr << "nimbaris-batch: " << error << "\nTry 'nimbaris-batch --help'.\n";
        return EXIT_USAGE;
    }
    const Options* options = &*parsed;
    if (options->help) {
        std::cout << help_text();
        std::cout.flush();
        return std::cout ? EXIT_ALL_DONE : EXIT_USAGE;
    }

    // The input: the file named, or standard input when "-" is given, or
    // when no file is named and standard input is no terminal (a pipe or a
    // redirection), with or without --chart.
    Options run_options = *options;
    if (run_options.input.empty() && !isatty(STDIN_FILENO))
        run_options.input = "-";
    options = &run_options;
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
    // A signal that stops the run removes the temporary.
    platform::AtomicFile out;
    {
        const platform::SignalsHeld held;
        if (!out.open(options->output)) {
            std::cerr << "nimbaris-batch: " << out.error() << "\n";
            return EXIT_USAGE;
        }
        platform::remove_on_signal(out.temporary_path());
    }
    const int status = run_batch(*options, *in, out.stream(), std::cerr, bar, bytes);
    const platform::SignalsHeld held;
    if (status == EXIT_USAGE) {
        if (!out.error().empty())
            std::cerr << "nimbaris-batch: " << out.error() << "\n";
        out.abandon();  // the old file stays
        platform::remove_on_signal({});
        return EXIT_USAGE;
    }
    const bool committed = out.commit();
    platform::remove_on_signal({});
    if (!committed) {
        std::cerr << "nimbaris-batch: " << out.error() << "\n";
        return EXIT_USAGE;
    }
    return status;
}

}  // namespace nimbaris::batch
