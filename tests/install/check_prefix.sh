#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Usage: check_prefix.sh SOURCE_DIR BUILD_DIR SCRATCH_DIR
# scripts/install.sh with prefixes that are easy to get wrong.
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"

# --- A prefix with ";" is refused at once, by the script and by CMake ---
semi="$scratch/a;b"
set +e
err=$(VELLICOR_BUILD_DIR=$build bash "$src/scripts/install.sh" "$semi" 2>&1)
rc=$?
set -e
[ $rc -eq 2 ] || fail "install.sh with ';' in the prefix exited $rc: $err"
grep -qF ';' <<<"$err" || fail "install.sh did not say why: $err"
! cmake --install "$build" --prefix "$semi" >/dev/null 2>&1 || fail "cmake --install took a prefix with ';'"
[ ! -e "$semi/lib/vellicor/vellicor-cli" ] || fail "a prefix with ';' was installed into"

# --- A relative prefix is taken from the folder it was typed in ---
mkdir -p "$scratch/typed"
(cd "$scratch/typed" && VELLICOR_BUILD_DIR=$build bash "$src/scripts/install.sh" myapps >/dev/null)
[ -x "$scratch/typed/myapps/lib/vellicor/vellicor-cli" ] || fail "the relative prefix did not land in the folder it was typed in"
[ ! -e "$src/myapps" ] || fail "the relative prefix landed in the source tree"
bash "$src/scripts/uninstall.sh" "$scratch/typed/myapps" >/dev/null
[ ! -e "$scratch/typed/myapps" ] || fail "left after uninstalling the relative prefix"
echo "prefixes: refused or taken where they were typed"
