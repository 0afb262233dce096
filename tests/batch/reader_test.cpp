// The reader takes what the user means: a quoted field across line ends, the
// decimal mark of the whole first block of rows, underflow as zero, the
// column names data loggers write and names mapped on the command line.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "batch/csv.h"
#include "batch/run.h"
#include "nimbaris/psychrometrics.h"
#include "run_in_process.h"

namespace nimbaris::batch {
namespace {

// The records of an output after its header, each split with DELIMITER (a
// quoted field holding a line end is written with blanks, so that every
// output record is one line).
std::vector<std::vector<std::string>> rows_of(const std::string& csv, char delimiter = ',')
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(csv);
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        EXPECT_TRUE(split_record(line, fields, delimiter)) << line;
        rows.push_back(fields);
    }
    return rows;
}

// The field of the output header named NAME in ROW.
std::string field(const std::string& csv, const std::vector<std::string>& row, const std::string& name,
                  char delimiter = ',')
{
    std::vector<std::string> header;
    split_record(csv.substr(0, csv.find('\n')), header, delimiter);
    for (std::size_t i = 0; i < header.size() && i < row.size(); ++i)
        if (header[i] == name)
            return row[i];
    ADD_FAILURE() << "no column " << name << " in " << csv.substr(0, csv.find('\n'));
    return {};
}

// A number too small for a double is zero, as in the interactive program and
// in Python; one too large is no number; the smallest double is itself.
TEST(BatchReader, UnderflowIsZeroAndOverflowIsRefused)
{
    struct {
        std::string text;
        std::optional<double> value;
    } cases[] = {
        {"1e-400", 0.0},  {"-1e-400", -0.0},        {"0.0000001e-320", 0.0}, {"1e-99999999999999999999", 0.0},
        {"4.9e-324", 4.9e-324}, {"1e400", std::nullopt}, {"-1e400", std::nullopt}, {"123456e305", std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<double> v = parse_number(c.text);
        ASSERT_EQ(v.has_value(), c.value.has_value()) << c.text;
        if (v) {
            EXPECT_EQ(*v, *c.value) << c.text;
            EXPECT_EQ(std::signbit(*v), std::signbit(*c.value)) << c.text;
        }
    }
    EXPECT_EQ(parse_number("1e-400", true), 0.0);
    EXPECT_EQ(parse_number("1,5e-400", true), 0.0);

    const RunOutput r = run({}, "TDB,HMR\n20,1e-400\n20,4.9e-324\n20,1e400\n");
    const auto rows = rows_of(r.out);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(field(r.out, rows[0], "status"), "ok") << field(r.out, rows[0], "message");
    EXPECT_EQ(field(r.out, rows[0], "HMR[kg/kg]"), "0");
    // Read as a number (the engine then finds its dew point below its range).
    EXPECT_EQ(field(r.out, rows[1], "message").find("NOT A NUMBER"), std::string::npos);
    EXPECT_EQ(field(r.out, rows[2], "message"), "*** NOT A NUMBER:  HMR = \"1e400\" ***");
}

// A quoted field may hold line ends: its record runs on to the line that
// closes it, and the line numbers of the output stay those of the input.
TEST(BatchReader, AQuotedFieldHoldsLineEnds)
{
    struct {
        std::string input;
        std::vector<std::string> lines, statuses, notes;
    } cases[] = {
        {"Note,TDB,PHI\n\"filter\nchanged\",20,0.5\n\"ok\",21,0.5\n", {"2", "4"}, {"ok", "ok"},
         {"filter changed", "ok"}},
        {"Note;T;RH[%]\r\n\"a;\r\n\r\n# b\";25;50\r\nc;24;40\r\n", {"2", "5"}, {"ok", "ok"}, {"a;  # b", "c"}},
        {"\"Site\nname\",TDB,PHI\nroof,20,0.5\n", {"3"}, {"ok"}, {"roof"}},
        {"Note,TDB,PHI\n\"said \"\"hi\"\"\nthen\",20,0.5\n", {"2"}, {"ok"}, {"said \"hi\" then"}},
        // An inch mark inside an unquoted field opens nothing.
        {"Note,TDB,PHI\n12\" duct,20,0.5\n13\" duct,21,0.5\n", {"2", "3"}, {"ok", "ok"}, {"12\" duct", "13\" duct"}},
        {"Note,TDB,PHI\nx,20,0.5\n\"open,21,0.5\ny,22,0.5\n", {"2", "3"}, {"ok", "refused"}, {"x", ""}},
    };
    for (const auto& c : cases) {
        const RunOutput r = run({}, c.input);
        const char d = c.input.find(';') < c.input.find('\n') ? ';' : ',';
        const auto rows = rows_of(r.out, d);
        ASSERT_EQ(rows.size(), c.lines.size()) << c.input << r.out;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(field(r.out, rows[i], "line", d), c.lines[i]) << c.input;
            EXPECT_EQ(field(r.out, rows[i], "status", d), c.statuses[i]) << c.input << r.out;
            EXPECT_EQ(rows[i][0], c.notes[i]) << c.input;
        }
    }
    const RunOutput open = run({}, "Note,TDB,PHI\nx,20,0.5\n\"open,21,0.5\ny,22,0.5\n");
    EXPECT_NE(open.out.find("*** UNCLOSED QUOTE IN THE RECORD *** / ITS QUOTED FIELD TAKES IN THE 1 LINES TO THE "
                            "END OF THE INPUT"),
              std::string::npos)
        << open.out;

    // A quote left open does not take in the rest of a long file: the record
    // is refused once it is too long, and the rows after it come out.
    std::string input = "Note,TDB,PHI\n\"open,20,0.5\n";
    for (int i = 0; i < 12000; ++i)
        input += "a,20,0.5\n";
    const RunOutput r = run({}, input);
    const auto rows = rows_of(r.out);
    ASSERT_GT(rows.size(), 2000u);
    EXPECT_EQ(field(r.out, rows[0], "message").rfind("*** RECORD TOO LONG *** / A QUOTED FIELD OPENED ON LINE 2 IS "
                                                     "STILL OPEN ON LINE ", 0),
              0u);
    EXPECT_EQ(field(r.out, rows.back(), "line"), std::to_string(12002));
    EXPECT_EQ(field(r.out, rows.back(), "status"), "ok");
    EXPECT_EQ(r.err, "nimbaris-batch: 1 of " + std::to_string(rows.size()) + " rows refused\n");
}

// The decimal mark of a semicolon or tab file is the one of its first data
// record that shows one, however many whole numbers come before it; a number
// refused only for its mark names the option that reads it.
TEST(BatchReader, TheDecimalMarkComesFromTheFirstRecordThatShowsOne)
{
    std::string late = "T;RH[%]\n";
    for (int i = 0; i < 300; ++i)
        late += "25;50\n";
    late += "24.5;48.5\n";
    struct {
        std::vector<std::string> args;
        std::string input;
        char delimiter;
        std::string tdb_of_last;
    } cases[] = {
        {{}, "T;RH[%]\n25;50\n24.5;48.5\n", ';', "24.5"},
        {{}, late, ';', "24.5"},
        {{}, "T;RH[%]\n25;50\n24,5;48,5\n", ';', "24,5"},
        {{}, "T;RH[%]\n25;50\n26;40\n", ';', "26"},  // no mark: a semicolon file's decimal comma
        {{}, "T\tRH[%]\n25\t50\n24,5\t48,5\n", '\t', "24,5"},
        {{"--decimal-point"}, "T;RH[%]\n25;50\n24.5;48.5\n", ';', "24.5"},
    };
    for (const auto& c : cases) {
        const RunOutput r = run(c.args, c.input);
        EXPECT_EQ(r.status, EXIT_ALL_DONE) << c.input.substr(0, 40) << r.out;
        const auto rows = rows_of(r.out, c.delimiter);
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(field(r.out, rows.back(), "TDB[C]", c.delimiter), c.tdb_of_last) << c.input.substr(0, 40);
    }

    // Later numbers with the other mark are refused, and the message says how
    // to read them.
    struct {
        std::string input;
        char delimiter;
        std::string message;
    } refused[] = {
        {"T;RH[%]\n24,1;50\n24.5;48\n", ';',
         "*** NOT A NUMBER:  TDB = \"24.5\" *** / THE FILE IS READ WITH THE DECIMAL COMMA; GIVE --decimal-point IF "
         "ITS NUMBERS HAVE A POINT"},
        {"T\tRH[%]\n24.1\t50\n24,5\t48\n", '\t',
         "*** NOT A NUMBER:  TDB = \"24,5\" *** / THE FILE IS READ WITH THE DECIMAL POINT; GIVE --decimal-comma IF "
         "ITS NUMBERS HAVE A COMMA"},
        {"T;RH[%]\n24,1;50\n1.024,5;48\n", ';', "*** NOT A NUMBER:  TDB = \"1.024,5\" ***"},
    };
    for (const auto& c : refused) {
        const RunOutput r = run({}, c.input);
        const auto rows = rows_of(r.out, c.delimiter);
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(field(r.out, rows[0], "status", c.delimiter), "ok");
        EXPECT_EQ(field(r.out, rows[1], "message", c.delimiter), c.message);
    }

    // The mark is looked for in the first block of 512 records only: a point
    // first shown in the 512th is seen, one after it finds the semicolon file
    // read with the comma.
    const std::string as_comma = "*** NOT A NUMBER:  TDB = \"24.5\" *** / THE FILE IS READ WITH THE DECIMAL COMMA; "
                                 "GIVE --decimal-point IF ITS NUMBERS HAVE A POINT";
    for (const auto& [whole_rows, message] : {std::pair<int, std::string>{511, ""}, {512, as_comma}}) {
        std::string input = "T;RH[%]\n";
        for (int i = 0; i < whole_rows; ++i)
            input += "25;50\n";
        input += "24.5;48\n";
        const RunOutput r = run({}, input);
        const auto rows = rows_of(r.out, ';');
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(whole_rows) + 1);
        EXPECT_EQ(field(r.out, rows.back(), "message", ';'), message) << whole_rows << " whole rows first";
    }
}

// The column names data loggers export, and a column of any other name read
// as told by --column: the same states as this program's own names give.
TEST(BatchReader, LoggerColumnNamesAndColumnsNamedOnTheCommandLine)
{
    const std::string celsius = run({}, "Time,TDB[C],PHI[%]\n08:00,25,50\n").out;
    const std::string fahrenheit = run({}, "Time,TDB[F],PHI[%]\n08:00,77,50\n").out;
    struct {
        std::vector<std::string> args;
        std::string header, data, expected;
    } cases[] = {
        {{}, "Time,Temp(°C),Humidity(%)", "08:00,25,50", celsius},
        {{}, "Time,T_degC,%RH", "08:00,25,50", celsius},
        {{}, "Time,Temperature C,RH%", "08:00,25,50", celsius},
        {{}, "Time,T (degC),RH[%RH]", "08:00,25,50", celsius},
        {{}, "Time,T_degF,RH_%", "08:00,77,50", fahrenheit},
        {{}, "Time,Temp [°F],Humidity [%]", "08:00,77,50", fahrenheit},
        {{"--column", "Air temp=TDB[°F]", "--column", "Feuchte (%)=PHI[%]"}, "Time,Air temp,Feuchte (%)",
         "08:00,77,50", fahrenheit},
        {{"--column", "AIR TEMP=T_degF", "--column", "h=PHI(%)"}, "Time,Air Temp,H", "08:00,77,50", fahrenheit},
        // A column that would be read is kept as it is instead.
        {{"--column", "T=keep", "--column", "Tair=TDB"}, "Time,T,Tair,RH[%]", "08:00,99,25,50", ""},
    };
    for (const auto& c : cases) {
        const RunOutput r = run(c.args, c.header + "\n" + c.data + "\n");
        EXPECT_EQ(r.status, EXIT_ALL_DONE) << c.header << ": " << r.err;
        if (c.expected.empty()) {
            EXPECT_EQ(r.out.rfind("Time,T,line,status,option,TDB[C]", 0), 0u) << r.out;
            EXPECT_NE(r.out.find("\n08:00,99,2,ok,2,25,"), std::string::npos) << r.out;
        } else {
            EXPECT_EQ(r.out, c.expected) << c.header;
        }
    }

    struct {
        std::vector<std::string> args;
        std::string input, says;
    } refused[] = {
        {{"--column", "Air temp=TDB[Q]"}, "Air temp,RH\n20,0.5\n",
         "--column \"Air temp\": \"Q\" is no unit of temperature; temperature takes C, °C, degC"},
        {{"--column", "Air temp=Heat"}, "Air temp,RH\n20,0.5\n", "\"Heat\" names no column"},
        {{"--column", "Air temp"}, "Air temp,RH\n20,0.5\n", "should be NAME=FIELD[UNIT] or NAME=keep"},
        {{"--column", "Air temp=TDB"}, "T,RH\n20,0.5\n",
         "--column \"Air temp\": the header has no column of that name"},
        {{"--column", "Air temp=TDB"}, "2,20,0.5\n", "the input has no header naming its columns"},
        {{"--column", "Air temp=TDB"}, "Air temp,T,RH\n20,20,0.5\n", "appears twice"},
    };
    for (const auto& c : refused) {
        const RunOutput r = run(c.args, c.input);
        EXPECT_EQ(r.status, EXIT_USAGE) << c.says;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace nimbaris::batch
