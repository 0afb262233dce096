// The progress bar on standard error: drawn only when standard error is a
// terminal and the run has lasted a second, redrawn a few times a second, and
// wiped at the end so that nothing of it stays in the terminal.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>

namespace nimbaris::batch {

class Progress {
public:
    // TOTAL_BYTES: size of the input when known (a regular file), else 0.
    Progress(bool enabled, std::uintmax_t total_bytes, std::FILE* terminal = stderr);
    ~Progress();

    void update(long rows, std::uintmax_t bytes);
    void finish();

private:
    bool enabled_;
    bool drawn_ = false;
    std::uintmax_t total_;
    std::FILE* out_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point last_;
};

// Whether FILE is a terminal.
bool is_terminal(std::FILE* file);

}  // namespace nimbaris::batch
