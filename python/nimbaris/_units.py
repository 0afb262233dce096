"""The units an xarray input may carry in attrs["units"], and how each is
taken into the module's units (°C, Pa, fraction, kg/kg, kJ/kg, m³/kg, m).
A value in another unit would be read as a wrong number without a word, so a
unit not listed here is refused."""

# Each unit as (scale, offset): in the module's unit, value * scale + offset.
_TEMPERATURE = {
    **dict.fromkeys(("degC", "°C", "C", "deg_C", "celsius", "Celsius", "degree_Celsius",
                     "degrees_Celsius", "degree_C", "degrees_C"), (1.0, 0.0)),
    **dict.fromkeys(("K", "kelvin", "Kelvin", "degK", "deg_K"), (1.0, -273.15)),
}
_PRESSURE = {
    "Pa": (1.0, 0.0), "pascal": (1.0, 0.0), "hPa": (100.0, 0.0), "mbar": (100.0, 0.0), "millibar": (100.0, 0.0),
    "kPa": (1000.0, 0.0), "bar": (1.0e5, 0.0),
}
_FRACTION = {**dict.fromkeys(("1", "", "fraction", "-"), (1.0, 0.0)), **dict.fromkeys(("%", "percent"), (0.01, 0.0))}
_HUMIDITY_RATIO = {
    **dict.fromkeys(("kg/kg", "kg kg-1", "kg kg**-1", "kg kg^-1", "1"), (1.0, 0.0)),
    **dict.fromkeys(("g/kg", "g kg-1", "g kg**-1", "g kg^-1"), (1.0e-3, 0.0)),
}
_ENTHALPY = {
    **dict.fromkeys(("kJ/kg", "kJ kg-1", "kJ kg**-1", "kJ kg^-1"), (1.0, 0.0)),
    **dict.fromkeys(("J/kg", "J kg-1", "J kg**-1", "J kg^-1"), (1.0e-3, 0.0)),
}
_VOLUME = dict.fromkeys(("m3/kg", "m3 kg-1", "m3 kg**-1", "m^3/kg", "m³/kg"), (1.0, 0.0))
_ELEVATION = {**dict.fromkeys(("m", "meter", "meters", "metre", "metres"), (1.0, 0.0)), "km": (1000.0, 0.0)}

UNITS_OF = {
    "tdb": _TEMPERATURE, "twb": _TEMPERATURE, "tdp": _TEMPERATURE, "t": _TEMPERATURE, "pv": _PRESSURE, "phi": _FRACTION, "w": _HUMIDITY_RATIO,
    "h": _ENTHALPY, "v": _VOLUME, "p": _PRESSURE, "elevation": _ELEVATION, "z": _ELEVATION,
}


def in_module_units(function, name, data):
    """The DataArray DATA (argument NAME of FUNCTION) in the module's unit of
    NAME: itself when it has no units attribute or the module's unit, else
    converted (lazily on Dask). A ValueError for a unit not known here."""
    unit = data.attrs.get("units")
    if unit is None:
        return data
    table = UNITS_OF[name]
    unit = str(unit).strip()
    if unit not in table:
        raise ValueError(f"{function}(): {name} has units {unit!r}; give it in one of "
                         + ", ".join(repr(u) for u in table))
    scale, offset = table[unit]
    # One pass where one is enough (K to °C, hPa to Pa): the same numbers as
    # data * scale + offset, as multiplying by 1 and adding 0 change nothing.
    if offset == 0.0:
        return data if scale == 1.0 else data * scale
    return data + offset if scale == 1.0 else data * scale + offset
