#!/usr/bin/env python3
"""Least-squares fit of ln f, the enhancement factor of saturated air, for the
start of the dew point (src/engine/dew_point.cpp, START_LN_F_WATER and
START_LN_F_ICE), and the figures its shortcut's bound rests on.

    tools/dew_point_enhancement_fit.py [BUILD_DIR]   (default build/default)

Builds tools/dew_point_enhancement_grid.cpp against BUILD_DIR/libnimbaris.a,
takes ln f iterated to the last bit over P 60 to 130 kPa (1 kPa) and t over
liquid water from the freezing point to 60 °C, over ice from -60 °C to the
freezing point (0.05 K), and fits

    ln f = A0(τ) + p·(A1(τ) + u·(A2(τ) + u·(A3(τ) + u·a))) + p²·(A4(τ) + u·A5(τ))

in τ = t/60, p = P/101325 and u the vapour mole fraction of the saturated
air, the polynomials A0 ... A5 of degrees 2, 5, 3, 2, 3, 2 (coefficients from
τ⁰ up, in that order, then a). It prints the coefficients, the largest
departure of the fit, and over the grid the largest |d ln f/dt| along the
saturation curve, the largest ratio of the last two passes' changes of ENHANC,
the largest stop noise of ENHANC and the largest slope of that noise in t
where the pass count does not change, and there the largest relative change
of the last two passes' changes per kelvin.
"""
import os
import subprocess
import sys
import tempfile

import numpy as np

DEGREES = [(0, 0, 2), (1, 0, 5), (1, 1, 3), (1, 2, 2), (2, 0, 3), (2, 1, 2), (1, 3, 0)]


def basis(t, P, u):
    tau = t / 60.0
    p = P / 101325.0
    cols = []
    for pp, uu, degree in DEGREES:
        for k in range(degree + 1):
            cols.append(p**pp * u**uu * tau**k)
    return np.array(cols).T


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build/default"
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(here)
    with tempfile.TemporaryDirectory() as work:
        grid = os.path.join(work, "grid")
        subprocess.run(["g++", "-std=c++20", "-O2", "-I" + os.path.join(root, "src"), "-o", grid,
                        os.path.join(here, "dew_point_enhancement_grid.cpp"),
                        os.path.join(build, "libnimbaris.a")], check=True)
        for phase, low, high in (("liquid", 0.0, 60.0), ("ice", -60.0, 0.02)):
            out = subprocess.run([grid, phase, str(low), str(high), "0.05", "60000", "130000", "1000"],
                                 check=True, capture_output=True, text=True).stdout
            d = np.array([[float(x) for x in line.split()] for line in out.splitlines()])
            t, P, u, g, slope, passes, last, before, noise, noise_slope, drift = d.T
            A = basis(t, P, u)
            c, *_ = np.linalg.lstsq(A, g, rcond=None)
            r = A @ c - g
            print(f"{phase}: {len(t)} points, t {t.min():.2f} to {t.max():.2f} °C")
            print("  coefficients:", ", ".join(f"{x:.12g}" for x in c))
            print(f"  fit: largest departure {np.abs(r).max():.3g}, rms {np.sqrt(np.mean(r * r)):.3g}")
            print(f"  largest |d ln f/dt| {np.abs(slope).max():.3g} 1/K")
            print(f"  passes {int(passes.min())} to {int(passes.max())}, "
                  f"largest ratio of the last two changes {(last / before).max():.3g}")
            print(f"  largest stop noise {np.abs(noise).max():.3g}, its largest slope {np.abs(noise_slope).max():.3g} 1/K")
            print(f"  largest relative drift of the last two changes {drift.max():.3g} 1/K")


if __name__ == "__main__":
    main()
