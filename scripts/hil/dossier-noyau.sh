#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Prints the folder that keeps Debian's kernel package for the hardware-in-the-loop test: the
# user's cache folder, never the checkout.
set -euo pipefail

cache=${XDG_CACHE_HOME:-}
# The XDG rule: a relative or empty value is ignored.
[[ "$cache" == /* ]] || cache="$HOME/.cache"
echo "$cache/brivaune/noyau"
