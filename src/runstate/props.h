// The results table of the interactive program, PROPS, and the state driver
// AIRSTA that completes one of its rows through the engine.
#pragma once

#include "core/property_row.h"
#include "nimbaris/psychrometrics.h"

namespace nimbaris {

constexpr int PROPS_ROWS = 11;

// The results table: 11 rows by 12 columns, stored column by column, in table
// units (the engine's units, except pressures in kPa). Rows and columns are
// numbered from 1; the columns are those of core/property_row.h.
struct PropsTable {
    double cell[PROPS_COLUMNS][PROPS_ROWS];

    double& operator()(int row, int column) { return cell[column - 1][row - 1]; }
    double operator()(int row, int column) const { return cell[column - 1][row - 1]; }
};

// One table per thread, so that tests may run programs side by side.
extern thread_local constinit PropsTable PROPS;

// Completes row ROW of PROPS from its pressure and the two inputs of OPTION.
void AIRSTA(int ROW, int OPTION);

// A state of the value API into row ROW, in table units (pressures in kPa);
// column P keeps what it holds, column 12 becomes 0.
void store_state(PropsTable& props, int row, const State& s);

}  // namespace nimbaris
