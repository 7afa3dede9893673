#!/usr/bin/env bash
# Runs ./test.sh of a clean clone of this repository on a fresh Debian 13 (trixie), as root:
#
#     scripts/test-debian13.sh [DIR]
#
# Builds a minimal Debian 13 with debootstrap (--variant=minbase) in a scratch folder, clones the
# committed HEAD into its /root/quorvel (root's home, a folder no other user may enter) and runs
# ./test.sh there in a chroot. The chroot's mounts (proc, sys, dev, dev/pts, dev/shm, tmp) exist
# only in a mount namespace of its own, and its processes in a process namespace of their own:
# when the run ends, for whatever reason, every process it started (X servers, buses, ...) ends
# with it and its mounts are gone. The scratch folder is removed afterwards.
#
# With DIR the system is built there and kept, and a later run with the same DIR starts from it
# (with a new clone) instead of building it again.
#
# The packages come from the mirror this machine's apt uses for its own release's main
# component; QUORVEL_DEBIAN_MIRROR=URL names another. QUORVEL_WINDOWS_TESTS (0: the Windows
# programs are built, not tested) and QUORVEL_SANITIZED_LEAVE_OUT_LABEL are passed on to
# ./test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh

suite=trixie
if [ "$(id -u)" -ne 0 ]; then
    echo "$0: debootstrap, chroot and mount need root" >&2
    exit 1
fi
quorvel_install debootstrap util-linux git

mirror=${QUORVEL_DEBIAN_MIRROR:-}
if [ -z "$mirror" ]; then
    # shellcheck source=/dev/null
    codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    mirror=$(apt-get indextargets --format '$(SITE)' "Release: $codename" "Component: main" \
        "Identifier: Packages" | head -n 1)
fi
if [ -z "$mirror" ]; then
    echo "$0: no Debian mirror in apt's sources; name one with QUORVEL_DEBIAN_MIRROR=URL" >&2
    exit 1
fi

if [ $# -ge 1 ]; then
    root=$(realpath -m "$1")
    keep=1
else
    root=$(mktemp -d "${TMPDIR:-/var/tmp}/quorvel-debian13.XXXXXX")
    keep=0
fi

# Mounts and processes of the chroot live in its own namespaces; this removes what is left on
# disk. Nothing is mounted on the scratch folder outside those namespaces, and the removal stays
# on its file system all the same.
cleanup() {
    if [ "$keep" -eq 0 ]; then
        rm -rf --one-file-system "$root"
    fi
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

start=$SECONDS
if [ -f "$root/etc/debian_version" ] && [ -x "$root/usr/bin/apt-get" ]; then
    echo "== Debian 13 system: $root (kept from an earlier run)"
else
    echo "== debootstrap --variant=minbase $suite $root"
    mkdir -p "$root"
    log=$(mktemp)
    if ! debootstrap --variant=minbase "$suite" "$root" "$mirror" >"$log" 2>&1; then
        tail -n 30 "$log" >&2
        rm -f "$log"
        echo "debootstrap failed" >&2
        exit 1
    fi
    rm -f "$log"
    echo "   $((SECONDS - start)) s"
fi
# The system's root folder open to every user, as on any Debian system. mktemp -d makes it 0700,
# where the user nobody can start no program of the system (its libraries are out of reach), and
# the tests that must run as nobody would be skipped.
chmod 0755 "$root"
cp /etc/resolv.conf "$root/etc/resolv.conf"

echo "== clean clone of $(git rev-parse --short HEAD) into /root/quorvel"
rm -rf --one-file-system "$root/root/quorvel"
git clone --quiet --no-local --no-hardlinks "$PWD" "$root/root/quorvel"

# The chroot's set-up, run as process 1 of the new process namespace: when it ends, the kernel
# ends every process left in the namespace, and the mounts go with the mount namespace.
inner='
set -euo pipefail
root=$1
mount -t proc -o nosuid,nodev,noexec proc "$root/proc"
mount -t sysfs -o ro,nosuid,nodev,noexec sysfs "$root/sys"
mount --bind /dev "$root/dev"
mount -t devpts -o newinstance,ptmxmode=0666,mode=0620,gid=5 devpts "$root/dev/pts"
mount --bind "$root/dev/pts/ptmx" "$root/dev/ptmx"
mount -t tmpfs -o nosuid,nodev,mode=1777 shm "$root/dev/shm"
mount -t tmpfs -o nosuid,nodev,mode=1777 tmp "$root/tmp"
chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb \
    QUORVEL_WINDOWS_TESTS="${QUORVEL_WINDOWS_TESTS-}" \
    QUORVEL_SANITIZED_LEAVE_OUT_LABEL="${QUORVEL_SANITIZED_LEAVE_OUT_LABEL-}" \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    /bin/bash -c "cd /root/quorvel && ./test.sh"
'
# The processes whose root is the chroot: none once the process namespace has ended.
chroot_processes() {
    local p
    for p in /proc/[0-9]*; do
        if [ "$(readlink "$p/root" 2>/dev/null)" = "$root" ]; then
            echo "${p#/proc/}"
        fi
    done
}

# unshare ignores INT and TERM while it waits, and so does process 1 of a namespace: on either,
# unshare is killed, which kills process 1 (--kill-child) and with it the namespace.
unshare_pid=
stop() {
    if [ -n "$unshare_pid" ]; then
        kill -KILL "$unshare_pid" 2>/dev/null || true
        wait "$unshare_pid" 2>/dev/null || true
    fi
    exit "$1"
}
trap 'stop 130' INT
trap 'stop 143' TERM

echo "== ./test.sh in the Debian 13 chroot"
test_start=$SECONDS
# In a process group of its own (job control on while it starts), so that it does not start
# with SIGINT ignored, as a script's background command otherwise does.
set -m
unshare --mount --propagation private --pid --fork --kill-child \
    /bin/bash -c "$inner" inner "$root" &
unshare_pid=$!
set +m
status=0
wait "$unshare_pid" || status=$?
unshare_pid=

# The namespaces make leftovers impossible; they are looked for all the same (the kernel may take
# a moment to end the namespace's processes), and any still there after that are reported.
for _ in $(seq 50); do
    [ -z "$(chroot_processes)" ] && break
    sleep 0.1
done
left=$(chroot_processes | tr '\n' ' ')
if [ -n "$left" ]; then
    echo "processes left in the chroot, ended now: $left" >&2
    # shellcheck disable=SC2086
    kill -KILL $left 2>/dev/null || true
    status=1
fi
echo "== Debian 13: ./test.sh took $((SECONDS - test_start)) s, the whole run $((SECONDS - start)) s"
if [ "$status" -ne 0 ]; then
    echo "./test.sh failed on Debian 13 (status $status)" >&2
fi
exit "$status"
