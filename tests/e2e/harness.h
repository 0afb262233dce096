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

#include <chrono>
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

// The built executable running in a folder of its own, fed through a pipe
// while it runs, so that a test can act between keys (remove a file, kill the
// program). The destructor kills a program still running.
class LiveRun {
public:
    struct Options {
        std::string dir;               // the working folder
        long file_size_limit = -1;     // RLIMIT_FSIZE in bytes, -1 for none
    };
    explicit LiveRun(const Options& options);
    ~LiveRun();
    LiveRun(const LiveRun&) = delete;
    LiveRun& operator=(const LiveRun&) = delete;

    void type(std::string_view keys);
    // Reads the screen until `text` has been shown `count` times in all;
    // false when the program ends or the timeout passes first.
    bool wait_for(std::string_view text, int count,
                  std::chrono::milliseconds timeout = std::chrono::seconds(30));
    // Sends a signal (SIGKILL to kill it at once).
    void signal(int sig);
    // Closes the keyboard, reads the rest of the screen and waits for the end:
    // the exit status, or 128 + the signal that ended it.
    int finish();
    const std::string& screen() const { return screen_; }

private:
    bool read_some(std::chrono::milliseconds timeout);

    int pid_ = -1;
    int keys_fd_ = -1;
    int screen_fd_ = -1;
    std::string screen_;
};

// How often `text` occurs in `screen`.
int count_of(std::string_view screen, std::string_view text);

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
