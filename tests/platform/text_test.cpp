// The text check: which byte sequences are clean, fitting a text into a
// field without splitting a character, quoting a text back in a message, and
// trimming the blanks around a text.
#include <gtest/gtest.h>

#include <string>

#include "platform/text.h"

namespace nimbaris::platform {
namespace {

TEST(CleanText, ControlsDelAndBrokenUtf8AreNot)
{
    struct Case {
        std::string bytes;
        bool clean;
    };
    const Case cases[] = {
        {"", true},
        {" kPa ~", true},
        {"\xC2\xB0" "C", true},             // degree sign
        {"\xC2\xA0", true},                 // U+00A0, the first after the C1 controls
        {"\xE2\x82\xAC", true},             // euro sign
        {"\xF0\x9F\x98\x80", true},         // U+1F600
        {"\xF4\x8F\xBF\xBF", true},         // U+10FFFF
        {"\t", false},
        {std::string(1, '\0'), false},
        {"\x1B[2J", false},
        {"\x7F", false},
        {"\xC2\x80", false},                // U+0080
        {"\xC2\x9B", false},                // U+009B, control sequence introducer
        {"\xC2\x9F", false},
        {"\x80", false},                    // a continuation byte alone
        {"\xC3", false},                    // a lead byte at the end
        {"\xC3" "A", false},                // a lead byte without its continuation
        {"\xC0\x80", false},                // overlong NUL
        {"\xE0\x80\x80", false},            // overlong
        {"\xED\xA0\x80", false},            // a surrogate
        {"\xF4\x90\x80\x80", false},        // past U+10FFFF
        {"\xFF\x80\x80", false},
        {"\xE2\x82", false},                // cut
    };
    for (const Case& c : cases)
        EXPECT_EQ(is_clean_text(c.bytes), c.clean) << testing::PrintToString(c.bytes);
}

TEST(CleanText, FitNeverSplitsACharacter)
{
    EXPECT_EQ(fit_text("abc", 5), "abc  ");
    EXPECT_EQ(fit_text("abcdef", 4), "abcd");
    EXPECT_EQ(fit_text("ab\xE2\x82\xAC", 4), "ab  ");  // the euro sign would cross the width
    EXPECT_EQ(fit_text("ab\xE2\x82\xAC", 5), "ab\xE2\x82\xAC");
}

// A text quoted back in a message keeps printable ASCII and the Latin-1 signs
// and nothing that a terminal might obey or show as garbage: one '?' a byte.
TEST(CleanText, QuotedBackShowsNoControlAndNoBrokenCharacter)
{
    struct Case {
        std::string bytes;
        std::string shown;
    };
    const Case cases[] = {
        {"T[\xC2\xB0" "C]", "T[\xC2\xB0" "C]"},         // degree sign kept
        {"\xC2\xA0\xC2\xBF", "\xC2\xA0\xC2\xBF"},       // the first and last Latin-1 sign
        {"a\tb\x1B[2J\x7F", "a?b?[2J?"},
        {"\xC2\x9B" "1", "??1"},                        // U+009B, a control sequence introducer
        {"caf\xC3\xA9", "caf??"},                       // beyond the Latin-1 signs: a '?' a byte
        {"\xE2\x82\xAC", "???"},
        {"x\xC2", "x?"},                                 // a lead byte cut off
        {std::string(24, 'a'), std::string(24, 'a')},
        {std::string(25, 'a'), std::string(24, 'a') + "..."},
        {std::string(30, '\x01'), std::string(24, '?') + "..."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(quoted_back(c.bytes), c.shown) << testing::PrintToString(c.bytes);
    // The cut counts characters: 24 degree signs are 48 bytes.
    std::string degrees;
    for (int i = 0; i < 24; ++i)
        degrees += "\xC2\xB0";
    EXPECT_EQ(quoted_back(degrees), degrees);
    EXPECT_EQ(quoted_back(degrees + "C"), degrees + "...");
    EXPECT_EQ(quoted_back("abcdef", 3), "abc...");
}

TEST(CleanText, TrimmedDropsTheBlanksAtEitherEnd)
{
    EXPECT_EQ(trimmed("  kPa  "), "kPa");
    EXPECT_EQ(trimmed("   "), "");
    EXPECT_EQ(trimmed(""), "");
    EXPECT_EQ(trimmed(" a b "), "a b");
    EXPECT_EQ(trimmed("\t a\t", " "), "\t a\t");  // a tab is a blank only when named
    EXPECT_EQ(trimmed("\t a\t", " \t"), "a");
}

}  // namespace
}  // namespace nimbaris::platform
