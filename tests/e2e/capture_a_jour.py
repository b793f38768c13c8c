#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks that the README's picture of the window is the one the end-to-end test has just taken
from the current code: same size, same pixels. `make capture` refreshes it.

Usage: capture_a_jour.py README_PICTURE TEST_PICTURE
"""

import os
import sys

# No __pycache__ in the checkout.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import images  # noqa: E402


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    documentee, prise = sys.argv[1], sys.argv[2]
    if not os.path.isfile(documentee):
        print(f"FAIL: {documentee} is missing; run make capture", file=sys.stderr)
        return 1
    a, b = images.lire_png(documentee), images.lire_png(prise)
    if (a.largeur, a.hauteur) != (b.largeur, b.hauteur):
        print(f"FAIL: {documentee} is {a.largeur}x{a.hauteur}, the window now {b.largeur}x"
              f"{b.hauteur}; run make capture", file=sys.stderr)
        return 1
    differents = [i for i, (p, q) in enumerate(zip(a.pixels, b.pixels)) if p != q]
    if differents:
        premier = differents[0]
        print(f"FAIL: {len(differents)} pixels of {documentee} differ from {prise}, the first "
              f"at ({premier % a.largeur}, {premier // a.largeur}); run make capture",
              file=sys.stderr)
        return 1
    print(f"PASS: {documentee} is the window as the current code draws it")
    return 0


if __name__ == "__main__":
    sys.exit(main())
