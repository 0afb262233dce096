// The options of the batch program, from its command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "batch/input.h"
#include "batch/unit_names.h"

namespace nimbaris::batch {

struct Options {
    std::string input;          // file name, "-" for standard input, empty: none given
    std::string output;         // file name, empty: standard output
    std::string chart;          // SVG file name, empty: no chart
    UnitSet units;              // input (unless a column names its own) and output units
    int option = 0;             // input pair of every row, 0: from the columns
    double working_kpa = 101.325;
    std::optional<double> elevation_m;  // the elevation the working pressure came from
    bool pressure_given = false;        // by --pressure or --elevation
    unsigned threads = 0;       // 0: one per core
    bool progress = true;       // when standard error is a terminal
    bool help = false;
    std::optional<double> chart_tmin, chart_tmax, chart_wmax;  // display units
    bool chart_path = false;             // the chart joins the states in input order by arrows
    char delimiter = 0;                  // of the input; 0: from its first line
    std::optional<bool> decimal_comma;   // of the input; nothing: from its numbers
    char output_delimiter = 0;           // 0: the input's
    std::optional<bool> output_decimal_comma;  // nothing: the input's
    int digits = 0;                      // significant digits of the output, 0: shortest exact form
    std::vector<ColumnName> columns;     // header names read as given by --column
};

// The options of ARGS (without the program name), or nothing with ERROR set.
std::optional<Options> parse_arguments(const std::vector<std::string>& args, std::string& error);

// The OPTIONS section of the help: every option with its value and what it
// does, in the order of the table the command line is read by.
std::string options_help();

}  // namespace nimbaris::batch
