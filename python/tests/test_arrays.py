"""Arrays of states: broadcasting, statuses and NaN for refusals, the same
results on any number of threads, and the vectorised one-value functions."""
import gc
import sys
import threading
import warnings

import numpy as np
import pytest

import nimbaris
from conftest import FIELDS, WARNING_CASES, bits


def scalar_or_refusal(**kw):
    """The one-state result of kw as (status, fields, message)."""
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        try:
            s = nimbaris.state(**kw)
        except ValueError as e:
            return "refused", [np.nan] * len(FIELDS), str(e)
    assert len(caught) == (s.status == "warning")
    return s.status, [getattr(s, f) for f in FIELDS], s.message


def assert_elementwise(r, inputs):
    """Every element of r is the one-state call with that element's inputs."""
    arrays = np.broadcast_arrays(*inputs.values())
    assert r.status.shape == arrays[0].shape
    for index in np.ndindex(arrays[0].shape):
        kw = {k: float(a[index]) for k, a in zip(inputs, arrays)}
        status, fields, message = scalar_or_refusal(**kw)
        assert r.status[index] == status, kw
        assert r.message[index] == message, kw
        got = [getattr(r, f)[index] for f in FIELDS]
        assert bits(got).tolist() == bits(fields).tolist(), kw


@pytest.mark.parametrize("inputs", [
    # columns of dry bulbs against rows of humidities, one pressure
    dict(tdb=np.array([[-20.0], [20.0], [45.0]]), phi=np.array([0.1, 0.5, 0.9, 1.0]), p=101325.0),
    # lists, a 0-d array and an array of pressures, with refusals among them
    dict(tdb=[10.0, 250.0, 30.0], w=np.array(0.01), p=[101325.0, 101325.0, 0.0]),
    # non-contiguous views (a transposed block and a strided slice), integers
    dict(w=np.linspace(0.0, 0.03, 6).reshape(2, 3).T, h=np.arange(0, 120, 20)[::3], p=np.int64(90000)),
    # elevations broadcast against dry bulbs
    dict(tdb=np.array([5.0, 25.0]), twb=np.array([[2.0], [4.0]]), elevation=np.array([0.0, 3000.0])),
])
def test_broadcast_arrays_give_each_elements_state(inputs):
    r = nimbaris.state(**inputs)
    assert_elementwise(r, inputs)
    shape = np.broadcast_shapes(*(np.shape(v) for v in inputs.values()))
    for f in FIELDS:
        assert getattr(r, f).shape == shape and getattr(r, f).dtype == np.float64
    assert r.status.dtype.kind == "U" and r.message.dtype == object


def test_refused_elements_are_nan_with_their_message_and_the_rest_computed():
    tdb = np.array([20.0, 250.0, 20.0, 20.0, -120.0, 20.0])
    phi = np.array([0.5, 0.5, -0.1, 0.5, 0.5, 0.5])
    p = np.array([101325.0, 101325.0, 101325.0, 6.0e6, 101325.0, np.nan])
    r = nimbaris.state(tdb=tdb, phi=phi, p=p)
    assert r.status.tolist() == ["ok"] + ["refused"] * 5
    assert r.message[0] == ""
    for f in FIELDS:
        values = getattr(r, f)
        assert np.isfinite(values[0]) and np.isnan(values[1:]).all()
    for i in range(1, 6):
        with pytest.raises(ValueError) as e:
            nimbaris.state(tdb=tdb[i], phi=phi[i], p=p[i])
        assert r.message[i] == str(e.value) != ""
    assert r.message[1] == "dry-bulb temperature 250 °C is outside the range -100 to 200 °C"
    assert repr(r) == "States(shape=(6,), ok=1, fog=0, above_boiling=0, warning=0, refused=5)"


def test_fog_and_warning_statuses():
    # 0.03 kg/kg at 20 °C is far beyond saturation: fog, without a warning.
    fog = nimbaris.state(tdb=20.0, w=0.03)
    assert fog.status == "fog" and fog.phi > 1.0 and fog.message == ""
    r = nimbaris.state(tdb=20.0, w=np.array([0.01, 0.03]))
    assert r.status.tolist() == ["ok", "fog"]

    kw = WARNING_CASES[0]
    with pytest.warns(nimbaris.SolverWarning, match=r"^\*\*\* .* \*\*\*$") as caught:
        s = nimbaris.state(**kw)
    assert len(caught) == 1 and str(caught[0].message) == s.message
    # a warned state keeps its numbers; this steam lies above the boiling
    # point, where the degree of saturation has no saturated air to compare with
    assert s.status == "warning" and np.isfinite([getattr(s, f) for f in FIELDS if f != "mu"]).all()
    assert np.isnan(s.mu) and s.phi == 0.0
    r = nimbaris.state(**{k: np.full(3, v) for k, v in kw.items()})
    assert r.status.tolist() == ["warning"] * 3 and r.message.tolist() == [s.message] * 3
    assert all(np.isnan(getattr(r, f)).all() for f in FIELDS)  # in an array, no state where a solver gave up
    assert issubclass(nimbaris.SolverWarning, UserWarning)
    # Warnings made errors stop the call like any other.
    with warnings.catch_warnings():
        warnings.simplefilter("error", nimbaris.SolverWarning)
        with pytest.raises(nimbaris.SolverWarning):
            nimbaris.state(**kw)


@pytest.mark.parametrize("kind", [float, int, np.float64, np.float32, np.int64, np.array])
def test_a_state_of_numbers_of_any_kind_is_that_of_a_one_element_array(kind):
    # Python's numbers take a path of their own; NumPy's scalars and 0-d
    # arrays the general one. Each gives what the array does, and a solver's
    # warning points at the caller's line.
    for kw in (dict(tdb=25, phi=0.5), dict(tdb=20, w=0.03, elevation=1500), *WARNING_CASES):
        given = {k: kind(v) if k in ("tdb", "p", "elevation") or kind is not int else v for k, v in kw.items()}
        with warnings.catch_warnings(record=True) as caught:
            warnings.simplefilter("always")
            s = nimbaris.state(**given)
        r = nimbaris.state(**{k: np.array([float(v)]) for k, v in given.items()})
        assert type(s) is nimbaris.State and (s.status, s.message) == (r.status[0], r.message[0] if
                                                                         s.status != "warning" else s.message)
        if s.status != "warning":
            assert bits([getattr(s, f) for f in FIELDS]).tolist() == bits([getattr(r, f)[0] for f in FIELDS]).tolist()
        assert [w.filename for w in caught] == [__file__] * (s.status == "warning"), given


def test_array_results_hold_their_references_and_give_them_back():
    # The message array's cells share one '' (and refusals one text each).
    # Making and dropping results leaves the counts of None (which a new
    # object array may start with) and '' as they were: other objects come
    # and go meanwhile, but a miscounted array would be off by its 20,000
    # cells at every call.
    phi = np.tile([0.5, -0.1, 0.5, 2.0], 5000)
    gc.collect()
    before = sys.getrefcount(None), sys.getrefcount("")
    for _ in range(3):
        r = nimbaris.state(tdb=20.0, phi=phi, threads=3)
        assert r.message[0] == "" and r.message[1].startswith("relative humidity") and r.status[1] == "refused"
        r.message[0] = "changed"
        del r
    gc.collect()
    after = sys.getrefcount(None), sys.getrefcount("")
    assert abs(after[0] - before[0]) < 1000 and abs(after[1] - before[1]) < 1000, (before, after)


def test_many_threads_give_what_one_thread_gives():
    rng = np.random.default_rng(15)
    n = 20000
    tdb = rng.uniform(-100.0, 200.0, n)
    p = 10 ** rng.uniform(3.0, 6.7, n)
    # by enthalpy, and by wet bulb with one state a solver gives up on at the end
    by_h = dict(tdb=tdb, h=rng.uniform(-100.0, 1500.0, n), p=p)
    kw = WARNING_CASES[0]
    by_twb = dict(tdb=np.append(tdb, kw["tdb"]), twb=np.append(tdb - rng.uniform(0.0, 60.0, n), kw["twb"]),
                  p=np.append(p, kw["p"]))
    seen = set()
    for inputs in (by_h, by_twb):
        one = nimbaris.state(**inputs, threads=1)
        seen |= set(one.status.tolist())
        many = [nimbaris.state(**inputs, threads=t) for t in (3, 16, np.int64(64), None)]
        # and two Python threads calling at once
        both = [None, None]

        def call(k):
            both[k] = nimbaris.state(**inputs, threads=7)
        workers = [threading.Thread(target=call, args=(k,)) for k in range(2)]
        for w in workers:
            w.start()
        for w in workers:
            w.join()
        for r in many + both:
            for f in FIELDS:
                assert np.array_equal(bits(getattr(r, f)), bits(getattr(one, f))), f
            assert np.array_equal(r.status, one.status)
            assert np.array_equal(r.message, one.message)
    assert len(seen) == 5, "the samples should hold every status"


def test_empty_arrays_give_empty_results():
    r = nimbaris.state(tdb=np.empty((0, 3)), phi=0.5)
    assert r.tdb.shape == r.status.shape == r.message.shape == (0, 3)


@pytest.mark.parametrize("function, inside, outside", [
    (nimbaris.saturation_pressure, [-100.0, -20.0, 0.01, 20.0, 100.0, 200.0], [-100.5, 200.5, np.nan, np.inf]),
    (nimbaris.pressure_at_elevation, [-500.0, 0.0, 1500.0, 10000.0], [-501.0, 10000.5, np.nan]),
])
def test_one_value_functions_are_vectorised(function, inside, outside):
    values = np.array(inside + outside)
    got = function(values.reshape(1, -1), threads=3)
    assert got.shape == (1, values.size)
    want = [function(x) for x in inside]
    assert bits(got[0, :len(inside)]).tolist() == bits(want).tolist()
    assert np.isnan(got[0, len(inside):]).all()
    for x in outside:
        with pytest.raises(ValueError, match="is outside"):
            function(x)


def test_known_values_of_the_one_value_functions():
    # 0 m gives the fit's 101325.2458 Pa; water boils at 101418 Pa at 100 °C
    # and saturates at 2339 Pa at 20 °C (Hyland and Wexler's tables).
    assert nimbaris.pressure_at_elevation(0.0) == pytest.approx(101325.2458, abs=1e-4)
    assert nimbaris.saturation_pressure(100.0) == pytest.approx(101418, rel=1e-4)
    assert nimbaris.saturation_pressure(t=20.0) == pytest.approx(2339, rel=1e-3)
