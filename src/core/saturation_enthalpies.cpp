// Saturated pure water for the saturation-enthalpies tool, from the engine's
// own formulation of it.
#include "core/saturation_enthalpies.h"

#include "engine/saturation_enthalpies.h"

namespace nimbaris::core {

SaturationEnthalpies saturation_enthalpies_at_temperature(double t)
{
    SaturationEnthalpies s{t, 0.0, engine::hliq_fit(t), engine::hvap_fit(t)};
    engine::PV(s.ps, t + 273.15);
    return s;
}

SaturationEnthalpies saturation_enthalpies_at_pressure(double ps)
{
    const double t = engine::pv_saturation_temperature(ps) - 273.15;
    return {t, ps, engine::hliq_fit(t), engine::hvap_fit(t)};
}

}  // namespace nimbaris::core
