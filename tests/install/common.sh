# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the install tests: SOURCE_DIR BUILD_DIR SCRATCH_DIR as $src,
# $build and $scratch, an empty scratch folder that is also HOME, and fail.
set -euo pipefail
src=$1 build=$2 scratch=$3
rm -rf "$scratch"
mkdir -p "$scratch"
export HOME=$scratch/home
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
