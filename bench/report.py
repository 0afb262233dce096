#!/usr/bin/python3
"""Every throughput figure of the project side by side, from one run:

  - the value API, per input pair, over the 10,000 atmospheric states
    (0 to 50 C, up to 0.9 of saturation, 101.325 kPa), us per state on one
    core, and with --instructions the instructions per state under callgrind
    (the same on a loaded machine, where the times are not);
  - the batch program, us per row, on one core and on every core;
  - the Python module, us per state, on one core and on every core;
  - the HVAC processes, processes per second, once their benchmark is built.

    /usr/bin/python3 bench/report.py [BUILD_DIR] [--core N] [--rows N] [--instructions]

BUILD_DIR is an optimised build with benchmarks (cmake --preset bench; the
default is build/bench). One core means core N (default: the first this
process may use), pinned with taskset; every core means all this process may
use. Each time is the best of three runs.
"""
import argparse
import json
import os
import pathlib
import subprocess
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from python_throughput import PAIRS, REPEAT, best  # noqa: E402  (the same pairs and timing)


def value_api(build, core):
    """us per state of each pair (the fastest of the repetitions), and under
    the key "ideal" the ideal-gas closed form of dry bulb with wet bulb."""
    exe = build / "bench" / "value_api_bench"
    out = subprocess.run(
        ["taskset", "-c", str(core), str(exe), "--benchmark_filter=ValueApiAtmospheric|IdealGasClosedForm",
         f"--benchmark_repetitions={REPEAT}", "--benchmark_format=json"],
        check=True, capture_output=True, text=True).stdout
    fastest = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("run_type") != "iteration":
            continue
        pair = int(b["name"].split("pair:")[1].split("/")[0]) if "pair:" in b["name"] else "ideal"
        us = b["cpu_time"] / 1000.0 if b["time_unit"] == "ns" else b["cpu_time"]
        fastest[pair] = min(us, fastest.get(pair, us))
    return fastest


def instructions(build, pair):
    """Instructions per state of one pair, counted by callgrind."""
    with tempfile.TemporaryDirectory() as work:
        log = subprocess.run(
            ["valgrind", "--tool=callgrind", f"--callgrind-out-file={work}/cg.out",
             "--toggle-collect=*compute_states*", str(build / "bench" / "value_api_states"), str(pair)],
            check=True, capture_output=True, text=True).stderr
    for line in log.splitlines():
        if "Collected :" in line:
            return int(line.split(":")[-1]) / 10000
    return float("nan")


def room_air(n):
    """Deterministic room air by dry bulb and relative humidity (the rows of
    bench/batch_throughput.sh): 18 to 28 C, 30 % to 70 %."""
    s = 1
    tdb, phi = [], []
    for _ in range(n):
        s = (s * 16807) % 2147483647
        tdb.append(18 + 10 * s / 2147483647)
        s = (s * 16807) % 2147483647
        phi.append(0.3 + 0.4 * s / 2147483647)
    return tdb, phi


def batch(build, core, cores, tdb, phi):
    with tempfile.TemporaryDirectory() as work:
        csv = pathlib.Path(work, "in.csv")
        csv.write_text("TDB,PHI\n" + "".join(f"{t:.2f},{p:.3f}\n" for t, p in zip(tdb, phi)))
        cmd = [str(build / "nimbaris-batch"), "--quiet", str(csv), "-o", str(pathlib.Path(work, "out.csv"))]
        one = best(lambda: subprocess.run(["taskset", "-c", str(core)] + cmd + ["--threads", "1"],
                                          check=True, stdout=subprocess.DEVNULL))
        every = best(lambda: subprocess.run(["taskset", "-c", ",".join(map(str, cores))] + cmd,
                                            check=True, stdout=subprocess.DEVNULL))
    return one, every


def python_module(build, core, cores, tdb, phi):
    sys.path.insert(0, str(build / "python"))
    try:
        import numpy as np
        import nimbaris
    except ImportError as e:
        return None, None, str(e)
    t = np.array([round(x, 2) for x in tdb])
    p = np.array([round(x, 3) for x in phi])
    os.sched_setaffinity(0, {core})
    one = best(lambda: nimbaris.state(tdb=t, phi=p, threads=1))
    os.sched_setaffinity(0, cores)
    every = best(lambda: nimbaris.state(tdb=t, phi=p))
    return one, every, None


def processes(build, core):
    """The processes' own benchmark, when it is built: its lines as printed."""
    exe = build / "bench" / "processes_bench"
    if not exe.exists():
        return None
    out = subprocess.run(["taskset", "-c", str(core), str(exe), "--benchmark_format=json"],
                         check=True, capture_output=True, text=True).stdout
    lines = []
    for b in json.loads(out)["benchmarks"]:
        seconds = b["cpu_time"] * {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b["time_unit"]]
        lines.append(f"  {b['name']:<40}{1.0 / seconds:14,.0f} per second")
    return lines


def main():
    cores = sorted(os.sched_getaffinity(0))
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("build", nargs="?", default="build/bench")
    ap.add_argument("--core", type=int, default=cores[0])
    ap.add_argument("--rows", type=int, default=200_000)
    ap.add_argument("--instructions", action="store_true")
    args = ap.parse_args()
    build = pathlib.Path(args.build).resolve()

    print(f"machine: {os.cpu_count()} cores per os.cpu_count(), load {os.getloadavg()[0]:.1f}; "
          f"one core = cpu {args.core}, every core = {len(cores)} cpus")
    print("\nvalue API, 10,000 atmospheric states, one core")
    fastest = value_api(build, args.core)
    ideal = fastest.pop("ideal", None)
    for pair in sorted(fastest):
        line = f"  {pair:2} {PAIRS[pair - 1]:<8}{fastest[pair]:8.2f} us per state"
        if args.instructions:
            line += f"{instructions(build, pair):10,.0f} instructions per state"
        print(line)
    if ideal and 1 in fastest:
        print(f"  ideal-gas closed form of pair 1 (bench/ideal_gas_reference.h): {ideal:.3f} us per state; "
              f"tdb_twb takes {fastest[1] / ideal:.1f} times as long")

    tdb, phi = room_air(args.rows)
    n = args.rows
    one, every = batch(build, args.core, cores, tdb, phi)
    m_one, m_every, why = python_module(build, args.core, cores, tdb, phi)
    print(f"\n{n:,} room-air rows by dry bulb and relative humidity{'':6}one core{len(cores):10} cores")
    print(f"  {'batch, us per row (reading and writing the CSV)':<54}{one / n * 1e6:8.2f}{every / n * 1e6:16.2f}")
    if why:
        print(f"  Python module: not measured ({why})")
    else:
        print(f"  {'Python nimbaris.state, us per state':<54}{m_one / n * 1e6:8.2f}{m_every / n * 1e6:16.2f}")
        print(f"  {'Python over batch':<54}{m_one / one:8.3f}{m_every / every:16.3f}")

    lines = processes(build, args.core)
    print("\nHVAC processes, one core")
    print("\n".join(lines) if lines else "  not built (no bench/processes_bench in this build)")


if __name__ == "__main__":
    main()
