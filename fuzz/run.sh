#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each one for
# SECONDS (default 60), starting from its seed corpus in fuzz/corpus/<target>/.
# A crash, a sanitizer report, a leak, a hang of more than 10 s or running out
# of memory fails the script; the input that did it is kept in
# build-fuzz/artifacts/ (replay it with: build-fuzz/fuzz/<target> FILE).
# Usage: fuzz/run.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}

bash scripts/deps.sh test # clang and its sanitizer and libFuzzer runtimes

cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DVELLICOR_FUZZ=ON -DVELLICOR_WERROR=ON -DBUILD_TESTING=OFF -DVELLICOR_GUI=OFF >/dev/null
cmake --build build-fuzz --target vellicor_fuzzers
mkdir -p build-fuzz/artifacts

failed=()
for seeds in fuzz/corpus/*/; do
    target=$(basename "$seeds")
    # What the fuzzer finds goes to a corpus of its own; the seeds stay as committed.
    found=build-fuzz/corpus/$target
    log=build-fuzz/$target.log
    mkdir -p "$found"
    echo "fuzzing $target for ${seconds}s"
    if build-fuzz/fuzz/"$target" -max_total_time="$seconds" -timeout=10 -detect_leaks=1 \
           -artifact_prefix="build-fuzz/artifacts/$target-" "$found" "$seeds" >"$log" 2>&1; then
        grep -E '^Done [0-9]+ runs' "$log" || true
    else
        tail -n 60 "$log"
        failed+=("$target")
    fi
done

if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzzing failed: ${failed[*]} (logs in build-fuzz/, inputs in build-fuzz/artifacts/)" >&2
    exit 1
fi
echo "fuzzing clean"
