// The whole program in this process, driven by a fuzzed keyboard: every menu,
// dialogue and calculation that keys can reach. The run must end (the input
// always does), and its screen must hold only clean text with a number in
// every place where one belongs (the checks of the random soak).
//
// The program works in a scratch folder. A file name can leave it only by a
// slash, and a slash can only be part of a value inside quotes (unquoted, it
// ends the value), so keyboards with a quote before a slash on a line are
// not run.
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "program/nimbaris.h"
#include "soak/screen_check.h"

namespace {

bool may_name_a_path_outside(std::string_view keys)
{
    bool quoted = false;
    for (char c : keys) {
        if (c == '\n')
            quoted = false;
        else if (c == '\'' || c == '"')
            quoted = true;
        else if (c == '/' && quoted)
            return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    nimbaris::fuzz::enter_scratch_folder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string keys(reinterpret_cast<const char*>(data), size);
    if (may_name_a_path_outside(keys))
        return -1;  // not added to the corpus

    std::istringstream in(keys);
    std::ostringstream out;
    const int status = nimbaris::run_nimbaris(in, out);
    nimbaris::fuzz::empty_scratch_folder();
    if (status != 0)
        nimbaris::fuzz::stop("the exit status is not 0");
    const std::vector<std::string> faults = nimbaris::soak::screen_faults(out.str());
    if (!faults.empty())
        nimbaris::fuzz::stop("the screen shows something that is not sound", faults);
    return 0;
}
