#!/usr/bin/env bash
# The Windows build's tests, under Wine (Wine is not Windows: what passes here is verified under
# Wine only):
#     scripts/test-windows.sh [--build]
# Cross-builds with scripts/build-windows.sh (into build-windows/, the packages into
# build-windows/out/), builds the Linux quorvel-dump in build/ when it is not there, and in a
# fresh Wine prefix of its own runs
#   - the reader's tests cross-built (the POSIX-only cases skip themselves, saying why);
#   - quorvel-dump.exe against build/quorvel-dump on the fuzz corpus, the sample and the files
#     of the dump tool's round trip (a file of each layout; compared with each other too, each
#     through its own characters): the same output bytes, the same errors, the same status;
#     also from standard input (a file and a pipe), and under a name outside the code page;
#   - quorvel-dump.exe writing Unicode text to a console (Wine's, on a pseudo-terminal);
#   - a file held open by another program without sharing: "I/O error 32.";
#   - the installer installed (both programs, the Start-menu entry, the .gxt file type), its
#     quorvel-dump run, and removed with all of it;
#   - the Windows viewer driven from a second Windows program (tests/win32/, on an X server of
#     its own).
# Only the viewer's test needs a display, and makes its own (the installer runs with /qn).
# With --build it builds what the tests need and stops.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS

# shellcheck source=scripts/setup.sh
source scripts/setup.sh
# shellcheck source=scripts/wine-session.sh
source scripts/wine-session.sh
# Wine itself (wine64 runs the 64-bit programs), python3 for the round trip's files, an X
# server for the viewer's test, script(1) for a terminal.
quorvel_setup wine wine64 python3 xvfb bsdutils
scripts/build-windows.sh build-windows/out
quorvel_build build-windows --target reader_tests quorvel-hold-file quorvel_viewer_driver
quorvel_configure build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_WERROR=ON
quorvel_build build --target quorvel-dump quorvel-build
# --build: only what the tests need, built (./test.sh builds it beside another stage's tests).
[ "${1:-}" != --build ] || exit 0
linux_dump=$PWD/build/quorvel-dump
windows_dump=build-windows/out/quorvel-dump.exe
linux_build=$PWD/build/quorvel-build
windows_build=build-windows/out/quorvel-build.exe
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-windows/CMakeCache.txt)

work=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-wine.XXXXXX")
wine=$quorvel_wine
cleanup() {
    quorvel_wine_session_end
    rm -rf "$work"
}
trap cleanup EXIT

quorvel_stage "a fresh Wine prefix ($(wine --version))"
# No display: the viewer's test makes its own.
quorvel_wine_session_start "$work"

failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

quorvel_stage "the reader's tests under Wine"
if ! "$wine" build-windows/tests/reader/reader_tests.exe --gtest_brief=1 >"$work/reader.log" 2>&1; then
    cat "$work/reader.log" >&2
    fail "reader_tests.exe"
fi
grep -E '^\[  (PASSED|SKIPPED|FAILED) ' "$work/reader.log" || true

# Runs both tools with the same arguments (and the same standard input, if any), and compares
# their output, errors and status.
compared=0
same() {
    local input=$1
    shift
    local lstatus=0 wstatus=0
    "$linux_dump" "$@" <"$input" >"$work/l.out" 2>"$work/l.err" || lstatus=$?
    "$wine" "$windows_dump" "$@" <"$input" >"$work/w.out" 2>"$work/w.err" || wstatus=$?
    compared=$((compared + 1))
    if [ $lstatus -ne $wstatus ] || ! cmp -s "$work/l.out" "$work/w.out" ||
        ! cmp -s "$work/l.err" "$work/w.err"; then
        fail "quorvel-dump $* (status $lstatus on Linux, $wstatus on Windows)"
        diff <(cat "$work/l.out" "$work/l.err") <(cat "$work/w.out" "$work/w.err") | head -n 5 >&2
    fi
}

quorvel_stage "quorvel-dump.exe against build/quorvel-dump"
round_trip=$work/round-trip
PYTHONPATH=tests/support/python python3 tests/dump/round_trip.py "$linux_dump" \
    samples/sample.gxt samples/sample.txt "$round_trip" >/dev/null
for f in fuzz/corpus/*; do
    same /dev/null --all "$f"
done
# A font's own letters, on ASCII bytes and high ones, one byte as two letters; and on 16-bit
# code units, for the other layouts' texts (round_trip.py leaves a file of each layout).
table=$work/characters.txt
printf '# Cyrillic\n43 = \xd0\xa1\n0x61 = U+0430\nA6\t\xd1\x82 # te\nE5 = ll\n' >"$table"
printf '0061 = U+0436\n0x00E9 = ll\n0080 = \xf0\x9f\x98\x80\n' >>"$table"
for f in samples/sample.gxt "$round_trip"/*.gxt; do
    same /dev/null --code-page 1251 --all "$f"
    same /dev/null --characters "$table" --format=jsonl --all "$f"
    same /dev/null --characters "$table" --find $'\xd1\x82' "$f"
    same /dev/null --find e "$f"
    # source prints rows only: its table list is the same usage error on both.
    for format in tsv csv jsonl source; do
        same /dev/null --format=$format --all "$f"
        same /dev/null --format=$format "$f"
    done
    same /dev/null --format=source "$f" 1
    same "$f" --format=source --all -
    same /dev/null "$f" 0
    same /dev/null "$f" 99
    same /dev/null "$f" --table MAIN
    same /dev/null --names "$round_trip/names-0.txt" --names "$round_trip/names-1.txt" --all "$f"
    # Standard input: binary, every byte (CR LF and Ctrl-Z too) read to the end.
    same "$f" --all -
done
same /dev/null --compare "$round_trip/compare-file.gxt" "$round_trip/compare-copy.gxt" \
    --only missing,added,same,changed,tokens
same /dev/null --compare "$round_trip/compare-file.gxt" "$round_trip/compare-copy.gxt" --summary
# Each file through its own characters, across the layouts, and files keyed differently.
for pair in "wide-file compare-file" "named-file bare-file" "bare-file lettered-file" \
    "named-file compare-file"; do
    read -r file other <<<"$pair"
    same /dev/null --compare "$round_trip/$file.gxt" "$round_trip/$other.gxt" \
        --only missing,added,same,changed,tokens
    same /dev/null --compare "$round_trip/$file.gxt" "$round_trip/$other.gxt" \
        --other-characters "$table" --format=jsonl
    same /dev/null --compare "$round_trip/$file.gxt" "$round_trip/$other.gxt" \
        --code-page 1251 --other-code-page 1250 --summary
done
same /dev/null --hash hello_1 GREETING
for args in "missing.gxt" "samples" "--bogus" "--help" "--version" "--all"; do
    # shellcheck disable=SC2086 # each a list of arguments
    same /dev/null $args
done
echo "   $compared runs compared"

# Through a pipe, as a script's "type file | quorvel-dump -" would give it.
"$linux_dump" --all - <"$round_trip/awkward.gxt" >"$work/l.out"
cat "$round_trip/awkward.gxt" | "$wine" "$windows_dump" --all - >"$work/w.out" ||
    fail "quorvel-dump.exe --all - from a pipe"
cmp -s "$work/l.out" "$work/w.out" || fail "a pipe's bytes read otherwise than the file's"

# A name outside the ANSI code page.
unicode="$work/s$(printf '\xc3\xa4')mple-$(printf '\xe6\x97\xa5\xe6\x9c\xac')-$(printf '\xf0\x9f\x98\x80').gxt"
cp samples/sample.gxt "$unicode"
"$linux_dump" --all samples/sample.gxt >"$work/l.out"
"$wine" "$windows_dump" --all "$unicode" >"$work/w.out" 2>"$work/w.err" ||
    fail "quorvel-dump.exe on a Unicode name: $(cat "$work/w.err")"
cmp -s "$work/l.out" "$work/w.out" || fail "a Unicode name read otherwise than the sample"

quorvel_stage "quorvel-dump.exe writing to a console"
# On a terminal (script's pseudo-terminal, 200 columns wide), Wine gives the program a console,
# and the tool writes its text to it as UTF-16: the rows of the sample read as Windows-1251 hold
# characters (й, и) that Windows-1252, the ANSI code page here, does not have. Each row must
# arrive as the Linux tool writes it, once the console's own line ends and escape sequences are
# taken off (the console shows a tab as spaces to the next multiple of eight).
"$linux_dump" --code-page 1251 samples/sample.gxt 1 | expand >"$work/console.expected"
script -qec "stty cols 200 rows 50; exec $wine $windows_dump --code-page 1251 samples/sample.gxt 1" \
    "$work/console.typescript" >/dev/null </dev/null || fail "quorvel-dump.exe on a console"
sed -e 's/\x1b\[[0-9;?]*[A-Za-z]//g' -e 's/\r//g' "$work/console.typescript" >"$work/console.out"
while IFS= read -r row; do
    grep -qxF -- "$row" "$work/console.out" || fail "not on the console as Linux writes it: $row"
done <"$work/console.expected"
grep -q 'й' "$work/console.expected" || fail "the console's check has no character outside Windows-1252"

# Starts quorvel-hold-file.exe on FILE, which holds it open without sharing until let_go closes
# its input (its log and input named after TAG): true once it says it holds the file.
hold() {
    local file=$1 tag=$2
    mkfifo "$work/$tag-input"
    "$wine" build-windows/tests/windows/quorvel-hold-file.exe "$file" <"$work/$tag-input" \
        >"$work/$tag.out" 2>&1 &
    holder=$!
    exec 4>"$work/$tag-input"
    for _ in $(seq 100); do
        grep -q held "$work/$tag.out" 2>/dev/null && return 0
        kill -0 $holder 2>/dev/null || break
        sleep 0.1
    done
    grep -q held "$work/$tag.out"
}
let_go() {
    exec 4>&-
    wait $holder || fail "the holding program ended with status $?"
}

quorvel_stage "a file held open without sharing"
held=$work/held.gxt
cp samples/sample.gxt "$held"
if hold "$held" hold; then
    status=0
    "$wine" "$windows_dump" "$held" >"$work/w.out" 2>"$work/w.err" || status=$?
    [ "$(cat "$work/w.err")" = "I/O error 32." ] && [ $status -eq 2 ] && [ ! -s "$work/w.out" ] ||
        fail "a file held without sharing: status $status, said '$(cat "$work/w.err")'"
else
    fail "the holding program did not hold the file: $(cat "$work/hold.out")"
fi
let_go
# Let go, it reads again.
"$wine" "$windows_dump" "$held" >/dev/null || fail "the file once let go"

quorvel_stage "quorvel-build.exe against build/quorvel-build"
# The same source gives the same file, the same messages and the same status: built like the
# file it was dumped from, and built afresh (which the sample's shared key refuses).
built=0
build_same() {
    local source=$1
    shift
    local lstatus=0 wstatus=0
    rm -f "$work/l.gxt" "$work/w.gxt"
    "$linux_build" "$@" -o "$work/l.gxt" - <"$source" >"$work/l.out" 2>"$work/l.err" || lstatus=$?
    "$wine" "$windows_build" "$@" -o "$work/w.gxt" - <"$source" >"$work/w.out" 2>"$work/w.err" ||
        wstatus=$?
    built=$((built + 1))
    local differs=0
    [ $lstatus -eq $wstatus ] || differs=1
    cmp -s "$work/l.err" "$work/w.err" || differs=1
    if [ -e "$work/l.gxt" ] || [ -e "$work/w.gxt" ]; then
        cmp -s "$work/l.gxt" "$work/w.gxt" || differs=1
    fi
    if [ $differs -ne 0 ]; then
        fail "quorvel-build $* (status $lstatus on Linux, $wstatus on Windows)"
        diff "$work/l.err" "$work/w.err" | head -n 5 >&2
    fi
}
for f in samples/sample.gxt "$round_trip"/*.gxt; do
    for format in tsv csv jsonl source; do
        "$linux_dump" --format=$format --all "$f" >"$work/rows" 2>/dev/null || continue
        build_same "$work/rows" --format=$format --like "$f"
        build_same "$work/rows" --format=$format
    done
done
echo "   $built builds compared"
# OUT held open without sharing by another program: the build is refused, OUT keeps its bytes
# and nothing is left beside it; once let go, it is replaced.
out_dir=$work/held-out
mkdir "$out_dir"
cp samples/sample.gxt "$out_dir/out.gxt"
"$linux_dump" --all samples/sample.gxt >"$work/sample.tsv"
if hold "$out_dir/out.gxt" hold-out; then
    status=0
    "$wine" "$windows_build" --like samples/sample.gxt -o "$out_dir/out.gxt" "$work/sample.tsv" \
        >/dev/null 2>"$work/w.err" || status=$?
    [ $status -eq 2 ] || fail "a build over a held OUT: status $status, said '$(cat "$work/w.err")'"
    cmp -s samples/sample.gxt "$out_dir/out.gxt" || fail "a held OUT lost its bytes"
    [ "$(ls -A "$out_dir")" = "out.gxt" ] || fail "left beside a held OUT: $(ls -A "$out_dir")"
else
    fail "the holding program did not hold OUT: $(cat "$work/hold-out.out")"
fi
let_go
"$linux_dump" --all samples/sample.gxt | sed 's/Welcome to Quorvel/Bienvenue/' >"$work/changed.tsv"
"$wine" "$windows_build" --like samples/sample.gxt -o "$out_dir/out.gxt" "$work/changed.tsv" ||
    fail "a build over OUT once let go"
grep -q Bienvenue <("$linux_dump" --all "$out_dir/out.gxt") || fail "OUT once let go not replaced"

quorvel_stage "the packages"
zip=build-windows/out/quorvel-$version-windows-x64.zip
for name in quorvel.exe quorvel-dump.exe quorvel-build.exe LICENSE.txt README.txt sample.gxt; do
    unzip -l "$zip" "quorvel-$version-windows-x64/$name" >/dev/null || fail "$zip has no $name"
done
msi=build-windows/out/quorvel-$version-x64.msi
installed="$WINEPREFIX/drive_c/Program Files/Quorvel"
"$wine" msiexec /i "$msi" /qn || fail "msiexec /i $msi"
[ -f "$installed/quorvel-dump.exe" ] || fail "not installed: $installed/quorvel-dump.exe"
[ -f "$installed/quorvel.exe" ] || fail "not installed: $installed/quorvel.exe"
# The Start-menu entry: the installing user's (the installer is a per-user one).
start_menu_entry() {
    find "$WINEPREFIX/drive_c/users" -path '*/Start Menu/Programs/Quorvel.lnk' 2>/dev/null
}
[ -n "$(start_menu_entry)" ] || fail "no Start-menu entry Quorvel.lnk"
# The .gxt file type opens the file in the viewer.
open_command() {
    "$wine" reg query 'HKLM\Software\Classes\Quorvel.GxtFile\shell\open\command' /ve 2>/dev/null |
        tr -d '\r'
}
file_type() {
    "$wine" reg query 'HKLM\Software\Classes\.gxt' /ve 2>/dev/null | tr -d '\r'
}
file_type_registered() {
    "$wine" reg query 'HKLM\Software\Classes\.gxt' /ve >/dev/null 2>&1
}
file_type | grep -q 'Quorvel.GxtFile' || fail ".gxt is not registered: $(file_type)"
open_command | grep -qF 'Quorvel\quorvel.exe" "%1"' ||
    fail "the .gxt open command: $(open_command)"
[ "$("$wine" "$installed/quorvel-dump.exe" --version)" = "quorvel-dump $version" ] ||
    fail "the installed quorvel-dump.exe --version"
"$wine" msiexec /x "$msi" /qn || fail "msiexec /x $msi"
[ ! -e "$installed/quorvel-dump.exe" ] || fail "still there after removal: $installed"
[ ! -e "$installed/quorvel.exe" ] || fail "still there after removal: $installed/quorvel.exe"
[ -z "$(start_menu_entry)" ] || fail "the Start-menu entry is still there: $(start_menu_entry)"
! file_type_registered || fail ".gxt still registered after removal: $(file_type)"

quorvel_stage "the Windows viewer, driven from a second Windows program on an X server of its own"
ctest --test-dir build-windows -L win32 --output-on-failure || fail "the Windows viewer's tests"

if [ $failures -ne 0 ]; then
    quorvel_stage "$failures Windows checks failed, in $(quorvel_elapsed "$started")"
    exit 1
fi
quorvel_stage "every Windows check passed under $(wine --version), in $(quorvel_elapsed "$started")"
