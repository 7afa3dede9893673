#!/usr/bin/env bash
# The project's version (project() in CMakeLists.txt, passed by the build) against the two places
# that keep a version line of their own: the Debian changelog's newest entry, whose upstream part
# (before the last "-") must be the same, and the AppStream metainfo's newest release.
#     scripts/check-version.sh VERSION
set -euo pipefail
cd "$(dirname "$0")/.."
version=${1:?usage: $0 VERSION}

# shellcheck source=scripts/checks.sh
source scripts/checks.sh

# "quorvel (0.1-1) unstable; urgency=medium"
debian=$(sed -n '1s/^[^ ]* (\([^)]*\)).*/\1/p' debian/changelog)
[ -n "$debian" ] || fail "debian/changelog: no version on its first line"
[ "${debian%-*}" = "$version" ] ||
    fail "debian/changelog's newest entry is $debian; the project's version is $version"

# The first <release version="..."> is the newest.
release=$(grep -o -m 1 '<release version="[^"]*"' packaging/example.quorvel.Quorvel.metainfo.xml |
    sed 's/.*"\(.*\)"/\1/')
[ "$release" = "$version" ] ||
    fail "the metainfo's newest release is '$release'; the project's version is $version"

finish "version $version everywhere"
