#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Removes what `cmake --install` (scripts/install.sh) put into PREFIX, as its
# manifest PREFIX/lib/vellicor/.install-manifest records it. A file whose
# checksum no longer matches (an edited phrase file) and every file the install
# did not put there (saved poems) stay, and are listed; so do the folders that
# hold them.
#
# It never acts through a link: an entry with a link on its way below the
# prefix (say DBFiles turned into a link to the person's own folder) stays, and
# so does an entry that names a path outside the prefix (a ".." part, an
# absolute path), which only a damaged or forged manifest holds.
# Usage: uninstall.sh [PREFIX]   (default: the prefix this copy was installed
# into, else ~/.local)
set -euo pipefail

if [ $# -ge 1 ]; then
    prefix=$1
else
    here=$(dirname "$(realpath -- "$0")")
    prefix=$HOME/.local
    [ -f "$here/../../lib/vellicor/.install-manifest" ] && prefix=$here/../..
fi
# Resolved once: every entry is then checked below this real folder.
prefix=$(realpath -m -- "$prefix")
home=$prefix/lib/vellicor
manifest=$home/.install-manifest
if [ ! -f "$manifest" ] || [ -L "$manifest" ] || [ -L "$home" ] || [ -L "$prefix/lib" ]; then
    echo "uninstall: no Vellicor install in $prefix ($manifest is missing or behind a link)" >&2
    exit 1
fi

# A relative path of plain parts: no "..", ".", empty part or leading "/".
plain() {
    local part
    local -a parts
    [ -n "$1" ] && [ "${1#/}" = "$1" ] && [ "${1%/}" = "$1" ] || return 1
    IFS=/ read -ra parts <<<"$1"
    for part in "${parts[@]}"; do
        case $part in '' | . | ..) return 1 ;; esac
    done
}

# True when no folder between the prefix and PATH (PATH itself not included) is a link.
no_link_above() {
    local rel=$1 path=$prefix part
    local -a parts
    IFS=/ read -ra parts <<<"$rel"
    for part in "${parts[@]:0:${#parts[@]}-1}"; do
        path=$path/$part
        [ -L "$path" ] && return 1
        [ -d "$path" ] || return 0 # nothing further down exists
    done
    return 0
}

removed=0
changed=()
linked=()
refused=()
dirs=()
while IFS=$'\t' read -r kind what path; do
    [ -n "$path" ] || continue
    if [ "$kind" = dir ] && [ "$path" = . ]; then
        dirs+=(.)
        continue
    fi
    if ! plain "$path"; then
        refused+=("$path")
        continue
    fi
    target=$prefix/$path
    if ! no_link_above "$path"; then
        [ -e "$target" ] || [ -L "$target" ] && linked+=("$target")
        continue
    fi
    case $kind in
        file)
            if [ -L "$target" ]; then
                linked+=("$target")
            elif [ -f "$target" ]; then
                sum=$(sha256sum <"$target")
                if [ "${sum%% *}" = "$what" ]; then
                    rm -f -- "$target"
                    removed=$((removed + 1))
                else
                    changed+=("$target")
                fi
            elif [ -e "$target" ]; then
                changed+=("$target")
            fi
            ;;
        link)
            if [ -L "$target" ]; then
                if [ "$(readlink -- "$target")" = "$what" ]; then
                    rm -f -- "$target"
                    removed=$((removed + 1))
                else
                    changed+=("$target")
                fi
            elif [ -e "$target" ]; then
                changed+=("$target")
            fi
            ;;
        dir) dirs+=("$path") ;;
        *) refused+=("$path") ;;
    esac
done < <(grep -v '^#' "$manifest")
rm -f -- "$manifest"

# What is left in the program's folder was saved or put there by the person
# (find does not follow links, so a linked folder's contents are not listed).
own=()
if [ -d "$home" ]; then
    while IFS= read -r -d '' f; do
        keep=1
        for c in "${changed[@]}" "${linked[@]}"; do [ "$c" = "$f" ] && keep=''; done
        [ -n "$keep" ] && own+=("$f")
    done < <(find "$home" -type f -print0 | sort -z)
fi

# Folders this install made, deepest first, once they are empty; never one
# reached through a link.
if [ ${#dirs[@]} -gt 0 ]; then
    while IFS= read -r dir; do
        if [ "$dir" = . ]; then
            rmdir -- "$prefix" 2>/dev/null || true
        elif no_link_above "$dir" && [ ! -L "$prefix/$dir" ]; then
            rmdir -- "$prefix/$dir" 2>/dev/null || true
        fi
    done < <(printf '%s\n' "${dirs[@]}" | awk -F/ '{ print NF "\t" $0 }' | sort -rn | cut -f2-)
fi

echo "Removed Vellicor from $prefix ($removed files and links)."
if [ ${#changed[@]} -gt 0 ]; then
    echo "Kept, changed since they were installed:"
    printf '  %s\n' "${changed[@]}"
fi
if [ ${#linked[@]} -gt 0 ]; then
    echo "Kept, reached through a link (nothing is removed through a link):"
    printf '  %s\n' "${linked[@]}"
fi
if [ ${#own[@]} -gt 0 ]; then
    echo "Kept, not installed by Vellicor (saved poems and your own files):"
    printf '  %s\n' "${own[@]}"
fi
if [ ${#refused[@]} -gt 0 ]; then
    echo "Refused, the manifest names them outside $prefix (nothing was done to them):" >&2
    printf '  %s\n' "${refused[@]}" >&2
fi
