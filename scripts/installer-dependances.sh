#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages that the named needs call for, only those missing.
#
#   installer-dependances.sh [programme] [paquet] [banc] [tests] [essai]
#
# programme (the default): building and running the program; paquet: building its Debian package;
# banc: the benchmarks; tests: every test suite (with paquet for the package test); essai: making
# a minimal root of a release to try the set-up in (scripts/essai-debian.sh). As root it
# calls apt-get directly, otherwise through sudo; without sudo, or when sudo does not let the user
# run apt-get, it says what to install and how, and ends with status 1.
set -euo pipefail

# Building and running the program; qt6-wayland is Qt's Wayland platform, for a session without X.
programme=(
    cmake ninja-build g++ make pkgconf
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev libcap-ng-dev libacl1-dev libattr1-dev
    libxcb1-dev
    fonts-liberation fonts-dejavu-core fontconfig qt6-translations-l10n
    qt6-wayland
)
# make package: Debian's package build.
paquet=(build-essential dpkg-dev debhelper)
# make bench: the run's benchmark starts its own X server, weston nested in it (Wayland), and its
# own accessibility bus with a screen reader's listener.
banc=(xvfb xauth weston dbus-daemon at-spi2-core python3-gi gir1.2-atspi-2.0)
# make test-debian12 and make test-debian13: a minimal root of that release.
essai=(mmdebstrap)
# The tests: clang for the fuzz target; Xvfb, metacity, xdotool, ImageMagick and AT-SPI for the
# end-to-end suite; the package checks; QEMU and busybox for the emulated port; libSM and libICE
# for the log-off test's session manager; Qt's private headers for the accessibility test;
# e2fsprogs for the small ext3 disk of the save tests; dbus-daemon and python3-gi also for the
# real-time test's RealtimeKit service on a bus of its own.
tests=(
    clang libclang-rt-dev libsm-dev libice-dev qt6-base-private-dev
    xvfb xauth metacity xdotool x11-utils imagemagick desktop-file-utils
    dbus-daemon at-spi2-core python3-gi gir1.2-atspi-2.0 lintian appstream shared-mime-info
    qemu-system-x86 busybox-static python3 e2fsprogs
)

[ $# -gt 0 ] || set -- programme
paquets=()
for besoin in "$@"; do
    case "$besoin" in
    programme) paquets+=("${programme[@]}") ;;
    paquet) paquets+=("${paquet[@]}") ;;
    banc) paquets+=("${banc[@]}") ;;
    tests) paquets+=("${tests[@]}") ;;
    essai) paquets+=("${essai[@]}") ;;
    *) echo "usage: $0 [programme] [paquet] [banc] [tests] [essai]" >&2; exit 2 ;;
    esac
done

manquants=()
for p in "${paquets[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        manquants+=("$p")
    fi
done
[ ${#manquants[@]} -eq 0 ] && exit 0

# sudo -l asks for the password once (sudo keeps it for the install) and says whether this user
# may run apt-get: a user outside the sudoers file, or who gives no password, gets the su line.
if [ "$(id -u)" -eq 0 ]; then
    sudo=()
elif command -v sudo >/dev/null && sudo -l apt-get >/dev/null; then
    sudo=(sudo)
else
    {
        command -v sudo >/dev/null && echo "sudo ne vous permet pas de lancer apt-get."
        echo "Il manque : ${manquants[*]}"
        echo "Installez-les en root, par exemple avec :"
        echo "  su -c 'apt-get update && apt-get install --no-install-recommends ${manquants[*]}'"
    } >&2
    exit 1
fi
echo "Installation de : ${manquants[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${manquants[@]}"
