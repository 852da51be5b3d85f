#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs Vellicor for the current user: builds it if needed, then
# `cmake --install build --prefix PREFIX`. Nothing needs root but the set-up
# of missing Debian packages.
# Usage: scripts/install.sh [PREFIX]   (default ~/.local)
set -euo pipefail

# Absolute, without creating it: the install notes which folders it makes. A
# relative prefix is taken from the folder it was typed in, so it is resolved
# before the script moves to the source tree.
prefix=$(realpath -m -- "${1:-$HOME/.local}")
# CMake splits paths at ";", and the manifest would then list nothing.
case $prefix in
    *';'*)
        echo "install.sh: the prefix may not contain \";\": $prefix" >&2
        exit 2
        ;;
esac

# VELLICOR_BUILD_DIR names a folder that is built already (the tests use it):
# then nothing is set up or built here.
build=
[ -n "${VELLICOR_BUILD_DIR:-}" ] && build=$(realpath -- "$VELLICOR_BUILD_DIR")

cd "$(dirname "$0")/.."

# The program writes into its own folder (poems, the edited base): a folder
# that only root may change would leave the person unable to save.
if [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_USER:-}" ]; then
    echo "install.sh: run it as yourself, not through sudo: Vellicor installs for one user," >&2
    echo "and only the set-up of missing packages asks for sudo on its own." >&2
    exit 2
fi

if [ -z "$build" ]; then
    build=build
    bash scripts/deps.sh run
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    # Only what the install copies, not the test programs.
    cmake --build "$build" --target vellicor_installed
fi

log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! cmake --install "$build" --prefix "$prefix" >"$log" 2>&1; then
    cat "$log" >&2
    echo "Installing into $prefix failed." >&2
    exit 1
fi
grep '^-- Kept your own' "$log" | sed 's/^-- /  /' || true

home=$prefix/lib/vellicor
echo
echo "Vellicor is installed for $(id -un) in $prefix:"
echo "  $home/          the programs and their phrase base; saved poems go here too"
for program in vellicor vellicor-cli; do
    [ -L "$prefix/bin/$program" ] && echo "  $prefix/bin/$program"
done
[ -e "$prefix/share/applications/org.vellicor.Vellicor.desktop" ] &&
    echo "  $prefix/share/applications/org.vellicor.Vellicor.desktop   the menu entry"
echo "  $prefix/share/man/man1/          man vellicor-cli, man vellicor"
echo "  $prefix/share/bash-completion/completions/vellicor-cli"
echo "  $prefix/share/doc/vellicor/LICENSE"
echo "Every installed file is listed, with its checksum, in $home/.install-manifest."

case ":$PATH:" in
    *":$prefix/bin:"*) ;;
    *) echo "Note: $prefix/bin is not on your PATH; add it to start vellicor-cli by name." ;;
esac
data_home=$(realpath -m -- "${XDG_DATA_HOME:-$HOME/.local/share}")
if [ "$prefix/share" != "$data_home" ]; then
    echo "Note: the desktop looks for menu entries in $data_home; for this prefix add"
    echo "      $prefix/share to XDG_DATA_DIRS, or install into ~/.local."
fi

echo
echo "To remove it (your saved poems and edited phrase files stay):"
echo "  bash $prefix/share/vellicor/uninstall.sh $(printf '%q' "$prefix")"
