"""What nimbaris.state gives: one State for numbers, States of arrays for
arrays, and the SolverWarning issued for a single state a solver warned on.
Plain Python classes, so that results pickle (for multiprocessing and Dask's
distributed workers) and read the same whatever computed them."""
import warnings

from . import _core

# The result fields in order, each with its unit (the units attribute of a
# labelled result, in udunits spelling as CF metadata writes it) and what it
# is.
FIELDS = _core.FIELDS
UNITS = {
    "tdb": "degC", "twb": "degC", "tdp": "degC", "w": "kg/kg", "phi": "1", "v": "m3/kg",
    "h": "kJ/kg", "s": "kJ/(kg K)", "psat": "Pa", "psatwb": "Pa", "p": "Pa",
    "rho": "kg/m3", "q": "kg/kg", "pv": "Pa", "mu": "1", "cp": "kJ/(kg K)",
}
DESCRIPTIONS = {
    "tdb": "dry-bulb temperature, °C",
    "twb": "thermodynamic wet-bulb temperature, °C",
    "tdp": "dew-point temperature (frost point below the ice point), °C; NaN for bone-dry air, which has none",
    "w": "humidity ratio, kg water per kg dry air (kg/kg)",
    "phi": "relative humidity, fraction (1.0 = saturated; above 1 is fog; 0 at or above the boiling point of p)",
    "v": "specific volume, m³ per kg dry air",
    "h": "specific enthalpy, kJ per kg dry air",
    "s": "specific entropy, kJ per (kg dry air · K)",
    "psat": "saturation pressure at the dry bulb (over water from 0.01 °C, over ice below; at most p), Pa",
    "psatwb": "saturation pressure at the wet bulb (over water above 0 °C, over ice otherwise), Pa",
    "p": "total pressure, Pa (from the elevation when one was given)",
    "rho": "density of the moist air, kg of moist air (dry air and water) per m³: (1 + w) / v",
    "q": "specific humidity, kg water per kg moist air: w / (1 + w)",
    "pv": "vapour pressure, Pa: the vapour mole fraction times p",
    "mu": ("degree of saturation: w over the humidity ratio of saturated air at tdb and p (above 1: fog; "
           "NaN at or above the boiling point of p)"),
    "cp": "isobaric specific heat of the moist air per kg dry air, kJ/(kg·K): dh/dT at constant w and p",
}
# What became of each element, in the order of the compiled core's codes.
STATUSES = _core.STATUSES
# The width of the status strings in arrays ('above_boiling').
STATUS_DTYPE = "<U13"


class SolverWarning(UserWarning):
    """A solver of the state gave up or fell back to an estimate; the state is
    computed with its last value."""


class State:
    """One state of moist air; see nimbaris.state for the fields and units."""

    __slots__ = FIELDS + ("status", "message")

    def __init__(self, **values):
        for name in self.__slots__:
            setattr(self, name, values[name])

    def as_dict(self):
        """The fields, status and message as a dict."""
        return {name: getattr(self, name) for name in self.__slots__}

    def __repr__(self):
        fields = ", ".join(f"{name}={getattr(self, name)!r}" for name in FIELDS)
        return f"State({fields}, status={self.status!r})"

    def __getstate__(self):
        return self.as_dict()

    def __setstate__(self, values):
        self.__init__(**values)


# The compiled core makes the State of a call with plain numbers itself.
_core.set_state_class(State)


class States:
    """States of moist air as arrays (NumPy, or Dask's for Dask inputs); see
    nimbaris.state for the fields and units. Refused elements and those where
    a solver gave up are NaN in every field."""

    __slots__ = FIELDS + ("status", "message")

    def __init__(self, **arrays):
        for name in self.__slots__:
            setattr(self, name, arrays[name])

    def as_dict(self):
        """The field arrays, status and message as a dict (for example for
        pandas.DataFrame)."""
        return {name: getattr(self, name) for name in self.__slots__}

    @property
    def lazy(self):
        """True when the arrays are Dask's, computed only by compute()."""
        return not hasattr(self.status, "__array_interface__")

    def compute(self, **kwargs):
        """States of NumPy arrays: for Dask arrays every field computed in one
        pass (kwargs go to dask.compute), otherwise self."""
        if not self.lazy:
            return self
        import dask

        values = dask.compute(*self.as_dict().values(), **kwargs)
        return States(**dict(zip(self.__slots__, values)))

    def __repr__(self):
        shape = tuple(self.status.shape)
        if self.lazy:
            return f"States(shape={shape}, lazy: compute() computes them)"
        counts = ", ".join(f"{name}={int((self.status == name).sum())}" for name in STATUSES)
        return f"States(shape={shape}, {counts})"

    def __getstate__(self):
        return self.as_dict()

    def __setstate__(self, arrays):
        self.__init__(**arrays)


def result(values, stacklevel):
    """The State or States of the compiled core's dict VALUES; a single state
    a solver warned on issues a SolverWarning STACKLEVEL frames up."""
    if isinstance(values["status"], str):
        if values["status"] == "warning":
            warnings.warn(values["message"], SolverWarning, stacklevel=stacklevel + 1)
        return State(**values)
    return States(**values)
