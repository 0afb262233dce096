#!/bin/sh
# Throughput and memory of nimbaris-batch: room-air states by option 2 (dry
# bulb and relative humidity), 1e5 and 1e6 rows, on 1, 2 and 8 cores (the
# program starts one worker per core it may use). Peak memory should be the
# same for both sizes: the rows stream through a fixed number of chunks.
# Targets: 1e6 rows in under 2 s on 8 cores and under 8 s on one.
#
#   bench/batch_throughput.sh [BUILD_DIR]     (default build/bench)
set -eu
build=${1:-build/bench}
exe=$build/nimbaris-batch
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Deterministic room air: 18 to 28 C, 30 % to 70 %.
awk 'BEGIN { print "TDB,PHI"; s = 1;
             for (i = 0; i < 1000000; i++) {
               s = (s * 16807) % 2147483647; t = 18 + 10 * s / 2147483647;
               s = (s * 16807) % 2147483647; p = 0.3 + 0.4 * s / 2147483647;
               printf "%.2f,%.3f\n", t, p } }' > "$work/1e6.csv"
head -n 100001 "$work/1e6.csv" > "$work/1e5.csv"

for cores in 0 0,1 0-7; do
  n_cores=$(taskset -c "$cores" nproc)
  for n in 1e5 1e6; do
    /usr/bin/time -v taskset -c "$cores" "$exe" --quiet "$work/$n.csv" -o "$work/out.csv" 2> "$work/time.txt"
    wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/time.txt")
    rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time.txt")
    rows=$(($(wc -l < "$work/out.csv") - 1))
    echo "$n rows: $rows written, wall $wall, peak RSS $rss kB ($n_cores cores)"
  done
done
