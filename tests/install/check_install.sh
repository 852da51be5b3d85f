#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Usage: check_install.sh BUILD_DIR SCRATCH_DIR
# The portable folder (install component "portable", and what cpack packs):
# installed, moved elsewhere, and run there.
set -euo pipefail
build=$1 scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch"

cmake --install "$build" --component portable --prefix "$scratch/first" >/dev/null
mv "$scratch/first" "$scratch/moved"
dir=$scratch/moved

for f in vellicor-cli Templates.txt DBFiles/ON.txt LICENSE share/applications/org.vellicor.Vellicor.desktop \
         share/metainfo/org.vellicor.Vellicor.metainfo.xml; do
    [ -e "$dir/$f" ] || { echo "missing from the installed folder: $f"; exit 1; }
done
cmp "$dir/Templates.txt" "$build/Templates.txt"
# Unpacked anywhere, its menu entry starts the program from PATH; nothing of
# the per-user layout comes along.
grep -qx 'Exec=vellicor' "$dir/share/applications/org.vellicor.Vellicor.desktop" ||
    { echo "the portable entry's Exec is not 'vellicor'"; exit 1; }
for f in bin lib .install-manifest share/man share/doc; do
    [ ! -e "$dir/$f" ] || { echo "the portable folder holds $f"; exit 1; }
done

# Started from elsewhere, it still finds its data beside itself.
cd "$scratch"
poem=$("$dir/vellicor-cli" -t 3 -s 7)
[ "$(printf '%s\n' "$poem" | wc -l)" -eq 3 ] || { echo "unexpected poem: $poem"; exit 1; }

if [ -e "$build/vellicor" ]; then
    [ -x "$dir/vellicor" ] || { echo "the window is not installed"; exit 1; }
    ls "$dir"/share/icons/hicolor/*/apps/org.vellicor.Vellicor.png >/dev/null
    # The window stays up until it is closed: still running after two seconds is a start.
    set +e
    QT_QPA_PLATFORM=offscreen timeout 2 "$dir/vellicor"
    rc=$?
    set -e
    [ $rc -eq 124 ] || { echo "the installed window ended with $rc"; exit 1; }
fi

if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$dir/share/applications/org.vellicor.Vellicor.desktop"
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$dir/share/metainfo/org.vellicor.Vellicor.metainfo.xml" >/dev/null
fi
# The archive holds the same folder under one top-level directory.
(cd "$scratch" && cpack --config "$build/CPackConfig.cmake" -G TGZ -B "$scratch/package" >/dev/null)
archive=$(ls "$scratch"/package/vellicor-*.tar.gz)
top=$(basename "$archive" .tar.gz)
listing=$(tar -tzf "$archive")
for f in vellicor-cli Templates.txt DBFiles/ON.txt LICENSE share/applications/org.vellicor.Vellicor.desktop; do
    grep -qx "$top/$f" <<<"$listing" || { echo "missing from $archive: $top/$f"; exit 1; }
done
! grep -q -e "^$top/lib/" -e "^$top/bin/" <<<"$listing" || { echo "$archive holds the per-user layout"; exit 1; }
echo "installed folder works"
