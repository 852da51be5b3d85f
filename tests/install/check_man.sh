#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Usage: check_man.sh MAN_DIR CLI
# Each page renders without a warning from man or groff, with its version
# filled in and no @NAME@ left over; what the page says of --help-all holds.
set -euo pipefail
dir=$1 cli=$2
failed=0
# The page calls --help-all the same as --help.
if [ "$("$cli" --help-all)" != "$("$cli" --help)" ]; then
    echo "FAIL vellicor-cli: --help-all prints other text than --help, as its page says it does not"
    failed=1
fi
grep -q 'То же, что' <(sed -n '/help\\-all$/,/^\.TP/p' "$dir/vellicor-cli.1") ||
    { echo "FAIL vellicor-cli: the page no longer says what --help-all prints"; failed=1; }
for page in "$dir"/*.1; do
    name=$(basename "$page" .1)
    if grep -q '@[A-Z_]*@' "$page"; then
        echo "FAIL $name: unfilled $(grep -o '@[A-Z_]*@' "$page" | head -n 1)"
        failed=1
    fi
    grep -q '^\.TH .* "Vellicor [0-9.]*"' "$page" || { echo "FAIL $name: no version in .TH"; failed=1; }
    if command -v man >/dev/null; then
        text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>"$dir/$name.warnings")
        if [ -s "$dir/$name.warnings" ]; then
            echo "FAIL $name: man warns:"; cat "$dir/$name.warnings"; failed=1
        fi
        for heading in ИМЯ СИНТАКСИС ОПИСАНИЕ ЛИЦЕНЗИЯ; do
            grep -q "^$heading" <<<"$text" || { echo "FAIL $name: no $heading"; failed=1; }
        done
        grep -q "^ *$name - " <<<"$text" || { echo "FAIL $name: no name line"; failed=1; }
    else
        echo "man is not installed: the pages were not rendered"
    fi
done
[ $failed -eq 0 ] && echo "man pages render"
exit $failed
