#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Usage: check_completion.sh COMPLETION_FILE SCRATCH_DIR
# Each row: the words typed so far (the last one is being completed) and the
# replies expected, sorted. Each row runs in a fresh bash, as a shell would
# after sourcing the file.
set -euo pipefail
completion=$1 scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch/base1" "$scratch/base2"
touch "$scratch/notes.txt"
cd "$scratch"

long='--attempts --count --data --distinct --exact --explain --help --help-all --no-check --seed --show-seed --template --version'
rows=(
    "long options first|vellicor-cli --|$long"
    "the check command|vellicor-cli ch|check"
    "check only after --data|vellicor-cli --data base1 c|check"
    "no check after a generation option|vellicor-cli -t 3 c|"
    "template numbers|vellicor-cli -t ''|1 2 3 4 5 6 7"
    "template numbers, long option|vellicor-cli --template 6|6"
    "no guesses for a count|vellicor-cli -n ''|"
    "no guesses for a seed|vellicor-cli --seed ''|"
    "no guesses for attempts|vellicor-cli --attempts ''|"
    "check's own options|vellicor-cli check -|--against --data --help --json --ratings -h"
    "check after options|vellicor-cli --data base1 check --|--against --data --help --json --ratings"
    "check's options after an option|vellicor-cli check --json --d|--data"
    "folders only for --data|vellicor-cli --data ''|base1 base2"
    "folders for --data=|vellicor-cli --data = b|base1 base2"
    "folders for check --data|vellicor-cli check --data ''|base1 base2"
    "folders for check --against|vellicor-cli check --against ''|base1 base2"
    "files for check --ratings|vellicor-cli check --ratings n|notes.txt"
    "the rate command|vellicor-cli r|rate"
    "rate's own options|vellicor-cli rate --|--data --exact --help --import --ratings --seed --show-seed --template"
    "files for rate --import|vellicor-cli rate --import ''|base1 base2 notes.txt"
    "options after options|vellicor-cli --show-seed --ex|--exact --explain"
    "short options stay|vellicor-cli -|$long -h -n -s -t -v"
)

failed=0
for row in "${rows[@]}"; do
    IFS='|' read -r name words want <<<"$row"
    got=$(bash -c 'source "$1"; eval "COMP_WORDS=($2)"; COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
                   _vellicor_cli; printf "%s\n" "${COMPREPLY[@]}"' _ "$completion" "$words" |
          LC_ALL=C sort | xargs)
    read -ra want_words <<<"$want"
    want=$(printf '%s\n' "${want_words[@]}" | LC_ALL=C sort | xargs)
    if [ "$got" != "$want" ]; then
        echo "FAIL $name: '$words' gives '$got', expected '$want'"
        failed=1
    fi
done

registered=$(bash -c 'source "$1"; complete -p vellicor-cli' _ "$completion")
[ "$registered" = 'complete -F _vellicor_cli vellicor-cli' ] ||
    { echo "FAIL: registered as '$registered'"; failed=1; }
[ $failed -eq 0 ] && echo "completion works"
exit $failed
