#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fetches Debian's current kernel image package for the hardware-in-the-loop test into DOSSIER
# (by default the user's cache folder, see dossier-noyau.sh), with apt-get download: it is
# unpacked by the test, never installed. Part of the set-up, so that nothing is downloaded while
# the tests run. Keeps only the current version.
#
#   telecharger-noyau.sh [DOSSIER]
set -euo pipefail

dossier=${1:-$("$(dirname "$0")/dossier-noyau.sh")}
mkdir -p "$dossier"
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi

# apt's words are read below, and apt translates them ("Dépend:", "Candidat :"): it is asked for
# them in the C locale, which LANGUAGE would override for its messages.
apt_cache() { env -u LANGUAGE LC_ALL=C apt-cache "$@"; }

# The package that the metapackage linux-image-amd64 points to; apt's lists may still be empty.
paquet_courant() {
    apt_cache depends linux-image-amd64 2>/dev/null |
        awk '$1 == "Depends:" && $2 ~ /^linux-image-/ { print $2; exit }'
}
paquet=$(paquet_courant)
if [ -z "$paquet" ]; then
    "${sudo[@]}" apt-get update -q
    paquet=$(paquet_courant)
fi
[ -n "$paquet" ] || { echo "cannot tell which package linux-image-amd64 depends on" >&2; exit 1; }
version=$(apt_cache policy "$paquet" | awk '$1 == "Candidate:" { print $2 }')

# apt-get download writes an epoch's colon as %3a.
voulu="$dossier/${paquet}_${version//:/%3a}_amd64.deb"
[ -f "$voulu" ] && exit 0
echo "Téléchargement du noyau pour le test sur port émulé : $paquet $version"
# As root apt fetches as its user _apt, who may not enter the cache folder (/root is 0700): the
# download goes to a temporary folder of its own, and the package is then moved into place.
telechargement=$(mktemp -d)
trap 'rm -rf "$telechargement"' EXIT
if [ "$(id -u)" -eq 0 ] && id _apt >/dev/null 2>&1; then
    chown _apt "$telechargement"
fi
(cd "$telechargement" && apt-get download -q "$paquet=$version")
recu="$telechargement/$(basename "$voulu")"
[ -f "$recu" ] || { echo "apt-get download did not leave $(basename "$voulu")" >&2; exit 1; }
rm -f "$dossier"/linux-image-*.deb
mv "$recu" "$voulu.part"
mv "$voulu.part" "$voulu"
