// The batch program: one run, and the whole program with its files.
#pragma once

#include <cstdint>
#include <cstdio>
#include <iosfwd>

#include "batch/arguments.h"
#include "batch/help.h"

namespace nimbaris::batch {

// Exit statuses.
constexpr int EXIT_ALL_DONE = 0;     // every row computed
constexpr int EXIT_ROWS_REFUSED = 1; // at least one row refused (the others are in the output)
constexpr int EXIT_USAGE = 2;        // bad arguments, unreadable input or unwritable output

// One run: reads IN (when the options name an input), writes the CSV to OUT and
// messages to ERR; PROGRESS_TO receives the progress bar (or null for none).
// INPUT_BYTES: size of the input when known, for the bar. Returns the exit status.
int run_batch(const Options& options, std::istream& in, std::ostream& out, std::ostream& err,
              std::FILE* progress_to = nullptr, std::uintmax_t input_bytes = 0);

// The whole program: arguments, files, standard streams. Returns the exit status.
int batch_main(int argc, char** argv);

}  // namespace nimbaris::batch
