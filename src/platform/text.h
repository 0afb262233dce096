// The one check of text that the program may store and show again: keyboard
// values, labels and names read from a configuration file.
//
// Clean text is printable ASCII (blank to "~") and well-formed UTF-8 of code
// points from U+00A0 on. Not clean: the C0 controls (the tab and NUL
// included), DEL, the C1 controls U+0080 to U+009F (which terminals obey as
// controls, for example U+009B as the start of a control sequence), and bytes
// that do not form UTF-8: stray continuation bytes, lead bytes without their
// continuation, overlong forms, surrogates and code points past U+10FFFF.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace nimbaris::platform {

// Length in bytes of the clean character that starts at text[i], 0 when the
// bytes there do not start one (or i is past the end).
std::size_t clean_char_length(std::string_view text, std::size_t i);

// True when every character of the text is clean.
bool is_clean_text(std::string_view text);

// The text cut or padded with blanks to width bytes; the cut backs off to the
// start of a UTF-8 character, so a character is never split (the field is
// padded instead).
std::string fit_text(std::string_view text, std::size_t width);

// The text as a message quotes it back: printable ASCII and the Latin-1 signs
// (U+00A0 to U+00BF: the degree sign, micro, ...) kept, every other byte
// '?', cut to LONGEST characters with "..." after.
std::string quoted_back(std::string_view text, std::size_t longest = 24);

// The text without the blanks at either end; BLANKS: the characters taken
// as blanks.
std::string_view trimmed(std::string_view text, std::string_view blanks = " ");

// The text without the blanks that pad it on the right (names typed into or
// read from fixed-width fields).
std::string without_trailing_blanks(std::string_view text);

}  // namespace nimbaris::platform
