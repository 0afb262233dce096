"""pandas, xarray and Dask inputs, through each library's own machinery:
pandas' constructors keep the index, xarray.apply_ufunc keeps dims and
coords (and with dask="parallelized" stays lazy), Dask's map_blocks computes
chunk by chunk. None of these libraries is imported here: an input of one
of them means the caller has imported it, so it is looked up in sys.modules.
The compiled core sees only NumPy arrays and numbers."""
import sys

import numpy as np

from . import _core
from ._results import DESCRIPTIONS, FIELDS, STATUS_DTYPE, UNITS, States
from ._units import in_module_units

# The input keywords of state(), in the order of its signature.
INPUTS = ("tdb", "twb", "phi", "h", "w", "v", "tdp", "pv", "p", "elevation")
# Everything a result holds, in order.
OUTPUTS = FIELDS + ("status", "message")
OUTPUT_DTYPES = [np.float64] * len(FIELDS) + [np.dtype(STATUS_DTYPE), np.dtype(object)]
# One element of a Dask chunk's result: every output side by side, so that
# one task per chunk computes them all and each field is a view of it.
RECORD = np.dtype([(name, dtype) for name, dtype in zip(OUTPUTS, OUTPUT_DTYPES)])


def _library(name):
    return sys.modules.get(name)


def _is_series(x):
    pd = _library("pandas")
    return pd is not None and isinstance(x, pd.Series)


def _is_data_array(x):
    xr = _library("xarray")
    return xr is not None and isinstance(x, xr.DataArray)


def _is_dask(x):
    da = _library("dask.array")
    return da is not None and isinstance(x, da.Array)


def _series_values(s):
    """A Series' values for the core: numbers as float64 with NaN for missing
    values (pandas' nullable dtypes included), anything else as it is for the
    core to refuse."""
    pd = _library("pandas")
    dtype = s.dtype
    if pd.api.types.is_numeric_dtype(dtype) and not pd.api.types.is_bool_dtype(dtype):
        return s.to_numpy(dtype=np.float64, na_value=np.nan)
    return s.to_numpy()


def _sample(x):
    """A zero-size array of X's dtype, or X itself for a number: enough for
    the core to check the arguments without computing anything (the shapes
    are the libraries' to check)."""
    if _is_series(x):
        return _series_values(x)[:0]
    if _is_data_array(x) or _is_dask(x):
        return np.zeros(0, dtype=x.dtype)
    if isinstance(x, np.ndarray) and x.ndim > 0:
        return x.reshape(-1)[:0]
    return x


def _check(values, threads):
    """The core's argument errors (pair, types, threads) raised now, before
    anything lazy is built."""
    _core.state(**{k: _sample(v) for k, v in values.items()}, threads=threads)


def core_arrays(values, threads, record=None):
    """The core's dict of arrays for VALUES (with RECORD, a structured dtype,
    one array of it holding them all), 0-d arrays when every input is a
    number (a block of a 0-d array), so that refusals are NaN, never raised."""
    if all(np.ndim(v) == 0 for v in values.values() if v is not None):
        r = _core.state(**{k: None if v is None else np.reshape(v, (1,)) for k, v in values.items()},
                        threads=threads, record=record)
        return r.reshape(()) if record is not None else {k: a.reshape(()) for k, a in r.items()}
    return _core.state(**values, threads=threads, record=record)


# ---------------------------------------------------------------- state()

def lazy_states(function, given, threads):
    """The result of FUNCTION for labelled or lazy inputs (xarray before Dask
    before pandas), or None when every input is a number or a NumPy-like array
    for the core itself."""
    if not any(name in sys.modules for name in ("xarray", "dask.array", "pandas")):
        return None  # none of them imported: no input can be theirs
    values = [v for v in given.values() if v is not None]
    if any(_is_data_array(v) for v in values):
        return _xarray_states(function, given, threads)
    if any(_is_dask(v) for v in values):
        return _dask_states(function, given, threads)
    if any(_is_series(v) for v in values):
        return _pandas_states(function, given, threads)
    return None


def _pandas_states(function, given, threads):
    """A DataFrame with the Series' index and a column per output."""
    pd = _library("pandas")
    index, first = None, None
    values = {}
    for k, v in given.items():
        if _is_series(v):
            if index is None:
                index, first = v.index, k
            elif not v.index.equals(index):
                raise ValueError(f"{function}(): the Series {first} and {k} have different indexes; "
                                 "align them first (for example with Series.align)")
            v = _series_values(v)
        values[k] = v
    r = core_arrays(values, threads)
    if r["status"].shape != (len(index),):
        raise ValueError(f"{function}(): the inputs broadcast to shape {r['status'].shape}, not to the Series' "
                         f"length {len(index)}")
    frame = pd.DataFrame(r, index=index, copy=False)
    frame.attrs["units"] = dict(UNITS)
    return frame


def _fields_block(*arrays, names, threads):
    """The outputs, as a tuple of arrays, of one block of xarray.apply_ufunc."""
    r = core_arrays(dict(zip(names, arrays)), threads)
    return tuple(r[name] for name in OUTPUTS)


def _xarray_states(function, given, threads):
    """A Dataset with the broadcast dims and coords of the DataArrays and a
    variable per output, lazy when any input is on Dask."""
    xr = _library("xarray")
    names = tuple(k for k, v in given.items() if v is not None)
    args = [in_module_units(function, k, given[k]) if _is_data_array(given[k]) else given[k] for k in names]
    _check(dict(zip(names, args)), threads)
    lazy = any(_is_data_array(a) and _is_dask(a.data) for a in args)
    outputs = xr.apply_ufunc(
        _fields_block, *args,
        kwargs={"names": names, "threads": 1 if lazy and threads is None else threads},
        output_core_dims=[[] for _ in OUTPUTS], dask="parallelized", output_dtypes=OUTPUT_DTYPES,
        keep_attrs="drop")
    variables = {}
    for name, out in zip(OUTPUTS, outputs):
        if name in UNITS:
            out.attrs.update(units=UNITS[name], long_name=DESCRIPTIONS[name])
        variables[name] = out.variable
    # Every output has the same coords: the Dataset made of their variables
    # with the coords given once is not aligned again output by output.
    return xr.Dataset(variables, coords=outputs[0].coords)


def _record_block(*blocks, names, constants, threads):
    """Every output of one Dask chunk as one record array, written there by
    the core itself (numpy.empty of it costs about as much as the states)."""
    return core_arrays({**dict(zip(names, blocks)), **constants}, threads, record=RECORD)


def _dask_states(function, given, threads):
    """A States of Dask arrays: one task per chunk computes every field."""
    da = _library("dask.array")
    values = {k: v for k, v in given.items() if v is not None}
    _check(values, threads)
    # A Dask array of no dimensions is an array too (a lazy number).
    arrays = {k: v if _is_dask(v) else da.asarray(v) for k, v in values.items() if _is_dask(v) or np.ndim(v) > 0}
    constants = {k: v for k, v in values.items() if k not in arrays}
    try:
        np.broadcast_shapes(*(a.shape for a in arrays.values()))
    except ValueError:
        raise ValueError(f"{function}(): " + " and ".join(f"{k} of shape {a.shape}" for k, a in arrays.items())
                         + " do not broadcast together") from None
    broadcast = da.broadcast_arrays(*arrays.values())
    ndim = broadcast[0].ndim
    record = da.map_blocks(_record_block, *broadcast, names=tuple(arrays), constants=constants,
                           threads=1 if threads is None else threads, dtype=RECORD,
                           meta=np.empty((0,) * ndim, dtype=RECORD))
    return States(**{name: record[name] for name in OUTPUTS})


# ---------------------------------------------------------------- states(table)

def table_states(table, given, threads, prefix):
    """TABLE (a DataFrame or a Dataset) with the outputs added, each keyword
    naming a column or variable (a string) or giving a value."""
    pd, xr = _library("pandas"), _library("xarray")
    if pd is not None and isinstance(table, pd.DataFrame):
        kind, names = "DataFrame", "column"
    elif xr is not None and isinstance(table, xr.Dataset):
        kind, names = "Dataset", "variable"
    else:
        raise TypeError(f"states() takes a pandas DataFrame or an xarray Dataset, not {type(table).__name__}")
    values = {}
    for k, v in given.items():
        if isinstance(v, str):
            if v not in table:
                raise ValueError(f"states(): {k}={v!r} names no {names} of the {kind}; its {names}s are "
                                 + ", ".join(repr(str(c)) for c in list(table.keys())))
            v = table[v]
        values[k] = v
    if not any(_is_series(v) or _is_data_array(v) for v in values.values()):
        raise TypeError(f"states() needs at least one input named as a {names} of the {kind}, "
                        f"for example states(table, tdb='T', phi='RH')")
    clashes = [prefix + name for name in OUTPUTS if prefix + name in table and given.get(name) != prefix + name]
    if clashes:
        raise ValueError(f"states(): the {kind} has a {names} {clashes[0]!r} already; give a prefix for the new "
                         f"{names}s (for example prefix='air_')")
    r = lazy_states("states", values, threads)
    if kind == "DataFrame":
        out = table.copy()
        for name in OUTPUTS:
            out[prefix + name] = r[name]
        out.attrs["units"] = {**table.attrs.get("units", {}), **{prefix + k: u for k, u in UNITS.items()}}
        return out
    return table.assign({prefix + name: r[name] for name in OUTPUTS})


# ---------------------------------------------------------------- one-value functions

def _values_block(block, function, threads):
    """The compiled one-value FUNCTION (by name) of one block, NaN outside its
    range (a 0-d block too)."""
    f = getattr(_core, function)
    if np.ndim(block) == 0:
        return f(np.reshape(block, (1,)), threads=threads).reshape(())
    return f(block, threads=threads)


def one_value(function, name, x, threads):
    """FUNCTION (a compiled one-value function's name) of X, argument NAME: a
    Series, DataArray or Dask array of the same labels and chunks for such an
    X, else what the compiled function gives."""
    if type(x) is float or type(x) is int:  # the common call, straight to the core
        return getattr(_core, function)(x, threads=threads)
    if _is_data_array(x):
        xr = _library("xarray")
        x = in_module_units(function, name, x)
        getattr(_core, function)(_sample(x), threads=threads)
        lazy = _is_dask(x.data)
        out = xr.apply_ufunc(_values_block, x, kwargs={"function": function,
                                                       "threads": 1 if lazy and threads is None else threads},
                             dask="parallelized", output_dtypes=[np.float64], keep_attrs="drop")
        return out.assign_attrs(units="Pa")
    if _is_dask(x):
        getattr(_core, function)(_sample(x), threads=threads)
        return x.map_blocks(_values_block, function=function, threads=1 if threads is None else threads,
                            dtype=np.float64)
    if _is_series(x):
        pd = _library("pandas")
        return pd.Series(getattr(_core, function)(_series_values(x), threads=threads), index=x.index, name=x.name)
    return getattr(_core, function)(x, threads=threads)
