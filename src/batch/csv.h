// CSV records and numbers: one record per line, fields separated by commas,
// a field may be enclosed in double quotes ("" inside stands for one quote).
// Numbers are read in the C locale and written so that they read back to the
// same double.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nimbaris::batch {

// Splits one record into FIELDS (blanks around a field are dropped, a trailing
// carriage return too). False when a quoted field is not closed on the line.
bool split_record(std::string_view line, std::vector<std::string>& fields);

// A finite decimal number ("12", "-3.5", "1e-4"), nothing else on the field.
std::optional<double> parse_number(std::string_view text);

// Appends the shortest decimal form of V that reads back as exactly V.
void append_number(std::string& out, double v);

// Appends TEXT as one field, quoted when it holds a comma, a quote or blanks
// at either end.
void append_field(std::string& out, std::string_view text);

}  // namespace nimbaris::batch
