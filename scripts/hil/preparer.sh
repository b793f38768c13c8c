#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Prepares the guest of the hardware-in-the-loop test in a cache directory of the build tree:
# Debian's kernel image package from PAQUETS (by default the user's cache folder, see
# dossier-noyau.sh; fetched there by telecharger-noyau.sh during the set-up; unpacked, never
# installed) and an initramfs holding a static busybox, the few modules the guest loads and the
# guest's init.
#
#   preparer.sh CACHE INIT [PAQUETS]
#
# Leaves CACHE/vmlinuz and CACHE/initramfs.cpio. Exits 77 (skipped) only when QEMU cannot run on
# this machine.
set -euo pipefail

cache=$1
init=$2
paquets=${3:-$("$(dirname "$0")/dossier-noyau.sh")}
mkdir -p "$cache"
cache=$(cd "$cache" && pwd)

# What the guest loads: the parallel-port driver and its device, and what mounts the host's
# files over 9p (virtio). Their dependencies come along.
modules=(parport parport_pc ppdev virtio_pci 9pnet_virtio 9p)

qemu=qemu-system-x86_64
if ! command -v "$qemu" >/dev/null; then
    echo "SKIP: $qemu is not installed (package qemu-system-x86); the test cannot run here."
    exit 77
fi
if ! echo quit | timeout 60 "$qemu" -machine pc,accel=tcg -display none -nodefaults \
    -no-user-config -monitor stdio -S >/dev/null 2>"$cache/qemu-essai.log"; then
    echo "SKIP: $qemu cannot start a machine here:"
    cat "$cache/qemu-essai.log"
    exit 77
fi
command -v busybox >/dev/null || { echo "busybox is missing (package busybox-static)"; exit 1; }
# The unsigned little-endian number of $1 bytes at offset $2 of file $3.
entier() { od -An -t "u$1" -j "$2" -N "$1" "$3" | tr -d ' \n'; }
# True when the ELF file $1 (x86-64) names no program interpreter: no PT_INTERP (type 3) among
# its program headers, so it needs no loader or library. Read from the headers themselves, not
# from ldd, whose words change with the user's language.
sans_interprete() {
    local phoff taille nombre i
    # ELF, 64 bits, little-endian.
    [ "$(od -An -t x1 -N 6 "$1" | tr -d ' \n')" = 7f454c460201 ] || return 1
    phoff=$(entier 8 32 "$1") taille=$(entier 2 54 "$1") nombre=$(entier 2 56 "$1")
    for ((i = 0; i < nombre; i++)); do
        [ "$(entier 4 $((phoff + i * taille)) "$1")" != 3 ] || return 1
    done
}
# The guest has no libraries of its own before /usr is mounted: busybox must be static.
sans_interprete "$(command -v busybox)" ||
    { echo "the busybox found is not the static one of busybox-static"; exit 1; }

# Debian's kernel image package, fetched by the set-up (telecharger-noyau.sh), unpacked here once.
deb=$(ls "$paquets"/linux-image-*.deb 2>/dev/null | tail -n 1 || true)
[ -n "$deb" ] || { echo "no kernel package in $paquets: run scripts/hil/telecharger-noyau.sh (make test does)"; exit 1; }
paquet=$(dpkg-deb -f "$deb" Package)
version=$(dpkg-deb -f "$deb" Version)
noyau="$cache/noyau/$paquet-$version"
if [ ! -f "$noyau/pret" ]; then
    rm -rf "$cache/noyau"
    mkdir -p "$noyau"
    dpkg-deb -x "$deb" "$noyau/racine"
    touch "$noyau/pret"
fi
uname_r=${paquet#linux-image-}
# Debian 12's package keeps its modules under /lib/modules, Debian 13's under /usr/lib/modules;
# depmod is given the folder above lib/modules.
base=
for b in "$noyau/racine" "$noyau/racine/usr"; do
    [ -d "$b/lib/modules/$uname_r" ] && base=$b && break
done
[ -n "$base" ] || { echo "no lib/modules/$uname_r or usr/lib/modules/$uname_r in $paquet"; exit 1; }
mods="$base/lib/modules/$uname_r"
[ -f "$mods/modules.dep" ] || busybox depmod -b "$base" "$uname_r"

# A module's name from its file: compressed or not, "-" read as "_".
nom='function nom(c) { sub(/.*\//, "", c); sub(/\.ko(\.[a-z]+)?$/, "", c); gsub(/-/, "_", c); return c }'
# A module built into the kernel (modules.builtin) is there already: nothing of it is copied.
integres=$( [ ! -f "$mods/modules.builtin" ] || awk "$nom"' { print nom($1) }' "$mods/modules.builtin")
a_charger=() deja=()
for m in "${modules[@]}"; do
    if grep -qx "$m" <<<"$integres"; then deja+=("$m"); else a_charger+=("$m"); fi
done
# The modules to load and what they depend on, from modules.dep.
fermeture=$(awk -v voulus="${a_charger[*]}" -v paquet="$paquet" "$nom"'
    BEGIN { n = split(voulus, v, " "); for (i = 1; i <= n; i++) voulu[v[i]] = 1 }
    { sub(/:$/, "", $1); if (nom($1) in voulu) { vu[nom($1)] = 1; print $1; for (i = 2; i <= NF; i++) print $i } }
    END { for (m in voulu) if (!(m in vu)) { print "module " m " missing from " paquet > "/dev/stderr"; faute = 1 }
          exit faute }
' "$mods/modules.dep" | sort -u)

# The initramfs: busybox, the modules, the init. /usr comes from the host over 9p at boot, so
# the dynamic loader and libraries are reached through /lib64 and /lib/x86_64-linux-gnu.
racine="$cache/initramfs.d"
rm -rf "$racine"
mkdir -p "$racine"/{bin,dev,etc,proc,sys,tmp,usr,root,lib/modules/"$uname_r"}
cp "$(command -v busybox)" "$racine/bin/busybox"
cp "$init" "$racine/init"
chmod 755 "$racine/init"
ln -s usr/lib64 "$racine/lib64"
ln -s ../usr/lib/x86_64-linux-gnu "$racine/lib/x86_64-linux-gnu"
# Compressed modules (.ko.xz) go in as they are: busybox's depmod and modprobe read them. The
# built-in list lets the guest's modprobe take those modules as loaded.
for ko in $fermeture; do
    mkdir -p "$racine/lib/modules/$uname_r/$(dirname "$ko")"
    cp "$mods/$ko" "$racine/lib/modules/$uname_r/$ko"
done
[ ! -f "$mods/modules.builtin" ] || cp "$mods/modules.builtin" "$racine/lib/modules/$uname_r/"
busybox depmod -b "$racine" "$uname_r"
(cd "$racine" && find . | LC_ALL=C sort | busybox cpio -o -H newc 2>/dev/null) >"$cache/initramfs.cpio.tmp"
mv "$cache/initramfs.cpio.tmp" "$cache/initramfs.cpio"
cp "$noyau/racine/boot/vmlinuz-$uname_r" "$cache/vmlinuz"
echo "Guest ready: kernel $paquet $version, modules: $(basename -a $fermeture | paste -sd " ")${deja[*]:+; built in: ${deja[*]}}"
