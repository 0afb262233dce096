// The output CSV: one record per input record, in input order, with every
// property of the state in the output units.
//
//   line,status,option,TDB[C],TWB[C],TDP[C],P[kPa],PSATWB[kPa],HMR[kg/kg],
//   Psat[kPa],PHI,VOL[m^3/kg],ENTH[kJ/kg],ENTR[kJ/kg-K],message
//
// status is "ok", "warning" (a solver gave up and its fallback is shown; the
// message says which) or "refused" (the property fields are empty and the
// message is the refusal). Numbers are written in their shortest form that
// reads back to the same double.
#pragma once

#include <string>
#include <string_view>

#include "batch/units.h"
#include "core/property_row.h"

namespace nimbaris::batch {

enum class Status { Ok, Warning, Refused };

std::string_view status_name(Status s);

// The header record, line end included.
std::string header_record(const UnitSet& units);

// One output record, line end included. PROPS_ROW: a completed property row in
// table units (columns 1 to 11), or null for a refused record. OPTION 0 leaves
// the option field empty.
void append_record(std::string& out, long line, Status status, int option, const double* props_row,
                   std::string_view message, const UnitSet& units);

}  // namespace nimbaris::batch
