#!/usr/bin/env bash
# Installs what is missing, builds into build/ and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
quorvel_setup

export QT_QPA_PLATFORM=offscreen

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_WERROR=ON >/dev/null
quorvel_build build
ctest --test-dir build --output-on-failure -j "$(nproc 2>/dev/null || echo 2)"
