// The batch program: its options, its help text and one run.
#pragma once

#include <cstdio>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "batch/units.h"

namespace nimbaris::batch {

// Exit statuses.
constexpr int EXIT_ALL_DONE = 0;     // every row computed
constexpr int EXIT_ROWS_REFUSED = 1; // at least one row refused (the others are in the output)
constexpr int EXIT_USAGE = 2;        // bad arguments, unreadable input or unwritable output

struct Options {
    std::string input;          // file name, "-" for standard input, empty: none given
    std::string output;         // file name, empty: standard output
    std::string chart;          // SVG file name, empty: no chart
    UnitSet units;              // input (unless a column names its own) and output units
    int option = 0;             // input pair of every row, 0: from the columns
    double working_kpa = 101.325;
    unsigned threads = 0;       // 0: one per core
    bool progress = true;       // when standard error is a terminal
    bool help = false;
    std::optional<double> chart_tmin, chart_tmax, chart_wmax;  // display units
};

// The options of ARGS (without the program name), or nothing with ERROR set.
std::optional<Options> parse_arguments(const std::vector<std::string>& args, std::string& error);

std::string help_text();

// One run: reads IN (when the options name an input), writes the CSV to OUT and
// messages to ERR; PROGRESS_TO receives the progress bar (or null for none).
// INPUT_BYTES: size of the input when known, for the bar. Returns the exit status.
int run_batch(const Options& options, std::istream& in, std::ostream& out, std::ostream& err,
              std::FILE* progress_to = nullptr, std::uintmax_t input_bytes = 0);

// The whole program: arguments, files, standard streams. Returns the exit status.
int batch_main(int argc, char** argv);

}  // namespace nimbaris::batch
