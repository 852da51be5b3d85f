#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the benchmarks in build-bench/ (optimised, no tests) and runs them on
# the shipped base and on bases generated in a temporary folder (about 400 MB
# for the largest), then the window-start benchmark under Xvfb; the two tables
# hold the figures for bench/README.md, between them check --ratings on
# 10,000 judgments. Extra arguments go to the core's
# benchmark program, e.g. --benchmark_filter=Poem.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh test # Google Benchmark among them

cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELLICOR_BENCH=ON -DVELLICOR_WERROR=ON \
      -DBUILD_TESTING=OFF -DVELLICOR_GUI=ON >/dev/null
cmake --build build-bench --target vellicor_bench vellicor_bench_ratings vellicor_bench_window
echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')"
status=0
build-bench/bench/vellicor_bench "$@" || status=1
# check --ratings on 10,000 judgments.
echo
build-bench/bench/vellicor_bench_ratings || status=1
# The window's start on a virtual X server of its own (1280x1024, 24 bits).
echo
xvfb-run -a build-bench/bench/vellicor_bench_window || status=1
exit $status
