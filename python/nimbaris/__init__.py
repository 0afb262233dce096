"""Thermodynamic properties of moist air as a real gas (Hyland and Wexler 1983).

One state from two known properties, or arrays of states computed on all
cores: dry-bulb, wet-bulb and dew-point temperatures, humidity ratio,
relative humidity, specific volume, enthalpy, entropy, the saturation
pressures, density, specific humidity, vapour pressure, degree of saturation
and specific heat. NumPy arrays, pandas Series and DataFrames, xarray DataArrays and
Datasets and Dask arrays go in; the same kind comes out, with its labels.

Units, for every argument and every result:
    temperature        °C
    pressure           Pa
    humidity ratio     kg water per kg dry air (kg/kg)
    relative humidity  fraction (1.0 = saturated)
    specific volume    m³ per kg dry air
    enthalpy           kJ per kg dry air
    entropy            kJ per (kg dry air · K)
    density            kg per m³ of moist air
    elevation          m

Domain: dry bulb -100 to 200 °C, pressure above 0 and up to 5 000 000 Pa,
elevation -500 to 10 000 m.

Functions:
    state(tdb=..., phi=..., p=...)   the state from one of ten input pairs
    states(table, tdb="T", ...)      a DataFrame or Dataset with the states added
    saturation_pressure(t)           saturation pressure of water, Pa
    pressure_at_elevation(z)         standard-atmosphere pressure, Pa

Example:
    >>> import nimbaris
    >>> s = nimbaris.state(tdb=25.0, phi=0.5)
    >>> round(s.twb, 2), round(s.w, 5), round(s.h, 2)
    (17.88, 0.00992, 50.42)
"""
import warnings

from . import _core
from ._arguments import checked_within, explained
from ._inputs import INPUTS, lazy_states, one_value, table_states
from ._results import FIELDS, STATUSES, SolverWarning, State, States, result

__version__ = _core.version()

__all__ = ["state", "states", "saturation_pressure", "pressure_at_elevation",
           "State", "States", "SolverWarning", "FIELDS", "STATUSES", "__version__"]

_PAIR_LIST = "tdb with twb, phi, h, w, v, tdp or pv; w with v, twb or h"
_RESULT_ONLY = ("s", "psat", "psatwb", "rho", "q", "mu", "cp")
_KEYWORDS = ", ".join(INPUTS + ("threads",))


def _state_unexpected(k):
    if k in _RESULT_ONLY:
        return f"state(): {k} is a result, not an input; give one of the pairs {_PAIR_LIST}"
    return f"state() got an unexpected keyword argument '{k}'; the keywords are {_KEYWORDS}"


def _refuse_state_arguments(args, unexpected):
    if args:
        n = len(args)
        raise TypeError(f"state() takes keyword arguments only, for example state(tdb=25.0, phi=0.5); "
                        f"got {n} positional argument{'' if n == 1 else 's'}")
    raise TypeError(_state_unexpected(next(iter(unexpected))))


@checked_within
def state(*args, tdb=None, twb=None, phi=None, h=None, w=None, v=None, tdp=None, pv=None, p=None, elevation=None,
          threads=None, **unexpected):
    """The state of moist air from two known properties.

    Give exactly one of the ten input pairs by keyword:
        tdb with twb, phi, h, w, v, tdp or pv
        w with v, twb or h
    and the total pressure p or the elevation (neither: p = 101325 Pa).

    Arguments (numbers, or arrays of any shapes that broadcast together:
    NumPy arrays, pandas Series, xarray DataArrays, Dask arrays):
        tdb        dry-bulb temperature, °C (-100 to 200)
        twb        thermodynamic wet-bulb temperature, °C
        phi        relative humidity, fraction (0.5 = 50 %)
        h          specific enthalpy, kJ per kg dry air
        w          humidity ratio, kg water per kg dry air (kg/kg)
        v          specific volume, m³ per kg dry air
        tdp        dew-point temperature, °C (frost point below 0.01 °C;
                   up to 0.05 K above tdb is taken as saturated air)
        pv         vapour pressure, Pa (from 0, below p)
        p          total pressure, Pa (above 0, up to 5 000 000)
        elevation  m (-500 to 10 000): p is the standard atmosphere's there
        threads    for arrays: threads to compute on (default: every core
                   this process may use; for Dask arrays one per chunk, as
                   Dask computes the chunks in parallel)

    Returns, for numbers, a State with the fields
        tdb, twb, tdp  dry-bulb, wet-bulb, dew-point (frost-point) temperature, °C
        w              humidity ratio, kg/kg
        phi            relative humidity, fraction (above 1: fog)
        v              specific volume, m³/kg
        h              specific enthalpy, kJ/kg
        s              specific entropy, kJ/(kg·K)
        psat, psatwb   saturation pressure at the dry bulb and at the wet bulb, Pa
        p              total pressure, Pa
        rho            density of the moist air, kg per m³ of moist air
        q              specific humidity, kg water per kg moist air
        pv             vapour pressure, Pa
        mu             degree of saturation (w over that of saturated air)
        cp             isobaric specific heat per kg dry air, kJ/(kg·K)
        status         'ok', 'fog' (phi above 1), 'above_boiling' (the dry
                       bulb at or above the boiling point of p: phi is 0) or
                       'warning' (a solver gave up or fell back to an estimate)
        message        the solver warnings, '' when there are none
    Inputs that no state satisfies, or outside the domain, raise ValueError with
    the message the NIMBARIS program gives; a solver warning is issued as a
    nimbaris.SolverWarning (a UserWarning) as well.

    For NumPy arrays, a States with the same fields as arrays of the broadcast
    shape, status an array of 'ok', 'fog', 'above_boiling', 'warning' or
    'refused', and message an array of each element's warning or refusal text
    ('' for none). Refused elements, and those where a solver gave up
    ('warning'), are NaN in every property; nothing is raised or warned.

    Labelled and lazy inputs keep what they are:
        pandas Series      a DataFrame with the same index, a column per field
                           (r.twb is a Series), units in r.attrs["units"]
        xarray DataArrays  a Dataset with the broadcast dims and coords, a
                           variable per field with attrs["units"]; an input
                           with attrs["units"] is read in that unit (K, hPa, %
                           and the like are converted)
        Dask arrays        a States of Dask arrays, computed chunk by chunk
                           when asked (r.compute(), dask.compute(r.twb, r.h));
                           xarray on Dask stays lazy the same way

    Examples:
        >>> import nimbaris, numpy as np
        >>> s = nimbaris.state(tdb=25.0, phi=0.5, p=101325.0)
        >>> round(s.twb, 2), s.status
        (17.88, 'ok')
        >>> r = nimbaris.state(tdb=np.array([20.0, 25.0, 250.0]), w=0.01, elevation=1500.0)
        >>> r.status
        array(['ok', 'ok', 'refused'], dtype='<U13')
        >>> np.round(r.phi, 3)
        array([0.57 , 0.421,   nan])
    """
    if args or unexpected:
        _refuse_state_arguments(args, unexpected)
    # Plain numbers, the most common call, go straight to the compiled core.
    one = _core.number_state(tdb, twb, phi, h, w, v, tdp, pv, p, elevation, threads)
    if one is not None:
        if one.status == "warning":
            warnings.warn(one.message, SolverWarning, stacklevel=2)
        return one
    given = {"tdb": tdb, "twb": twb, "phi": phi, "h": h, "w": w, "v": v, "tdp": tdp, "pv": pv, "p": p,
             "elevation": elevation}
    lazy_or_labelled = lazy_states("state", given, threads)
    if lazy_or_labelled is not None:
        return lazy_or_labelled
    return result(_core.state(**{k: v for k, v in given.items() if v is not None}, threads=threads), stacklevel=2)


@explained(
    too_many=lambda n: (f"states() takes the table and then keyword arguments only, for example "
                        f"states(df, tdb='T', phi='RH'); got {n} positional arguments"),
    unexpected=lambda k: (f"states() got an unexpected keyword argument '{k}'; the keywords are {_KEYWORDS}, "
                          "prefix"),
    missing=lambda name: "states() needs a pandas DataFrame or an xarray Dataset")
def states(table, *, tdb=None, twb=None, phi=None, h=None, w=None, v=None, tdp=None, pv=None, p=None,
           elevation=None, threads=None, prefix=""):
    """A pandas DataFrame or an xarray Dataset with the states of its rows or
    points added: a column or data variable per field of nimbaris.state
    (tdb, twb, tdp, w, phi, v, h, s, psat, psatwb, p, rho, q, pv, mu, cp,
    status, message), named
    with PREFIX in front.

    Each keyword of nimbaris.state names a column (variable) of TABLE, or
    gives a value for every row (a number or an array). A name already in
    TABLE is refused unless it is the input of that same keyword (tdb="tdb"):
    give a prefix. Nothing of TABLE changes; a new DataFrame or Dataset is
    returned. A Dataset's variables carry attrs["units"]; on Dask they stay
    lazy.

        >>> import nimbaris, pandas as pd
        >>> df = pd.DataFrame({"T": [20.0, 25.0], "RH": [0.4, 0.6]}, index=["a", "b"])
        >>> out = nimbaris.states(df, tdb="T", phi="RH", p=101325.0)
        >>> out[["T", "twb", "status"]].round(2)
              T    twb status
        a  20.0  12.35     ok
        b  25.0  19.47     ok
    """
    given = {"tdb": tdb, "twb": twb, "phi": phi, "h": h, "w": w, "v": v, "tdp": tdp, "pv": pv, "p": p,
             "elevation": elevation}
    return table_states(table, given, threads, prefix)


def _one_value(name):
    return explained(
        too_many=lambda n: f"{name}() takes one argument, {'t' if name == 'saturation_pressure' else 'z'}; got {n}",
        unexpected=lambda k: (f"{name}() got an unexpected keyword argument '{k}'; it takes "
                              f"{'t' if name == 'saturation_pressure' else 'z'} and threads"),
        missing=lambda arg: f"{name}() needs {arg}")


@_one_value("saturation_pressure")
def saturation_pressure(t, *, threads=None):
    """Saturation pressure of pure water, Pa, at the temperature t, °C.

    Over liquid water at and above the triple point (273.16 K), over ice below
    it; not capped at any total pressure. t may be a number or an array of any
    shape (the array is computed on `threads` threads, default every core);
    outside -100 to 200 °C a number raises ValueError and an array element is
    NaN.

        >>> import nimbaris
        >>> round(nimbaris.saturation_pressure(20.0), 1)
        2338.8
    """
    return one_value("saturation_pressure", "t", t, threads)


@_one_value("pressure_at_elevation")
def pressure_at_elevation(z, *, threads=None):
    """Mean pressure of the standard atmosphere, Pa, at the elevation z, m.

    From a quartic fit; at 0 m it gives 101325.2458 Pa. z may be a number or
    an array of any shape (the array is computed on `threads` threads, default
    every core); outside -500 to 10 000 m a number raises ValueError and an
    array element is NaN.

        >>> import nimbaris
        >>> round(nimbaris.pressure_at_elevation(1500.0), 1)
        84555.6
    """
    return one_value("pressure_at_elevation", "z", z, threads)


def _add_compiled_functions():
    """The compiled core's other public functions and classes (the HVAC
    processes, where the core has them) in the package: each class as it is,
    each function in a Python function of the same name, which pickles by
    reference where a compiled one does not (Dask sends functions to its
    workers by pickling them)."""
    import functools

    ours = set(globals())
    for name in dir(_core):
        compiled = getattr(_core, name)
        if name.startswith("_") or name in ours or name == "version" or not callable(compiled):
            continue
        if isinstance(compiled, type):  # a result class: as it is, for isinstance
            globals()[name] = compiled
            __all__.append(name)
            continue

        def call(*args, _compiled=compiled, **kwargs):
            return _compiled(*args, **kwargs)

        call = functools.wraps(compiled)(call)
        call.__module__, call.__qualname__ = __name__, name
        globals()[name] = call
        __all__.append(name)


_add_compiled_functions()
