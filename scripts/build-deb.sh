#!/usr/bin/env bash
# Builds the Debian packages quorvel and quorvel-dump with dpkg-buildpackage and checks them with
# lintian:  scripts/build-deb.sh [OUT_DIR]   (default build-deb/)
#
# dpkg-buildpackage writes its results beside the source tree, so the tracked files of this
# work tree (as they are now, committed or not) are copied into a scratch folder and built
# there; the work tree stays clean, and the .deb, .changes and .buildinfo files land in OUT_DIR
# with lintian's report, lintian.txt. Fails when lintian reports an error or a warning.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-build-deb}")

version=$(dpkg-parsechangelog -S Version)
upstream=${version%-*}
scratch=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-deb.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
src="$scratch/quorvel-$upstream"
mkdir -p "$src"
git ls-files -z | tar --null -T - -cf - | tar -xf - -C "$src"

# shellcheck source=scripts/progress.sh
source scripts/progress.sh
build() {
    cd "$src" && DEB_BUILD_OPTIONS="parallel=$(nproc 2>/dev/null || echo 2)" \
        dpkg-buildpackage -us -uc -b
}
echo "== dpkg-buildpackage -us -uc -b (in $src)"
log="$scratch/build.log"
if ! quorvel_with_progress "the packages" "$log" build; then
    tail -n 60 "$log" >&2
    echo "dpkg-buildpackage failed" >&2
    exit 1
fi

rm -rf "$out"
mkdir -p "$out"
find "$scratch" -maxdepth 1 -type f \
    \( -name '*.deb' -o -name '*.ddeb' -o -name '*.changes' -o -name '*.buildinfo' \) \
    -exec mv -t "$out" {} +
cp "$log" "$out/build.log"

changes=("$out"/*.changes)
echo "== lintian ${changes[*]##*/}"
root=()
# The package build needs no root; CI runs everything as root all the same.
[ "$(id -u)" -eq 0 ] && root=(--allow-root)
status=0
lintian "${root[@]}" --display-info --fail-on error,warning "${changes[@]}" \
    >"$out/lintian.txt" 2>&1 || status=$?
cat "$out/lintian.txt"
if [ "$status" -ne 0 ]; then
    echo "lintian reports errors or warnings (status $status)" >&2
    exit 1
fi
echo "lintian: no error, no warning"
ls -l "$out"/*.deb
