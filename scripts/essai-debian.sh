#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the set-up, the tests and the package build as a new user would, in a minimal root of a
# Debian release that holds only git, make and sudo: an ordinary user of group sudo, whose
# session is in French (fr_FR.UTF-8 generated, as a French installation has it), takes a fresh
# clone of this checkout's HEAD into a home folder of mode 0700, then runs make test and make
# package there, which install everything else themselves through sudo; then make test once
# more from a shell with no locale at all (a root shell, su -, cron).
#
#   essai-debian.sh VERSION [RACINE]     (as root; VERSION is 12 or 13)
#
# RACINE (by default build/debianVERSION) is kept, so that a second try downloads nothing again
# but the clone; give ESSAI_NEUVE=1 to start from a new root. /sys and /dev are bound in (the
# emulated machine wants /dev/kvm and loop devices); /tmp is the root's own, and so are its
# processes, with a /proc of their own: a program that looks for another copy of itself for the
# same user (Orca) sees none in another root, whose user has the same number. Every mount and
# process goes away with the namespaces the script runs in. The user's sudo asks no password:
# nobody is there to type it.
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

utilisateur=essai
# What the root is made of; a root kept from another recipe (an older version of this script,
# with no user or locale) is made anew.
recette="--variant=apt git make ca-certificates sudo passwd locales; fr_FR.UTF-8; $utilisateur"
if [ "${ESSAI_NEUVE:-0}" = 1 ] || [ "$(cat "$racine/.brivaune-racine" 2>/dev/null)" != "$recette" ]; then
    rm -rf "$racine"
    mkdir -p "$(dirname "$racine")"
    # --variant=apt: Essential and apt only, as a minimal installation has; then what getting
    # the checkout takes, sudo, the user's account tools and the user's language.
    mmdebstrap --variant=apt --include=git,make,ca-certificates,sudo,passwd,locales "$suite" \
        "$racine"
    cp /etc/resolv.conf "$racine/etc/resolv.conf"
    sed -i 's/^# *\(fr_FR.UTF-8 UTF-8\)$/\1/' "$racine/etc/locale.gen"
    chroot "$racine" locale-gen
    chroot "$racine" useradd --create-home --groups sudo --shell /bin/bash "$utilisateur"
    chmod 0700 "$racine/home/$utilisateur"
    echo "$utilisateur ALL=(ALL:ALL) NOPASSWD: ALL" >"$racine/etc/sudoers.d/$utilisateur"
    chmod 0440 "$racine/etc/sudoers.d/$utilisateur"
    echo "$recette" >"$racine/.brivaune-racine"
fi

# The clone as the user would make it, in their home folder.
depot="/home/$utilisateur/brivaune"
rm -rf "${racine:?}$depot"
git clone -q --no-hardlinks "$source" "$racine$depot"
chroot "$racine" chown -R "$utilisateur:$utilisateur" "$depot"
echo "== Debian $1 ($suite): $(git -C "$source" log -1 --format='%h %s')"

# A mount and process namespace of its own: the binds, the private /tmp and every process
# started there end with it. The user's commands run with the user's rights and groups; a second
# make test then runs with no LANG, LANGUAGE or LC_* at all.
exec unshare --mount --propagation private --pid --fork -- bash -euo pipefail -c '
    racine=$1 utilisateur=$2 depot=$3
    mount -t proc proc "$racine/proc"
    mount --rbind /sys "$racine/sys"
    mount --rbind /dev "$racine/dev"
    mount -t tmpfs -o mode=1777 tmpfs "$racine/tmp"
    comme_utilisateur() {
        chroot "$racine" setpriv --reuid="$utilisateur" --regid="$utilisateur" --init-groups \
            env -i HOME="/home/$utilisateur" USER="$utilisateur" LOGNAME="$utilisateur" \
            TERM="${TERM:-dumb}" PATH=/usr/local/bin:/usr/bin:/bin "$@"
    }
    echo "== make test && make package, LANG=fr_FR.UTF-8 LANGUAGE=fr"
    comme_utilisateur LANG=fr_FR.UTF-8 LANGUAGE=fr \
        bash -euo pipefail -c "cd $depot && make test && make package"
    echo "== make test, no locale"
    comme_utilisateur bash -euo pipefail -c "cd $depot && make test"
' essai "$racine" "$utilisateur" "$depot"
