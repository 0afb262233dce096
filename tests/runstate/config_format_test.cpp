// The configuration file's records without a screen or a file: numbers in
// their two forms, the lines of a file's bytes, and settings turned into
// records and read back.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/fields.h"
#include "runstate/run_state.h"
#include "runstate/config_format.h"
#include "core/unit_choices.h"

namespace nimbaris {
namespace {

using platform::fit;

TEST(ConfigNumberRecord, FixedAndExponentForms)
{
    struct Case {
        double value;
        const char* record;
    };
    const Case cases[] = {
        {1.0, "     1.00000000000000     "},
        {101.325, "     101.325000000000     "},
        {0.2952998051, "    0.295299805100000     "},
        {0.001, "    0.100000000000000D-002"},
        {0.0, "     0.00000000000000     "},
        {-101.325, "    -101.325000000000     "},
        {0.1, "    0.100000000000000     "},
        {7000.0, "     7000.00000000000     "},
        {123456789012345.0, "     123456789012345.     "},
        {1e15, "    0.100000000000000D+016"},
        {0.09, "    0.900000000000000D-001"},
        {-0.001, "   -0.100000000000000D-002"},
        // Rounded to 15 digits first: this is 0.1, written in fixed point.
        {0.09999999999999999, "    0.100000000000000     "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const std::string rec = config_number_record(c.value);
        EXPECT_EQ(rec, c.record);
        EXPECT_EQ(rec.size(), 26u);
        const std::optional<double> back = parse_config_number(rec);
        ASSERT_TRUE(back.has_value());
        EXPECT_NEAR(*back, c.value, std::fabs(c.value) * 1e-14);
    }
}

TEST(ConfigNumberRecord, ReadsFreeFormatValues)
{
    EXPECT_EQ(parse_config_number("  0.1D+01"), 1.0);
    EXPECT_EQ(parse_config_number("2.5d-1 trailing"), 0.25);
    EXPECT_EQ(parse_config_number("\t-3E2,"), -300.0);
    for (const char* bad : {"", "   ", "abc", "1.0x", "1D999", "nan", "inf", "1..0", "D5"})
        EXPECT_FALSE(parse_config_number(bad).has_value()) << bad;
}

TEST(ConfigLines, LineEndsAndTheirAbsence)
{
    using Lines = std::vector<std::string>;
    EXPECT_EQ(config_lines(""), Lines{});
    EXPECT_EQ(config_lines("a\r\nb\n"), (Lines{"a", "b"}));
    EXPECT_EQ(config_lines("a\n\nlast"), (Lines{"a", "", "last"}));  // the last line has no line end
    EXPECT_EQ(config_lines("a\rb\n"), (Lines{"a\rb"}));              // a return inside a line stays
    std::string many;
    for (int i = 0; i < 40; ++i)
        many += std::to_string(i) + "\n";
    const Lines lines = config_lines(many);
    ASSERT_EQ(lines.size(), CONFIG_RECORDS);
    EXPECT_EQ(lines.back(), "29");
}

// Settings of every kind (I.P. #2, a file log, titles off) survive records and
// back; the 30th record comes only with file output.
TEST(ConfigRecords, SettingsRoundTrip)
{
    ConfigSettings s;
    s.lb = UnitLb{std::string(8, ' '), std::string(6, ' '), std::string(8, ' '), std::string(3, ' '),
                  std::string(8, ' '), std::string(10, ' '), std::string(8, ' '), std::string(9, ' '),
                  std::string(8, ' '), std::string(9, ' '), std::string(8, ' '), std::string(11, ' '),
                  std::string(8, ' '), std::string(8, ' ')};
    set_unit_preset(s.cv, s.lb, 4);
    s.wp = 84.0;
    s.port = "None";
    s.titles = false;
    s.fileon = true;
    s.outfil = fit("log °C.txt", 48);

    const std::optional<std::vector<std::string>> recs = config_records(s);
    ASSERT_TRUE(recs.has_value());
    ASSERT_EQ(recs->size(), 30u);
    ConfigSettings back;
    ASSERT_FALSE(parse_config_records(*recs, back).has_value());
    EXPECT_EQ(back.cv.PFAC, s.cv.PFAC);
    EXPECT_EQ(back.cv.TOFF, s.cv.TOFF);
    EXPECT_EQ(back.cv.SOFF, s.cv.SOFF);
    EXPECT_NEAR(back.wp, 84.0, 84.0 * 1e-14);
    EXPECT_EQ(back.lb.PLAB, s.lb.PLAB);
    EXPECT_EQ(back.lb.HUNIT, s.lb.HUNIT);
    EXPECT_FALSE(back.titles);
    EXPECT_TRUE(back.fileon);
    EXPECT_EQ(back.outfil, s.outfil);
    EXPECT_EQ(config_records(back), recs);

    s.fileon = false;
    EXPECT_EQ(config_records(s)->size(), 29u);
    s.cv.HOFF = NAN;
    EXPECT_FALSE(config_records(s).has_value());
}

}  // namespace
}  // namespace nimbaris
