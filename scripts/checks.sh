# shellcheck shell=bash
# Sourced by the scripts that run a list of checks: each failed check is reported and counted,
# and the script ends with the count.

failures=0

# fail MESSAGE: one failed check.
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# finish SUCCESS_LINE: exits with status 1 when a check failed, else prints SUCCESS_LINE.
finish() {
    if [ "$failures" -ne 0 ]; then
        echo "$failures check(s) failed" >&2
        exit 1
    fi
    echo "$1"
}
