// The configuration file: a sequential text file of 29 or 30 records, in this
// order (the same tables below write and read them):
//
//   1-10   PFAC VFAC WFAC HFAC HOFF SFAC SOFF LFAC TFAC TOFF   number records
//   11     working pressure in the display unit, WP * PFAC      number record
//   12-25  PLAB PUNIT TLAB TUNIT VLAB VUNIT WLAB WUNIT HLAB HUNIT SLAB SUNIT
//          LLAB LUNIT, each at exactly its field width          text records
//   26     PRTON   flag      27  PORT (4)     28  TITLES flag    29  FILEON flag
//   30     OUTFIL (48), present only when record 29 is true
//
// A number record is a blank and a 25-character field; a flag record is two
// blanks and T or F. Records end with the platform's line end; a carriage
// return before it is accepted when reading.
//
// Saving never leaves an existing file half written: the records go to a new
// file beside it, which then replaces it in one rename. Loading reads and
// checks the whole file before any setting changes, so a file that cannot be
// read as described leaves every setting as it was.
#include "screens/config_file.h"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "runstate/props.h"
#include "platform/channels.h"
#include "platform/fields.h"
#include "runstate/run_state.h"

namespace nimbaris {

using platform::Console;
using platform::fit;
using platform::right;

namespace {

// ---------------------------------------------------------------- record layout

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

// Longest line kept and most bytes read: a real file is under 2 kB, and the
// caps keep a wrong file (a log, a device) from taking memory or time.
constexpr std::size_t MAX_LINE = 512;
constexpr std::size_t MAX_FILE_BYTES = 64 * 1024;

std::string flag_record(bool flag) { return flag ? "  T" : "  F"; }

std::string without_trailing_blanks(const std::string& s)
{
    const std::size_t end = s.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

// ---------------------------------------------------------------- saving

// The records of the current settings, or nothing when one of the numbers is
// not finite (which no menu can produce, but which must never reach the file).
std::optional<std::vector<std::string>> current_records()
{
    for (const NumberRecord& n : UNIT_NUMBERS)
        if (!std::isfinite(UNITCV.*n.field))
            return std::nullopt;
    if (!std::isfinite(RUNSTATE.WP * UNITCV.PFAC))
        return std::nullopt;

    std::vector<std::string> recs;
    for (const NumberRecord& n : UNIT_NUMBERS)
        recs.push_back(config_number_record(UNITCV.*n.field));
    recs.push_back(config_number_record(RUNSTATE.WP * UNITCV.PFAC));
    for (const TextRecord& t : UNIT_TEXTS)
        recs.push_back(fit(UNITLB.*t.field, t.width));
    recs.push_back(flag_record(RUNSTATE.PRTON));
    recs.push_back(fit(RUNSTATE.PORT, PORT_WIDTH));
    recs.push_back(flag_record(RUNSTATE.TITLES));
    recs.push_back(flag_record(RUNSTATE.FILEON));
    if (RUNSTATE.FILEON)
        recs.push_back(fit(RUNSTATE.OUTFIL, OUTFIL_WIDTH));
    return recs;
}

// Writes the records to a new file in the directory of `target` and renames it
// over `target`. The existing file, if any, is untouched until the rename, and
// keeps its permissions; a link is followed, so the file it names is replaced.
bool write_beside_and_rename(const std::string& name, const std::vector<std::string>& recs)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path target(name);
    if (fs::is_symlink(fs::symlink_status(target, ec))) {
        target = fs::canonical(target, ec);
        if (ec)
            return false;
    }

    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    // Only a regular file is ever replaced: a device or a directory of that
    // name must not be renamed over.
    if (exists && !S_ISREG(old.st_mode))
        return false;
    mode_t mode;
    if (exists) {
        mode = old.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }

    std::string temp = target.string() + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return false;
    std::FILE* f = ::fdopen(fd, "w");
    if (f == nullptr) {
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    }

    bool ok = ::fchmod(fd, mode) == 0;
    for (const std::string& r : recs) {
        if (!ok)
            break;
        ok = std::fputs(r.c_str(), f) >= 0 && std::fputc('\n', f) != EOF;
    }
    ok = ok && std::fflush(f) == 0 && ::fsync(fd) == 0;
    ok = (std::fclose(f) == 0) && ok;
    ok = ok && std::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok)
        ::unlink(temp.c_str());
    return ok;
}

// ---------------------------------------------------------------- loading

struct Settings {
    UnitCv cv{};
    UnitLb lb{};
    double wp = 0.0;
    bool prton = false;
    std::string port;
    bool titles = false;
    bool fileon = false;
    std::string outfil;
};

// What went wrong with a file, for the message: the record and why.
struct BadRecord {
    int record;
    std::string_view reason;
};

// Reads the lines of the file, at most `count`, without their line ends.
// Empty when the file cannot be opened as a regular file.
std::optional<std::vector<std::string>> read_lines(const std::string& name, std::size_t count)
{
    std::error_code ec;
    if (name.empty() || !std::filesystem::is_regular_file(name, ec))
        return std::nullopt;
    std::ifstream in(name, std::ios::binary);
    if (!in)
        return std::nullopt;

    std::vector<std::string> lines;
    std::string line;
    std::size_t total = 0;
    bool pending = false;
    char c;
    while (lines.size() < count && total < MAX_FILE_BYTES && in.get(c)) {
        ++total;
        pending = true;
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
            pending = false;
        } else if (line.size() < MAX_LINE) {
            line += c;
        }
    }
    if (pending && lines.size() < count)
        lines.push_back(line);  // a last line without its line end
    for (std::string& l : lines)
        if (!l.empty() && l.back() == '\r')
            l.pop_back();
    return lines;
}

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

// Length of the UTF-8 character starting at s[i] (lead byte checked against
// its continuation bytes), 0 when the bytes do not form one.
std::size_t utf8_length(std::string_view s, std::size_t i)
{
    const auto c = static_cast<unsigned char>(s[i]);
    const std::size_t n = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
    if (n == 0 || i + n > s.size())
        return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
            return 0;
    return n;
}

// A text record: the first `width` bytes of the line, padded with blanks. A
// text that would show control characters or broken UTF-8 is refused; a cut
// never splits a character (the field is padded instead).
std::optional<std::string> parse_text(std::string_view line, std::size_t width)
{
    std::size_t i = 0;
    while (i < line.size() && i < width) {
        const auto c = static_cast<unsigned char>(line[i]);
        if (c < 0x20 || c == 0x7F)
            return std::nullopt;
        if (c < 0x80) {
            ++i;
            continue;
        }
        const std::size_t n = utf8_length(line, i);
        if (n == 0)
            return std::nullopt;
        if (i + n > width)
            break;
        i += n;
    }
    return fit(line.substr(0, i), width);
}

// Reads and checks the whole file into `s`; the first bad record, if any.
std::optional<BadRecord> parse_settings(const std::vector<std::string>& lines, Settings& s)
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
            return BadRecord{record, "holds characters that cannot be shown"};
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
            return BadRecord{OUTFIL_RECORD, "holds characters that cannot be shown"};
        s.outfil = *outfil;
    }
    return std::nullopt;
}

// Reconnects the output device the loaded settings name.
void reconnect_output(Console& con)
{
    if (RUNSTATE.FILEON) {
        PRINTER.close();
        OUTPUT_FILE.close();
        if (!OUTPUT_FILE.open(RUNSTATE.OUTFIL)) {
            // Neither channel is open now, and the flags say so: file output
            // is off, and the status screen shows it.
            RUNSTATE.FILEON = false;
            RUNSTATE.PRTON = false;
            RUNSTATE.PORT = fit("None", PORT_WIDTH);
            con.record(" Error opening output file defined in configuration file!");
            // The main menu clears the screen next: without a pause the user
            // would never see that the log is not connected.
            platform::PAUSE2(con);
            return;
        }
        RUNSTATE.PRTON = false;
        RUNSTATE.HDRPND = true;
    } else if (RUNSTATE.PRTON) {
        OUTPUT_FILE.close();
        RUNSTATE.FILEON = false;
        if (!PRINTER.open(RUNSTATE.PORT)) {
            const std::string port = RUNSTATE.PORT;
            RUNSTATE.PRTON = false;
            RUNSTATE.PORT = fit("None", PORT_WIDTH);
            con.record(" Could not open the printer on " + port + ", no printer is connected.");
            platform::PAUSE2(con);
            return;
        }
        RUNSTATE.HDRPND = true;
    }
}

}  // namespace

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

// SCONFIG: asks for a file name (up to 50 characters) and, when the file
// exists, whether to overwrite it; only "n" or "N" keeps it. Changes no
// setting. Success is silent; a file that cannot be written is reported.
void SCONFIG(Console& con)
{
    con.records({" Enter the save configuration filespec", "", " ===> "});
    const std::string name = without_trailing_blanks(con.read_text(50));

    if (platform::file_exists(name)) {
        con.records({" That configuration file already exists.  Would you like to overwrite it (y/n)?",
                     "", " ===> "});
        const char answer = con.read_choice();
        if (answer == 'n' || answer == 'N')
            return;
    }

    const std::optional<std::vector<std::string>> recs = current_records();
    if (name.empty() || !recs || !write_beside_and_rename(name, *recs)) {
        con.record(" Could not write configuration file, the settings have not been saved!");
        platform::PAUSE2(con);
    }
}

// LCONFIG: asks for a file name (up to 80 characters), reads the whole file,
// and only when every record reads as described replaces the settings, puts
// the working pressure into the working row (PSET) and reconnects the output
// device. The caller empties the workspace afterwards.
void LCONFIG(Console& con)
{
    con.records({" Enter the load configuration filespec", "", " ===> "});
    const std::string name = without_trailing_blanks(con.read_text(80));

    const std::optional<std::vector<std::string>> lines = read_lines(name, OUTFIL_RECORD);
    if (!lines) {
        con.record(" Could not find configuration file, please try again!");
        platform::PAUSE2(con);
        return;
    }

    Settings s;
    if (const std::optional<BadRecord> bad = parse_settings(*lines, s)) {
        con.record(" Configuration file not loaded: record " + std::to_string(bad->record) + " " +
                   std::string(bad->reason) + ".");
        con.record(" No setting has been changed.");
        platform::PAUSE2(con);
        return;
    }

    UNITCV = s.cv;
    UNITLB = s.lb;
    RUNSTATE.WP = s.wp;
    RUNSTATE.PRTON = s.prton;
    RUNSTATE.PORT = s.port;
    RUNSTATE.TITLES = s.titles;
    RUNSTATE.FILEON = s.fileon;
    if (s.fileon)
        RUNSTATE.OUTFIL = s.outfil;

    PROPS(RUNSTATE.NROW, COL_P) = RUNSTATE.WP;
    RUNSTATE.PSET = true;

    reconnect_output(con);
}

}  // namespace nimbaris
