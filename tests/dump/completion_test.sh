#!/usr/bin/env bash
# Drives quorvel-dump's bash completion the way bash does (COMP_WORDS, COMP_CWORD, COMP_LINE,
# COMP_POINT, then the function it registers) and checks what it offers.
#     completion_test.sh COMPLETION_SCRIPT QUORVEL_DUMP WORK_DIR
set -uo pipefail
script=$1
dump=$2
work=$3
here=$(cd "$(dirname "$0")" && pwd)

rm -rf "$work"
mkdir -p "$work/bin" "$work/files/sub folder"
cd "$work/files" || exit 1
# The completion runs quorvel-dump from PATH, as it is once installed.
ln -s "$dump" "$work/bin/quorvel-dump"
export PATH="$work/bin:$PATH"

# A file of six tables: two that begin alike, one name with a space, one that would create a
# file if anything evaluated it, one that repeats, one empty.
PYTHONPATH="$here/../support/python" python3 - <<'EOF'
from gxt_builder import GxtBuilder
names = [b"MAIN", b"MENU", b"A B", b"$(>pw)", b"MAIN", b""]
b = GxtBuilder().header(12 * len(names))
# Every record points at the one table block behind the directory.
for n in names:
    b.dir_record(n, 12 + 12 * len(names))
b.key_block_tagged([(0, 1)]).text_area([b"x"], declared_size=2)
for name in ("tables.gxt", "with space.gxt", "$(>pw2).gxt", "UPPER.GXT"):
    b.write_to(name)
open("notes.txt", "w").write("not a GXT file\n")
open("names.list", "w").write("HELLO\n")
open("table.txt", "w", encoding="utf-8").write("41 = \u0416\n")
EOF

# shellcheck disable=SC1091
source /usr/share/bash-completion/bash_completion || exit 1
# shellcheck disable=SC1090
source "$script" || exit 1

# shellcheck source=scripts/checks.sh
source "$here/../../scripts/checks.sh"

# complete LINE WORD...: the words are COMP_WORDS as bash splits LINE (on blanks and on "=").
# The cursor stands at the "|" in LINE, or at its end, in word CWORD (by default the last).
complete() {
    local line=$1
    shift
    COMP_WORDS=("$@")
    COMP_CWORD=${CWORD:-$((${#COMP_WORDS[@]} - 1))}
    COMP_POINT=${#line}
    if [[ $line == *"|"* ]]; then
        local before=${line%%"|"*}
        COMP_POINT=${#before}
        line=$before${line#*"|"}
    fi
    COMP_LINE=$line
    COMPREPLY=()
    _quorvel_dump quorvel-dump "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort
}

expect() {
    local what=$1 want=$2 got=$3
    if [[ $got != "$want" ]]; then
        fail "$what: offered"$'\n'"$got"$'\n'"expected"$'\n'"$want"
    fi
}

if [[ $(builtin complete -p quorvel-dump) != "complete -F _quorvel_dump quorvel-dump" ]]; then
    fail "registers $(builtin complete -p quorvel-dump 2>&1)"
fi

expect "options" "$(printf '%s\n' -- --all --characters= --code-page= --compare --find --format= \
    --hash --help --names= --only= --other-characters= --other-code-page= --summary --table \
    --version)" \
    "$(complete 'quorvel-dump -' quorvel-dump -)"
expect "options from --t" "--table" "$(complete 'quorvel-dump --t' quorvel-dump --t)"
expect "options from --s" "--summary" "$(complete 'quorvel-dump --s' quorvel-dump --s)"

# The kinds of --only, in both forms, and the last of a comma list.
all_kinds=$(printf '%s\n' added changed missing same tokens)
expect "kinds" "$all_kinds" "$(complete 'quorvel-dump --only=' quorvel-dump --only =)"
expect "kinds after --only and a space" "$all_kinds" \
    "$(complete 'quorvel-dump --only ' quorvel-dump --only '')"
expect "kinds from s" "same" "$(complete 'quorvel-dump --only=s' quorvel-dump --only = s)"
expect "kinds after a comma" "$(printf '%s\n' same,changed)" \
    "$(complete 'quorvel-dump --compare --only=same,c' quorvel-dump --compare --only = same,c)"
expect "kinds after two commas" "$(printf '%s\n' missing,added,tokens)" \
    "$(complete 'quorvel-dump --only missing,added,t' quorvel-dump --only missing,added,t)"
# What the completion offers, the tool takes.
for kind in $(complete 'quorvel-dump --only ' quorvel-dump --only ''); do
    # 0 or 1: no row printed, or some (same rows, a file against itself)
    quorvel-dump --compare tables.gxt tables.gxt --only "$kind" >/dev/null
    (($? <= 1)) || fail "--only $kind refused"
done
expect "formats" "$(printf '%s\n' csv jsonl source tsv)" \
    "$(complete 'quorvel-dump --format=' quorvel-dump --format =)"
expect "formats from j" "jsonl" "$(complete 'quorvel-dump --format=j' quorvel-dump --format = j)"
expect "formats after the file" "tsv" \
    "$(complete 'quorvel-dump tables.gxt --format=t' quorvel-dump tables.gxt --format = t)"

expect "formats after --format and a space" "$(printf '%s\n' csv jsonl source tsv)" \
    "$(complete 'quorvel-dump --format ' quorvel-dump --format '')"

# What the completion offers, the tool takes: each format in both forms (with rows, which every
# format prints), each option.
for format in $(complete 'quorvel-dump --format ' quorvel-dump --format ''); do
    spaced=$(quorvel-dump --format "$format" --all tables.gxt) || fail "--format $format refused"
    joined=$(quorvel-dump "--format=$format" --all tables.gxt) || fail "--format=$format refused"
    [[ $spaced == "$joined" ]] || fail "--format $format and --format=$format differ"
done
for option in $(complete 'quorvel-dump -' quorvel-dump -); do
    case $option in
        --all) args=(--all tables.gxt) ;;
        --format=) args=(--format=csv tables.gxt) ;;
        --names=) args=(--names=names.list --all tables.gxt) ;;
        --hash) args=(--hash HELLO) ;;
        --characters=) args=(--characters=table.txt --all tables.gxt) ;;
        --code-page=) args=(--code-page=1251 --all tables.gxt) ;;
        --find) args=(--find x tables.gxt) ;;
        --table) args=(tables.gxt --table MAIN) ;;
        --compare) args=(--compare tables.gxt tables.gxt) ;;
        --only=) args=(--compare tables.gxt tables.gxt "--only=missing,added") ;;
        --summary) args=(--compare tables.gxt tables.gxt --summary) ;;
        # Both sides through one table: no row, status 0.
        --other-characters=)
            args=(--compare tables.gxt tables.gxt --characters=table.txt
                --other-characters=table.txt) ;;
        --other-code-page=)
            args=(--compare tables.gxt tables.gxt --code-page=1251 --other-code-page=1251) ;;
        --help | --version) args=("$option") ;;
        --) args=(-- tables.gxt) ;;
        *) fail "offers $option, which this test does not know"; continue ;;
    esac
    quorvel-dump "${args[@]}" >/dev/null || fail "offers $option, which the tool refuses: ${args[*]}"
done

# GXT files (any case) and folders, not other files nor hidden folders unless asked for.
expect "files" "$(printf '%s\n' '$(>pw2).gxt' UPPER.GXT 'sub folder' tables.gxt 'with space.gxt')" \
    "$(complete 'quorvel-dump ' quorvel-dump '')"
expect "files from t" "tables.gxt" "$(complete 'quorvel-dump t' quorvel-dump t)"
expect "files after --" "tables.gxt" "$(complete 'quorvel-dump -- t' quorvel-dump -- t)"
expect "files after --compare" "tables.gxt" \
    "$(complete 'quorvel-dump --compare t' quorvel-dump --compare t)"
expect "second file after --compare" "tables.gxt" \
    "$(complete 'quorvel-dump --compare tables.gxt t' quorvel-dump --compare tables.gxt t)"
expect "files after --only and its kinds" "tables.gxt" \
    "$(complete 'quorvel-dump --compare --only same t' quorvel-dump --compare --only same t)"

# A names list is any file, after --names in both forms; the words after --hash are names.
all_files=$(printf '%s\n' '$(>pw2).gxt' UPPER.GXT names.list notes.txt 'sub folder' table.txt tables.gxt \
    'with space.gxt')
expect "lists after --names" "$all_files" "$(complete 'quorvel-dump --names ' quorvel-dump --names '')"
expect "lists after --names=" "names.list" \
    "$(complete 'quorvel-dump --all --names=na' quorvel-dump --all --names = na)"
expect "files after a list" "tables.gxt" \
    "$(complete 'quorvel-dump --names notes.txt t' quorvel-dump --names notes.txt t)"
expect "nothing after --hash" "" "$(complete 'quorvel-dump --hash ' quorvel-dump --hash '')"
expect "nothing after --find" "" "$(complete 'quorvel-dump --find ' quorvel-dump --find '')"
expect "tables after --characters" "$(printf '%s\n' table.txt tables.gxt)" \
    "$(complete 'quorvel-dump --characters ta' quorvel-dump --characters ta)"
expect "code pages from 125" "$(printf '%s\n' 1250 1251 1252 1253 1254 1255 1256 1257 1258)" \
    "$(complete 'quorvel-dump --code-page=125' quorvel-dump --code-page = 125)"
# What the completion offers, the tool takes.
for page in $(complete 'quorvel-dump --code-page ' quorvel-dump --code-page ''); do
    quorvel-dump --code-page "$page" tables.gxt >/dev/null || fail "--code-page $page refused"
done
expect "nothing after --hash and a name" "" \
    "$(complete 'quorvel-dump --hash HELLO t' quorvel-dump --hash HELLO t)"
expect "tables after a list" "$(printf '%s\n' MAIN MENU)" \
    "$(complete 'quorvel-dump --names notes.txt tables.gxt --table M' quorvel-dump --names \
        notes.txt tables.gxt --table M)"

# Table names of the file on the command line, each once as the shell must read it.
all_names=$(printf '%s\n' "''" 'A\ B' MAIN MENU '\$\(\>pw\)')
expect "tables" "$all_names" "$(complete 'quorvel-dump tables.gxt --table ' \
    quorvel-dump tables.gxt --table '')"
expect "tables from M" "$(printf '%s\n' MAIN MENU)" \
    "$(complete 'quorvel-dump tables.gxt --table M' quorvel-dump tables.gxt --table M)"
expect "tables from MA, --table=" "MAIN" \
    "$(complete 'quorvel-dump tables.gxt --table=MA' quorvel-dump tables.gxt --table = MA)"
expect "tables, file after the cursor" "$(printf '%s\n' MAIN MENU)" \
    "$(CWORD=5 complete 'quorvel-dump --format=csv --table M| tables.gxt' quorvel-dump --format = \
        csv --table M tables.gxt)"
expect "tables, --format and its FORMAT before the file" "$(printf '%s\n' MAIN MENU)" \
    "$(complete 'quorvel-dump --format csv tables.gxt --table M' quorvel-dump --format csv \
        tables.gxt --table M)"
expect "tables of no file but standard input" "" \
    "$(complete 'quorvel-dump - --table ' quorvel-dump - --table '')"
expect "tables from a quoted word" "A\\ B" \
    "$(complete "quorvel-dump tables.gxt --table 'A " quorvel-dump tables.gxt --table "'A ")"
expect "tables of a quoted file name" "$all_names" \
    "$(complete "quorvel-dump 'with space.gxt' --table " quorvel-dump "'with space.gxt'" \
        --table '')"
expect "tables of an escaped file name" "$all_names" \
    "$(complete 'quorvel-dump with\ space.gxt --table ' quorvel-dump 'with\ space.gxt' --table '')"
expect "tables of a file named like a command" "$all_names" \
    "$(complete "quorvel-dump '\$(>pw2).gxt' --table " quorvel-dump "'\$(>pw2).gxt'" --table '')"
expect "tables of a file that is no GXT file" "" \
    "$(complete 'quorvel-dump notes.txt --table ' quorvel-dump notes.txt --table '')"
expect "tables without a file" "" "$(complete 'quorvel-dump --table ' quorvel-dump --table '')"
expect "tables of a missing file" "" \
    "$(complete 'quorvel-dump missing.gxt --table ' quorvel-dump missing.gxt --table '')"

# Unquoted, the command line's $(...) in a file word is taken literally too: no such file.
expect "tables of an unquoted command word" "" \
    "$(complete 'quorvel-dump $(>pw3) --table ' quorvel-dump '$(>pw3)' --table '')"

for made in pw pw2 pw3; do
    [[ -e $made ]] && fail "something evaluated a word: $made was created"
done

finish "completion offers what it should"
