#!/usr/bin/env bash
# What run.sh and test.sh say while they work: stage lines, and a build's progress read from its
# output. On a terminal the percentage is one line, rewritten as it grows; elsewhere (CI, a log)
# it is a plain line at each quarter. A build with nothing to do prints nothing.
# Sourced by scripts/setup.sh and scripts/build-deb.sh.

# The time since START (a value of $SECONDS), as "1m 05s" or "12s".
quorvel_elapsed() {
    local s=$((SECONDS - $1))
    if [ "$s" -ge 60 ]; then
        printf '%dm %02ds' $((s / 60)) $((s % 60))
    else
        printf '%ds' "$s"
    fi
}

quorvel_stage() {
    echo "== $*"
}

# Reads a build's output (make's "[ 45%] Building ..." or ninja's "[12/270] Building ...") on
# standard input and shows how far the build of LABEL is. Lines that only say a target is up to
# date start nothing: a build with nothing to compile or link stays silent.
quorvel_progress() {
    local label=$1 line percent shown=-1 started=false terminal=false
    [ -t 1 ] && terminal=true
    while IFS= read -r line; do
        if [[ $line =~ ^\[\ *([0-9]+)%\]\ (.*)$ ]]; then
            percent=${BASH_REMATCH[1]}
        elif [[ $line =~ ^\[([0-9]+)/([0-9]+)\]\ (.*)$ ]]; then
            percent=$((100 * BASH_REMATCH[1] / BASH_REMATCH[2]))
        else
            continue
        fi
        if ! $started; then
            [[ $line == *"] Building "* || $line == *"] Linking "* ]] || continue
            started=true
        fi
        # Targets built side by side report their own percentages: the highest so far counts.
        [ "$percent" -gt "$shown" ] || continue
        if $terminal; then
            printf '\r   building %s: %3d%%' "$label" "$percent"
        elif [ $((percent / 25)) -gt $((shown / 25)) ] || [ "$shown" -lt 0 ]; then
            echo "   building $label: $percent%"
        fi
        shown=$percent
    done
    if $started && $terminal; then
        printf '\r\033[K'
    fi
    $started
}

# Runs COMMAND... with its output into LOG, showing its build's progress as LABEL; once it has
# built something, says how long it took. Returns the command's status.
quorvel_with_progress() {
    local - label=$1 log=$2 start=$SECONDS
    shift 2
    set -o pipefail  # for this function only ("local -")
    local statuses=()
    "$@" 2>&1 | tee "$log" | quorvel_progress "$label" || statuses=("${PIPESTATUS[@]}")
    [ "${statuses[0]:-0}" -eq 0 ] || return "${statuses[0]}"
    [ "${statuses[2]:-0}" -ne 0 ] || echo "   built $label in $(quorvel_elapsed "$start")"
}

# Configures a build tree quietly (the arguments after DIR are cmake's); the first time, which
# takes a while, says so.
quorvel_configure() {
    local dir=$1
    shift
    [ -f "$dir/CMakeCache.txt" ] || echo "   configuring $dir/"
    cmake -S . -B "$dir" "$@" >/dev/null
}
