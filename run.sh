#!/usr/bin/env bash
# Installs what is missing, makes a Release build and starts the viewer.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
quorvel_setup

quorvel_configure build-release -DCMAKE_BUILD_TYPE=Release
quorvel_build build-release
exec build-release/quorvel
