// The keyboard value reader and its number forms. The input is a keyboard;
// its first byte chooses the sequence of reads (number, text of some width,
// choice, whole line) that the rest is read with, until the input ends. Every
// read must give what its contract says: a finite number or nothing, a text of
// exactly its width in clean UTF-8, a printable choice. Besides, each line is
// parsed as a number on its own and checked against the C library's reading
// of the same digits, and every number read is written through the field
// writer, which must fill exactly its width.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>

#include "fuzz_support.h"
#include "platform/text.h"
#include "platform/console.h"
#include "platform/fields.h"

using namespace nimbaris;

namespace {

void check_number(std::string_view text, std::optional<double> v)
{
    if (!v)
        return;
    if (!std::isfinite(*v))
        fuzz::stop("a number read is not finite", {std::string(text)});
    // The same value as strtod gives for the digits with the exponent letter
    // made an "e".
    std::string digits(text);
    for (char& c : digits)
        if (c == 'D' || c == 'd')
            c = 'e';
    char* end = nullptr;
    const double expected = std::strtod(digits.c_str(), &end);
    if (*end != '\0' || expected != *v)
        fuzz::stop("parse_number differs from strtod", {digits});
    for (int width = 1; width <= 12; ++width)
        for (int decimals = 0; decimals < width; ++decimals) {
            const std::string f = platform::fixed(*v, width, decimals);
            if (f.size() != static_cast<std::size_t>(width) || !platform::is_clean_text(f))
                fuzz::stop("a field is not its width", {digits, f});
        }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const unsigned plan = data[0];
    const std::string keys(reinterpret_cast<const char*>(data) + 1, size - 1);

    // Each line as one number text.
    std::istringstream lines(keys);
    for (std::string line; std::getline(lines, line);)
        check_number(line, platform::parse_number(line));

    std::istringstream in(keys);
    std::ostringstream out;
    platform::Console con(in, out);
    try {
        // A read always takes a line or ends the input, so this ends.
        for (unsigned k = 0;; ++k) {
            switch ((plan >> (2 * (k % 4))) & 3u) {
            case 0: {
                const std::optional<double> v = con.read_number();
                if (v && !std::isfinite(*v))
                    fuzz::stop("read_number gave a value that is not finite");
                break;
            }
            case 1: {
                const std::size_t width = 1 + (k * 7 + plan) % 80;
                const std::string t = con.read_text(width);
                if (t.size() != width || !platform::is_clean_text(t))
                    fuzz::stop("read_text broke its width or its text", {t});
                break;
            }
            case 2: {
                const char c = con.read_choice();
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                    fuzz::stop("read_choice gave a control character");
                break;
            }
            default:
                if (!platform::is_clean_text(con.read_line()))
                    fuzz::stop("read_line gave a control character or broken UTF-8");
                break;
            }
        }
    } catch (const platform::EndOfInput&) {
    }
    if (!out.str().empty())
        fuzz::stop("reading wrote to the screen");
    return 0;
}
