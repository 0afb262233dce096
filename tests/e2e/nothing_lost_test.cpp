// Nothing lost: the built program, logging to an output file, is killed with
// SIGKILL after k calculations; the file must hold the header and all k rows,
// each the row the screen showed. A row goes to the file as it is calculated,
// not when the program ends.
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "e2e/harness.h"

namespace nimbaris::e2e {
namespace {

namespace fs = std::filesystem;

const std::string MENU_TITLE = "SINGLE POINT CALCULATION MENU";

std::vector<std::string> file_lines(const fs::path& p)
{
    std::ifstream f(p);
    std::vector<std::string> lines;
    for (std::string l; std::getline(f, l);)
        lines.push_back(l);
    return lines;
}

class NothingLost : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() /
               ("nimbaris-killed-" + std::to_string(::getpid()) + "-" + std::to_string(GetParam()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_P(NothingLost, KilledAfterKCalculationsTheFileHoldsTheHeaderAndEveryRow)
{
    const int k = GetParam();
    LiveRun run({dir_.string()});
    // Past the banner to the single point menu, then open log.txt.
    run.type("\nc\n1\no\nlog.txt\n");
    int menus = 2;  // the menu drawn on entry and after the file was opened
    ASSERT_TRUE(run.wait_for(MENU_TITLE, menus)) << run.screen();

    std::vector<std::string> shown;
    for (int i = 1; i <= k; ++i) {
        // Option 4 at a dry bulb of i °C, 0.005 kg/kg: each row its own.
        run.type("4\n" + std::to_string(i) + "\n0.005\n");
        ASSERT_TRUE(run.wait_for(MENU_TITLE, ++menus)) << run.screen();
        // The newest row is the last non-empty table line before the menu.
        const std::vector<std::string> lines = screen_lines(run.screen());
        std::size_t at = lines.size();
        while (at > 0 && lines[at - 1].find(MENU_TITLE) == std::string::npos)
            --at;
        std::size_t row = at - 3;  // above the menu's title and top rule
        while (row > 0 && lines[row].find_first_not_of(' ') == std::string::npos)
            --row;
        shown.push_back(" " + lines[row]);
    }
    run.signal(SIGKILL);
    EXPECT_EQ(run.finish(), 128 + SIGKILL);

    const std::vector<std::string> file = file_lines(dir_ / "log.txt");
    // The header: title, rule, column names, units, rule.
    constexpr std::size_t HEADER_LINES = 5;
    ASSERT_EQ(file.size(), HEADER_LINES + static_cast<std::size_t>(k));
    EXPECT_NE(file[0].find("PSYCHROMETRIC PROPERTIES OF MOIST AIR"), std::string::npos);
    for (int i = 0; i < k; ++i)
        EXPECT_EQ(file[HEADER_LINES + i], shown[i]) << "row " << i + 1;
}

// One row; and more than the screen keeps, so that the table has scrolled.
INSTANTIATE_TEST_SUITE_P(Rows, NothingLost, ::testing::Values(1, 12));

}  // namespace
}  // namespace nimbaris::e2e
