#!/usr/bin/env bash
# Fails when pyflakes reports a Python file of the project, or shellcheck (warnings and errors)
# a shell script of it.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t python < <(git ls-files '*.py')
mapfile -t shell < <(git ls-files '*.sh' '*.bash' .ci/run)
status=0
pyflakes3 "${python[@]}" || status=1
shellcheck -S warning "${shell[@]}" || status=1
exit "$status"
