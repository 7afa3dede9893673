#!/usr/bin/env bash
# Cross-builds the Windows programs with Debian's mingw-w64 (statically: no DLL beyond Windows'
# own) and packs them:
#     scripts/build-windows.sh OUT
# writes OUT/quorvel-dump.exe, OUT/quorvel-build.exe, OUT/quorvel.exe (when the tree has the Windows viewer),
# OUT/quorvel-VERSION-windows-x64.zip (the programs, the licence, README.txt, the sample) and
# OUT/quorvel-VERSION-x64.msi (wixl). The build tree is build-windows/ (QUORVEL_WINDOWS_BUILD=DIR
# for another). The programs are tested under Wine by scripts/test-windows.sh, not on Windows.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:?usage: $0 OUT}
build=${QUORVEL_WINDOWS_BUILD:-build-windows}

# shellcheck source=scripts/setup.sh
source scripts/setup.sh
# The cross-compiler, GoogleTest's sources for the test programs, quorvel-build's JSON header
# (the build machine's, its one folder shown to the cross compiler) and the packers.
quorvel_install cmake make g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 googletest \
    nlohmann-json3-dev zip wixl

# The toolchain is a configured tree's own: named only for a new one.
toolchain=()
[ -f "$build/CMakeCache.txt" ] || toolchain=(--toolchain cmake/mingw-w64-x86_64.cmake)
quorvel_configure "$build" "${toolchain[@]}" -DCMAKE_BUILD_TYPE=Release -DQUORVEL_WERROR=ON
programs=(quorvel quorvel-dump quorvel-build)
quorvel_build "$build" --target "${programs[@]}"

# The one place of the version: project() in CMakeLists.txt, as the build took it.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || { echo "no project version in $build/CMakeCache.txt" >&2; exit 1; }

mkdir -p "$out"
out=$(cd "$out" && pwd)
stage=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-windows.XXXXXX")
trap 'rm -rf "$stage"' EXIT
package=quorvel-$version-windows-x64
mkdir "$stage/$package"
for p in "${programs[@]}"; do
    x86_64-w64-mingw32-strip -o "$out/$p.exe" "$build/$p.exe"
    cp "$out/$p.exe" "$stage/$package/"
done
# Text files with Windows' line ends, for Notepad.
crlf() { sed 's/$/\r/' "$1" >"$2"; }
crlf LICENSE "$stage/$package/LICENSE.txt"
sed "s/@VERSION@/$version/" packaging/windows/README.txt >"$stage/README.txt"
crlf "$stage/README.txt" "$stage/$package/README.txt"
cp samples/sample.gxt "$stage/$package/"

rm -f "$out/$package.zip"
(cd "$stage" && TZ=UTC zip -q -X -r "$out/$package.zip" "$package")

viewer=yes
# wixl takes the files' sources relative to where it runs.
wxs=$PWD/packaging/windows/quorvel.wxs
(cd "$stage" && wixl -a x64 -D Version="$version" -D SourceDir="$package" -D Viewer=$viewer \
    -o "$out/quorvel-$version-x64.msi" "$wxs")

echo "Windows build $version (viewer: $viewer) in $out:"
(cd "$out" && ls -l "${programs[@]/%/.exe}" "$package.zip" "quorvel-$version-x64.msi")
