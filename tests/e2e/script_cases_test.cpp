// Every scripted case of the cases folder, run in process and as the built
// executable: the screen must match the case's expected lines and the run must
// end with exit status 0.
#include <gtest/gtest.h>

#include "e2e/harness.h"

namespace nimbaris::e2e {

namespace {

class ScriptedKeyboard : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(ScriptedKeyboard, InProcess)
{
    const ScriptCase& c = GetParam();
    ASSERT_EQ(c.error, "");
    const ScriptRun run = run_in_process(c.keys);
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(screens_match(c.screen, screen_lines(run.raw)));
}

TEST_P(ScriptedKeyboard, Executable)
{
    const ScriptCase& c = GetParam();
    ASSERT_EQ(c.error, "");
    const ScriptRun run = run_executable(c.keys);
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(screens_match(c.screen, screen_lines(run.raw)));
}

INSTANTIATE_TEST_SUITE_P(Cases, ScriptedKeyboard, ::testing::ValuesIn(load_cases()),
                         [](const ::testing::TestParamInfo<ScriptCase>& info) {
                             return info.param.name;
                         });

}  // namespace

}  // namespace nimbaris::e2e
