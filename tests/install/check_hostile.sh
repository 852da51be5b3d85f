#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Usage: check_hostile.sh SOURCE_DIR BUILD_DIR SCRATCH_DIR
# Installs and uninstalls where a person (or a damaged manifest) has put links
# and odd paths in the way, and checks that nothing outside the install's own
# files is touched.
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"
# A fingerprint of a tree: every path with its type, link target and checksum.
tree() {
    (cd "$1" && find . -printf '%p %y %l\n' | sort && find . -type f -exec sha256sum {} + | sort)
}
fresh() { # fresh NAME: an install into $scratch/NAME, its prefix in $prefix and home in $home
    prefix=$scratch/$1
    home=$prefix/lib/vellicor
    cmake --install "$build" --prefix "$prefix" >/dev/null
}

# --- The phrase folder is a link to the person's own base: uninstalling and
# reinstalling leave that base exactly as it was ---
fresh linked-folder
mine=$scratch/mybase
cp -r "$home/DBFiles" "$mine"
printf 'мой кот\r\n' | iconv -f utf-8 -t cp1251 >"$mine/ON.txt"
rm -r "$home/DBFiles"
ln -s "$mine" "$home/DBFiles"
before=$(tree "$mine")
log=$(cmake --install "$build" --prefix "$prefix")
grep -qF "Kept your own: $home/DBFiles " <<<"$log" || fail "reinstall did not say it kept the linked folder: $log"
[ -L "$home/DBFiles" ] && [ "$(readlink "$home/DBFiles")" = "$mine" ] || fail "reinstall replaced the linked folder"
[ "$(tree "$mine")" = "$before" ] || fail "reinstall wrote into the linked folder"
out=$(bash "$src/scripts/uninstall.sh" "$prefix")
[ "$(tree "$mine")" = "$before" ] || fail "uninstall touched the linked folder: $out"
grep -qF "reached through a link" <<<"$out" || fail "uninstall did not list what it kept behind the link: $out"
grep -qF "$home/DBFiles/GDE.txt" <<<"$out" || fail "uninstall did not name a kept file: $out"

# --- One phrase file is a link: reinstalling keeps the link and says so ---
fresh linked-file
printf 'чужой\r\n' | iconv -f utf-8 -t cp1251 >"$scratch/elsewhere-ON.txt"
rm "$home/DBFiles/ON.txt"
ln -s "$scratch/elsewhere-ON.txt" "$home/DBFiles/ON.txt"
log=$(cmake --install "$build" --prefix "$prefix")
grep -qF "Kept your own: $home/DBFiles/ON.txt" <<<"$log" || fail "reinstall did not say it kept the linked ON.txt"
[ "$(readlink "$home/DBFiles/ON.txt")" = "$scratch/elsewhere-ON.txt" ] || fail "reinstall replaced the linked ON.txt"
out=$(bash "$src/scripts/uninstall.sh" "$prefix")
[ -f "$scratch/elsewhere-ON.txt" ] || fail "uninstall removed the file behind the link"
grep -qF "$home/DBFiles/ON.txt" <<<"$out" || fail "uninstall did not list the linked ON.txt: $out"

# --- A manifest whose entries lead outside the prefix or through a link: each
# case is KIND, PATH (relative to the prefix) and what must still exist after ---
cases=(
    "file|../outside/diary.txt|outside/diary.txt"
    "file|lib/../../outside/diary.txt|outside/diary.txt"
    "file|/$scratch/outside/diary.txt|outside/diary.txt"
    "dir|../outside/empty|outside/empty"
    "file|share/linked/diary.txt|outside/diary.txt"
    "dir|share/linked/empty|outside/empty"
    "link|share/linked/pointer|outside/pointer"
)
for row in "${cases[@]}"; do
    IFS='|' read -r kind path keep <<<"$row"
    rm -rf "$scratch/outside" "$scratch/manifest-case"
    mkdir -p "$scratch/outside/empty"
    echo "dear diary" >"$scratch/outside/diary.txt"
    ln -s diary.txt "$scratch/outside/pointer"
    fresh manifest-case
    ln -s "$scratch/outside" "$prefix/share/linked"
    case $kind in
        file) what=$(sha256sum <"$scratch/outside/diary.txt" | cut -d' ' -f1) ;;
        link) what=diary.txt ;;
        dir) what=- ;;
    esac
    printf '%s\t%s\t%s\n' "$kind" "$what" "$path" >>"$home/.install-manifest"
    out=$(bash "$src/scripts/uninstall.sh" "$prefix" 2>&1)
    [ -e "$scratch/$keep" ] || [ -L "$scratch/$keep" ] || fail "$kind $path: uninstall removed $keep"
    [ -f "$scratch/outside/diary.txt" ] || fail "$kind $path: uninstall removed the diary"
    grep -qE "Refused|reached through a link" <<<"$out" || [ "$kind" = dir ] ||
        fail "$kind $path: uninstall did not say it kept it: $out"
    [ ! -e "$home/vellicor-cli" ] || fail "$kind $path: uninstall stopped before the install's own files"
done

echo "links and odd paths: nothing outside the install touched"
