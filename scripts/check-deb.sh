#!/usr/bin/env bash
# Unpacks the packages that scripts/build-deb.sh made into a scratch folder each and checks them:
# every expected file in its package and only there, and the packaged quorvel-dump reproducing
# the sample's dump and printing the package's upstream version.
#     scripts/check-deb.sh DEB_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
debs=$(realpath "${1:?usage: $0 DEB_DIR}")
version=$(dpkg-parsechangelog -S Version)
arch=$(dpkg --print-architecture)
id=example.quorvel.Quorvel

scratch=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-deb-check.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# shellcheck source=scripts/checks.sh
source scripts/checks.sh

viewer_files=(
    usr/bin/quorvel
    "usr/share/applications/$id.desktop"
    "usr/share/mime/packages/$id.xml"
    "usr/share/metainfo/$id.metainfo.xml"
    "usr/share/icons/hicolor/scalable/apps/$id.svg"
    "usr/share/icons/hicolor/48x48/apps/$id.png"
    usr/share/man/man1/quorvel.1.gz
    usr/share/doc/quorvel/examples/sample.gxt
    usr/share/doc/quorvel/copyright
)
dump_files=(
    usr/bin/quorvel-dump
    usr/share/man/man1/quorvel-dump.1.gz
    usr/share/bash-completion/completions/quorvel-dump
    usr/bin/quorvel-build
    usr/share/man/man1/quorvel-build.1.gz
    usr/share/bash-completion/completions/quorvel-build
    usr/share/doc/quorvel-dump/copyright
)

for package in quorvel quorvel-dump; do
    deb="$debs/${package}_${version}_${arch}.deb"
    if [ ! -f "$deb" ]; then
        fail "no package $deb"
        continue
    fi
    dpkg-deb -x "$deb" "$scratch/$package"
    echo "== $package: $(stat -c %s "$deb") bytes, $(dpkg-deb -f "$deb" Installed-Size) KiB installed"
    echo "   Depends: $(dpkg-deb -f "$deb" Depends)"
    recommends=$(dpkg-deb -f "$deb" Recommends)
    [ -z "$recommends" ] || echo "   Recommends: $recommends"
done

for f in "${viewer_files[@]}"; do
    [ -f "$scratch/quorvel/$f" ] || fail "quorvel lacks $f"
    [ ! -e "$scratch/quorvel-dump/$f" ] || [[ $f == */copyright ]] || fail "quorvel-dump holds $f"
done
for f in "${dump_files[@]}"; do
    [ -f "$scratch/quorvel-dump/$f" ] || fail "quorvel-dump lacks $f"
    [ ! -e "$scratch/quorvel/$f" ] || [[ $f == */copyright ]] || fail "quorvel holds $f"
done
[ "$(dpkg-deb -f "$debs/quorvel_${version}_${arch}.deb" Recommends)" = quorvel-dump ] ||
    fail "quorvel does not recommend quorvel-dump"
# The tool's package must not pull in Qt.
if dpkg-deb -f "$debs/quorvel-dump_${version}_${arch}.deb" Depends | grep -qi qt; then
    fail "quorvel-dump depends on Qt"
fi

dump="$scratch/quorvel-dump/usr/bin/quorvel-dump"
if [ -x "$dump" ]; then
    # The program's version comes from the build, the package's from debian/changelog.
    printed=$("$dump" --version)
    [ "$printed" = "quorvel-dump ${version%-*}" ] ||
        fail "the packaged quorvel-dump --version printed '$printed' in package version $version"
    if ! "$dump" --all samples/sample.gxt >"$scratch/sample-dump.txt" 2>"$scratch/errors"; then
        fail "the packaged quorvel-dump failed on samples/sample.gxt: $(cat "$scratch/errors")"
    elif ! cmp -s samples/sample.txt "$scratch/sample-dump.txt"; then
        fail "the packaged quorvel-dump's dump of samples/sample.gxt differs from samples/sample.txt"
    else
        echo "== the packaged quorvel-dump reproduces samples/sample.txt"
    fi
fi
build="$scratch/quorvel-dump/usr/bin/quorvel-build"
if [ -x "$build" ]; then
    printed=$("$build" --version)
    [ "$printed" = "quorvel-build ${version%-*}" ] ||
        fail "the packaged quorvel-build --version printed '$printed' in package version $version"
fi

finish "packages check out"
