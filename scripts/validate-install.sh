#!/usr/bin/env bash
# Installs a build tree into a scratch prefix and checks what lands there: each expected file in
# its place, the desktop entry through desktop-file-validate, the AppStream metainfo through
# appstreamcli, the GXT file type through the compiled MIME database, the manual pages through
# groff when it is there, and the installed quorvel-dump and quorvel-build by running them.
#
#     scripts/validate-install.sh BUILD_DIR VERSION [BUILT_PROGRAM...]
#
# VERSION is the project's version, which the installed quorvel-dump must print.
# Each BUILT_PROGRAM is a program's path in the build tree; when it has been built, it must be
# installed in bin/. One that is not built yet is reported and skipped, and the rest is checked.
set -euo pipefail

if [ $# -lt 2 ]; then
    echo "usage: $0 BUILD_DIR VERSION [BUILT_PROGRAM...]" >&2
    exit 64
fi
build=$1
project_version=$2
shift 2

id=example.quorvel.Quorvel
prefix=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-install.XXXXXX")
trap 'rm -rf "$prefix"' EXIT

# shellcheck source=scripts/checks.sh
source "$(dirname "$0")/checks.sh"

if ! cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1; then
    cat "$prefix.log" >&2
    rm -f "$prefix.log"
    echo "FAIL: cmake --install $build" >&2
    exit 1
fi
rm -f "$prefix.log"

expected=(
    "share/applications/$id.desktop"
    "share/mime/packages/$id.xml"
    "share/metainfo/$id.metainfo.xml"
    "share/icons/hicolor/scalable/apps/$id.svg"
    "share/icons/hicolor/48x48/apps/$id.png"
    "share/man/man1/quorvel.1"
    "share/man/man1/quorvel-dump.1"
    "share/man/man1/quorvel-build.1"
    "share/doc/quorvel/LICENSE"
    "share/doc/quorvel/examples/sample.gxt"
)
for f in "${expected[@]}"; do
    [ -f "$prefix/$f" ] || fail "not installed: $f"
done

for built in "$@"; do
    name=$(basename "$built")
    if [ ! -e "$built" ]; then
        echo "note: $name is not built yet; its installation was not checked"
    elif [ ! -x "$prefix/bin/$name" ]; then
        fail "not installed: bin/$name"
    fi
done

# The installed dump tool runs from its new place.
if [ -x "$prefix/bin/quorvel-dump" ]; then
    version=$("$prefix/bin/quorvel-dump" --version) || fail "bin/quorvel-dump --version failed"
    [ "$version" = "quorvel-dump $project_version" ] || fail "bin/quorvel-dump --version printed: $version"
    completion=share/bash-completion/completions/quorvel-dump
    [ -f "$prefix/$completion" ] || fail "not installed: $completion"
fi
if [ -x "$prefix/bin/quorvel-build" ]; then
    version=$("$prefix/bin/quorvel-build" --version) || fail "bin/quorvel-build --version failed"
    [ "$version" = "quorvel-build $project_version" ] ||
        fail "bin/quorvel-build --version printed: $version"
    completion=share/bash-completion/completions/quorvel-build
    [ -f "$prefix/$completion" ] || fail "not installed: $completion"
fi

desktop="$prefix/share/applications/$id.desktop"
if [ -f "$desktop" ]; then
    echo "== desktop-file-validate $id.desktop"
    desktop-file-validate "$desktop" || fail "desktop-file-validate"
    # What the entry names must be what was installed: its icon in both sizes, its program.
    icon=$(sed -n 's/^Icon=//p' "$desktop")
    for f in "scalable/apps/$icon.svg" "48x48/apps/$icon.png"; do
        [ -f "$prefix/share/icons/hicolor/$f" ] || fail "the entry's icon is not installed: $f"
    done
    program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
    if [ -x "$prefix/bin/quorvel" ] && [ ! -x "$prefix/bin/$program" ]; then
        fail "the entry starts $program, which is not installed in bin/"
    fi
    # A file manager hands the entry a GXT file: the entry takes one file and claims the type
    # that the installed MIME package defines.
    grep -qx 'Exec=[^ ]* %f' "$desktop" || fail "the entry's Exec= does not take a file (%f)"
    types=$(sed -n 's/^MimeType=//p' "$desktop")
    [ "$types" = "application/x-gxt;" ] || fail "the entry claims the types \"$types\""
    grep -q '<mime-type type="application/x-gxt">' "$prefix/share/mime/packages/$id.xml" ||
        fail "the entry's type application/x-gxt is not defined by the installed MIME package"
    # The cache that file managers look the type's programs up in names the entry.
    if command -v update-desktop-database >/dev/null; then
        update-desktop-database "$prefix/share/applications" || fail "update-desktop-database"
        grep -qx "application/x-gxt=$id.desktop;" "$prefix/share/applications/mimeinfo.cache" ||
            fail "the desktop database does not open application/x-gxt with $id.desktop"
    fi
fi

metainfo="$prefix/share/metainfo/$id.metainfo.xml"
if [ -f "$metainfo" ]; then
    echo "== appstreamcli validate --no-net $id.metainfo.xml"
    appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
    echo "== appstreamcli validate-tree --no-net (the installed tree)"
    appstreamcli validate-tree --no-net "$prefix" || fail "appstreamcli validate-tree"
fi

# The install step compiled the prefix's MIME database; *.gxt must map to the new type there.
globs="$prefix/share/mime/globs2"
if [ ! -f "$globs" ]; then
    fail "no compiled MIME database in share/mime (update-mime-database did not run)"
elif ! grep -qx '[0-9]*:application/x-gxt:\*\.gxt' "$globs"; then
    fail "share/mime/globs2 does not map *.gxt to application/x-gxt"
elif ! grep -q 'GXT text table file' "$prefix/share/mime/application/x-gxt.xml"; then
    fail "the compiled type application/x-gxt lacks its comment"
fi

# The 48x48 icon really is 48 by 48: the PNG header's width and height fields.
png="$prefix/share/icons/hicolor/48x48/apps/$id.png"
if [ -f "$png" ]; then
    size=$(od -An -tu1 -j16 -N8 "$png" | tr -s ' ' | sed 's/^ //')
    [ "$size" = "0 0 0 48 0 0 0 48" ] || fail "$id.png is not 48x48 (header bytes: $size)"
fi

if command -v groff >/dev/null; then
    for page in quorvel.1 quorvel-dump.1 quorvel-build.1; do
        f="$prefix/share/man/man1/$page"
        [ -f "$f" ] || continue
        warnings=$(groff -man -Tutf8 -ww -z "$f" 2>&1)
        [ -z "$warnings" ] || fail "groff warns about $page: $warnings"
    done
fi

finish "installed tree validates"
