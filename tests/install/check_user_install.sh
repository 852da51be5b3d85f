#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Usage: check_user_install.sh SOURCE_DIR BUILD_DIR SCRATCH_DIR
# Installs for one person into a scratch HOME, uses the programs as the menu
# and a shell would, saves a poem and edits a phrase file, installs again,
# uninstalls, and checks that exactly the person's files are left.
set -euo pipefail
src=$1 build=$2 scratch=$3
rm -rf "$scratch"
mkdir -p "$scratch/home" "$scratch/elsewhere"
export HOME=$scratch/home
prefix=$HOME/.local
home=$prefix/lib/vellicor
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
window=
[ -x "$build/vellicor" ] && window=1

cmake --install "$build" --prefix "$prefix" >/dev/null

# --- What lies where ---
expected=(bin/vellicor-cli lib/vellicor/vellicor-cli lib/vellicor/Templates.txt
          lib/vellicor/DBFiles/ON.txt lib/vellicor/.install-manifest
          share/man/man1/vellicor-cli.1 share/bash-completion/completions/vellicor-cli
          share/doc/vellicor/LICENSE share/vellicor/uninstall.sh)
[ -n "$window" ] && expected+=(bin/vellicor lib/vellicor/vellicor share/man/man1/vellicor.1
                               share/applications/org.vellicor.Vellicor.desktop
                               share/metainfo/org.vellicor.Vellicor.metainfo.xml
                               share/icons/hicolor/256x256/apps/org.vellicor.Vellicor.png
                               share/icons/hicolor/48x48/apps/org.vellicor.Vellicor.png)
[ -f "$src/data/Spelling.txt" ] && expected+=(lib/vellicor/Spelling.txt)
for f in "${expected[@]}"; do
    [ -e "$prefix/$f" ] || fail "missing from the install: $f"
done
[ "$(ls "$prefix")" = "$(printf 'bin\nlib\nshare')" ] || fail "unexpected at the top: $(ls "$prefix")"
for program in vellicor-cli ${window:+vellicor}; do
    [ -L "$prefix/bin/$program" ] || fail "bin/$program is not a link"
    [ "$(readlink "$prefix/bin/$program")" = "../lib/vellicor/$program" ] ||
        fail "bin/$program points at $(readlink "$prefix/bin/$program")"
done
diff -r "$src/data/DBFiles" "$home/DBFiles" >/dev/null || fail "the installed phrase files differ"
cmp -s "$src/data/Templates.txt" "$home/Templates.txt" || fail "the installed Templates.txt differs"
cmp -s "$src/LICENSE" "$prefix/share/doc/vellicor/LICENSE" || fail "the licence differs"

# --- Through the link, from another folder: it finds its base beside the real program ---
cd "$scratch/elsewhere"
want=$("$build/vellicor-cli" -t 3 -s 7)
[ "$(printf '%s\n' "$want" | wc -l)" -eq 3 ] || fail "unexpected poem from the build: $want"
[ "$("$prefix/bin/vellicor-cli" -t 3 -s 7)" = "$want" ] || fail "the link gives another poem"
[ "$(PATH=$prefix/bin:/usr/bin:/bin vellicor-cli -t 3 -s 7)" = "$want" ] ||
    fail "vellicor-cli by name on PATH gives another poem"

# --- The menu entry ---
if [ -n "$window" ]; then
    entry=$prefix/share/applications/org.vellicor.Vellicor.desktop
    value() { sed -n "s/^$1=//p" "$entry"; }
    [ "$(value Exec)" = "$home/vellicor" ] || fail "Exec is '$(value Exec)'"
    [ "$(value TryExec)" = "$home/vellicor" ] || fail "TryExec is '$(value TryExec)'"
    [ "$(value StartupWMClass)" = Vellicor ] || fail "StartupWMClass is '$(value StartupWMClass)'"
    if command -v desktop-file-validate >/dev/null; then
        desktop-file-validate "$entry" || fail "desktop-file-validate"
    fi
    if command -v appstreamcli >/dev/null; then
        appstreamcli validate --pedantic --no-net \
            "$prefix/share/metainfo/org.vellicor.Vellicor.metainfo.xml" >/dev/null ||
            fail "appstreamcli validate"
    fi
    # Started as the menu starts it: from /, with a PATH that lacks the prefix.
    # The window stays up until it is closed: still running after two seconds is a start.
    set +e
    (cd / && env -i HOME="$HOME" PATH=/usr/bin:/bin QT_QPA_PLATFORM=offscreen \
        timeout 2 "$(value Exec)")
    rc=$?
    set -e
    [ $rc -eq 124 ] || fail "the menu entry's program ended with $rc"
    # The desktop ties the window to its entry by WM_CLASS: Qt names the class
    # after the application name, which must be the entry's StartupWMClass.
    if command -v xvfb-run >/dev/null && command -v xdotool >/dev/null && command -v xprop >/dev/null; then
        # shellcheck disable=SC2016 # the inner script expands its own arguments
        class=$(cd / && QT_QPA_PLATFORM=xcb timeout 60 xvfb-run -a bash -c '
            "$1" & pid=$!
            window=$(xdotool search --sync --pid "$pid" | head -n 1)
            xprop -id "$window" WM_CLASS
            kill "$pid"' _ "$(value Exec)" 2>/dev/null) || true
        [ "$class" = "WM_CLASS(STRING) = \"vellicor\", \"$(value StartupWMClass)\"" ] ||
            fail "the window's WM_CLASS is '$class'"
    else
        echo "xvfb-run, xdotool or xprop missing: WM_CLASS not checked"
    fi
    # Through the link in bin/ it finds Templates.txt too (without it, it would end at once).
    set +e
    (cd / && QT_QPA_PLATFORM=offscreen timeout 2 "$prefix/bin/vellicor")
    rc=$?
    set -e
    [ $rc -eq 124 ] || fail "bin/vellicor ended with $rc"
fi

# --- The person saves a poem and edits a phrase file (Windows-1251, CR LF) ---
printf 'старый пруд\r\nпрыгнула в воду лягушка\r\nвсплеск в тишине\r\n' |
    iconv -f utf-8 -t cp1251 >"$home/hokku1.txt"
printf 'кот\r\n' | iconv -f utf-8 -t cp1251 >"$home/DBFiles/ON.txt"
cp "$home/hokku1.txt" "$scratch/poem" && cp "$home/DBFiles/ON.txt" "$scratch/edited"
# Template 3 opens with {ON}: unchecked, its first line is the edited phrase.
[ "$("$prefix/bin/vellicor-cli" -t 3 --no-check -s 1 | head -n 1)" = кот ] ||
    fail "the link does not read the installed phrase base"

# An earlier version shipped a file this one does not: it stays listed, and goes at uninstall.
printf 'старое\r\n' | iconv -f utf-8 -t cp1251 >"$home/DBFiles/OLD.txt"
printf 'file\t%s\tlib/vellicor/DBFiles/OLD.txt\n' "$(sha256sum <"$home/DBFiles/OLD.txt" | cut -d' ' -f1)" \
    >>"$home/.install-manifest"

# --- Installing again keeps both ---
log=$(cmake --install "$build" --prefix "$prefix")
grep -qF "Kept your own: $home/DBFiles/ON.txt" <<<"$log" || fail "reinstall did not say it kept ON.txt"
cmp -s "$home/DBFiles/ON.txt" "$scratch/edited" || fail "reinstall overwrote the edited phrase file"
cmp -s "$home/hokku1.txt" "$scratch/poem" || fail "reinstall touched the saved poem"

# --- Uninstalling leaves exactly the person's files ---
out=$(bash "$src/scripts/uninstall.sh" "$prefix")
grep -qF "$home/DBFiles/ON.txt" <<<"$out" || fail "uninstall did not list the kept ON.txt: $out"
grep -qF "$home/hokku1.txt" <<<"$out" || fail "uninstall did not list the kept poem: $out"
left=$(cd "$HOME" && find . -mindepth 1 | sort)
want_left='./.local
./.local/lib
./.local/lib/vellicor
./.local/lib/vellicor/DBFiles
./.local/lib/vellicor/DBFiles/ON.txt
./.local/lib/vellicor/hokku1.txt'
[ "$left" = "$want_left" ] || fail "left after uninstalling:
$left"
cmp -s "$home/DBFiles/ON.txt" "$scratch/edited" || fail "uninstall changed the edited phrase file"
cmp -s "$home/hokku1.txt" "$scratch/poem" || fail "uninstall changed the saved poem"

# --- The installed remover, run without a prefix, finds its own; nothing was changed ---
other=$scratch/other
cmake --install "$build" --prefix "$other" >/dev/null
bash "$other/share/vellicor/uninstall.sh" >/dev/null
[ ! -e "$other" ] || fail "left after uninstalling an untouched install: $(find "$other")"

# --- DESTDIR: the entry names the prefix, not the staging folder; spaces are quoted ---
if [ -n "$window" ]; then
    stage=$scratch/stage
    DESTDIR=$stage cmake --install "$build" --prefix "/opt/my apps" >/dev/null
    entry="$stage/opt/my apps/share/applications/org.vellicor.Vellicor.desktop"
    [ "$(sed -n 's/^Exec=//p' "$entry")" = '"/opt/my apps/lib/vellicor/vellicor"' ] ||
        fail "Exec under DESTDIR is '$(sed -n 's/^Exec=//p' "$entry")'"
    [ "$(sed -n 's/^TryExec=//p' "$entry")" = '/opt/my apps/lib/vellicor/vellicor' ] ||
        fail "TryExec under DESTDIR is '$(sed -n 's/^TryExec=//p' "$entry")'"
    if command -v desktop-file-validate >/dev/null; then
        desktop-file-validate "$entry" || fail "desktop-file-validate with a quoted Exec"
    fi
    grep -qP '^link\t\.\./lib/vellicor/vellicor\tbin/vellicor$' \
        "$stage/opt/my apps/lib/vellicor/.install-manifest" || fail "the manifest under DESTDIR"
    ! grep -rqF "$stage" "$stage/opt/my apps/lib/vellicor/.install-manifest" "$entry" ||
        fail "the staging folder leaked into the install"
fi
echo "installed for one person, used, uninstalled"
