// End-to-end runs of the whole program on a scripted keyboard.
//
// A run gives the raw bytes the program wrote; screen_lines() turns them into
// the lines a terminal would show, with each screen clear as a line "<CLS>".
// Typed keys are not echoed (the input is piped), so the screen holds only
// what the program wrote.
//
// Expected lines may hold patterns in double braces: {{time}} (hh:mm),
// {{date}} (mm/dd/yy), or any other {{regex}}.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace nimbaris::e2e {

struct ScriptRun {
    std::string raw;  // everything written on standard output
    int status;       // the exit status (the return value of run_nimbaris)
};

// run_nimbaris on string streams, in this process.
ScriptRun run_in_process(std::string_view keys);
// The built executable, with the keys as its standard input.
ScriptRun run_executable(std::string_view keys);

// Screen lines of raw output: split at line ends; a clear-screen sequence
// becomes a line of its own, "<CLS>".
std::vector<std::string> screen_lines(std::string_view raw);

// The screen of a run in process, as lines.
std::vector<std::string> run_script(std::string_view keys);

// Compares expected lines (with {{patterns}}) with the lines shown; on failure
// the message marks the first line that differs and shows both sides around it,
// each line between "|" so that trailing blanks can be seen.
::testing::AssertionResult screens_match(const std::vector<std::string>& expected,
                                         const std::vector<std::string>& shown);

// A scripted case read from a file (see cases/README.md for the format).
struct ScriptCase {
    std::string name;
    std::string keys;
    std::vector<std::string> screen;
    std::string error;  // a case file that cannot be read or parsed
};

// gtest names a case by its file.
inline void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.name; }

// Every *.case file of the cases folder, sorted by name.
std::vector<ScriptCase> load_cases();

}  // namespace nimbaris::e2e
