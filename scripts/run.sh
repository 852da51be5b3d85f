#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and starts Vellicor from the build folder.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh run
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build

if [ -x build/vellicor ]; then
    if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
        echo "There is no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
        echo "Start it on a virtual one with:  xvfb-run -a build/vellicor" >&2
        echo "or use the command-line companion:  build/vellicor-cli --help" >&2
        exit 1
    fi
    exec build/vellicor "$@"
fi
exec build/vellicor-cli "$@"
