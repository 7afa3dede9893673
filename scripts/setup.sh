#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing.
# Sourced by run.sh and test.sh. Quiet when everything is already there.
set -euo pipefail

quorvel_packages=(
    cmake g++ make pkg-config
    libgtest-dev libgmock-dev
    # quorvel-build's JSON parser (header only; the Windows cross-build uses the same header)
    nlohmann-json3-dev
    qt6-base-dev libxcb1-dev
    desktop-file-utils appstream
    # setpriv, for the tests that must run as an unprivileged user when the suite runs as root
    util-linux
)

# The build's packages and the given ones.
quorvel_setup() {
    quorvel_install "${quorvel_packages[@]}" "$@"
}

# Only the given packages.
quorvel_install() {
    local missing=()
    local p
    for p in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$p")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing packages. Install them with:" >&2
        echo "  sudo apt-get install -y ${missing[*]}" >&2
        return 1
    fi
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# shellcheck source=scripts/progress.sh
source "$(dirname "${BASH_SOURCE[0]}")/progress.sh"

# Builds a configured tree, showing its progress (scripts/progress.sh); silent when there is
# nothing to build. Prints the build's output only when it fails.
quorvel_build() {
    local dir=$1
    shift
    local log="$dir/build.log"
    if ! quorvel_with_progress "$dir/" "$log" \
        cmake --build "$dir" -j "$(nproc 2>/dev/null || echo 2)" "$@"; then
        cat "$log" >&2
        echo "Build failed in $dir." >&2
        return 1
    fi
}
