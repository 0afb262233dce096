// Room air at 20 C and a humidity ratio of 0.01 kg/kg, at 101.325 kPa.
#include <cstdio>

#include <engine/engine.h>

int main()
{
    using namespace nimbaris;
    PROPS(1, COL_P) = 101.325;   // kPa
    PROPS(1, COL_TDB) = 20.0;    // C
    PROPS(1, COL_HMR) = 0.01;    // kg/kg
    AIRSTA(1, 4);                // option 4: dry bulb and humidity ratio
    std::printf("PHI %.4f  TWB %.3f C  ENTH %.3f kJ/kg\n", PROPS(1, COL_PHI), PROPS(1, COL_TWB),
                PROPS(1, COL_ENTH));
}
