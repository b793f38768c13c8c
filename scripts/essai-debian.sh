#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the set-up, the tests and the package build as a new user would, in a minimal root of a
# Debian release that holds only git and make: a fresh clone of this checkout's HEAD is taken
# into it, then make test and make package run there, installing everything else themselves.
#
#   essai-debian.sh VERSION [RACINE]     (as root; VERSION is 12 or 13)
#
# RACINE (by default build/debianVERSION) is kept, so that a second try downloads nothing again
# but the clone; give ESSAI_NEUVE=1 to start from a new root. /proc, /sys and /dev are bound in
# (the emulated machine wants /dev/kvm and loop devices), /tmp is the root's own, and every mount
# goes away with the namespace the script runs in.
set -euo pipefail

[ $# -ge 1 ] || { echo "usage: $0 12|13 [RACINE]" >&2; exit 2; }
case "$1" in
12) suite=bookworm ;;
13) suite=trixie ;;
*) echo "usage: $0 12|13 [RACINE]" >&2; exit 2 ;;
esac
[ "$(id -u)" -eq 0 ] || { echo "$0 needs root (mmdebstrap, chroot and mounts)" >&2; exit 1; }

source=$(cd "$(dirname "$0")/.." && pwd)
racine=${2:-$source/build/debian$1}
"$source/scripts/installer-dependances.sh" essai

if [ "${ESSAI_NEUVE:-0}" = 1 ] || [ ! -f "$racine/.brivaune-racine" ]; then
    rm -rf "$racine"
    mkdir -p "$(dirname "$racine")"
    # --variant=apt: Essential and apt only, as a minimal installation has; then what getting
    # the checkout takes.
    mmdebstrap --variant=apt --include=git,make,ca-certificates "$suite" "$racine"
    cp /etc/resolv.conf "$racine/etc/resolv.conf"
    touch "$racine/.brivaune-racine"
fi

# The clone as the user would make it, in a home folder of mode 0700.
rm -rf "$racine/root/brivaune"
git clone -q --no-hardlinks "$source" "$racine/root/brivaune"
echo "== Debian $1 ($suite): $(git -C "$source" log -1 --format='%h %s')"

# A mount namespace of its own: the binds and the private /tmp end with it.
exec unshare --mount --propagation private -- bash -euo pipefail -c '
    racine=$1
    mount --rbind /proc "$racine/proc"
    mount --rbind /sys "$racine/sys"
    mount --rbind /dev "$racine/dev"
    mount -t tmpfs -o mode=1777 tmpfs "$racine/tmp"
    exec chroot "$racine" env -i HOME=/root LANG=C.UTF-8 TERM="${TERM:-dumb}" \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        bash -euo pipefail -c "cd /root/brivaune && make test && make package"
' essai "$racine"
