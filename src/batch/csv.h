// CSV records and numbers: one record per line, fields separated by a comma,
// a semicolon or a tab (the dialect's delimiter), a field may be enclosed in
// double quotes ("" inside stands for one quote). Numbers are read and written
// with the dialect's decimal mark, a point or a comma, independent of the
// locale; written in full they read back to the same double.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nimbaris::batch {

struct Dialect {
    char delimiter = ',';
    bool decimal_comma = false;
};

// The delimiter of a first line: a tab or a semicolon outside quotes wins over
// commas (a comma inside a semicolon-separated record is a decimal mark).
char detect_delimiter(std::string_view first_line);

// The decimal mark of an input whose delimiter is DELIMITER, when the command
// line does not give it: true for the comma. Beside comma delimiters a point;
// else the mark of the first record that shows one, the records looked at in
// input order through NEXT (which sets SHOWN to the mark a record shows:
// true for a comma, false for a point, nothing for neither; and returns false
// when there is no record left to look at); a semicolon file showing none is
// taken as a European spreadsheet's, with the decimal comma.
bool sniff_decimal_comma(char delimiter, const std::function<bool(std::optional<bool>& shown)>& next);

// Splits one record into FIELDS (blanks around a field are dropped, a trailing
// carriage return too). False when a quoted field is not closed on the line.
bool split_record(std::string_view line, std::vector<std::string>& fields, char delimiter = ',');

// Follows the fields of a record line by line, as split_record reads them,
// to tell whether a quoted field is still open at the end of a line (its line
// end is then part of the field).
class QuoteScanner {
public:
    explicit QuoteScanner(char delimiter) : delimiter_(delimiter) {}
    void feed(std::string_view line);
    bool open() const { return state_ == State::Quoted; }

private:
    enum class State { FieldStart, Unquoted, Quoted, QuoteInQuoted, AfterQuoted };
    char delimiter_;
    State state_ = State::FieldStart;
};

// A finite decimal number ("12", "-3.5", "1e-4"; "-3,5" with DECIMAL_COMMA,
// where a point is refused, since it may be a thousands separator), nothing
// else on the field.
std::optional<double> parse_number(std::string_view text, bool decimal_comma = false);

// Whether TEXT reads as a number with either decimal mark.
bool looks_numeric(std::string_view text);

// Appends V: with DIGITS 0 the shortest decimal form that reads back as
// exactly V, otherwise rounded to DIGITS significant digits; with the decimal
// comma of the dialect. A number holding the delimiter is quoted.
void append_number(std::string& out, double v, const Dialect& dialect = {}, int digits = 0);

// Appends TEXT as one field, quoted when it holds the delimiter, a quote, a
// line end or blanks at either end.
void append_field(std::string& out, std::string_view text, char delimiter = ',');

}  // namespace nimbaris::batch
