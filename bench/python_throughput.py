#!/usr/bin/python3
"""The Python module's cost per state beside the value API's, for the same
states: the 10,000 atmospheric states of the value-API benchmark (0 to 50 C,
up to 0.9 of saturation, 101.325 kPa) repeated to an array of a million, per
input pair on one core; and the module's and the batch program's scaling from
one core to every core over the same million states by dry bulb and relative
humidity.
Target: the module within 10 % of the value API per state on one core, and
scaling over cores as the batch does.

The value API is timed two ways. "array" is the same work as the module's
call: the same million states in one pass, every outcome kept in memory the
pass allocates (value_api_bench's ValueApiArray), as the module writes every
result into arrays it allocates; the target's ratio is the module's time
over this one. "10,000" is the value API's own benchmark (ValueApiAtmospheric):
the 10,000 states over and over, each outcome dropped at once, so that
nothing leaves the caches and no new memory is touched. A million results
need about 200 MB the kernel has to hand over page by page, which a loop that
keeps nothing never pays: some 0.1 to 0.2 us per state of system time,
whatever computes the states.

    /usr/bin/python3 bench/python_throughput.py [BUILD_DIR] [--pairs 2,9|all] [--states N] [--core N]
                                                [--turns N] [--instructions]

BUILD_DIR (default build/bench) is an optimised build with benchmarks
(cmake --preset bench). Run it with the interpreter the module was built
for (CMake's Python3_EXECUTABLE, /usr/bin/python3 on Debian). One core means
core N (default: the first this process may use), for the value API's
benchmarks as for the module, each timed in processor time (the time the
process ran, user and system, not the time it waited for a core). They take
turns, three times (--turns), and each figure is the best of its turns, so that a
change of load on the machine meets all of them. The module's time is the
call alone: its input arrays are made beforehand and its results freed after
the clock is read, as the array benchmark frees its outcomes outside its
timing. The scaling is in wall-clock time; the batch's includes reading and
writing its CSV.
--instructions adds the instructions per state of each, counted by
callgrind over the 10,000 states once (Debian: valgrind): the same however
loaded the machine is.
"""
import argparse
import json
import os
import pathlib
import subprocess
import sys
import tempfile
import time

PAIRS = ["tdb_twb", "tdb_phi", "tdb_h", "tdb_w", "tdb_v", "w_v", "w_twb", "w_h", "tdb_tdp", "tdb_pv"]
REPEAT = 3


def best(run):
    times = []
    for _ in range(REPEAT):
        start = time.perf_counter()
        run()
        times.append(time.perf_counter() - start)
    return min(times)


def atmospheric(np, nimbaris):
    """The value-API benchmark's 10,000 states (bench/atmospheric_sequence.h):
    every pair's inputs by keyword, as arrays, taken from the states of dry
    bulb and humidity ratio as that benchmark takes them."""
    seed = 1
    tdb, share = [], []
    for _ in range(10000):
        seed = seed * 16807 % 2147483647
        tdb.append(50.0 * (seed / 2147483647.0))
        seed = seed * 16807 % 2147483647
        share.append(0.9 * (seed / 2147483647.0))
    tdb = np.array(tdb)
    w = np.array(share) * nimbaris.state(tdb=tdb, phi=1.0, p=101325.0).w
    s = nimbaris.state(tdb=tdb, w=w, p=101325.0)
    given = {"tdb": tdb, "w": w, "twb": s.twb, "phi": s.phi, "h": s.h, "v": s.v, "tdp": s.tdp, "pv": s.pv}
    return {name: {k: given[k] for k in name.split("_")} for name in PAIRS}


def benchmark_us(build, core, name, per=1, env=None):
    """us per state of value_api_bench's benchmark NAME on CORE, whose
    iterations each compute PER states."""
    out = subprocess.run(
        ["taskset", "-c", str(core), str(build / "bench" / "value_api_bench"),
         f"--benchmark_filter={name}", "--benchmark_format=json"],
        check=True, capture_output=True, text=True, env=env).stdout
    times = [b["cpu_time"] * {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}[b["time_unit"]] / per
             for b in json.loads(out)["benchmarks"] if b.get("run_type") == "iteration"]
    return min(times)


def value_api(build, core, pair):
    """us per state of the value API for PAIR (1 to 10) on CORE, over its
    10,000 states again and again, each outcome dropped."""
    return benchmark_us(build, core, f"ValueApiAtmospheric/pair:{pair}$")


def value_api_array(build, core, pair, n):
    """us per state of the value API for PAIR on CORE over the N states in
    one pass, every outcome kept."""
    return benchmark_us(build, core, f"ValueApiArray/pair:{pair}/", n,
                        dict(os.environ, NIMBARIS_BENCH_STATES=str(n)))


def collected(command, function):
    """The instructions callgrind counts in FUNCTION (and what it calls) when
    COMMAND runs."""
    with tempfile.TemporaryDirectory() as work:
        log = subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={work}/cg.out",
                              f"--toggle-collect={function}"] + command,
                             check=True, capture_output=True, text=True).stderr
    return next(int(line.split(":")[-1]) for line in log.splitlines() if "Collected :" in line)


def instructions(build, np, pair, arrays):
    """Instructions per state of the value API and of the module (its
    compiled call, on one thread) over the 10,000 states of PAIR."""
    api = collected([str(build / "bench" / "value_api_states"), str(pair)], "*compute_states*") / 10000
    with tempfile.TemporaryDirectory() as work:
        inputs = pathlib.Path(work, "inputs.npz")
        np.savez(inputs, **arrays)
        call = (f"import sys; sys.path.insert(0, {str(build / 'python')!r}); import numpy as np, nimbaris; "
                f"nimbaris.state(**np.load({str(inputs)!r}), p=101325.0, threads=1)")
        module = collected([sys.executable, "-c", call], "nimbaris::python::(anonymous namespace)::state(*") / 10000
    return api, module


def main():
    cores = sorted(os.sched_getaffinity(0))
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("build", nargs="?", default="build/bench")
    ap.add_argument("--pairs", default="2,9", help="pair numbers, comma-separated, or 'all' (default 2,9)")
    ap.add_argument("--states", type=int, default=1_000_000)
    ap.add_argument("--core", type=int, default=cores[0])
    ap.add_argument("--instructions", action="store_true")
    ap.add_argument("--turns", type=int, default=REPEAT, help=f"turns per pair on one core (default {REPEAT})")
    args = ap.parse_args()
    build = pathlib.Path(args.build).resolve()
    sys.path.insert(0, str(build / "python"))
    import numpy as np
    import nimbaris

    pairs = range(1, 11) if args.pairs == "all" else [int(p) for p in args.pairs.split(",")]
    n = args.states
    inputs = atmospheric(np, nimbaris)
    print(f"nimbaris {nimbaris.__version__}, {len(cores)} cores, load {os.getloadavg()[0]:.1f}; "
          f"one core = cpu {args.core}; {n:,} states")
    print(f"\nus per state on one core{'':9}value API: array  10,000   Python   "
          f"Python / value API: array  10,000")
    for pair in pairs:
        arrays = {k: np.resize(a, n) for k, a in inputs[PAIRS[pair - 1]].items()}
        api, api_array, module = [], [], []
        for _ in range(args.turns):
            api.append(value_api(build, args.core, pair))
            api_array.append(value_api_array(build, args.core, pair, n))
            os.sched_setaffinity(0, {args.core})
            start = time.process_time()  # processor time, as the value API's benchmark gives
            results = nimbaris.state(**arrays, p=101325.0, threads=1)
            module.append((time.process_time() - start) / n * 1e6)
            del results
            os.sched_setaffinity(0, cores)
        line = (f"  {pair:2} {PAIRS[pair - 1]:<27}{min(api_array):7.2f} {min(api):7.2f} {min(module):8.2f}"
                f"{min(module) / min(api_array):22.3f} {min(module) / min(api):7.3f}")
        if args.instructions:
            i_api, i_module = instructions(build, np, pair, inputs[PAIRS[pair - 1]])
            line += f"   instructions {i_api:8,.0f} {i_module:8,.0f} {i_module / i_api:7.3f}"
        print(line, flush=True)

    # Scaling: the same million states by dry bulb and relative humidity
    # through the batch and through the module, on one core and on all.
    tdb = np.resize(inputs["tdb_phi"]["tdb"], n)
    phi = np.resize(inputs["tdb_phi"]["phi"], n)
    with tempfile.TemporaryDirectory() as work:
        csv = pathlib.Path(work, "in.csv")
        csv.write_text("TDB,PHI\n" + "".join(f"{t!r},{p!r}\n" for t, p in zip(tdb.tolist(), phi.tolist())))
        cmd = [str(build / "nimbaris-batch"), "--quiet", str(csv), "-o", str(pathlib.Path(work, "out.csv"))]
        batch_one = best(lambda: subprocess.run(["taskset", "-c", str(args.core)] + cmd + ["--threads", "1"],
                                                check=True, stdout=subprocess.DEVNULL))
        batch_all = best(lambda: subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL))
    os.sched_setaffinity(0, {args.core})
    module_one = best(lambda: nimbaris.state(tdb=tdb, phi=phi, threads=1))
    os.sched_setaffinity(0, cores)
    module_all = best(lambda: nimbaris.state(tdb=tdb, phi=phi))
    print(f"\n{n:,} states by dry bulb and relative humidity{'':5}one core{len(cores):7} cores   speed-up")
    for name, one, every in (("batch, us per row (with its CSV)", batch_one, batch_all),
                             ("Python nimbaris.state, us per state", module_one, module_all)):
        print(f"  {name:<48}{one / n * 1e6:6.2f}{every / n * 1e6:13.2f}{one / every:11.1f}")
    print(f"load at the end {os.getloadavg()[0]:.1f}")


if __name__ == "__main__":
    main()
