/*
 * Builds the --help text as one string, from fixed passages with two generated parts set between
 * them. The column section comes from column_table(), which prints the same table of names that
 * headers are matched against, so a new header name shows up here by itself. The options section
 * comes from options_help(). The rest is plain text that follows no table, and has to be changed
 * by hand together with the behaviour it describes.
 */
#include "batch/help.h"

#include "batch/arguments.h"
#include "batch/input.h"

namespace nimbaris::batch {

// The string is put together afresh on each call and returned to the caller; nothing is printed
// here. Each fixed passage is joined to a std::string returned by a function, which is what lets +
// work, since two literals cannot be added to each other.
std::string help_text()
{
    // These are raw literals: blanks and line breaks come out as typed, and the \n in the printf
    // example is printed as a backslash and an n. A closing parenthesis directly followed by a
    // double quote would end the literal, so that sequence must not appear in the text. The first
    // passage ends with a line break and column_table() ends its own last line, so the text after
    // it starts on a new line. The ten pairs listed must agree with option_fields(), and the
    // output example with the column order given under OUTPUT.
    return R"(Usage: nimbaris-batch [OPTIONS] [INPUT.csv | -]

Computes the complete state of moist air (real-gas formulation of Hyland and
Wexler, 1983) for every row of a CSV file, or of standard input when INPUT is
"-" or not given (with --chart and no INPUT, standard input is read when it
is not a terminal), and writes every property as CSV to standard output.

INPUT
  One state per line, fields separated by commas, semicolons or tabs (the
  first line tells which); a field may be quoted with "...", and then holds
  the delimiter, line ends and quotes written twice (""). Blank lines and
  lines starting with # are skipped. The first line is either a header naming
  the columns or, when it starts with a number, data.

  Columns, by header, in any order (names: case, blanks, _ and - ignored):
)" + column_table() +
           R"(  A column may name its unit in brackets: T[°C], TDB[F], RH[%], P[hPa],
  HMR[g/kg], ELEV[ft], or as data loggers write it: Temp(°C), T_degC,
  Temp F, Humidity(%), %RH, RH%, RH[%RH]; without one it is in the units of
  --units and --unit, relative humidity a fraction (1.0 = saturated).
  --column reads a column of any other name. The rows that need a column
  whose unit is not one of its units are refused with a message saying so.
  Every other column (a timestamp, a sensor name) is copied to the output as
  it is. Each record has as many fields as the header; a record with more or
  fewer is refused.

  The input pair of a row: the OPTION column, or --option, or else the one
  pair the header names (for example T,RH,P is option 2). The pairs:
    1 TDB,TWB   2 TDB,PHI   3 TDB,ENTH   4 TDB,HMR
    5 TDB,VOL   6 HMR,VOL   7 HMR,TWB    8 HMR,ENTH
    9 TDB,TDP  10 TDB,PV    (dew point, vapour pressure: as weather files
                            and loggers give them; not in the program's menu)

  Without a header the columns are OPTION, first input, second input and
  optionally P (OPTION left out when --option is given), in the order of the
  pair above. Rows without P or ELEV use the working pressure.

  Decimal mark: a point, or a comma in files of European spreadsheets: a
  semicolon- or tab-separated file takes the mark of the first data record
  whose numbers show one (among the first 512 records; a semicolon file
  showing none is read with the decimal comma); --decimal-comma or
  --decimal-point say it outright. With the decimal comma, a number holding a
  point is refused (it may be a thousands mark), and the refusal names
  --decimal-point. A number too small for a double (1e-400) is 0.

OUTPUT
  A header and one record per input row, in input order: the copied columns,
  then
    line,status,option,TDB,TWB,TDP,P,PSATWB,HMR,Psat,PHI,VOL,ENTH,ENTR,
    RHO,Q,PV,MU,CP,message
  each unit in brackets in the header, with the input's delimiter and decimal
  mark. line is the row's line number in the input; status is
    ok       the state is complete
    fog      the state is complete and beyond saturation (PHI above 1): fog,
             or perhaps swapped columns
    warning  a solver did not converge; its fallback values are given and the
             message names it
    refused  the inputs were refused with the message the single point screen
             of nimbaris shows (range of the dry bulb, humidity ratio, dry bulb
             above the saturation temperature, ...) or could not be read; the
             property fields are empty.
  RHO is the density of the moist air (in the inverse of the volume unit), Q
  its specific humidity (water per unit of moist air, in the humidity-ratio
  unit), PV the vapour pressure, MU the degree of saturation (HMR over that of
  saturated air; empty at or above the boiling point), CP the isobaric
  specific heat per unit of dry air (in the entropy unit).
  A refused row never stops the run. Numbers are written in the shortest form
  that reads back to exactly the same value, or with --digits.

OPTIONS
)" + options_help() + R"(
EXIT STATUS
  0  every row was computed (fog and warnings included)
  1  at least one row was refused; every other row is in the output
  2  usage error, unreadable input, unwritable output or chart

EXAMPLES
  A data logger's export, logger.csv, semicolons and decimal commas:
    Time;T[°C];RH[%]
    2026-07-14 08:00;24,1;48,5
    2026-07-14 08:10;25,3;46,0
  nimbaris-batch --digits 4 --chart day.svg logger.csv > states.csv
  writes the states, with the time kept and in the file's own form:
    Time;line;status;option;TDB[C];TWB[C];TDP[C];P[kPa];PSATWB[kPa];...
    2026-07-14 08:00;2;ok;2;24,1;16,91;12,58;101,3;1,926;0,009109;...
    2026-07-14 08:10;3;ok;2;25,3;17,46;12,86;101,3;1,996;0,009285;...
  and the chart day.svg with both states on it.

  printf 'TDB,PHI\n22,0.5\n30,0.4\n' | nimbaris-batch
  nimbaris-batch --units IP1 --elevation 5280 -o out.csv measured.csv
)";
}

}  // namespace nimbaris::batch
