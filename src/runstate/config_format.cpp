// The configuration file's records, written and read by the same tables.
#include "runstate/config_format.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/console.h"
#include "platform/fields.h"
#include "platform/text.h"

namespace nimbaris {

using platform::fit;
using platform::right;

namespace {

struct NumberRecord {
    double UnitCv::*field;
    bool factor;  // a factor of zero cannot be divided by, offsets may be zero
};

constexpr std::array<NumberRecord, 10> UNIT_NUMBERS{{
    {&UnitCv::PFAC, true}, {&UnitCv::VFAC, true}, {&UnitCv::WFAC, true},
    {&UnitCv::HFAC, true}, {&UnitCv::HOFF, false}, {&UnitCv::SFAC, true},
    {&UnitCv::SOFF, false}, {&UnitCv::LFAC, true}, {&UnitCv::TFAC, true},
    {&UnitCv::TOFF, false},
}};

struct TextRecord {
    std::string UnitLb::*field;
    std::size_t width;
};

constexpr std::array<TextRecord, 14> UNIT_TEXTS{{
    {&UnitLb::PLAB, 8}, {&UnitLb::PUNIT, 6}, {&UnitLb::TLAB, 8}, {&UnitLb::TUNIT, 3},
    {&UnitLb::VLAB, 8}, {&UnitLb::VUNIT, 10}, {&UnitLb::WLAB, 8}, {&UnitLb::WUNIT, 9},
    {&UnitLb::HLAB, 8}, {&UnitLb::HUNIT, 9}, {&UnitLb::SLAB, 8}, {&UnitLb::SUNIT, 11},
    {&UnitLb::LLAB, 8}, {&UnitLb::LUNIT, 8},
}};

constexpr int WP_RECORD = 11;
constexpr int FIRST_TEXT_RECORD = 12;
constexpr int PRTON_RECORD = 26;
constexpr int PORT_RECORD = 27;
constexpr int TITLES_RECORD = 28;
constexpr int FILEON_RECORD = 29;
constexpr int OUTFIL_RECORD = 30;
constexpr std::size_t PORT_WIDTH = 4;
constexpr std::size_t OUTFIL_WIDTH = 48;

// Longest line kept: every record is at most 48 characters.
constexpr std::size_t MAX_LINE = 512;

std::string flag_record(bool flag) { return flag ? "  T" : "  F"; }

std::optional<bool> parse_flag(std::string_view line)
{
    std::size_t i = line.find_first_not_of(" \t");
    if (i == std::string_view::npos)
        return std::nullopt;
    if (line[i] == '.')
        ++i;
    if (i < line.size() && (line[i] == 'T' || line[i] == 't'))
        return true;
    if (i < line.size() && (line[i] == 'F' || line[i] == 'f'))
        return false;
    return std::nullopt;
}

// A text record: the first `width` bytes of the line, padded with blanks. A
// text that is not clean (platform/text.h) is refused; a character that
// would cross the width is left out (the field is padded instead), and what
// lies beyond the width is never read.
std::optional<std::string> parse_text(std::string_view line, std::size_t width)
{
    std::size_t i = 0;
    while (i < line.size() && i < width) {
        const std::size_t n = platform::clean_char_length(line, i);
        if (n == 0)
            return std::nullopt;
        if (i + n > width)
            break;
        i += n;
    }
    return fit(line.substr(0, i), width);
}

}  // namespace

std::optional<std::vector<std::string>> config_records(const ConfigSettings& s)
{
    for (const NumberRecord& n : UNIT_NUMBERS)
        if (!std::isfinite(s.cv.*n.field))
            return std::nullopt;
    if (!std::isfinite(s.wp * s.cv.PFAC))
        return std::nullopt;

    std::vector<std::string> recs;
    for (const NumberRecord& n : UNIT_NUMBERS)
        recs.push_back(config_number_record(s.cv.*n.field));
    recs.push_back(config_number_record(s.wp * s.cv.PFAC));
    for (const TextRecord& t : UNIT_TEXTS)
        recs.push_back(fit(s.lb.*t.field, t.width));
    recs.push_back(flag_record(s.prton));
    recs.push_back(fit(s.port, PORT_WIDTH));
    recs.push_back(flag_record(s.titles));
    recs.push_back(flag_record(s.fileon));
    if (s.fileon)
        recs.push_back(fit(s.outfil, OUTFIL_WIDTH));
    return recs;
}

std::vector<std::string> config_lines(std::string_view bytes)
{
    std::vector<std::string> lines;
    std::string line;
    bool pending = false;
    for (std::size_t i = 0; i < bytes.size() && lines.size() < CONFIG_RECORDS; ++i) {
        const char c = bytes[i];
        pending = true;
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
            pending = false;
        } else if (line.size() < MAX_LINE) {
            line += c;
        }
    }
    if (pending && lines.size() < CONFIG_RECORDS)
        lines.push_back(line);  // a last line without its line end
    for (std::string& l : lines)
        if (!l.empty() && l.back() == '\r')
            l.pop_back();
    return lines;
}

std::optional<BadRecord> parse_config_records(const std::vector<std::string>& lines, ConfigSettings& s)
{
    const auto line = [&](int record) -> const std::string& { return lines[record - 1]; };
    if (lines.size() < FILEON_RECORD)
        return BadRecord{static_cast<int>(lines.size()) + 1, "is missing"};

    int record = 1;
    for (const NumberRecord& n : UNIT_NUMBERS) {
        const std::optional<double> v = parse_config_number(line(record));
        if (!v)
            return BadRecord{record, "is not a number"};
        if (n.factor && *v == 0.0)
            return BadRecord{record, "holds a unit factor of zero"};
        s.cv.*n.field = *v;
        ++record;
    }

    const std::optional<double> wp = parse_config_number(line(WP_RECORD));
    if (!wp)
        return BadRecord{WP_RECORD, "is not a number"};
    s.wp = *wp / s.cv.PFAC;
    if (!std::isfinite(s.wp))
        return BadRecord{WP_RECORD, "is not a finite working pressure"};

    record = FIRST_TEXT_RECORD;
    for (const TextRecord& t : UNIT_TEXTS) {
        const std::optional<std::string> text = parse_text(line(record), t.width);
        if (!text)
            return BadRecord{record, "holds control characters or broken UTF-8"};
        // Every record of the results table starts with its carriage-control
        // character, and the unit line starts with the pressure label: a
        // label that does not begin with a blank would clear the screen ("1"),
        // add a line ("0"), overprint ("+") or lose its first character.
        if (t.field == &UnitLb::PLAB && (*text)[0] != ' ')
            return BadRecord{record, "is a pressure label that does not begin with a blank"};
        s.lb.*t.field = *text;
        ++record;
    }

    const std::optional<bool> prton = parse_flag(line(PRTON_RECORD));
    if (!prton)
        return BadRecord{PRTON_RECORD, "is not T or F"};
    s.prton = *prton;

    s.port = fit(line(PORT_RECORD), PORT_WIDTH);
    if (s.port != "None" && s.port != "LPT1" && s.port != "LPT2")
        return BadRecord{PORT_RECORD, "is not None, LPT1 or LPT2"};

    const std::optional<bool> titles = parse_flag(line(TITLES_RECORD));
    if (!titles)
        return BadRecord{TITLES_RECORD, "is not T or F"};
    s.titles = *titles;

    const std::optional<bool> fileon = parse_flag(line(FILEON_RECORD));
    if (!fileon)
        return BadRecord{FILEON_RECORD, "is not T or F"};
    s.fileon = *fileon;

    if (s.fileon) {
        if (lines.size() < OUTFIL_RECORD)
            return BadRecord{OUTFIL_RECORD, "is missing"};
        const std::optional<std::string> outfil = parse_text(line(OUTFIL_RECORD), OUTFIL_WIDTH);
        if (!outfil)
            return BadRecord{OUTFIL_RECORD, "holds control characters or broken UTF-8"};
        s.outfil = *outfil;
    }
    return std::nullopt;
}

std::string config_number_record(double value)
{
    constexpr std::string_view TRAILER = "     ";
    if (value == 0.0 || !std::isfinite(value))
        return " " + right("0.00000000000000", 20) + std::string(TRAILER);

    // 15 significant digits, correctly rounded: "d.dddddddddddddde±xx".
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    std::string digits(1, buf[0]);
    digits.append(buf + 2, 14);
    const int e10 = std::atoi(std::strchr(buf, 'e') + 1);  // value = d.ddd × 10^e10
    const std::string sign = value < 0 ? "-" : "";

    // 0.1 <= |v| < 1e15 after rounding: fixed point, the point after e10 + 1 digits.
    if (e10 >= -1 && e10 <= 14) {
        const std::size_t before = static_cast<std::size_t>(e10 + 1);
        const std::string body =
            before == 0 ? "0." + digits : digits.substr(0, before) + "." + digits.substr(before);
        return " " + right(sign + body, 20) + std::string(TRAILER);
    }

    // Otherwise 0.ddd...D±eee, the exponent of the 0.ddd form.
    const int exponent = e10 + 1;
    char ex[16];
    std::snprintf(ex, sizeof ex, "%c%03d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return " " + right(sign + "0." + digits + "D" + ex, 25);
}

std::optional<double> parse_config_number(std::string_view line)
{
    const std::size_t begin = line.find_first_not_of(" \t");
    if (begin == std::string_view::npos)
        return std::nullopt;
    const std::size_t end = line.find_first_of(" \t,/", begin);
    return platform::parse_number(line.substr(begin, end == std::string_view::npos ? end : end - begin));
}

}  // namespace nimbaris
