#!/usr/bin/python3
"""The wet bulb, dew point and enthalpy of a reanalysis-shaped grid (hourly,
24 x 181 x 360 points a day: 1.56 million states) from 2 m temperature, 2 m
dew point (both in K, as reanalyses give them) and surface pressure, through
xarray and Dask: one day on one core and on all cores, and one day and 31
days on all cores through Dask, in this process and on a distributed
LocalCluster of worker processes. Prints states per second.
Target: one day well under a second on 8 cores. Each multi-core figure is
given for 8 cores and for every core this process may use: 8 threads (the
module's own, or Dask's), or 8 worker processes.

    /usr/bin/python3 bench/python_grid.py [BUILD_DIR] [--days 31] [--one-core-month] [--chunks 24,4]

BUILD_DIR (default build/bench) holds the package in python/. The month on
one core takes minutes, and is run only with --one-core-month. Each figure
is the best of a few runs (one for the month), with the processor time it
used (every thread's, and the workers' on the cluster): on a machine shared
with other work the wall-clock time is longer than an idle machine gives,
the processor time much less so. The inputs are made and held in memory (on
the workers for the cluster) before the timing; every run computes every
state and returns the three results to this process (from the workers for
the cluster, as dask.compute gives them to its user).

Chunks: the grid is made one chunk an hour, as a reanalysis is often stored,
and chunked for Dask as a user would for a computation over many cores: a
day's 24 hours in bands of 4 latitudes (--chunks 24,4: 46 chunks a day, as
xarray.open_dataset(..., chunks={"time": 24, "latitude": 4}) reads them).
Tasks of a few tenths of a second, many more than the workers, keep every
worker busy to the end, although the cold bands cost more per state than
the warm ones; the hours themselves as chunks (--chunks 1,181) leave 15
workers sharing 24 unevenly, and one worker slowed by other work on the
machine holds up the end of the run.
"""
import argparse
import os
import pathlib
import sys
import time

parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
parser.add_argument("build", nargs="?", default="build/bench")
parser.add_argument("--days", type=int, default=31, help="the longer run's days (default 31)")
parser.add_argument("--one-core-month", action="store_true", help="also the longer run on one core")
parser.add_argument("--chunks", default="24,4",
                    help="the Dask chunks as HOURS,LATITUDES (default 24,4: a day in bands of 4 latitudes)")
args = parser.parse_args()
try:
    CHUNKS = dict(zip(("time", "latitude"), (int(n) for n in args.chunks.split(",", 1))))
    if len(CHUNKS) != 2 or min(CHUNKS.values()) < 1:
        raise ValueError
except ValueError:
    parser.error(f"--chunks takes two whole numbers as HOURS,LATITUDES, not {args.chunks!r}")
sys.path.insert(0, str(pathlib.Path(args.build).resolve() / "python"))

import dask  # noqa: E402
import dask.array as da  # noqa: E402
import numpy as np  # noqa: E402
import xarray as xr  # noqa: E402
from dask.distributed import Client, LocalCluster, wait  # noqa: E402

import nimbaris  # noqa: E402

SHAPE_OF_A_DAY = (24, 181, 360)
REPEAT = 3


def grid(days, seed=23):
    """t2m, d2m (K) and sp (Pa) for DAYS days on a 1° grid, made one chunk an
    hour (the random fields depend on their chunks) and chunked as CHUNKS:
    a cold-pole-to-warm-equator field with a daily cycle that follows the sun
    around the globe, a dew-point depression of 0 to 15 K, and surface
    pressures from high ground to sea level."""
    hours = 24 * days
    time_ = np.arange(hours, dtype=np.float64)
    lat = np.linspace(90.0, -90.0, 181)
    lon = np.arange(0.0, 360.0, 1.0)
    coords = {"time": time_, "latitude": lat, "longitude": lon}
    chunks = (1, 181, 360)
    rng = da.random.RandomState(seed)
    h = xr.DataArray(da.from_array(time_, chunks=1), dims="time")
    phi = xr.DataArray(np.deg2rad(lat), dims="latitude")
    lam = xr.DataArray(np.deg2rad(lon), dims="longitude")
    noise = xr.DataArray(rng.uniform(-3.0, 3.0, (hours, 181, 360), chunks=chunks), dims=coords)
    depression = xr.DataArray(rng.uniform(0.0, 15.0, (hours, 181, 360), chunks=chunks), dims=coords)
    drop = xr.DataArray(rng.uniform(0.0, 35000.0, (hours, 181, 360), chunks=chunks), dims=coords)
    t2m = 300.0 - 55.0 * np.sin(phi) ** 2 + 6.0 * np.cos(2.0 * np.pi * h / 24.0 + lam) * np.cos(phi) + noise
    t2m = t2m.transpose("time", "latitude", "longitude").assign_coords(coords)
    d2m = t2m - depression
    sp = (101325.0 - drop).assign_coords(coords)
    t2m.attrs["units"], d2m.attrs["units"], sp.attrs["units"] = "K", "K", "Pa"
    return tuple(a.chunk(CHUNKS) for a in (t2m, d2m, sp))


def wanted(air):
    return [air.twb, air.tdp, air.h]


def cpu_seconds(client=None):
    """The processor time used so far by this process (every thread), and by
    CLIENT's workers when given."""
    used = sum(os.times()[:2])
    if client is not None:
        used += sum(client.run(lambda: sum(os.times()[:2])).values())
    return used


def best(run, repeat=REPEAT, client=None):
    """The fastest of REPEAT runs as (wall-clock seconds, processor seconds)."""
    runs = []
    for _ in range(repeat):
        cpu = cpu_seconds(client)
        start = time.perf_counter()
        run()
        runs.append((time.perf_counter() - start, cpu_seconds(client) - cpu))
    return min(runs)


def main():
    cores = len(os.sched_getaffinity(0))
    rows = []

    def report(what, n, timing):
        seconds, cpu = timing
        rows.append((what, n, seconds))
        print(f"{what:48}{n:>11,}{seconds:9.3f} s{n / seconds / 1e6:7.2f} M/s{cpu:9.2f} s{cpu / n * 1e6:7.2f} us"
              f"{os.getloadavg()[0]:7.1f}", flush=True)

    print(f"nimbaris {nimbaris.__version__}, {cores} cores; wet bulb, dew point and enthalpy from t2m, d2m, sp")
    print("(processor time: of every thread, and of the workers on the cluster; per state it is the cost on a core")
    print(" of its own, and over 8 or all cores the wall-clock time an idle machine would take; load: at the end)")
    print(f"{'':48}{'states':>11}{'time':>11}{'rate':>11}{'processor':>11}{'per state':>10}{'load':>7}")
    counts = ([8] if cores > 8 else []) + [cores]

    # One day in memory, through xarray (NumPy underneath).
    day = [a.compute() for a in grid(1)]
    n_day = day[0].size
    runs = [(1, "1 core")] + ([(8, "8 cores")] if cores > 8 else []) + [(None, f"{cores} cores")]
    for threads, label in runs:
        report(f"xarray, one day, {label}", n_day,
               best(lambda: wanted(nimbaris.state(tdb=day[0], tdp=day[1], p=day[2], threads=threads))))

    # Through Dask in this process: the inputs held in memory, a task per chunk.
    for days in sorted({1, args.days}):
        inputs = [a.persist() for a in grid(days)]
        n = inputs[0].size
        air = nimbaris.state(tdb=inputs[0], tdp=inputs[1], p=inputs[2])
        runs = [(1, "1 core")] if days == 1 or args.one_core_month else []
        for workers, label in runs + [(c, f"{c} cores") for c in counts]:
            report(f"xarray on Dask, {days} day{'s' if days > 1 else ''}, {label}", n,
                   best(lambda: dask.compute(*wanted(air), scheduler="threads", num_workers=workers),
                        REPEAT if days == 1 else 1))
        del inputs, air

    for workers in counts:
        local_cluster(workers, report)

    one_day = [s for what, n, s in rows if what.startswith("xarray, one day") and "1 core" not in what]
    if one_day:
        print(f"one day in memory, best of the multi-core runs: {min(one_day):.3f} s (target: well under 1 s on 8 cores)")


def local_cluster(workers, report):
    """The runs on a LocalCluster of WORKERS worker processes, one thread
    each: the inputs made and held on the workers, the results gathered
    here, as dask.compute gives them to a user of the cluster."""
    with LocalCluster(n_workers=workers, threads_per_worker=1, processes=True, dashboard_address=None,
                      silence_logs=40) as cluster, Client(cluster) as client:
        for days in sorted({1, args.days}):
            inputs = client.persist(list(grid(days)))
            wait(inputs)
            n = inputs[0].size
            air = nimbaris.state(tdb=inputs[0], tdp=inputs[1], p=inputs[2])
            report(f"Dask LocalCluster, {days} day{'s' if days > 1 else ''}, {workers} workers", n,
                   best(lambda: dask.compute(*wanted(air)), REPEAT if days == 1 else 1, client))
            del inputs, air


if __name__ == "__main__":
    main()
