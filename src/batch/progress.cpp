#include "batch/progress.h"

#include <string>
#include <unistd.h>

namespace nimbaris::batch {

namespace {

using namespace std::chrono_literals;

constexpr auto QUIET_START = 1s;      // a short run shows nothing
constexpr auto REDRAW_EVERY = 200ms;
constexpr int BAR_WIDTH = 30;

}  // namespace

bool is_terminal(std::FILE* file) { return isatty(fileno(file)) == 1; }

Progress::Progress(bool enabled, std::uintmax_t total_bytes, std::FILE* terminal)
    : enabled_(enabled), total_(total_bytes), out_(terminal), start_(std::chrono::steady_clock::now()),
      last_(start_)
{
}

Progress::~Progress() { finish(); }

void Progress::update(long rows, std::uintmax_t bytes)
{
    if (!enabled_)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (now - start_ < QUIET_START || (drawn_ && now - last_ < REDRAW_EVERY))
        return;
    last_ = now;
    drawn_ = true;

    const double seconds = std::chrono::duration<double>(now - start_).count();
    const double rate = seconds > 0 ? rows / seconds : 0.0;
    std::string line = "\r";
    if (total_ > 0) {
        const double share = bytes >= total_ ? 1.0 : static_cast<double>(bytes) / static_cast<double>(total_);
        const int filled = static_cast<int>(share * BAR_WIDTH);
        line += '[';
        line.append(static_cast<std::size_t>(filled), '#');
        line.append(static_cast<std::size_t>(BAR_WIDTH - filled), '.');
        line += "] ";
        char pct[16];
        std::snprintf(pct, sizeof pct, "%3d%%  ", static_cast<int>(share * 100.0));
        line += pct;
    }
    char tail[64];
    std::snprintf(tail, sizeof tail, "%ld rows  %.0f rows/s ", rows, rate);
    line += tail;
    std::fputs(line.c_str(), out_);
    std::fflush(out_);
}

void Progress::finish()
{
    if (!drawn_)
        return;
    // Blank the line and return to its start.
    std::string blank(BAR_WIDTH + 50, ' ');
    blank.front() = '\r';
    blank.back() = '\r';
    std::fputs(blank.c_str(), out_);
    std::fflush(out_);
    drawn_ = false;
}

}  // namespace nimbaris::batch
