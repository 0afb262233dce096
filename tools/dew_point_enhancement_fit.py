#!/usr/bin/env python3
"""Least-squares fit of ln f, the enhancement factor of saturated air, for the
start of the dew point (src/engine/dew_point.cpp, START_LN_F_WATER and
START_LN_F_ICE), and the figures its shortcut's bound rests on.

    tools/dew_point_enhancement_fit.py [BUILD_DIR]   (default build/default)

Builds tools/dew_point_enhancement_grid.cpp against BUILD_DIR/libnimbaris.a,
takes ln f iterated to the last bit over P 60 to 130 kPa (1 kPa) and t over
liquid water from the freezing point to 60 °C, over ice from -60 °C to the
freezing point (0.05 K), and fits

    ln f = A(τ)/p + B(τ) + p·C(τ) + p²·D(τ)

in τ = t/60 and p = P/101325, along the saturation curve (ln f of the
saturated air at t and P), the polynomials A to D of degrees 7, 7, 5, 2
(coefficients from τ⁰ up, A first). It prints the coefficients, the largest
departure of the fit and of its slope, and over the grid the largest
|d ln f/dt| along the saturation curve, the largest ratio of the last two passes' changes of ENHANC,
the largest stop noise of ENHANC and the largest slope of that noise in t
where the pass count does not change, and there the largest relative change
of the last two passes' changes per kelvin.
"""
import os
import subprocess
import sys
import tempfile

import numpy as np

DEGREES = [(-1, 7), (0, 7), (1, 5), (2, 2)]  # (power of p, degree in τ)


def basis(t, P, slope=False):
    """The fit's terms at t and P, or with slope their derivatives in t (1/K)."""
    tau = t / 60.0
    p = P / 101325.0
    cols = []
    for power, degree in DEGREES:
        for k in range(degree + 1):
            if slope:
                cols.append(p**power * k * tau ** max(k - 1, 0) / 60.0)
            else:
                cols.append(p**power * tau**k)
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
            A = basis(t, P)
            c, *_ = np.linalg.lstsq(A, g, rcond=None)
            r = A @ c - g
            print(f"{phase}: {len(t)} points, t {t.min():.2f} to {t.max():.2f} °C")
            print("  coefficients:", ", ".join(f"{x:.12g}" for x in c))
            print(f"  fit: largest departure {np.abs(r).max():.3g}, rms {np.sqrt(np.mean(r * r)):.3g}")
            ds = basis(t, P, slope=True) @ c - slope
            print(f"  largest |d ln f/dt| {np.abs(slope).max():.3g} 1/K, the fitted slope within {np.abs(ds).max():.3g}")
            print(f"  passes {int(passes.min())} to {int(passes.max())}, "
                  f"largest ratio of the last two changes {(last / before).max():.3g}")
            print(f"  largest stop noise {np.abs(noise).max():.3g}, its largest slope {np.abs(noise_slope).max():.3g} 1/K")
            print(f"  largest relative drift of the last two changes {drift.max():.3g} 1/K")


if __name__ == "__main__":
    main()
