#!/usr/bin/env bash
# Drives quorvel-build's bash completion the way bash does (COMP_WORDS, COMP_CWORD, COMP_LINE,
# COMP_POINT, then the function it registers), checks what it offers, and that the program
# takes every value it offers.
#     completion_test.sh COMPLETION_SCRIPT QUORVEL_BUILD WORK_DIR
set -uo pipefail
script=$1
build=$2
work=$3
here=$(cd "$(dirname "$0")" && pwd)

rm -rf "$work"
mkdir -p "$work/sub folder"
cd "$work" || exit 1
printf 'MAIN\tHI\tx\n' >rows.tsv
printf 'table,key,text\r\n' >rows.csv
: >rows.jsonl
: >notes.txt

# shellcheck disable=SC1091
source /usr/share/bash-completion/bash_completion || exit 1
# shellcheck disable=SC1090
source "$script" || exit 1
# shellcheck source=scripts/checks.sh
source "$here/../../scripts/checks.sh"

# complete LINE WORD...: the words as bash splits LINE (on blanks and on "="); the cursor at
# LINE's end, in the last word.
complete() {
    local line=$1
    shift
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE=$line
    COMP_POINT=${#line}
    COMPREPLY=()
    _quorvel_build quorvel-build "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort
}

expect() {
    local what=$1 want=$2 got=$3
    [[ $got == "$want" ]] || fail "$what: offered"$'\n'"$got"$'\n'"expected"$'\n'"$want"
}

[[ $(builtin complete -p quorvel-build) == "complete -F _quorvel_build quorvel-build" ]] ||
    fail "registers $(builtin complete -p quorvel-build 2>&1)"

expect "options" "$(printf '%s\n' -- --characters= --check --code-page= --format= --help \
    --layout= --letter= --like= --output= --version -o)" "$(complete 'quorvel-build -' quorvel-build -)"
# A GXT file beside the sources, only for the checks of --like.
: >file.gxt
expect "GXT files after --like" "$(printf '%s\n' file.gxt 'sub folder')" \
    "$(complete 'quorvel-build --like ' quorvel-build --like '')"
expect "GXT files after --like=" "$(printf '%s\n' file.gxt 'sub folder')" \
    "$(complete 'quorvel-build --like=' quorvel-build --like =)"
rm file.gxt
expect "sources" "$(printf '%s\n' rows.csv rows.jsonl rows.tsv 'sub folder')" \
    "$(complete 'quorvel-build -o out.gxt ' quorvel-build -o out.gxt '')"
expect "any file after -o" "$(printf '%s\n' notes.txt rows.csv rows.jsonl rows.tsv 'sub folder')" \
    "$(complete 'quorvel-build -o ' quorvel-build -o '')"
expect "nothing after --letter" "" "$(complete 'quorvel-build --letter ' quorvel-build --letter '')"

# Each value offered is one the program takes, after a space and after "=".
for option in --format --layout --code-page; do
    values=$(complete "quorvel-build $option " quorvel-build "$option" '')
    [[ -n $values ]] || fail "nothing offered after $option"
    [[ $values == "$(complete "quorvel-build $option=" quorvel-build "$option" =)" ]] ||
        fail "$option and $option= offer different values"
    for value in $values; do
        "$build" --check "$option" "$value" rows.tsv >/dev/null 2>&1
        status=$?
        # 0, or 2 for rows this format or layout refuses; never a usage error
        ((status != 64)) || fail "$option $value is not taken"
    done
done
expect "layouts" "$(printf '%s\n' bare hashed lettered named wide)" \
    "$(complete 'quorvel-build --layout ' quorvel-build --layout '')"

finish "quorvel-build's completion offers what it takes"
