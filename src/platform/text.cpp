// The check of clean text and the fitting of texts into fixed-width fields.
#include "platform/text.h"

namespace nimbaris::platform {

namespace {

bool is_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

std::size_t clean_char_length(std::string_view s, std::size_t i)
{
    if (i >= s.size())
        return 0;
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
    const unsigned char c = b(0);
    if (c < 0x80)
        return c >= 0x20 && c != 0x7F ? 1 : 0;

    std::size_t n;
    unsigned long cp;
    if (c >= 0xC2 && c <= 0xDF) { n = 2; cp = c & 0x1F; }
    else if (c >= 0xE0 && c <= 0xEF) { n = 3; cp = c & 0x0F; }
    else if (c >= 0xF0 && c <= 0xF4) { n = 4; cp = c & 0x07; }
    else return 0;  // a continuation byte, C0/C1 (overlong) or F5 to FF
    if (i + n > s.size())
        return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if (!is_continuation(b(k)))
            return 0;
        cp = (cp << 6) | (b(k) & 0x3F);
    }
    if ((n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    if (cp < 0xA0)  // the C1 controls
        return 0;
    return n;
}

bool is_clean_text(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = clean_char_length(text, i);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

std::string fit_text(std::string_view text, std::size_t width)
{
    std::size_t cut = text.size();
    if (cut > width) {
        cut = width;
        while (cut > 0 && is_continuation(static_cast<unsigned char>(text[cut])))
            --cut;
    }
    std::string s(text.substr(0, cut));
    s.resize(width, ' ');
    return s;
}

std::string quoted_back(std::string_view text, std::size_t longest)
{
    std::string out;
    std::size_t i = 0;
    for (std::size_t n = 0; i < text.size() && n < longest; ++n) {
        // Clean characters of one byte, and of two whose lead byte is C2.
        const std::size_t length = clean_char_length(text, i);
        if (length == 1 || (length == 2 && static_cast<unsigned char>(text[i]) == 0xC2)) {
            out += text.substr(i, length);
            i += length;
        } else {
            out += '?';
            ++i;
        }
    }
    if (i < text.size())
        out += "...";
    return out;
}

std::string_view trimmed(std::string_view text, std::string_view blanks)
{
    const std::size_t b = text.find_first_not_of(blanks);
    if (b == std::string_view::npos)
        return {};
    return text.substr(b, text.find_last_not_of(blanks) - b + 1);
}

std::string without_trailing_blanks(std::string_view text)
{
    const std::size_t end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

}  // namespace nimbaris::platform
