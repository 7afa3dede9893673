#!/usr/bin/env bash
# Installs what is missing, builds and runs every test headless: the normal build in build/,
# the same tests under AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/, where
# clang is installed the fuzz corpus replayed through the libFuzzer target in build-fuzz/, the
# Debian packages, and the Windows programs cross-built and tested under Wine.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
# Beyond what the build needs: clang and its fuzzer runtime for the fuzz replay (the unversioned
# name is the release's default clang's), clang-format for the format check, pyflakes3 and the
# shell script checker for the lint check, git for the list of tracked files that the format
# check and the package build take, python3, jq and bash-completion for the dump tool's format
# and completion tests, the Debian packaging tools for the package build (dpkg-buildpackage wants
# build-essential too), and for the desktop tests (ctest label
# "desktop") an X server, a window manager, X input, clipboard and window tools, the session and
# accessibility buses, an AT-SPI client and an X client library for the drag source that drops
# files on the window; for their Wayland session (ctest label "wayland") a compositor with
# Xwayland and the toolkit's Wayland platform.
quorvel_setup clang libclang-rt-dev clang-format pyflakes3 shellcheck git python3 jq bash-completion \
    build-essential debhelper dpkg-dev lintian \
    xvfb openbox xdotool xclip x11-utils dbus at-spi2-core python3-pyatspi gir1.2-atspi-2.0 \
    python3-xlib weston xwayland qt6-wayland

# The headless tests; the desktop tests set the X platform for themselves.
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc 2>/dev/null || echo 2)
started=$SECONDS
# QUORVEL_TEST_LEAVE_OUT_LABEL=LABEL leaves a ctest label out of both test runs, and
# QUORVEL_SANITIZED_LEAVE_OUT_LABEL=LABEL out of the sanitized one (CI's Debian 13 part: those
# tests ran sanitized in its Debian 12 part, and run in this part's build/), both said aloud.
ctest_args=(--output-on-failure --progress)
sanitized_args=(--output-on-failure --progress)
if [ -n "${QUORVEL_TEST_LEAVE_OUT_LABEL:-}" ]; then
    echo "== leaving out the tests labelled ${QUORVEL_TEST_LEAVE_OUT_LABEL}"
    ctest_args+=(-LE "^(${QUORVEL_TEST_LEAVE_OUT_LABEL})\$")
fi
left_out=${QUORVEL_TEST_LEAVE_OUT_LABEL:-}
if [ -n "${QUORVEL_SANITIZED_LEAVE_OUT_LABEL:-}" ]; then
    echo "== leaving out the tests labelled ${QUORVEL_SANITIZED_LEAVE_OUT_LABEL} of the sanitized run"
    left_out=${left_out:+$left_out|}$QUORVEL_SANITIZED_LEAVE_OUT_LABEL
fi
[ -z "$left_out" ] || sanitized_args+=(-LE "^(${left_out})\$")

# Builds run beside a stage's tests, at the lowest priority (nice 19): the tests, the desktop
# sessions above all, keep the processors they need, and the build takes what they leave while
# the sessions wait on input. The build's output goes to a log of its own, shown when it is
# joined: in full when it failed, its "built ..." lines when it did not.
beside_pid=
beside_log=
beside_started=
beside() {
    beside_log=$1
    shift
    beside_started=$SECONDS
    # In a process group of its own (job control on while it starts), so that all of it can be
    # stopped when the script ends early.
    set -m
    (
        renice -n 19 -p "$BASHPID" >/dev/null
        "$@"
    ) >"$beside_log" 2>&1 &
    beside_pid=$!
    set +m
}
joined() {
    local status=0
    wait "$beside_pid" || status=$?
    beside_pid=
    if [ "$status" -ne 0 ]; then
        cat "$beside_log" >&2
        echo "failed beside the tests (status $status): see above" >&2
        return "$status"
    fi
    grep -E '^(   built |==)' "$beside_log" || true
    echo "   (built beside the tests, done $(quorvel_elapsed "$beside_started") after they started)"
}
# A failed stage ends the script: a build still running beside it ends with it.
trap '[ -z "$beside_pid" ] || kill -- "-$beside_pid" 2>/dev/null || true' EXIT

# What the desktop sessions leave of the processors: ctest starts the sessions first (their
# COST), at most QUORVEL_DESKTOPS_AT_ONCE of them, and runs the other tests beside them in as
# many slots as there are processors, rather than after them.
desktops() {
    local n
    n=$(sed -n 's/^QUORVEL_DESKTOPS_AT_ONCE:STRING=//p' "$1/CMakeCache.txt")
    echo "${n:-0}"
}

# ctest --progress: on a terminal one line, rewritten as the tests pass; failures on lines of
# their own.
quorvel_stage "[1/5] every test in build/"
# Both test trees with line tables for their debug information (-g1): enough for a backtrace's
# files and lines, and a quarter less to compile than full debug information.
quorvel_configure build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_WERROR=ON \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"
quorvel_build build
quorvel_configure build-asan -DCMAKE_BUILD_TYPE=Debug -DQUORVEL_WERROR=ON -DQUORVEL_SANITIZE=ON \
    -DQUORVEL_BENCH=OFF -DCMAKE_CXX_FLAGS_DEBUG=-g1
# The sanitized tree is built beside build/'s tests.
beside build-asan/beside.log quorvel_build build-asan
ctest --test-dir build "${ctest_args[@]}" -j "$((jobs + $(desktops build)))"

quorvel_stage "[2/5] the same tests under AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/"
joined
# The fuzz target, the packages and the Windows programs are built beside build-asan/'s tests.
later_builds() {
    if command -v clang++ >/dev/null 2>&1; then
        CXX=clang++ quorvel_configure build-fuzz -DQUORVEL_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
        quorvel_build build-fuzz --target quorvel_fuzz_reader
    fi
    scripts/build-deb.sh build-deb
    if [ "${QUORVEL_WINDOWS_TESTS:-1}" = 0 ]; then
        scripts/build-windows.sh build-windows/out
    else
        scripts/test-windows.sh --build
    fi
}
beside build-asan/later-builds.log later_builds
ASAN_OPTIONS=abort_on_error=1:detect_leaks=1:strict_string_checks=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0" \
    ctest --test-dir build-asan "${sanitized_args[@]}" -j "$((jobs + $(desktops build-asan)))"
quorvel_stage "the fuzz target, the packages and the Windows programs, built beside those tests"
joined

if command -v clang++ >/dev/null 2>&1; then
    quorvel_stage "[3/5] the fuzz corpus through the libFuzzer target in build-fuzz/"
    build-fuzz/fuzz/quorvel_fuzz_reader -runs=0 fuzz/corpus 2>&1 | tail -n 1
else
    quorvel_stage "[3/5] clang++ not installed: the libFuzzer replay is skipped (the corpus ran in both test builds)"
fi

quorvel_stage "[4/5] the Debian packages in build-deb/"
scripts/check-deb.sh build-deb

# QUORVEL_WINDOWS_TESTS=0 builds the Windows programs and their packages without testing them
# under Wine (CI's Debian 13 part: the same tests ran in its Debian 12 part), said aloud.
if [ "${QUORVEL_WINDOWS_TESTS:-1}" = 0 ]; then
    quorvel_stage "[5/5] the Windows programs in build-windows/ (built only: QUORVEL_WINDOWS_TESTS=0)"
    ls -l build-windows/out
else
    quorvel_stage "[5/5] the Windows programs in build-windows/, tested under Wine"
    scripts/test-windows.sh
fi
quorvel_stage "every test passed, in $(quorvel_elapsed "$started")"
