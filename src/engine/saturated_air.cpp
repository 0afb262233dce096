// Energy balance of adiabatic saturation, which defines the thermodynamic
// wet-bulb temperature: h = hs(t*) - (ws(t*) - w)·hc(t*), from the saturated
// moist-air enthalpy hs and humidity ratio ws (real-gas mixture with the
// enhancement factor) and the enthalpy hc of liquid water or ice at t*.
//
// Validity: that of the formulations it uses (173.15 K to 473.15 K), and only
// for t* below the saturation (boiling) temperature of the total pressure.
#include "engine/engine.h"
#include "engine/formulation_memo.h"
#include "engine/formulation_parts.h"

namespace nimbaris::engine {

// Balance enthalpy of air of humidity ratio w whose wet bulb would be tstar.
// Leaves PHYCON and VIRDAT set for tstar.
//   tstar  °C             in   trial wet-bulb temperature
//   w      kg/kg          in   humidity ratio of the air
//   p      Pa             in   total pressure
//   h      kJ/kg dry air  out  balance enthalpy
//   ps     Pa             out  saturation pressure over the condensed phase at
//                              tstar (liquid above 0 °C, ice otherwise), not capped
// At or above the saturation temperature of p there is no saturated air to
// balance against (ENHANC writes no composition). HWHSWS then warns
// "*** WET BULB IN HWHSWS IS AT OR ABOVE SATURATION. ***" with tstar as the
// value, returns h = 0 (meaningless) and the ps of the condensed phase. Callers
// keep tstar below that temperature (TCHECK tells them) and never see this.
void HWHSWS(double tstar, double w, double p, double& h, double& ps)
{
    // One phase rule for hc, the saturation pressure and the enhancement
    // factor: liquid above the freezing point of p, ice at and below it.
    // Only h depends on w: the rest is taken from the memo when this t* and p
    // were evaluated before (the wet-bulb solver's first guess comes again as
    // its first trial, the ends of the ice point come with every state). The
    // routines it stands for count as called, and the blocks are left as
    // they would be.
    // This thread's records, reached once (kept, engine.h).
    detail::FormulationMemo& memo = kept(detail::FORMULATION_MEMO);
    FormulationCalls& calls = kept(FORMULATION_CALLS);
    PhyCon& constants = kept(PHYCON);
    VirDat& virials = kept(VIRDAT);
    const long& warnings_sent = kept(detail::WARNINGS_SENT);
    // The ends of the freezing point have their own slots; a t* outside the
    // band the freezing point lies in is neither.
    const bool in_band = tstar > detail::FREEZING_BAND_LOW && !(tstar > detail::FREEZING_BAND_HIGH);
    auto& slot = in_band ? memo.hwhsws.slot(tstar, freezing_point(p)) : memo.hwhsws.last;
    const detail::Arguments args{tstar, p, 0.0};
    if (const detail::BalanceParts* b = slot.find(args)) {
        ++memo.hwhsws_reused;
        ++calls.VIRCOE;
        ++calls.ENHANC;
        ++calls.MSTAIR;
        constants = b->phycon;
        virials = b->virdat;
        ps = b->ps;
        h = b->hs - (b->ws - w) * b->hc;
        return;
    }
    const long warnings_before = warnings_sent;

    const int phase = above_freezing_point(tstar, p) ? 2 : 1;
    double psv = 0.0;
    VIRCOE(tstar, p, psv);
    // Of NBSWAT only the saturation pressure and hc are needed here (after
    // VIRCOE, which has mostly formed that pressure already).
    double hc = 0.0;
    detail::condensed_phase(tstar, phase, ps, hc);
    if (psv == p) {
        // The case ENHANC leaves unwritten: decided here, not in the balance.
        h = 0.0;
        warn("HWHSWS", "*** WET BULB IN HWHSWS IS AT OR ABOVE SATURATION. ***", tstar);
        return;
    }

    double tcopy = 0.0, xas = 0.0, xws = 0.0, ws = 0.0;
    ENHANC(tstar, tcopy, p, psv, xas, xws, ws);

    // Of MSTAIR only the moist-air enthalpy.
    const double hs = detail::moist_air_enthalpy(tstar, p, xas, xws);

    h = hs - (ws - w) * hc;
    if (warnings_sent == warnings_before)
        slot.claim(args) = {ps, hs, ws, hc, constants, virials};
}

}  // namespace nimbaris::engine
