// The scratch folder and the stop of the fuzz targets.
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "platform/channels.h"

namespace nimbaris::fuzz {

namespace fs = std::filesystem;

void enter_scratch_folder()
{
    std::string dir = (fs::temp_directory_path() / "nimbaris-fuzz-XXXXXX").string();
    if (::mkdtemp(dir.data()) == nullptr || ::chdir(dir.c_str()) != 0) {
        std::perror("nimbaris fuzz: cannot make the scratch folder");
        std::abort();
    }
    platform::set_printer_device("LPT1", dir + "/lpt1");
    platform::set_printer_device("LPT2", dir + "/lpt2");
}

void empty_scratch_folder()
{
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(fs::current_path(ec), ec))
        fs::remove_all(e.path(), ec);
}

void stop(std::string_view what, const std::vector<std::string>& details)
{
    std::fprintf(stderr, "\n*** %.*s\n", static_cast<int>(what.size()), what.data());
    for (const std::string& d : details)
        std::fprintf(stderr, "    %s\n", d.c_str());
    std::abort();
}

}  // namespace nimbaris::fuzz
