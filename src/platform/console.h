// Console records and keyboard values.
//
// Output is written as records: the first character of a record is a
// carriage-control character and is not shown; a blank means "start a new line
// before the rest". Nothing is written after a record, so a prompt record
// " ===> " leaves the cursor right after the arrow.
//
// Input is read line by line, one value per read: leading blanks, tabs and
// empty lines are skipped; an unquoted value ends at a blank, comma, slash, tab
// or the end of the line; a value may be quoted with apostrophes or quotation
// marks. The rest of the line after the value is discarded. When the input
// ends, every read throws EndOfInput, which the program turns into Quit.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace nimbaris::platform {

// Thrown by a keyboard read when the input has ended.
struct EndOfInput {};

class Console {
public:
    Console(std::istream& in, std::ostream& out);

    // Writes one record under the carriage-control convention.
    void record(std::string_view rec);
    void records(std::initializer_list<std::string_view> recs);

    // Empties the screen and homes the cursor (terminal control sequence).
    void clear_screen();

    // A menu choice or a yes/no answer: the first character of the next value.
    // A null value (the line starts with a comma or slash) gives a blank.
    char read_choice();

    // A text value (file spec, answer), cut or padded with blanks to width.
    std::string read_text(std::size_t width);

    // A free-format number: sign, digits, decimal point, exponent with E or D
    // in either case. Empty when the value cannot be read as a finite number.
    std::optional<double> read_number();

    // One whole line, which may be empty (PAUSE2).
    std::string read_line();

    std::ostream& out() { return out_; }

private:
    std::string next_value_line();

    std::istream& in_;
    std::ostream& out_;
};

// Clears the screen (CLS) and waits for Enter (PAUSE2); used by every screen.
void CLS(Console& con);
void PAUSE2(Console& con);

}  // namespace nimbaris::platform
