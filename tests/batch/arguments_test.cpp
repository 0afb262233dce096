// The command line as the table of options reads it: a value after the name
// or joined to a long name by '=', a flag that takes none, what is said of a
// value missing or no number, one input file, and every option the help
// names known to the parser.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "batch/arguments.h"

namespace nimbaris::batch {
namespace {

TEST(BatchArguments, TheFormsOfAnOptionAndWhatIsSaidOfAWrongOne)
{
    struct {
        std::vector<std::string> args;
        std::string error;
    } refused[] = {
        {{"--output"}, "--output needs a file name"},
        {{"-o"}, "-o needs a file name"},
        {{"--threads"}, "--threads needs a number of threads"},
        {{"--help=yes"}, "--help takes no value"},
        {{"--quiet=1"}, "--quiet takes no value"},
        {{"--decimal-point="}, "--decimal-point takes no value"},
        {{"--pressure=abc"}, "--pressure: \"abc\" is not a number"},
        {{"--digits", "x"}, "--digits: \"x\" is not a number"},
        {{"a.csv", "b.csv"}, "give one input file (or - for standard input), not \"a.csv\" and \"b.csv\""},
        {{"-x"}, "unknown option \"-x\""},
        {{"--bogus=1"}, "unknown option \"--bogus\""},
        {{"-o=x.csv"}, "unknown option \"-o=x.csv\""},  // '=' joins a value to a long name only
    };
    for (const auto& c : refused) {
        std::string error;
        EXPECT_FALSE(parse_arguments(c.args, error).has_value()) << c.error;
        EXPECT_EQ(error, c.error);
    }

    std::string error;
    const std::optional<Options> o =
        parse_arguments({"--output=res.csv", "--delimiter=;", "--chart", "c.svg", "-q", "--decimal-point", "in.csv"},
                        error);
    ASSERT_TRUE(o.has_value()) << error;
    EXPECT_EQ(o->output, "res.csv");
    EXPECT_EQ(o->delimiter, ';');
    EXPECT_EQ(o->chart, "c.svg");
    EXPECT_FALSE(o->progress);
    EXPECT_EQ(o->decimal_comma, std::optional<bool>(false));
    EXPECT_EQ(o->input, "in.csv");
}

// Every name at the head of an entry of the help is an option of the parser,
// and the help lists each with its value.
TEST(BatchArguments, EveryOptionTheHelpNamesIsKnown)
{
    std::istringstream help(options_help());
    std::vector<std::string> names;
    for (std::string line; std::getline(help, line);) {
        if (line.rfind("  -", 0) != 0)
            continue;
        std::string label = line.substr(2, line.find("  ", 2) - 2);
        label = label.substr(0, label.find(' ', label.rfind("-")));  // without the value's name
        for (std::size_t start = 0; start != std::string::npos;) {
            const std::size_t comma = label.find(", ", start);
            names.push_back(label.substr(start, comma - start));
            start = comma == std::string::npos ? comma : comma + 2;
        }
    }
    for (const char* entry : {"-o", "--output", "--decimal-point", "-q", "--no-progress", "--chart-range", "--help"})
        EXPECT_NE(std::find(names.begin(), names.end(), entry), names.end()) << entry << " in\n" << options_help();
    for (const std::string& name : names) {
        std::string error;
        parse_arguments({name}, error);
        EXPECT_EQ(error.find("unknown option"), std::string::npos) << name << ": " << error;
    }
}

}  // namespace
}  // namespace nimbaris::batch
