// The batch run in process, as the program runs it on standard input: the
// command line's options (with "-" for the input) and the input's text in;
// the exit status, standard output and standard error out.
#pragma once

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "batch/run.h"

namespace nimbaris::batch {

struct RunOutput {
    int status;
    std::string out, err;
};

inline RunOutput run(const std::vector<std::string>& args, const std::string& input)
{
    std::string error;
    std::vector<std::string> all = args;
    all.push_back("-");
    const std::optional<Options> options = parse_arguments(all, error);
    if (!options)
        return {EXIT_USAGE, "", error};
    std::istringstream in(input);
    std::ostringstream out, err;
    const int status = run_batch(*options, in, out, err);
    return {status, out.str(), err.str()};
}

}  // namespace nimbaris::batch
