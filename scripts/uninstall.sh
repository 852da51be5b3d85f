#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Removes what `cmake --install` (scripts/install.sh) put into PREFIX, as its
# manifest PREFIX/lib/vellicor/.install-manifest records it. A file whose
# checksum no longer matches (an edited phrase file) and every file the install
# did not put there (saved poems) stay, and are listed; so do the folders that
# hold them.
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
prefix=$(realpath -m -- "$prefix")
home=$prefix/lib/vellicor
manifest=$home/.install-manifest
if [ ! -f "$manifest" ]; then
    echo "uninstall: no Vellicor install in $prefix ($manifest is missing)" >&2
    exit 1
fi

removed=0
changed=()
dirs=()
while IFS=$'\t' read -r kind what path; do
    [ -n "$path" ] || continue
    target=$prefix/$path
    case $kind in
        file)
            if [ -f "$target" ] && [ ! -L "$target" ]; then
                sum=$(sha256sum <"$target")
                if [ "${sum%% *}" = "$what" ]; then
                    rm -f -- "$target"
                    removed=$((removed + 1))
                else
                    changed+=("$target")
                fi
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
            fi
            ;;
        dir) dirs+=("$path") ;;
    esac
done < <(grep -v '^#' "$manifest")
rm -f -- "$manifest"

# What is left in the program's folder was saved or put there by the person.
own=()
if [ -d "$home" ]; then
    while IFS= read -r -d '' f; do
        keep=1
        for c in "${changed[@]}"; do [ "$c" = "$f" ] && keep=''; done
        [ -n "$keep" ] && own+=("$f")
    done < <(find "$home" -type f -print0 | sort -z)
fi

# Folders this install made, deepest first, once they are empty.
if [ ${#dirs[@]} -gt 0 ]; then
    while IFS= read -r dir; do
        if [ "$dir" = . ]; then
            rmdir -- "$prefix" 2>/dev/null || true
        else
            rmdir -- "$prefix/$dir" 2>/dev/null || true
        fi
    done < <(printf '%s\n' "${dirs[@]}" | awk -F/ '{ print NF "\t" $0 }' | sort -rn | cut -f2-)
fi

echo "Removed Vellicor from $prefix ($removed files and links)."
if [ ${#changed[@]} -gt 0 ]; then
    echo "Kept, changed since they were installed:"
    printf '  %s\n' "${changed[@]}"
fi
if [ ${#own[@]} -gt 0 ]; then
    echo "Kept, not installed by Vellicor (saved poems and your own files):"
    printf '  %s\n' "${own[@]}"
fi
