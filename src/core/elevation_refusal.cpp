/*
 * Builds two text records for a rejected elevation, the typed value and then the permitted range,
 * without checking the range itself.
 */
#include "core/elevation_refusal.h"

#include "core/limits.h"
#include "platform/fields.h"

namespace nimbaris::core {

using platform::fixed;

std::vector<std::string> elevation_refusal(double entered, const EntryUnits& units)
{
    // ENTERED is already in display units, so only the limits, held in metres, go through
    // length_to_display.
    return {" Elevation out of range!  ELEV = " + fixed(entered, 9, 2) + units.lb.LLAB,
            " Enter " + fixed(length_to_display(limits::Z_MIN_M, units.cv), 6, 0) + " <= Elevation <= " +
                fixed(length_to_display(limits::Z_MAX_M, units.cv), 6, 0) + units.lb.LLAB};
}

}  // namespace nimbaris::core
