"""pandas, xarray and Dask in and out: labels kept, units in attrs, Dask kept
lazy and computed chunk by chunk (on a distributed cluster too), every value
the one NumPy gives to the last bit; and the module without any of them."""
import pickle
import subprocess
import sys
import textwrap

import numpy as np
import pytest

import nimbaris
from conftest import FIELDS, bits
from test_faults import SANITIZED

pd = pytest.importorskip("pandas")
xr = pytest.importorskip("xarray")
da = pytest.importorskip("dask.array")
dask = pytest.importorskip("dask")

OUTPUTS = FIELDS + ("status", "message")


def assert_same(got, want, shape=None):
    """Every output of GOT (labelled) equals WANT (NumPy States) to the bit."""
    for name in OUTPUTS:
        g = np.asarray(got[name] if not isinstance(got, nimbaris.States) else getattr(got, name))
        w = getattr(want, name)
        if name in FIELDS:
            assert np.array_equal(bits(g), bits(w)), name
        else:
            assert g.tolist() == w.tolist(), name


# A small grid with a refusal (250 °C) and fog, on labelled axes.
TDB = np.array([[-10.0, 20.0, 35.0], [5.0, 250.0, 30.0]])
TDP = np.array([-12.0, 15.0, 33.0])


def grid():
    return xr.DataArray(TDB, dims=("time", "lon"), coords={"time": [0, 6], "lon": [0.0, 120.0, 240.0],
                                                            "station": ("lon", ["a", "b", "c"])},
                        attrs={"units": "degC", "long_name": "air temperature"})


def test_series_in_give_a_frame_with_the_same_index():
    index = pd.date_range("2026-07-14", periods=4, freq="h", name="time")
    tdb = pd.Series([20.0, 25.0, 250.0, 30.0], index=index)
    phi = pd.Series([0.4, 0.5, 0.5, pd.NA], index=index, dtype="Float64")  # a missing value: refused
    r = nimbaris.state(tdb=tdb, phi=phi, p=90000.0)
    assert isinstance(r, pd.DataFrame) and r.index.equals(index) and list(r.columns) == list(OUTPUTS)
    assert isinstance(r.twb, pd.Series) and r.attrs["units"]["h"] == "kJ/kg"
    assert_same(r, nimbaris.state(tdb=tdb.to_numpy(), phi=np.array([0.4, 0.5, 0.5, np.nan]), p=90000.0))
    assert r.status.tolist() == ["ok", "ok", "refused", "refused"]
    with pytest.raises(ValueError, match="the Series tdb and phi have different indexes"):
        nimbaris.state(tdb=tdb, phi=phi.reset_index(drop=True))
    with pytest.raises(TypeError, match="tdb must be a number or an array of numbers, not an array of object"):
        nimbaris.state(tdb=pd.Series(["20", "25"]), phi=0.5)
    # The one-value functions keep the Series.
    ps = nimbaris.saturation_pressure(tdb)
    assert isinstance(ps, pd.Series) and ps.index.equals(index) and np.isnan(ps.iloc[2])


def test_states_adds_columns_to_a_frame():
    df = pd.DataFrame({"T": [20.0, 25.0], "RH": [0.4, 0.6], "p": [101325.0, 80000.0]}, index=["x", "y"])
    out = nimbaris.states(df, tdb="T", phi="RH", p="p")
    assert list(df.columns) == ["T", "RH", "p"]  # the input stays as it was
    assert list(out.columns) == ["T", "RH", "p"] + [c for c in OUTPUTS if c != "p"]
    assert_same(out, nimbaris.state(tdb=df["T"].to_numpy(), phi=df["RH"].to_numpy(), p=df["p"].to_numpy()))
    prefixed = nimbaris.states(df, tdb="T", phi="RH", elevation=1500.0, prefix="air_")
    assert "air_twb" in prefixed and prefixed["p"].tolist() == [101325.0, 80000.0]
    for call, error, text in [
        (lambda: nimbaris.states(df, tdb="T", phi="RH"), ValueError, "has a column 'p' already; give a prefix"),
        (lambda: nimbaris.states(df, tdb="Temp", phi="RH"), ValueError, "tdb='Temp' names no column of the DataFrame"),
        (lambda: nimbaris.states(df, tdb=20.0, phi=0.5), TypeError, "needs at least one input named as a column"),
        (lambda: nimbaris.states([1, 2], tdb="T", phi="RH"), TypeError, "takes a pandas DataFrame or an xarray Dataset"),
        (lambda: nimbaris.states(df, tdb="T", rh="RH"), TypeError, "unexpected keyword argument 'rh'"),
    ]:
        with pytest.raises(error, match=text):
            call()


def test_data_arrays_in_give_a_dataset_with_dims_coords_and_units():
    tdp = xr.DataArray(TDP, dims="lon", attrs={"units": "K"}) + 273.15  # arithmetic drops attrs
    tdp.attrs["units"] = "K"
    p = xr.DataArray([1013.25, 850.0], dims="time", attrs={"units": "hPa"})
    r = nimbaris.state(tdb=grid(), tdp=tdp, p=p)
    assert isinstance(r, xr.Dataset) and r.twb.dims == ("time", "lon")
    assert r.twb.coords["station"].values.tolist() == ["a", "b", "c"]
    assert r.h.attrs == {"units": "kJ/kg", "long_name": "specific enthalpy, kJ per kg dry air"}
    assert r.status.attrs == {} and r.message.dtype == object
    # Converted to the module's units as xarray computes it, then the same.
    want = nimbaris.state(tdb=TDB, tdp=(TDP + 273.15) - 273.15, p=np.array([[1013.25], [850.0]]) * 100.0)
    assert_same(r, want)
    with pytest.raises(ValueError, match=r"tdb has units 'degF'; give it in one of 'degC'"):
        nimbaris.state(tdb=grid().assign_attrs(units="degF"), phi=0.5)
    misaligned = grid().assign_coords(lon=[1.0, 2.0, 3.0])
    with pytest.raises(ValueError):
        nimbaris.state(tdb=grid(), tdp=misaligned)


def test_states_adds_variables_to_a_dataset():
    ds = xr.Dataset({"t2m": grid(), "rh": ("lon", [0.2, 50.0, 90.0], {"units": "%"})}, attrs={"source": "test"})
    out = nimbaris.states(ds, tdb="t2m", phi="rh", elevation=300.0)
    assert out.attrs == {"source": "test"} and set(ds.data_vars) == {"t2m", "rh"}
    assert out.twb.dims == ("time", "lon") and out.tdp.attrs["units"] == "degC"
    assert_same(out, nimbaris.state(tdb=TDB, phi=np.array([0.2, 50.0, 90.0]) * 0.01, elevation=300.0))


def test_dask_arrays_stay_lazy_and_are_computed_chunk_by_chunk():
    tdb = da.from_array(np.linspace(-20.0, 60.0, 1000).reshape(10, 100), chunks=(5, 30))
    phi = da.from_array(np.linspace(0.0, 1.2, 100), chunks=30)
    r = nimbaris.state(tdb=tdb, phi=phi, p=95000.0)
    assert r.lazy and isinstance(r.twb, da.Array) and r.twb.chunks == tdb.chunks
    blocks = [k for k in r.twb.__dask_graph__() if isinstance(k, tuple) and k[0].startswith("_record_block")]
    assert len(blocks) == tdb.npartitions
    want = nimbaris.state(tdb=tdb.compute(), phi=phi.compute(), p=95000.0)
    assert_same(r.compute(), want)
    twb, h = dask.compute(r.twb, r.h)
    assert np.array_equal(bits(twb), bits(want.twb)) and np.array_equal(bits(h), bits(want.h))
    # The record a chunk's task fills: statuses and messages too (the grid
    # has a refusal and fog), and a chunk of a single element.
    for chunks in ((1, 2), (1, 1)):
        r = nimbaris.state(tdb=da.from_array(TDB, chunks=chunks), tdp=da.from_array(TDP, chunks=chunks[1]))
        assert_same(r.compute(), nimbaris.state(tdb=TDB, tdp=TDP))
    # Nothing is computed before it is asked for: an input that fails when
    # computed goes in without a word.
    failing = tdb.map_blocks(lambda b: 1 / 0, dtype=float)
    lazy = nimbaris.state(tdb=failing, phi=0.5)
    with pytest.raises(ZeroDivisionError):
        lazy.compute()
    # Argument errors come at once, not at compute time.
    with pytest.raises(TypeError, match="phi must be a number or an array of numbers, not an array of bool"):
        nimbaris.state(tdb=tdb, phi=da.zeros(3, dtype=bool))
    with pytest.raises(ValueError, match=r"tdb of shape \(10, 100\) and phi of shape \(3,\) do not broadcast"):
        nimbaris.state(tdb=tdb, phi=np.zeros(3))
    # Beside NumPy arrays and numbers, and of no dimensions (a lazy number).
    for lazy, plain in [({"tdb": tdb, "phi": phi.compute()}, {"tdb": tdb.compute(), "phi": phi.compute()}),
                        ({"tdb": da.from_array(np.array(250.0)), "phi": 0.5}, {"tdb": np.array([250.0]), "phi": 0.5}),
                        ({"tdb": da.from_array(np.array(20.0)), "phi": da.from_array(np.array(0.5))},
                         {"tdb": np.array([20.0]), "phi": 0.5})]:
        got, want = nimbaris.state(**lazy).compute(), nimbaris.state(**plain)
        assert_same({name: np.reshape(getattr(got, name), np.shape(want.status)) for name in OUTPUTS}, want)
    # The one-value functions stay lazy too.
    ps = nimbaris.saturation_pressure(tdb)
    assert isinstance(ps, da.Array) and np.array_equal(bits(ps.compute()), bits(nimbaris.saturation_pressure(tdb.compute())))


def test_xarray_on_dask_stays_lazy():
    lazy = nimbaris.state(tdb=grid().chunk({"lon": 2}), phi=0.5)
    assert isinstance(lazy.twb.data, da.Array) and lazy.twb.chunks == ((2,), (2, 1))
    assert_same(lazy.compute(), nimbaris.state(tdb=TDB, phi=0.5))


def test_results_and_functions_pickle():
    for obj in (nimbaris.state(tdb=25.0, phi=0.5), nimbaris.state(tdb=TDB, phi=0.5)):
        back = pickle.loads(pickle.dumps(obj))
        assert type(back) is type(obj) and repr(back) == repr(obj)
    for f in (nimbaris.state, nimbaris.states, nimbaris.saturation_pressure, nimbaris.pressure_at_elevation):
        assert pickle.loads(pickle.dumps(f)) is f


@pytest.mark.filterwarnings("ignore::DeprecationWarning")  # tornado, inside distributed
@pytest.mark.skipif(SANITIZED, reason="worker processes under AddressSanitizer take too long to start")
def test_a_distributed_cluster_computes_what_this_process_computes():
    distributed = pytest.importorskip("distributed")
    rng = np.random.default_rng(23)
    tdb = xr.DataArray(rng.uniform(-30.0, 45.0, (8, 19, 36)), dims=("time", "lat", "lon"))
    tdp = tdb - rng.uniform(0.0, 20.0, tdb.shape)
    here = nimbaris.state(tdb=tdb, tdp=tdp, p=101325.0)
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None,
                                  silence_logs=40) as cluster, distributed.Client(cluster) as client:
        lazy = nimbaris.state(tdb=tdb.chunk({"time": 2}), tdp=tdp.chunk({"time": 2}), p=101325.0)
        there = client.compute(lazy).result(timeout=120)
        workers = client.run(lambda: __import__("os").getpid())
    assert len(set(workers.values())) == 2
    assert_same(there, nimbaris.States(**{k: here[k].values for k in OUTPUTS}))


def test_the_module_works_without_pandas_xarray_or_dask():
    # None of them is imported by the module itself; with all of them made
    # unimportable, it imports and computes.
    script = textwrap.dedent("""
        import sys
        if sys.argv[1] == "blocked":
            for m in ("pandas", "xarray", "dask", "dask.array", "distributed"):
                sys.modules[m] = None
        import numpy as np
        import nimbaris
        r = nimbaris.state(tdb=np.array([20.0, 25.0]), phi=0.5)
        s = nimbaris.saturation_pressure(np.array([20.0]))
        loaded = [m for m in ("pandas", "xarray", "dask", "distributed") if sys.modules.get(m) is not None]
        print(loaded, r.status.tolist(), nimbaris.state(tdb=25.0, phi=0.5).status)
    """)
    for how in ("blocked", "available"):
        out = subprocess.run([sys.executable, "-c", script, how], capture_output=True, text=True, timeout=60)
        assert out.returncode == 0, out.stderr
        assert out.stdout == "[] ['ok', 'ok'] ok\n", how
