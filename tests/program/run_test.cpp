// A whole run on string streams: warnings on the screen, and input of every
// kind ending the run without a crash or a hang.
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "program/nimbaris.h"
#include "program/screen_capture.h"

using namespace nimbaris;

namespace {
// The engine's routines and warning sink, which these tests drive directly.
using namespace engine;

// True when the text is UTF-8 with no control bytes other than line ends and
// the clear-screen sequence.
bool clean_screen_text(const std::string& text)
{
    std::string rest = text;
    for (std::size_t at; (at = rest.find(platform::CLEAR_SEQUENCE)) != std::string::npos;)
        rest.erase(at, platform::CLEAR_SEQUENCE.size());
    for (std::size_t i = 0; i < rest.size();) {
        const unsigned char c = static_cast<unsigned char>(rest[i]);
        std::size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
        if (n == 0 || i + n > rest.size() || (c < 0x20 && c != '\n'))
            return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(rest[i + k]) & 0xC0) != 0x80)
                return false;
        i += n;
    }
    return true;
}

}  // namespace

TEST(SolverWarning, ThreeScreenLines)
{
    nimbaris::testing::ScreenCapture screen;
    screen.con.record(" ===> ");
    show_warning(screen.con, SolverWarning{"WETTP", "*** WETTP FAILED TO CONVERGE. ***", 20.0});
    screen.con.record(" next");
    const std::vector<std::string> expected = {
        "===> ", "", "     *** WETTP FAILED TO CONVERGE. ***", "", "next",
    };
    EXPECT_EQ(screen.lines(), expected);
}

TEST(SolverWarning, TheSinkOfTheRunIsRemovedWhenItEnds)
{
    int seen = 0;
    const WarningSink before = set_warning_sink([&seen](const SolverWarning&) { ++seen; });
    std::istringstream in("\nq\n");
    std::ostringstream out;
    EXPECT_EQ(run_nimbaris(in, out), 0);
    warn("DEWPTT", "*** DEWPTT FAILED TO CONVERGE. ***", 0.0);
    EXPECT_EQ(seen, 1);  // the sink in place before the run is back
    set_warning_sink(before);
}

TEST(RunInProcess, AnyInputEndsTheRunWithStatusZeroAndACleanScreen)
{
    struct Case {
        const char* what;
        std::string keys;
    } const cases[] = {
        {"nothing", ""},
        {"only blank lines", std::string(1000, '\n')},
        {"many unknown keys", "\n" + [] {
             std::string s;
             for (int i = 0; i < 2000; ++i)
                 s += "x\n";
             return s;
         }()},
        {"NUL bytes", std::string("\0\n\0q\0\n\0\0", 9)},
        {"bytes that are not UTF-8", "\xff\xfe\n\xc0\xaf\n\x80q\n\xed\xa0\x80\n"},
        {"terminal controls", "\x1b[2J\n\x1b]0;title\x07\n\x08\x7f\n"},
        {"a very long line", "\n" + std::string(3000000, 'c') + "\n"},
        {"a last line without a line end", "\nc\nh\n\nq"},
        {"carriage returns", "\r\nc\r\ns\r\n\r\nq\r\n"},
        {"quotes left open", "'\n\"c\n'q\n"},
        {"walks through every menu key",
         "\n1\nr\nc\n2\n\nh\n\nH\n\ns\n\nS\n\nR\nS\n\ns\n\n9\n,\n/\nc\nx\nQ\n"},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.keys);
        std::ostringstream out;
        EXPECT_EQ(run_nimbaris(in, out), 0) << c.what;
        EXPECT_TRUE(clean_screen_text(out.str())) << c.what;
    }
}
