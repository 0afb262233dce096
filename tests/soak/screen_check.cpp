// Screen checks over the raw output of a run (see screen_check.h).
#include "soak/screen_check.h"

#include <cctype>
#include <regex>

#include "platform/console.h"
#include "platform/text.h"

namespace nimbaris::soak {

namespace {

// A fixed-point field as the field writer makes it: right-aligned digits with
// a point, a sign when negative, or asterisks when the value does not fit.
bool is_number_field(std::string_view field)
{
    static const std::regex number(R"( *-?[0-9]*\.[0-9]*|\*+)");
    const std::string f(field);
    return f.find_first_of("0123456789*") != std::string::npos && std::regex_match(f, number);
}

bool is_letter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

// "nan" or "inf" as a word of its own, in any case ("-nan", "INF", "inf"
// followed by "inity" included).
bool shows_nan_or_inf(std::string_view line)
{
    std::string lower(line);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (std::string_view word : {"nan", "inf"}) {
        for (std::size_t at = lower.find(word); at != std::string::npos; at = lower.find(word, at + 1)) {
            const bool before = at > 0 && is_letter(lower[at - 1]);
            const std::size_t end = at + word.size();
            const bool after = end < lower.size() && is_letter(lower[end]) &&
                               lower.compare(end, 5, "inity") != 0;
            if (!before && !after)
                return true;
        }
    }
    return false;
}

// Lines that repeat a text the user typed (a file name, a label read from a
// configuration file); they may spell anything.
bool echoes_user_text(std::string_view line)
{
    for (std::string_view mark : {"Filespec", "Closing output file", "output file ",
                                  "Currently =", "Could not", "configuration file"})
        if (line.find(mark) != std::string_view::npos)
            return true;
    return false;
}

// Columns (0-based on the screen, where the carriage-control blank is not
// shown) of the number fields of a table row; the middle part holds the
// humidity ratio and the relative humidity or the fog text.
struct Span {
    std::size_t from, width;
};
constexpr Span ROW_FIELDS[] = {{0, 8}, {9, 6}, {16, 7}, {24, 7}, {32, 7}, {56, 6}, {64, 7}, {72, 7}};
constexpr Span ROW_MIDDLE{40, 16};

}  // namespace

bool is_table_row(std::string_view line)
{
    if (line.size() != 79)
        return false;
    for (Span s : ROW_FIELDS)
        if (!is_number_field(line.substr(s.from, s.width)))
            return false;
    std::string middle(line.substr(ROW_MIDDLE.from, ROW_MIDDLE.width));
    const std::size_t fog = middle.find("F o g");
    if (fog != std::string::npos)
        middle.replace(fog, 5, "     ");
    // One or two number fields separated by blanks.
    static const std::regex parts(R"( *(-?[0-9]*\.[0-9]+|\*+)( +(-?[0-9]*\.[0-9]+|\*+))? *)");
    return std::regex_match(middle, parts);
}

namespace {

// The field after "= " in the lines that show a computed or converted value,
// up to its unit label.
bool value_after_equals_is_number(std::string_view line)
{
    static const std::regex shows_value(
        R"((TDB|W|Current working pressure|Corresponding working pressure|Working Pressure +) += *(\S+).*)");
    std::match_results<std::string_view::const_iterator> m;
    if (!std::regex_match(line.begin(), line.end(), m, shows_value))
        return true;
    return is_number_field(m[2].str());
}

std::vector<std::string> split_lines(std::string_view raw)
{
    std::vector<std::string> lines;
    std::string current;
    const std::string_view cls = platform::CLEAR_SEQUENCE;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw.compare(i, cls.size(), cls) == 0) {
            lines.push_back(std::move(current));
            lines.emplace_back("<CLS>");
            current.clear();
            i += cls.size() - 1;
        } else if (raw[i] == '\n') {
            lines.push_back(std::move(current));
            current.clear();
        } else {
            current += raw[i];
        }
    }
    lines.push_back(std::move(current));
    return lines;
}

// Clean text (platform/text.h: no C0 or C1 control, no DEL, well-formed
// UTF-8), apart from the tab and the return and form feed that carriage
// control writes.
bool printable(std::string_view line)
{
    for (std::size_t i = 0; i < line.size();) {
        const char c = line[i];
        if (c == '\t' || c == '\r' || c == '\f') {
            ++i;
            continue;
        }
        const std::size_t n = platform::clean_char_length(line, i);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

}  // namespace

std::vector<std::string> screen_faults(std::string_view raw)
{
    std::vector<std::string> faults;
    const std::vector<std::string> lines = split_lines(raw);
    const auto fault = [&](std::size_t i, std::string_view what) {
        faults.push_back("line " + std::to_string(i + 1) + ": " + std::string(what) + ": |" +
                         lines[i] + "|");
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (!printable(line))
            fault(i, "control character");
        // The already-open question shows the open file's name on the line
        // after its first.
        const bool file_name_line = i > 0 && lines[i - 1].find("already open:") != std::string::npos;
        if (!echoes_user_text(line) && !file_name_line && shows_nan_or_inf(line))
            fault(i, "nan or inf");
        if (!value_after_equals_is_number(line))
            fault(i, "not a number");
        // The table: ten lines under the header, each a row or empty.
        if (line.find("PSYCHROMETRIC PROPERTIES OF MOIST AIR") != std::string::npos) {
            for (std::size_t r = i + 5; r < i + 15 && r < lines.size(); ++r)
                if (lines[r].find_first_not_of(' ') != std::string::npos && !is_table_row(lines[r]))
                    fault(r, "not a table row");
        }
    }
    return faults;
}

}  // namespace nimbaris::soak
