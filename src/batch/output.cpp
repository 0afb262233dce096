#include "batch/output.h"

#include <array>

#include "batch/csv.h"
#include "core/units.h"

namespace nimbaris::batch {

namespace {

// The property columns in the order of the property row.
struct OutputColumn {
    int column;
    std::string_view name;
    std::optional<Quantity> quantity;  // none: relative humidity, never converted
};

constexpr std::array<OutputColumn, 11> COLUMNS{{
    {COL_TDB, "TDB", Quantity::Temperature},
    {COL_TWB, "TWB", Quantity::Temperature},
    {COL_TDP, "TDP", Quantity::Temperature},
    {COL_P, "P", Quantity::Pressure},
    {COL_PSATWB, "PSATWB", Quantity::Pressure},
    {COL_HMR, "HMR", Quantity::HumidityRatio},
    {COL_PSAT, "Psat", Quantity::Pressure},
    {COL_PHI, "PHI", std::nullopt},
    {COL_VOL, "VOL", Quantity::Volume},
    {COL_ENTH, "ENTH", Quantity::Enthalpy},
    {COL_ENTR, "ENTR", Quantity::Entropy},
}};

double to_display(Quantity q, double x, const UnitCv& cv)
{
    switch (q) {
    case Quantity::Temperature: return temperature_to_display(x, cv);
    case Quantity::Pressure: return pressure_to_display(x, cv);
    case Quantity::HumidityRatio: return humidity_ratio_to_display(x, cv);
    case Quantity::Volume: return volume_to_display(x, cv);
    case Quantity::Enthalpy: return enthalpy_to_display(x, cv);
    case Quantity::Entropy: return entropy_to_display(x, cv);
    case Quantity::Length: return length_to_display(x, cv);
    }
    return x;
}

}  // namespace

std::string_view status_name(Status s)
{
    switch (s) {
    case Status::Ok: return "ok";
    case Status::Warning: return "warning";
    case Status::Refused: return "refused";
    }
    return "";
}

std::string header_record(const UnitSet& units)
{
    std::string out = "line,status,option";
    for (const OutputColumn& c : COLUMNS) {
        out += ',';
        std::string name(c.name);
        if (c.quantity) {
            name += '[';
            name += unit_name(units, *c.quantity);
            name += ']';
        }
        append_field(out, name);
    }
    out += ",message\n";
    return out;
}

void append_record(std::string& out, long line, Status status, int option, const double* props_row,
                   std::string_view message, const UnitSet& units)
{
    out += std::to_string(line);
    out += ',';
    out += status_name(status);
    out += ',';
    if (option != 0)
        out += static_cast<char>('0' + option);
    for (const OutputColumn& c : COLUMNS) {
        out += ',';
        if (props_row) {
            const double x = props_row[c.column - 1];
            append_number(out, c.quantity ? to_display(*c.quantity, x, units.cv) : x);
        }
    }
    out += ',';
    append_field(out, message);
    out += '\n';
}

}  // namespace nimbaris::batch
