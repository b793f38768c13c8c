#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from a copy of the tree, so that nothing is written into the checkout.
#
#   construire-paquet.sh DOSSIER [TACHES]
#
# The tree is copied into DOSSIER/src (build folders, Git's and Python's files left out) and
# built there by dpkg-buildpackage; the .deb and its companions land in DOSSIER.
set -euo pipefail
[ $# -ge 1 ] && [ $# -le 2 ] || { echo "usage: $0 DOSSIER [TACHES]" >&2; exit 2; }
source_arbre="$(cd "$(dirname "$0")/.." && pwd)"
dossier="$(mkdir -p "$1" && cd "$1" && pwd)"
taches="${2:-$(nproc)}"

rm -rf "$dossier/src"
mkdir "$dossier/src"
tar -C "$source_arbre" --exclude='./build*' --exclude=./.git --exclude=__pycache__ \
    --exclude='*.user' --exclude=compile_commands.json -cf - . | tar -C "$dossier/src" -xf -
cd "$dossier/src"
DEB_BUILD_OPTIONS="parallel=$taches${DEB_BUILD_OPTIONS:+ $DEB_BUILD_OPTIONS}" \
    dpkg-buildpackage -us -uc -b
