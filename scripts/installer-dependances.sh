#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need, only those missing.
# As root it calls apt-get directly, otherwise through sudo.
set -euo pipefail

paquets=(
    cmake ninja-build g++ make pkgconf
    qt6-base-dev qt6-base-dev-tools libgl-dev
    fonts-liberation fontconfig qt6-translations-l10n
    clang libclang-rt-14-dev
    xvfb xauth xdotool x11-utils imagemagick desktop-file-utils
    dbus-daemon at-spi2-core python3-gi gir1.2-atspi-2.0 dpkg-dev
    qemu-system-x86 busybox-static python3
)

manquants=()
for p in "${paquets[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        manquants+=("$p")
    fi
done
[ ${#manquants[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
echo "Installation de : ${manquants[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${manquants[@]}"
