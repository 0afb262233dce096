"""Shared pieces of the Python module's tests.

The tests run with the module of the build tree (ctest sets PYTHONPATH and
NIMBARIS_PYTHON_MODULE_DIR) and compare with the value API called from C++
by the reference program named in NIMBARIS_REFERENCE.
"""
import os
import pathlib
import subprocess

import numpy as np
import pytest

import nimbaris

FIELDS = ("tdb", "twb", "tdp", "w", "phi", "v", "h", "s", "psat", "psatwb", "p", "rho", "q", "pv", "mu", "cp")

# The ten pairs: keywords and number (the program's menu order, then the dew
# point and the vapour pressure).
PAIRS = {
    ("tdb", "twb"): 1, ("tdb", "phi"): 2, ("tdb", "h"): 3, ("tdb", "w"): 4,
    ("tdb", "v"): 5, ("w", "v"): 6, ("w", "twb"): 7, ("w", "h"): 8,
    ("tdb", "tdp"): 9, ("tdb", "pv"): 10,
}

# Inputs on which a solver gives up and the state is computed from its last
# value.
WARNING_CASES = [
    # hot air whose wet bulb lies 0.025 K below the boiling point of 20 kPa
    # (nearly pure steam): the wet-bulb balance's solver gives up
    dict(tdb=100.0, twb=60.036, p=20000.0),
]


def pytest_sessionstart(session):
    expected = os.environ.get("NIMBARIS_PYTHON_MODULE_DIR")
    if expected:
        where = pathlib.Path(nimbaris.__file__).resolve().parent
        assert where == pathlib.Path(expected).resolve(), f"imported {nimbaris.__file__}, not the build's"


class Reference:
    """What the value API gives in C++ for each (pair, first, second, p)."""

    def __init__(self, rows):
        exe = os.environ["NIMBARIS_REFERENCE"]
        text = "".join(f"{n} {float(a).hex()} {float(b).hex()} {float(p).hex()}\n" for n, a, b, p in rows)
        out = subprocess.run([exe], input=text, capture_output=True, text=True, check=True).stdout
        self.status, self.fields, self.refusal, self.warnings = [], [], [], []
        for line in out.splitlines():
            numbers, refusal, warnings = line.split("\t")
            status, *values = numbers.split()
            self.status.append(status)
            self.fields.append([float.fromhex(v) for v in values])
            self.refusal.append(refusal)
            self.warnings.append(warnings)

    def message(self, i):
        """The message the module gives element i."""
        if self.status[i] == "refused":
            return " / ".join(m for m in (self.refusal[i], self.warnings[i]) if m)
        return self.warnings[i]


@pytest.fixture
def reference():
    return Reference


def bits(x):
    """The 64 bits of each double, so that equal means equal to the last bit."""
    return np.asarray(x, dtype=np.float64).view(np.uint64)
