// The configuration loader fed arbitrary bytes. The bytes are written to a
// file in the scratch folder and loaded through the load dialogue on string
// streams. Whatever the file holds, the settings afterwards must be usable:
// finite factors and offsets, no zero factor, a finite working pressure,
// labels of their exact widths in clean text, a known port; the status screen
// and the table header drawn with them must be sound. A file that loads must
// also survive a round trip: saved and loaded again, it saves the same bytes.
//
// A slash in the file becomes "_", so that the output file it names (record
// 30) stays in the scratch folder.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "fuzz_support.h"
#include "platform/text.h"
#include "runstate/run_state.h"
#include "program/status_screen.h"
#include "screens/config_file.h"
#include "screens/results_table.h"
#include "soak/screen_check.h"

using namespace nimbaris;

namespace {

std::string run_dialogue(void (*dialogue)(platform::Console&), const std::string& keys)
{
    std::istringstream in(keys);
    std::ostringstream out;
    platform::Console con(in, out);
    try {
        dialogue(con);
    } catch (const platform::EndOfInput&) {
    }
    return out.str();
}

std::string contents(const char* name)
{
    std::ifstream f(name, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

void check_settings()
{
    const UnitCv& cv = UNITCV;
    for (double v : {cv.PFAC, cv.VFAC, cv.HFAC, cv.HOFF, cv.SFAC, cv.SOFF, cv.LFAC, cv.TFAC, cv.TOFF, cv.WFAC})
        if (!std::isfinite(v))
            fuzz::stop("a unit factor or offset is not finite");
    for (double f : {cv.PFAC, cv.VFAC, cv.HFAC, cv.SFAC, cv.LFAC, cv.TFAC, cv.WFAC})
        if (f == 0.0)
            fuzz::stop("a unit factor is zero");
    if (!std::isfinite(RUNSTATE.WP))
        fuzz::stop("the working pressure is not finite");
    const UnitLb& lb = UNITLB;
    const std::pair<const std::string*, std::size_t> labels[] = {
        {&lb.PLAB, 8}, {&lb.PUNIT, 6}, {&lb.TLAB, 8}, {&lb.TUNIT, 3}, {&lb.VLAB, 8},
        {&lb.VUNIT, 10}, {&lb.WLAB, 8}, {&lb.WUNIT, 9}, {&lb.HLAB, 8}, {&lb.HUNIT, 9},
        {&lb.SLAB, 8}, {&lb.SUNIT, 11}, {&lb.LLAB, 8}, {&lb.LUNIT, 8}};
    for (const auto& [label, width] : labels)
        if (label->size() != width || !platform::is_clean_text(*label))
            fuzz::stop("a label is not its width or not clean text", {*label});
    if (RUNSTATE.PORT != "None" && RUNSTATE.PORT != "LPT1" && RUNSTATE.PORT != "LPT2")
        fuzz::stop("the port is not None, LPT1 or LPT2", {RUNSTATE.PORT});
    if (RUNSTATE.FILEON && (RUNSTATE.OUTFIL.size() != 48 || !platform::is_clean_text(RUNSTATE.OUTFIL)))
        fuzz::stop("the output file name is not 48 clean characters", {RUNSTATE.OUTFIL});
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::enter_scratch_folder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string bytes(reinterpret_cast<const char*>(data), size);
    std::replace(bytes.begin(), bytes.end(), '/', '_');
    { std::ofstream("fuzz.cfg", std::ios::binary) << bytes; }

    startup_defaults();
    std::string screen = run_dialogue(LCONFIG, "fuzz.cfg\n\n\n");
    check_settings();
    screen += run_dialogue(STATUS, "\n");
    screen += run_dialogue(
        [](platform::Console& con) {
            HEADER(con);
            OUTPUT(con);
        },
        "");
    // A label is text the file supplies, shown as it stands: a unit called
    // "nan.0" is the user's word, not a number that went wrong. Such labels
    // are masked before the screen is judged.
    for (const std::string* label : {&UNITLB.PLAB, &UNITLB.PUNIT, &UNITLB.TLAB, &UNITLB.TUNIT,
                                     &UNITLB.VLAB, &UNITLB.VUNIT, &UNITLB.WLAB, &UNITLB.WUNIT,
                                     &UNITLB.HLAB, &UNITLB.HUNIT, &UNITLB.SLAB, &UNITLB.SUNIT,
                                     &UNITLB.LLAB, &UNITLB.LUNIT}) {
        const std::size_t first = label->find_first_not_of(' ');
        if (first == std::string::npos)
            continue;
        const std::string text = label->substr(first, label->find_last_not_of(' ') - first + 1);
        std::string lower = text;
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower.find("nan") == std::string::npos && lower.find("inf") == std::string::npos)
            continue;
        for (std::size_t at = screen.find(text); at != std::string::npos; at = screen.find(text, at + 1))
            screen.replace(at, text.size(), text.size(), 'x');
    }
    const std::vector<std::string> faults = soak::screen_faults(screen);
    if (!faults.empty())
        fuzz::stop("the screen after the load is not sound", faults);

    if (screen.find("not loaded") == std::string::npos && screen.find("Could not") == std::string::npos) {
        run_dialogue(SCONFIG, "once.cfg\ny\n");
        const std::string once = contents("once.cfg");
        run_dialogue(LCONFIG, "once.cfg\n\n\n");
        check_settings();
        run_dialogue(SCONFIG, "twice.cfg\ny\n");
        if (contents("twice.cfg") != once)
            fuzz::stop("a loaded file does not save the same twice", {once, contents("twice.cfg")});
    }

    OUTPUT_FILE.close();
    PRINTER.close();
    fuzz::empty_scratch_folder();
    return 0;
}
