// The title box must line up on an 80-column screen.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "program/console_utilities.h"
#include "program/screen_capture.h"

namespace {

std::size_t columns(const std::string& s)
{
    std::size_t n = 0;
    for (unsigned char c : s)
        n += (c & 0xC0) != 0x80;
    return n;
}

// The first character of a UTF-8 text, as a text.
std::string first_char(const std::string& s)
{
    std::size_t n = 1;
    while (n < s.size() && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80)
        ++n;
    return s.substr(0, n);
}

}  // namespace

TEST(Banner, BoxOfTwentyLinesFiftyEightColumnsWideAfterNineBlanks)
{
    nimbaris::testing::ScreenCapture screen("\n");
    nimbaris::BANNER(screen.con);
    const std::vector<std::string> lines = screen.lines();

    // An empty line, the 20 box lines, an empty line, then the pause.
    ASSERT_EQ(lines.size(), 24u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[21], "");
    EXPECT_EQ(lines[22], "");
    EXPECT_EQ(lines[23], "Press <Enter> to continue . . . ");
    for (int i = 1; i <= 20; ++i) {
        const std::string& line = lines[i];
        ASSERT_EQ(line.compare(0, 9, std::string(9, ' ')), 0) << line;
        const std::string box = line.substr(9);
        EXPECT_EQ(columns(box), 58u) << "line " << i << ": " << line;
        const std::string left = first_char(box);
        if (i == 1)
            EXPECT_EQ(left, "╔");
        else if (i == 20)
            EXPECT_EQ(left, "╚");
        else
            EXPECT_EQ(left, "║") << line;
    }
    EXPECT_NE(lines[4].find("██████  NIMBARIS  ██████"), std::string::npos);
    EXPECT_NE(lines[9].find("(Version 2.1)"), std::string::npos);
}
