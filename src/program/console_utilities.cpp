// The title box: a double-line box 58 columns wide, indented by nine columns,
// with the program's name in full blocks, its subject, version, five lines on
// the program and its physics, and the disclaimer.
#include "program/console_utilities.h"

#include <string>
#include <string_view>

#include "platform/fields.h"

namespace nimbaris {

namespace {

using platform::repeat;

constexpr std::size_t INNER = 56;  // columns between the two side lines

// Columns a UTF-8 text takes: one per character (all of these are one wide).
std::size_t columns(std::string_view text)
{
    std::size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n;
}

// A box line: nine blanks of indent after the carriage-control blank, the side
// lines and the inner text.
std::string box_line(std::string_view inner) { return "          ║" + std::string(inner) + "║"; }

// A box line with the text centred in the 56 inner columns (one more blank on
// the right when the spare columns are odd).
std::string centred(std::string_view text)
{
    const std::size_t spare = INNER - columns(text);
    const std::size_t left = spare / 2;
    return box_line(std::string(left, ' ') + std::string(text) + std::string(spare - left, ' '));
}

}  // namespace

void BANNER(platform::Console& con)
{
    const std::string empty_line = box_line(std::string(INNER, ' '));
    const std::string blocks = box_line(std::string(16, ' ') + repeat("█", 24) + std::string(16, ' '));
    con.records({
        "",
        "          ╔" + repeat("═", INNER) + "╗",
        empty_line,
        blocks,
        box_line("                ██████  NIMBARIS  ██████                "),
        blocks,
        empty_line,
        box_line("    ════ Psychrometric Properties of Moist Air ════     "),
        empty_line,
        box_line("                      (Version 2.1)                     "),
        centred("Moist air as a real-gas mixture of dry air and vapour"),
        empty_line,
        centred("Second and third virial terms, enhancement factor"),
        empty_line,
        centred("Saturation pressure over liquid water and over ice"),
        centred("Dry bulb -100 to 200 °C, pressure up to 5000 kPa"),
        centred("Eight input pairs, four unit sets, a running log"),
        empty_line,
        box_line(" Disclaimer:  User assumes all risk and responsibility. "),
        empty_line,
        "          ╚" + repeat("═", INNER) + "╝",
        "",
    });
    platform::PAUSE2(con);
}

}  // namespace nimbaris
