#!/usr/bin/env bash
# Builds the benchmarks in build-bench/ (optimised, no tests) and runs them on
# the shipped base; the table at the end holds the figures for bench/README.md.
# Extra arguments go to the benchmark program, e.g. --benchmark_filter=Poem.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh test # Google Benchmark among them

cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELLICOR_BENCH=ON -DVELLICOR_WERROR=ON \
      -DBUILD_TESTING=OFF -DVELLICOR_GUI=OFF >/dev/null
cmake --build build-bench --target vellicor_bench
echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')"
exec build-bench/bench/vellicor_bench "$@"
