"""What the module does with what it cannot compute: inputs or results too
large for memory raise MemoryError, Ctrl-C stops a long call, and any value
of any type and shape for any keyword gives states, refusals or a clear
exception, never a crash."""
import os
import signal
import subprocess
import sys
import textwrap
import threading
import time
import warnings

import numpy as np
import pytest
from hypothesis import HealthCheck, given, settings, strategies as st
from hypothesis.extra import numpy as hnp

import nimbaris
from conftest import FIELDS

# Under AddressSanitizer the address space is the sanitizer's (its shadow
# memory), so a limit on it cannot be set, and allocations it cannot make
# abort instead of failing.
SANITIZED = "libasan" in os.environ.get("LD_PRELOAD", "")


@pytest.mark.skipif(SANITIZED, reason="an address-space limit does not work under AddressSanitizer")
def test_inputs_and_results_too_large_for_memory_raise_memory_error():
    # In a child under a limit of 1 GiB more than it has at the start: an 80
    # GB broadcast view, a float32 array whose float64 copy does not fit, and
    # inputs that fit with results that do not. Each raises MemoryError and
    # the interpreter goes on.
    script = textwrap.dedent("""
        import resource
        import numpy as np
        import nimbaris
        with open("/proc/self/statm") as f:
            size = int(f.read().split()[0]) * resource.getpagesize()
        limit = size + 2**30
        resource.setrlimit(resource.RLIMIT_AS, (limit, limit))
        big = np.broadcast_to(25.0, (100000, 100000))
        cases = {
            "broadcast view": lambda: nimbaris.state(tdb=big, phi=0.5),
            "broadcast view, one value": lambda: nimbaris.saturation_pressure(big),
            "float32 copy": lambda: nimbaris.state(tdb=np.ones(150_000_000, dtype=np.float32), phi=0.5),
            "results": lambda: nimbaris.state(tdb=np.zeros(40_000_000), phi=0.5),
        }
        for name, call in cases.items():
            try:
                call()
                print(name, "computed")
            except MemoryError:
                print(name, "MemoryError")
            print(nimbaris.state(tdb=np.array([20.0, 25.0]), phi=0.5).status.tolist())
    """)
    out = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, timeout=120)
    assert out.returncode == 0, out.stderr
    assert out.stdout.splitlines() == [
        "broadcast view MemoryError", "['ok', 'ok']",
        "broadcast view, one value MemoryError", "['ok', 'ok']",
        "float32 copy MemoryError", "['ok', 'ok']",
        "results MemoryError", "['ok', 'ok']",
    ]


@pytest.mark.parametrize("threads", [1, 2])
def test_ctrl_c_stops_a_long_array_call(threads):
    # States by humidity ratio and enthalpy, enough for about four seconds
    # on this machine (at most four million); SIGINT after a fifth of a
    # second stops the call within moments, as KeyboardInterrupt, and the
    # next call works.
    probe = np.linspace(0.001, 0.02, 50_000)
    start = time.monotonic()
    nimbaris.state(w=probe, h=60.0, threads=threads)
    each = (time.monotonic() - start) / probe.size
    n = int(min(4_000_000, max(probe.size, 4.0 / each)))
    whole = each * n  # the whole call, estimated
    if whole < 1.5:
        pytest.skip(f"{n} states take only {whole:.2f} s here: too short to interrupt")
    w = np.linspace(0.001, 0.02, n)
    timer = threading.Timer(0.2, os.kill, (os.getpid(), signal.SIGINT))
    start = time.monotonic()
    timer.start()
    try:
        with pytest.raises(KeyboardInterrupt):
            nimbaris.state(w=w, h=60.0, threads=threads)
        elapsed = time.monotonic() - start
    finally:
        timer.cancel()
    assert elapsed < min(1.0, whole / 2), (elapsed, whole)
    assert nimbaris.state(w=w[:3], h=60.0, threads=threads).status.tolist() == ["ok"] * 3


# ---------------------------------------------------------------- any value, any keyword

NUMBERS = st.one_of(
    st.floats(allow_nan=True, allow_infinity=True),
    st.floats(-300.0, 300.0),
    st.integers(-(10**30), 10**30),
    st.booleans(),
    st.complex_numbers(),
)
ARRAYS = hnp.arrays(
    dtype=st.one_of(hnp.scalar_dtypes(), hnp.array_dtypes(), hnp.floating_dtypes(sizes=(16, 32, 64))),
    shape=hnp.array_shapes(min_dims=0, max_dims=3, min_side=0, max_side=4),
)
VALUES = st.one_of(
    st.none(),
    NUMBERS,
    st.text(max_size=5),
    st.binary(max_size=5),
    st.lists(st.one_of(NUMBERS, st.none()), max_size=4),
    ARRAYS,
    st.builds(object),
)
THREADS = st.one_of(st.none(), st.integers(-3, 5), st.integers(10**18, 10**30), st.floats(0, 4), st.booleans(),
                    st.text(max_size=2), hnp.arrays(np.int64, hnp.array_shapes(min_dims=0, max_dims=1, max_side=2)))
KEYWORDS = ("tdb", "twb", "phi", "h", "w", "v", "tdp", "pv", "p", "elevation")


@settings(max_examples=400, deadline=None, database=None, suppress_health_check=[HealthCheck.too_slow])
@given(st.fixed_dictionaries({}, optional={k: VALUES for k in KEYWORDS} | {"threads": THREADS}))
def test_any_value_of_any_keyword_gives_states_refusals_or_a_clear_error(kwargs):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", nimbaris.SolverWarning)
        warnings.simplefilter("ignore", DeprecationWarning)
        try:
            r = nimbaris.state(**kwargs)
        except (TypeError, ValueError) as e:
            if isinstance(e, TypeError) or str(e).startswith("state()"):
                assert str(e).startswith("state()"), repr(e)  # an argument error names the function
                return
            # A refused single state: the array of it is refused with that message.
            arrays = {k: v if k == "threads" or v is None else np.reshape(v, 1) for k, v in kwargs.items()}
            one = nimbaris.state(**arrays)
            assert one.status.tolist() == ["refused"] and one.message[0] == str(e)
            return
    if isinstance(r, nimbaris.State):
        assert r.status in nimbaris.STATUSES and r.status != "refused"
        assert all(isinstance(getattr(r, f), float) for f in FIELDS)
        return
    assert isinstance(r, nimbaris.States)
    shape = r.status.shape
    assert r.message.shape == shape and set(np.unique(r.status)) <= set(nimbaris.STATUSES)
    for f in FIELDS:
        values = getattr(r, f)
        assert values.shape == shape and values.dtype == np.float64
        assert np.isnan(values[(r.status == "refused") | (r.status == "warning")]).all()
        complete = (r.status == "ok") | (r.status == "fog")
        if f == "tdp":
            complete &= r.w > 0  # bone-dry air has no dew point
        assert not np.isnan(values[complete]).any()
    assert all(m != "" for m in r.message[r.status == "refused"])
