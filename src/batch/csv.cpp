/*
 * Reads and writes delimited records and the numbers in them. An input's first line goes through
 * detect_delimiter, sniff_decimal_comma then settles the decimal mark from the records its
 * callback supplies, and both choices govern how records are split, parsed and written.
 * QuoteScanner applies the quoting rules of split_record one character at a time and keeps its
 * state between lines, so that a caller can tell when a record goes on over the next line. A
 * change to how quotes or blanks are read must therefore be made in both. Bad input is reported by
 * the return value, as false or nullopt.
 */
#include "batch/csv.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

#include "platform/text.h"

namespace nimbaris::batch {

namespace {

// Blanks around a field: a tab is a blank only when it is not the delimiter.
bool blank(char c, char delimiter) { return c == ' ' || (c == '\t' && delimiter != '\t'); }

// The result is a view into the characters of S and lives no longer than they do.
std::string_view trim(std::string_view s, char delimiter)
{
    while (!s.empty() && blank(s.front(), delimiter))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back(), delimiter))
        s.remove_suffix(1);
    return s;
}

// Whether a decimal number that from_chars found out of range is too small
// rather than too large: its first significant digit lies right of the
// decimal point once the exponent is applied.
bool below_every_double(std::string_view text)
{
    std::size_t i = text.empty() || text.front() != '-' ? 0 : 1;
    long long place = 0;  // the power of ten of the first significant digit, before the exponent
    bool significant = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        if (significant || text[i] != '0')
            significant = true, ++place;
    if (i < text.size() && text[i] == '.')
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            if (significant)
                continue;
            if (text[i] != '0')
                significant = true;
            else
                --place;
        }
    if (!significant)
        return true;
    long long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        const bool negative = i < text.size() && text[i] == '-';
        if (i < text.size() && (text[i] == '-' || text[i] == '+'))
            ++i;
        // The cap keeps a long run of exponent digits from overflowing, and is still far larger
        // than PLACE can be in text of ordinary length.
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
            exponent = std::min(exponent * 10 + (text[i] - '0'), 1'000'000'000LL);
        if (negative)
            exponent = -exponent;
    }
    // 1e-400 has place 1 and exponent -400, a sum of -399, so it is too small; 0.001e400 has place
    // -2, a sum of 398, so it is too large.
    return place + exponent <= 0;
}

}  // namespace

char detect_delimiter(std::string_view line)
{
    std::size_t tabs = 0, semicolons = 0;
    bool quoted = false;
    for (char c : line) {
        // A doubled quote flips the flag twice and so leaves it as it was.
        if (c == '"')
            quoted = !quoted;
        else if (!quoted)
            tabs += c == '\t', semicolons += c == ';';
    }
    // One tab outranks any number of semicolons, and one semicolon any number of commas: "a;b,c,d"
    // is split at the semicolon.
    return tabs > 0 ? '\t' : semicolons > 0 ? ';' : ',';
}

bool sniff_decimal_comma(char delimiter, const std::function<bool(std::optional<bool>& shown)>& next)
{
    if (delimiter == ',')
        return false;
    std::optional<bool> shown;
    // Records are read no further than the first one that shows a mark. When none does, a tab file
    // falls back to the point.
    while (!shown && next(shown)) {
    }
    return shown.value_or(delimiter == ';');
}

void QuoteScanner::feed(std::string_view line)
{
    for (char c : line) {
        switch (state_) {
        // A blank does not leave this state, so a quote after leading blanks still opens a quoted
        // field, as it does in split_record.
        case State::FieldStart:
            if (c == '"')
                state_ = State::Quoted;
            else if (c != delimiter_ && !blank(c, delimiter_))
                state_ = State::Unquoted;
            break;
        // A quote inside an unquoted field is an ordinary character: 5" pipe opens nothing.
        case State::Unquoted:
            if (c == delimiter_)
                state_ = State::FieldStart;
            break;
        case State::Quoted:
            if (c == '"')
                state_ = State::QuoteInQuoted;
            break;
        case State::QuoteInQuoted:  // "" is a quote, anything else closes the field
            state_ = c == '"' ? State::Quoted : c == delimiter_ ? State::FieldStart : State::AfterQuoted;
            break;
        case State::AfterQuoted:
            if (c == delimiter_)
                state_ = State::FieldStart;
            break;
        }
    }
    // A line end ends any field but a quoted one.
    if (state_ != State::Quoted)
        state_ = State::FieldStart;
}

bool split_record(std::string_view line, std::vector<std::string>& fields, char delimiter)
{
    fields.clear();
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);

    std::size_t i = 0;
    // Each pass reads one field, so an empty line gives one empty field and a trailing delimiter
    // adds one: "a," gives "a" and "".
    for (;;) {
        while (i < line.size() && blank(line[i], delimiter))
            ++i;
        std::string field;
        if (i < line.size() && line[i] == '"') {
            ++i;
            for (;;) {
                // The line ended inside the quotes. FIELDS then holds only the fields before this
                // one.
                if (i >= line.size())
                    return false;
                if (line[i] == '"') {
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += line[i++];
            }
            // Anything between the closing quote and the delimiter is kept too.
            const std::size_t end = line.find(delimiter, i);
            field += trim(line.substr(i, end - i), delimiter);
            i = end;
        } else {
            const std::size_t end = line.find(delimiter, i);
            field = trim(line.substr(i, end - i), delimiter);
            i = end;
        }
        fields.push_back(std::move(field));
        if (i == std::string_view::npos)
            return true;
        ++i;  // past the delimiter
    }
}

std::optional<double> parse_number(std::string_view text, bool decimal_comma)
{
    char buf[64];
    if (decimal_comma) {
        // "12,5" is read as "12.5"; a point is not a decimal mark here.
        if (text.size() >= sizeof buf || text.find('.') != std::string_view::npos)
            return std::nullopt;
        // Every comma becomes a point, so "1,234,5" turns into "1.234.5", where from_chars stops
        // early and the number is refused.
        for (std::size_t i = 0; i < text.size(); ++i)
            buf[i] = text[i] == ',' ? '.' : text[i];
        text = std::string_view(buf, text.size());
    }
    // from_chars accepts a minus sign but no plus.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double v = 0.0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || end != text.data() + text.size())
        return std::nullopt;
    // Underflow is quiet, as everywhere in the program: a number too small to
    // represent ("1e-400") is zero. One too large stays refused.
    if (ec == std::errc::result_out_of_range && below_every_double(text))
        return text.front() == '-' ? -0.0 : 0.0;
    // from_chars also reads "inf" and "nan"; the isfinite test turns them away.
    if (ec != std::errc{} || !std::isfinite(v))
        return std::nullopt;
    return v;
}

bool looks_numeric(std::string_view text)
{
    text = platform::trimmed(text, " \t");
    return parse_number(text, false).has_value() || parse_number(text, true).has_value();
}

void append_number(std::string& out, double v, const Dialect& dialect, int digits)
{
    char buf[40];
    const auto [end, ec] = digits > 0 ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, digits)
                                      : std::to_chars(buf, buf + sizeof buf, v);
    const std::size_t n = ec == std::errc{} ? static_cast<std::size_t>(end - buf) : 0;
    if (!dialect.decimal_comma) {
        out.append(buf, n);
        return;
    }
    // Decided by the dialect, not by the digits: when the comma is both delimiter and decimal
    // mark, 12 is quoted as well as 12,5.
    const bool quote = dialect.delimiter == ',';
    if (quote)
        out += '"';
    for (std::size_t i = 0; i < n; ++i)
        out += buf[i] == '.' ? ',' : buf[i];
    if (quote)
        out += '"';
}

void append_field(std::string& out, std::string_view text, char delimiter)
{
    // Blanks at the ends need quotes because split_record would drop them when the output is read
    // back.
    const bool quote = text.find(delimiter) != std::string_view::npos ||
                       text.find_first_of("\"\r\n") != std::string_view::npos ||
                       (!text.empty() && (text.front() == ' ' || text.back() == ' ' ||
                                          text.front() == '\t' || text.back() == '\t'));
    if (!quote) {
        out += text;
        return;
    }
    out += '"';
    for (char c : text) {
        if (c == '"')
            out += '"';
        // Line ends become blanks so that a record stays on one output line; "\r\n" gives two.
        out += (c == '\r' || c == '\n') ? ' ' : c;
    }
    out += '"';
}

}  // namespace nimbaris::batch
