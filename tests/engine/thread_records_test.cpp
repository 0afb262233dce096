// The engine's per-thread records: every thread, also one started after
// another has ended, begins with zeroed blocks, an empty memo, no warning
// sink and no warnings counted, whatever the other threads hold; what a
// thread does leaves the others' records as they were.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

#include "engine/engine.h"
#include "engine/formulation_memo.h"
#include "engine/warning_capture.h"

namespace nimbaris::engine {
namespace {

constexpr double P0 = 101325.0;

// What a thread finds in its records before it has calculated anything, and
// after one VIRCOE, ENHANC and MSTAIR at 20 °C.
struct Seen {
    const void* phycon = nullptr;
    bool zero_blocks = false;
    long calls_before = -1, reused_before = -1, warnings_before = -1;
    long vircoe_after = 0;
    double rgas_after = 0.0;
};

template <class Block>
bool all_zero(const Block& b)
{
    const Block zero{};
    return std::memcmp(&b, &zero, sizeof b) == 0;
}

void calculate_at_20()
{
    double ps = 0.0, tcopy = 0.0, xas = 0.0, xws = 0.0, ws = 0.0;
    VIRCOE(20.0, P0, ps);
    VIRCOE(20.0, P0, ps);  // the second from the memo
    ENHANC(20.0, tcopy, P0, ps, xas, xws, ws);
    double va, vas, v, ha, has, h, sa, sas, s;
    MSTAIR(20.0, P0, xas, xws, va, vas, v, ha, has, h, sa, sas, s);
}

Seen on_a_new_thread()
{
    Seen seen;
    std::thread([&seen] {
        seen.phycon = &PHYCON;
        seen.zero_blocks = all_zero(PHYCON) && all_zero(VIRDAT);
        seen.calls_before = FORMULATION_CALLS.VIRCOE + FORMULATION_CALLS.ENHANC + FORMULATION_CALLS.MSTAIR;
        seen.reused_before = detail::FORMULATION_MEMO.vircoe_reused + detail::FORMULATION_MEMO.enhanc_reused
                             + detail::FORMULATION_MEMO.mstair_reused;
        seen.warnings_before = detail::WARNINGS_SENT;
        calculate_at_20();
        // No sink on this thread: the warning is counted here and goes nowhere.
        warn("TEST", "*** A WARNING OF ANOTHER THREAD. ***", 1.0);
        seen.vircoe_after = FORMULATION_CALLS.VIRCOE;
        seen.rgas_after = PHYCON.RGAS;
    }).join();
    return seen;
}

TEST(ThreadRecords, EveryThreadStartsWithItsOwnFreshRecords)
{
    testing::WarningCapture capture;
    calculate_at_20();
    const PhyCon phycon = PHYCON;
    const VirDat virdat = VIRDAT;
    const FormulationCalls calls = FORMULATION_CALLS;
    const long reused = detail::FORMULATION_MEMO.vircoe_reused;
    const long warnings = detail::WARNINGS_SENT;
    ASSERT_GT(phycon.RGAS, 0.0);

    // The second thread starts after the first has ended and freed its
    // records: it must not find them.
    for (const char* which : {"first thread", "a thread after it"}) {
        const Seen seen = on_a_new_thread();
        EXPECT_NE(seen.phycon, &PHYCON) << which;
        EXPECT_TRUE(seen.zero_blocks) << which;
        EXPECT_EQ(seen.calls_before, 0) << which;
        EXPECT_EQ(seen.reused_before, 0) << which;
        EXPECT_EQ(seen.warnings_before, 0) << which;
        EXPECT_EQ(seen.vircoe_after, 2) << which;
        EXPECT_EQ(seen.rgas_after, phycon.RGAS) << which;
    }

    EXPECT_EQ(std::memcmp(&PHYCON, &phycon, sizeof phycon), 0);
    EXPECT_EQ(std::memcmp(&VIRDAT, &virdat, sizeof virdat), 0);
    EXPECT_EQ(FORMULATION_CALLS.VIRCOE, calls.VIRCOE);
    EXPECT_EQ(FORMULATION_CALLS.MSTAIR, calls.MSTAIR);
    EXPECT_EQ(detail::FORMULATION_MEMO.vircoe_reused, reused);
    EXPECT_EQ(detail::WARNINGS_SENT, warnings) << "the other threads' warnings are theirs";
    EXPECT_TRUE(capture.warnings.empty()) << "a sink sees only the warnings of its own thread";
}

}  // namespace
}  // namespace nimbaris::engine
