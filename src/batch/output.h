// The output CSV: one record per input record, in input order: first the
// input's columns that the batch does not use, copied as they are, then every
// property of the state in the output units.
//
//   [kept columns,]line,status,option,TDB[C],TWB[C],TDP[C],P[kPa],PSATWB[kPa],
//   HMR[kg/kg],Psat[kPa],PHI,VOL[m^3/kg],ENTH[kJ/kg],ENTR[kJ/kg-K],
//   RHO[kg/m^3],Q[kg/kg],PV[kPa],MU,CP[kJ/kg-K],message
//
// RHO is the density of the moist air (in the inverse of the volume unit), Q
// its specific humidity (in the humidity-ratio unit, per unit of moist air),
// PV the vapour pressure, MU the degree of saturation (empty at or above the
// boiling point, where there is no saturated air), CP the isobaric specific
// heat per unit of dry air (in the entropy unit, without its offset):
// nimbaris::State defines each.
//
// status is the value API's status name (nimbaris::status_name): "ok",
// "fog" (a complete state beyond saturation, PHI above 1, as from a fog
// measurement or from swapped columns), "above_boiling" (the dry bulb at or
// above the boiling point of the row's pressure: PHI 0), "warning" (a solver
// gave up and its fallback is shown; the message says which) or "refused"
// (the property fields are empty and the message is the refusal). Numbers are written in their shortest form that reads back to
// the same double, or with a given number of significant digits; the
// delimiter and decimal mark are those of the output dialect.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "batch/csv.h"
#include "batch/unit_names.h"
#include "core/property_row.h"

namespace nimbaris::batch {

// The values of a computed record, in table units: the property row's columns
// 1 to 11, then RHO (kg/m³), Q (kg/kg), PV (kPa), MU and CP (kJ/(kg·K)).
constexpr std::size_t RECORD_VALUES = 16;
using RecordValues = std::array<double, RECORD_VALUES>;

RecordValues record_values(const State& s, double kpa);

// How the output is written.
struct OutputFormat {
    UnitSet units;
    Dialect dialect;
    int digits = 0;  // significant digits, 0: the shortest exact form
};

// An input written back among the properties: the output column's value is
// the number typed in the input, perhaps in another unit. It is written in the
// shortest form that converts back to the typed number, but for the rounding
// of the conversion (75.2 F comes back as 24 in C, not 24.000000000000004,
// and as 75.2 in F), unless --digits asks for a number of digits.
struct EchoedInput {
    std::size_t value = RECORD_VALUES;    // the index in RecordValues; RECORD_VALUES: none
    double typed = 0.0;                   // the number as typed
    const UnitCv* typed_units = nullptr;  // the units it was typed in
    double divisor = 1.0;                 // a relative humidity typed in percent: 100
};

// The header record, line end included. KEPT_NAMES: the header texts of the
// columns copied as they are.
std::string header_record(const OutputFormat& format, const std::vector<std::string>& kept_names = {});

// One output record, line end included. KEPT: the values of the copied
// columns (taken from FIELDS at the indexes KEPT; a missing one is empty).
// PROPS_ROW: the RECORD_VALUES values of a computed state, or null for a
// refused record. OPTION 0 leaves the option field empty. ECHOES: the inputs
// among the properties.
void append_record(std::string& out, const std::vector<int>& kept, const std::vector<std::string>& fields,
                   long line, Status status, int option, const double* props_row, std::string_view message,
                   const OutputFormat& format, std::span<const EchoedInput> echoes = {});

}  // namespace nimbaris::batch
