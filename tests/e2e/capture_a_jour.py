#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks that the picture of the window that docs/ keeps for the release it runs on
(docs/fenetre-debian12.png on Debian 12, the one the README shows) is the one the end-to-end test
has just taken from the current code: same size, same pixels. `make capture` runs it with
--copier, which then makes the test's picture the release's where they differ. Font pixels change
with a point release of Debian, so this is no part of make test: the window's layout is checked
there by geometry and colours.

Usage: capture_a_jour.py DOCS_FOLDER TEST_PICTURE
       capture_a_jour.py --copier DOCS_FOLDER TEST_PICTURE

Exit status: 0 when the pictures are the same (or, with --copier, once the release's is the
test's), 1 otherwise.
"""

import os
import shutil
import sys

# No __pycache__ in the checkout.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import images  # noqa: E402


def version_du_systeme():
    """The release, such as "debian12", from os-release(5). The pixels follow the fonts, the font
    rasteriser and Qt's style together, and all three come with the release: Qt's version alone
    would leave out the fonts, which changed between Debian 12 and 13 as Qt's frame lines did. A
    release not yet numbered (Debian testing) goes by its code name."""
    for chemin in ("/etc/os-release", "/usr/lib/os-release"):
        if os.path.isfile(chemin):
            break
    else:
        raise SystemExit("FAIL: no /etc/os-release nor /usr/lib/os-release to name the release")
    champs = {}
    with open(chemin, encoding="utf-8") as f:
        for ligne in f:
            cle, egal, valeur = ligne.strip().partition("=")
            if egal:
                champs[cle] = valeur.strip().strip("\"'")
    return champs.get("ID", "linux") + champs.get("VERSION_ID", champs.get("VERSION_CODENAME", ""))


def image_de_la_version(dossier):
    return os.path.join(dossier, f"fenetre-{version_du_systeme()}.png")


def difference(documentee, prise):
    """What differs between the release's picture and the test's, or None when nothing does."""
    if not os.path.isfile(documentee):
        return f"{documentee}, the picture of this release, is missing"
    a, b = images.lire_png(documentee), images.lire_png(prise)
    if (a.largeur, a.hauteur) != (b.largeur, b.hauteur):
        return f"{documentee} is {a.largeur}x{a.hauteur}, the window now {b.largeur}x{b.hauteur}"
    differents = [i for i, (p, q) in enumerate(zip(a.pixels, b.pixels)) if p != q]
    if differents:
        premier = differents[0]
        return (f"{len(differents)} pixels of {documentee} differ from {prise}, the first at "
                f"({premier % a.largeur}, {premier // a.largeur})")
    return None


def main():
    arguments = sys.argv[1:]
    copier = arguments[:1] == ["--copier"]
    if copier:
        arguments = arguments[1:]
    if len(arguments) != 2:
        sys.exit(__doc__)
    documentee, prise = image_de_la_version(arguments[0]), arguments[1]
    ecart = difference(documentee, prise)
    if ecart is None:
        print(f"PASS: {documentee} is the window as the current code draws it")
        return 0
    if copier:
        shutil.copyfile(prise, documentee)
        print(f"{ecart}: {documentee} is now {prise}")
        return 0
    print(f"FAIL: {ecart}; run make capture", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
