#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages that the named needs call for, only those missing.
#
#   installer-dependances.sh [programme] [paquet] [banc] [tests] [essai]
#
# programme (the default): building and running the program; paquet: building its Debian package;
# banc: the benchmarks; tests: every test suite (with paquet for the package test); essai: making
# a minimal root of a release to try the set-up in (scripts/essai-debian.sh). It first says what
# is missing and what for; as root it then calls apt-get directly, otherwise through sudo. Without
# sudo, or when sudo does not let the user run apt-get or got no password, it says so, gives the
# su line that installs them, and ends with status 1.
set -euo pipefail

# Building and running the program; qt6-tools-dev and qt6-l10n-tools compile the English of its
# messages in; qt6-wayland is Qt's Wayland platform, for a session without X.
programme=(
    cmake ninja-build g++ make pkgconf
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-tools-dev qt6-l10n-tools libgl-dev
    libcap-ng-dev libacl1-dev libattr1-dev libxcb1-dev
    fonts-liberation fonts-dejavu-core fontconfig qt6-translations-l10n
    qt6-wayland
)
# make package: Debian's package build.
paquet=(build-essential dpkg-dev debhelper)
# make bench: the run's benchmark starts its own X server, weston nested in it (Wayland), and its
# own accessibility bus with a screen reader's listener.
banc=(xvfb xauth weston dbus-daemon at-spi2-core python3-gi gir1.2-atspi-2.0 stress-ng)
# make test-debian12 and make test-debian13: a minimal root of that release.
essai=(mmdebstrap)
# The tests: clang for the fuzz target; Xvfb, metacity, xdotool, ImageMagick and AT-SPI for the
# end-to-end suite, Orca, speech-dispatcher and espeak-ng for its screen reader's cases; the
# package checks; QEMU and busybox for the emulated port; libSM and libICE for the log-off test's
# session manager; Qt's private headers for the accessibility test;
# e2fsprogs for the small ext3 disk of the save tests; dbus-daemon and python3-gi also for the
# real-time test's RealtimeKit service on a bus of its own.
tests=(
    clang libclang-rt-dev libsm-dev libice-dev qt6-base-private-dev
    xvfb xauth metacity xdotool x11-utils imagemagick desktop-file-utils
    dbus-daemon at-spi2-core python3-gi gir1.2-atspi-2.0 lintian appstream shared-mime-info
    orca speech-dispatcher speech-dispatcher-espeak-ng
    qemu-system-x86 busybox-static python3 e2fsprogs
)

[ $# -gt 0 ] || set -- programme
paquets=() raisons=()
for besoin in "$@"; do
    case "$besoin" in
    programme) paquets+=("${programme[@]}") raisons+=("la construction et le lancement du programme") ;;
    paquet) paquets+=("${paquet[@]}") raisons+=("la construction de son paquet Debian") ;;
    banc) paquets+=("${banc[@]}") raisons+=("les mesures de performance") ;;
    tests) paquets+=("${tests[@]}") raisons+=("les tests") ;;
    essai) paquets+=("${essai[@]}") raisons+=("l'essai sur une racine Debian minimale") ;;
    *) echo "usage: $0 [programme] [paquet] [banc] [tests] [essai]" >&2; exit 2 ;;
    esac
done

# One install at a time from this checkout (make -j runs its install steps side by side): the
# second waits for the first, on a lock held on this script, and then finds what it installed.
exec 9<"$0"
flock 9

manquants=()
for p in "${paquets[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        manquants+=("$p")
    fi
done
[ ${#manquants[@]} -eq 0 ] && exit 0

# "a, b et c"
pour=${raisons[0]}
for ((i = 1; i < ${#raisons[@]}; i++)); do
    if ((i == ${#raisons[@]} - 1)); then pour+=" et ${raisons[i]}"; else pour+=", ${raisons[i]}"; fi
done
# What to give as root when this script cannot: it runs to the end without a question (apt's
# confirmation, the debconf questions of tzdata and the like).
installer="apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends ${manquants[*]}"
su_c() {
    echo "Installez-les en root, par exemple avec :"
    echo "  su -c '$installer'"
}

# Said before sudo asks for a password, so that the user knows what it is for.
echo "Il manque des paquets Debian pour $pour : ${manquants[*]}." >&2
if [ "$(id -u)" -eq 0 ]; then
    sudo=()
elif ! command -v sudo >/dev/null; then
    su_c >&2
    exit 1
else
    echo "apt-get les installe en root, par sudo, qui peut demander votre mot de passe." >&2
    # sudo -l asks for the password once (sudo keeps it for the install) and says whether this
    # user may run apt-get.
    if sudo -l apt-get >/dev/null; then
        sudo=(sudo)
    else
        # Its status is 1 whether the password was not given (or wrong) or apt-get is not allowed.
        # Asked again without a password, with the credentials it may have kept (from the same
        # parent, hence no subshell): it then either succeeds (the password was right: apt-get is
        # not allowed), or says that a password is required, in words read in the C locale.
        pourquoi=$(mktemp)
        trap 'rm -f "$pourquoi"' EXIT
        if env -u LANGUAGE LC_ALL=C sudo -n -v 2>"$pourquoi" ||
            ! grep -q "password is required" "$pourquoi"; then
            echo "sudo ne vous permet pas de lancer apt-get." >&2
        else
            echo "sudo n'a pas eu votre mot de passe (aucun, ou un faux) : rien n'est installé." >&2
        fi
        su_c >&2
        exit 1
    fi
fi
"${sudo[@]}" apt-get update -q
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${manquants[@]}"
