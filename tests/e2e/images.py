# SPDX-License-Identifier: GPL-3.0-or-later
"""Just enough of PNG and XPM to read back the screenshots and the icon, with Python's own library.

Both readers give an Image: width, height and one (red, green, blue, alpha) tuple per pixel, rows
from the top.
"""

import re
import struct
import zlib


class Image:
    def __init__(self, largeur, hauteur, pixels):
        self.largeur = largeur
        self.hauteur = hauteur
        self.pixels = pixels

    def pixel(self, x, y):
        if not (0 <= x < self.largeur and 0 <= y < self.hauteur):
            raise IndexError(f"pixel ({x}, {y}) outside a {self.largeur}x{self.hauteur} picture")
        return self.pixels[y * self.largeur + x]

    def __eq__(self, autre):
        return (isinstance(autre, Image) and (self.largeur, self.hauteur) ==
                (autre.largeur, autre.hauteur) and self.pixels == autre.pixels)


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def lire_png(chemin):
    """Reads an 8-bit, non-interlaced grey, RGB or RGBA PNG (what ImageMagick and Qt write)."""
    with open(chemin, "rb") as f:
        donnees = f.read()
    if donnees[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{chemin}: not a PNG file")
    pos, idat, entete = 8, bytearray(), None
    while pos + 8 <= len(donnees):
        longueur, genre = struct.unpack(">I4s", donnees[pos:pos + 8])
        corps = donnees[pos + 8:pos + 8 + longueur]
        pos += 12 + longueur
        if genre == b"IHDR":
            entete = struct.unpack(">IIBBBBB", corps)
        elif genre == b"IDAT":
            idat += corps
        elif genre == b"IEND":
            break
    if entete is None:
        raise ValueError(f"{chemin}: no IHDR chunk")
    largeur, hauteur, profondeur, couleur, _, _, entrelace = entete
    canaux = {0: 1, 2: 3, 4: 2, 6: 4}.get(couleur)
    if profondeur != 8 or canaux is None or entrelace:
        raise ValueError(f"{chemin}: depth {profondeur}, colour type {couleur}, interlace "
                         f"{entrelace} not read here")

    brut = zlib.decompress(bytes(idat))
    pas = largeur * canaux
    lignes, precedente, pos = [], bytearray(pas), 0
    for _ in range(hauteur):
        filtre, ligne = brut[pos], bytearray(brut[pos + 1:pos + 1 + pas])
        pos += 1 + pas
        for i in range(pas):
            a = ligne[i - canaux] if i >= canaux else 0
            b = precedente[i]
            c = precedente[i - canaux] if i >= canaux else 0
            if filtre == 1:
                ligne[i] = (ligne[i] + a) & 0xFF
            elif filtre == 2:
                ligne[i] = (ligne[i] + b) & 0xFF
            elif filtre == 3:
                ligne[i] = (ligne[i] + (a + b) // 2) & 0xFF
            elif filtre == 4:
                ligne[i] = (ligne[i] + _paeth(a, b, c)) & 0xFF
            elif filtre != 0:
                raise ValueError(f"{chemin}: unknown row filter {filtre}")
        lignes.append(ligne)
        precedente = ligne

    pixels = []
    for ligne in lignes:
        for x in range(largeur):
            p = ligne[x * canaux:(x + 1) * canaux]
            if canaux == 1:
                pixels.append((p[0], p[0], p[0], 255))
            elif canaux == 2:
                pixels.append((p[0], p[0], p[0], p[1]))
            elif canaux == 3:
                pixels.append((p[0], p[1], p[2], 255))
            else:
                pixels.append(tuple(p))
    return Image(largeur, hauteur, pixels)


def lire_xpm(chemin):
    """Reads an XPM whose colours are "#RRGGBB" or "None" (transparent)."""
    with open(chemin, encoding="ascii") as f:
        chaines = re.findall(r'"([^"]*)"', f.read())
    largeur, hauteur, nombre, par_pixel = (int(v) for v in chaines[0].split()[:4])
    couleurs = {}
    for definition in chaines[1:1 + nombre]:
        code, reste = definition[:par_pixel], definition[par_pixel:].split()
        valeur = reste[reste.index("c") + 1]
        if valeur.lower() == "none":
            couleurs[code] = (0, 0, 0, 0)
        elif re.fullmatch(r"#[0-9A-Fa-f]{6}", valeur):
            couleurs[code] = (int(valeur[1:3], 16), int(valeur[3:5], 16), int(valeur[5:7], 16), 255)
        else:
            raise ValueError(f"{chemin}: colour {valeur!r} not read here")
    pixels = []
    for ligne in chaines[1 + nombre:1 + nombre + hauteur]:
        pixels.extend(couleurs[ligne[i:i + par_pixel]] for i in range(0, largeur * par_pixel,
                                                                         par_pixel))
    return Image(largeur, hauteur, pixels)
