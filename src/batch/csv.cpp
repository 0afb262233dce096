#include "batch/csv.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace nimbaris::batch {

namespace {

std::string_view trim(std::string_view s)
{
    const std::size_t b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos)
        return {};
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

}  // namespace

bool split_record(std::string_view line, std::vector<std::string>& fields)
{
    fields.clear();
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);

    std::size_t i = 0;
    for (;;) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        std::string field;
        if (i < line.size() && line[i] == '"') {
            ++i;
            for (;;) {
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
            // Anything between the closing quote and the comma is kept too.
            const std::size_t comma = line.find(',', i);
            field += trim(line.substr(i, comma - i));
            i = comma;
        } else {
            const std::size_t comma = line.find(',', i);
            field = trim(line.substr(i, comma - i));
            i = comma;
        }
        fields.push_back(std::move(field));
        if (i == std::string_view::npos)
            return true;
        ++i;  // past the comma
    }
}

std::optional<double> parse_number(std::string_view text)
{
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double v = 0.0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

void append_number(std::string& out, double v)
{
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, ec == std::errc{} ? end : buf);
}

void append_field(std::string& out, std::string_view text)
{
    const bool quote = text.find_first_of(",\"\r\n") != std::string_view::npos ||
                       (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!quote) {
        out += text;
        return;
    }
    out += '"';
    for (char c : text) {
        if (c == '"')
            out += '"';
        out += (c == '\r' || c == '\n') ? ' ' : c;
    }
    out += '"';
}

}  // namespace nimbaris::batch
