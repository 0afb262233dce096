// The physical constants of the engine, each written once: the molar masses
// and the universal gas constant the formulation of Hyland and Wexler (1983)
// is built on, the ratio of the molar masses, and the triple point of water.
// The engine block PHYCON carries the first three for the routines that read
// it; everything else in the engine takes them from here. Internal to the
// engine.
#pragma once

namespace nimbaris::engine::detail {

// g/mol: dry air and water.
constexpr double AIR_MOLAR_MASS = 28.9645;
constexpr double WATER_MOLAR_MASS = 18.01528;

// Water to dry air, about 0.622: converts the vapour's mole ratio to dry air
// into a humidity ratio (PHYCON.EPSMW). The dew point's ideal-gas estimate
// uses its own rounding, 0.62198 (dew_point.cpp).
constexpr double MOLAR_MASS_RATIO = WATER_MOLAR_MASS / AIR_MOLAR_MASS;

// The universal gas constant, 8.31441 J/(mol·K), in the units of the virial
// coefficients: cm³·Pa/(mol·K) (PHYCON.RGAS).
constexpr double GAS_CONSTANT = 8314410.0;
// The same in J/(mol·K) (the energy and entropy terms) and per kmol (the
// ideal-gas volume per kg, with the molar mass in kg/kmol). Each division of
// the whole number above is exact before it is rounded, so each is the double
// nearest the written value.
constexpr double GAS_CONSTANT_PER_MOL = GAS_CONSTANT / 1.0e6;
constexpr double GAS_CONSTANT_PER_KMOL = GAS_CONSTANT / 1.0e3;

// The gas constant of dry air, J/(kg·K): the ideal-gas volume per kg of dry
// air is DRY_AIR_GAS_CONSTANT·T·(1 + W/MOLAR_MASS_RATIO)/P.
constexpr double DRY_AIR_GAS_CONSTANT = GAS_CONSTANT_PER_KMOL / AIR_MOLAR_MASS;

// The triple point of water: 273.16 K, 0.01 °C. (0.01 + 273.15 rounds to just
// below 273.16 in double precision, so the two are written apart.)
constexpr double TRIPLE_POINT_K = 273.16;
constexpr double TRIPLE_POINT_C = 0.01;

}  // namespace nimbaris::engine::detail
