#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Unpacks the Debian package into a clean folder and checks it as a user would get it.

- The control fields: name, version, architecture, and dependencies that are real Debian packages:
  each one installed here, and among them the owner of every library the program links, of the
  Qt platform plugin for X11, of the fonts that stand in for Arial and Courier and of the
  proportional font that sans-serif gives Qt's dialogs; Qt's Wayland platform and rtkit
  recommended.
- The program: a position-independent executable, linked with full RELRO and immediate binding.
- The files: the program, its desktop entry (which desktop-file-validate accepts) and the type of
  its sequence files (shared-mime-info tells a sequence file by its content, another .dat file
  not, and the entry opens that type), its scalable
  icon in the hicolor theme and PNG sizes from 16 to 256 px, each drawn at its own size rather
  than enlarged from a smaller picture, its AppStream metainfo (which appstreamcli validate
  --pedantic --no-net accepts, with the package's version as its release and no address kept
  for examples, which a software centre would show as a broken link or picture; nor is the
  Homepage field one), its manual pages in
  English and in French (which man renders without a warning), the machine-readable copyright,
  the changelog (whose version is the package's) and lintian's overrides; no set-uid or set-gid
  bit, no capability, no maintainer script that could add one.
- lintian --pedantic --display-info prints no tag for the package and its debug symbols, but
  those that the package overrides.
- The unpacked program starts: the end-to-end Oui case runs it from the folder.

Exit status: 0 when the package holds, 1 when it does not, 77 when it cannot be checked here.
"""

import argparse
import gzip
import os
import re
import shutil
import stat
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

ICI = os.path.dirname(os.path.abspath(__file__))
E2E = os.path.join(os.path.dirname(ICI), "e2e")
# No __pycache__ in the checkout.
sys.dont_write_bytecode = True
sys.path.insert(0, E2E)
import images  # noqa: E402

PROGRAMME = "usr/bin/brivaune"
ENTREE = "usr/share/applications/brivaune.desktop"
TYPE_MIME = "usr/share/mime/packages/brivaune.xml"
TYPE_SEQUENCE = "text/x-brivaune-sequence"
TAILLES_ICONE = (16, 24, 32, 48, 64, 128, 256)
ICONES = {t: f"usr/share/icons/hicolor/{t}x{t}/apps/brivaune.png" for t in TAILLES_ICONE}
SVG = "usr/share/icons/hicolor/scalable/apps/brivaune.svg"
METAINFO = "usr/share/metainfo/org.example.brivaune.metainfo.xml"
MANUELS = {"en": "usr/share/man/man1/brivaune.1.gz", "fr": "usr/share/man/fr/man1/brivaune.1.gz"}
SURCHARGES = "usr/share/lintian/overrides/brivaune"
COPYRIGHT = "usr/share/doc/brivaune/copyright"
CHANGELOG = "usr/share/doc/brivaune/changelog.gz"
FORMAT_COPYRIGHT = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
# fontconfig's metric-compatible stand-ins for the window's Arial and Courier.
POLICES = ("Liberation Sans", "Liberation Mono")

echecs = []


def verifier(condition, message):
    if not condition:
        echecs.append(message)
        print(f"FAIL: {message}", file=sys.stderr)
    return condition


# The tools whose words are read here (readelf's "Type:", dpkg's fields) are asked for them
# in the C locale: the user's may translate them.
SANS_TRADUCTION = dict({c: v for c, v in os.environ.items() if c != "LANGUAGE"}, LC_ALL="C.UTF-8")


def sortie(*commande, **options):
    return subprocess.run(commande, check=True, capture_output=True, text=True,
                          **dict({"env": SANS_TRADUCTION}, **options)).stdout


def proprietaire(chemin):
    """The Debian package that installed a file, trying its /usr and non-/usr names (merged
    /usr: dpkg knows each file by the name its package gave it)."""
    noms = {chemin, os.path.realpath(chemin)}
    for nom in list(noms):
        noms.add(nom[4:] if nom.startswith("/usr/") else "/usr" + nom)
    for nom in sorted(noms):
        r = subprocess.run(["dpkg", "-S", nom], capture_output=True, text=True)
        if r.returncode == 0:
            return r.stdout.split(":", 1)[0].split(",")[0].strip()
    return None


def dependances(champ):
    """Package names of a Depends or Recommends field; each entry may hold alternatives."""
    noms = []
    if not champ.strip():
        return noms
    for entree in champ.split(","):
        for alternative in entree.split("|"):
            nom = re.match(r"\s*([a-z0-9][a-z0-9+.-]+)(?::\w+)?\s*(\(.*\))?\s*$", alternative)
            verifier(nom is not None, f"entry {alternative.strip()!r} is not a package")
            if nom:
                noms.append(nom.group(1))
    return noms


def fictive(adresse):
    """True for an address that is kept for examples and leads nowhere (RFC 2606)."""
    hote = re.match(r"^\w+://([^/:]+)", adresse or "")
    hote = (hote.group(1) if hote else "").lower()
    return hote in ("localhost", "example.org", "example.com", "example.net") or \
        hote.endswith((".example.org", ".example.com", ".example.net", ".example", ".invalid",
                       ".test", ".localhost"))


def installe(paquet):
    r = subprocess.run(["dpkg-query", "-W", "-f=${Status}", paquet], capture_output=True,
                       text=True)
    return r.returncode == 0 and r.stdout.endswith("installed") and "not-installed" not in r.stdout


def verifier_controle(deb, version, racine):
    champs = {}
    for ligne in sortie("dpkg-deb", "-f", deb, "Package", "Version", "Architecture",
                        "Depends", "Recommends", "Homepage").splitlines():
        cle, _, valeur = ligne.partition(":")
        champs[cle] = valeur.strip()
    verifier(champs.get("Package") == "brivaune", f"Package {champs.get('Package')!r}")
    verifier(champs.get("Version") == version, f"Version {champs.get('Version')!r}, "
             f"expected {version!r}")
    verifier(not fictive(champs.get("Homepage")),
             f"Homepage {champs.get('Homepage')!r} is a placeholder")
    architecture = sortie("dpkg", "--print-architecture").strip()
    verifier(champs.get("Architecture") == architecture,
             f"Architecture {champs.get('Architecture')!r}, expected {architecture!r}")

    depend = dependances(champs.get("Depends", ""))
    print(f"Depends: {champs.get('Depends', '')}")
    for nom in depend:
        verifier(installe(nom), f"dependency {nom} is not an installed Debian package here")

    besoins = {}
    binaire = os.path.join(racine, PROGRAMME)
    lies = re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]",
                      sortie("readelf", "-d", binaire))
    chemins = dict(re.findall(r"^\s*(\S+) => (/\S+)", sortie("ldd", binaire), re.M))
    for bibliotheque in lies:
        verifier(bibliotheque in chemins, f"{bibliotheque} not found by the loader")
        if bibliotheque in chemins:
            besoins[bibliotheque] = proprietaire(chemins[bibliotheque])

    dossier_greffons = sortie("qtpaths6", "--plugin-dir").strip()
    besoins["Qt platform plugin xcb"] = proprietaire(
        os.path.join(dossier_greffons, "platforms", "libqxcb.so"))
    for famille in POLICES:
        fichiers = sortie("fc-list", f":family={famille}", "file").split()
        verifier(fichiers, f"no font of family {famille} here")
        if fichiers:
            besoins[f"font {famille}"] = proprietaire(fichiers[0].rstrip(":"))
    # Qt's dialogs and menus are set in fontconfig's sans-serif: a proportional font (no spacing
    # of 100, monospace, or 90, dual) from a dependency, not whatever family comes first.
    famille, espacement, fichier = sortie("fc-match", "-f", "%{family[0]}|%{spacing}|%{file}",
                                          "sans-serif").split("|")
    verifier(espacement not in ("90", "100"), f"sans-serif is {famille}, a monospace font")
    besoins[f"sans-serif font {famille}"] = proprietaire(fichier)

    for besoin, paquet in besoins.items():
        verifier(paquet is not None, f"no Debian package owns {besoin}")
        if paquet is not None:
            verifier(paquet in depend, f"{besoin} comes from {paquet}, missing from Depends")
    # Wayland is recommended, not required: an X session does without it.
    wayland = proprietaire(os.path.join(dossier_greffons, "platforms", "libqwayland-generic.so"))
    verifier(wayland is not None, "no Debian package owns Qt's Wayland platform plugin")
    recommande = dependances(champs.get("Recommends", ""))
    verifier(wayland in recommande,
             f"Qt's Wayland platform plugin comes from {wayland}, missing from Recommends")
    # RealtimeKit gives the run's thread real-time priority in a desktop session; without it the
    # run goes on at the normal priority.
    verifier("rtkit" in recommande, "rtkit missing from Recommends")
    verifier("rtkit" not in depend, "rtkit in Depends, though the program runs without it")
    print("needed:", ", ".join(f"{b} ({p})" for b, p in besoins.items()))


def verifier_fichiers(deb, racine, dossier):
    liste = sortie("dpkg-deb", "--contents", deb).splitlines()
    fichiers = {}
    for ligne in liste:
        mode, proprietaires, _, _, _, nom = ligne.split(None, 5)
        nom = nom.split(" -> ")[0].lstrip("./").rstrip("/")
        verifier(proprietaires == "root/root", f"{nom} belongs to {proprietaires}")
        verifier(mode[3] in "x-" and mode[6] in "x-" and mode[9] in "x-",
                 f"{nom} has mode {mode} (set-uid, set-gid or sticky)")
        if mode[0] == "-":
            fichiers[nom] = mode
    attendus = {PROGRAMME: "-rwxr-xr-x"}
    for nom in (ENTREE, TYPE_MIME, METAINFO, *MANUELS.values(), COPYRIGHT, CHANGELOG, SURCHARGES,
                SVG, *ICONES.values()):
        attendus[nom] = "-rw-r--r--"
    verifier(fichiers == attendus, f"package files {fichiers}, expected {attendus}")

    controle = os.path.join(dossier, "controle")
    subprocess.run(["dpkg-deb", "--control", deb, controle], check=True)
    scripts = sorted(set(os.listdir(controle)) - {"control", "md5sums"})
    verifier(not scripts, f"maintainer scripts in the package: {scripts}")

    for nom in attendus:
        chemin = os.path.join(racine, nom)
        if not verifier(os.path.isfile(chemin), f"{nom} missing after dpkg -x"):
            continue
        mode = os.stat(chemin).st_mode
        verifier(not mode & (stat.S_ISUID | stat.S_ISGID), f"{nom} unpacked set-uid or set-gid")
        try:
            os.getxattr(chemin, "security.capability")
            verifier(False, f"{nom} unpacked with a file capability")
        except OSError:
            pass

    entree = os.path.join(racine, ENTREE)
    if os.path.isfile(entree):
        validation = subprocess.run(["desktop-file-validate", entree], capture_output=True,
                                    text=True)
        verifier(validation.returncode == 0 and not validation.stdout.strip(),
                 f"desktop-file-validate: {validation.stdout.strip()}")
        with open(entree, encoding="utf-8") as f:
            cles = dict(re.findall(r"^([A-Za-z\[\]@_]+)=(.*)$", f.read(), re.M))
        # The file a user opens from the file manager comes as the one argument.
        verifier(cles.get("Exec") == os.path.basename(PROGRAMME) + " %f",
                 f"Exec={cles.get('Exec')}")
        verifier(cles.get("Icon") == "brivaune", f"Icon={cles.get('Icon')}")
        for cle in ("Name", "Comment", "GenericName"):
            verifier(cles.get(cle), f"no {cle} in the desktop entry")
        for cle in ("Comment", "GenericName"):
            verifier(cles.get(f"{cle}[fr]") and cles.get(f"{cle}[fr]") != cles.get(cle),
                     f"{cle}[fr] missing or the same as {cle}")
        verifier(cles.get("MimeType") == TYPE_SEQUENCE + ";", f"MimeType={cles.get('MimeType')}")
    verifier_type_mime(racine, dossier)

    svg = os.path.join(racine, SVG)
    if os.path.isfile(svg):
        dessin = ET.parse(svg).getroot()
        verifier(dessin.tag == "{http://www.w3.org/2000/svg}svg" and dessin.get("viewBox"),
                 f"{SVG} is not an SVG picture with a viewBox")
    for taille, nom in ICONES.items():
        icone = os.path.join(racine, nom)
        if not os.path.isfile(icone):
            continue
        lue = images.lire_png(icone)
        if not verifier((lue.largeur, lue.hauteur) == (taille, taille),
                        f"{nom}: {lue.largeur}x{lue.hauteur}, expected {taille}x{taille}"):
            continue
        # An enlarged picture repeats its rows and columns; one drawn at its size, with round
        # shapes and a slanted lever, hardly ever does.
        lignes = [tuple(lue.pixel(x, y) for x in range(taille)) for y in range(taille)]
        colonnes = [tuple(lue.pixel(x, y) for y in range(taille)) for x in range(taille)]
        repetees = sum(a == b for suite in (lignes, colonnes) for a, b in zip(suite, suite[1:]))
        verifier(repetees <= taille // 4,
                 f"{nom}: {repetees} rows and columns repeat the one before, as in an "
                 f"enlarged picture")
        opaques = sum(lue.pixel(x, y)[3] == 255 for y in range(taille) for x in range(taille))
        verifier(opaques >= taille * taille // 4, f"{nom}: only {opaques} opaque pixels")


def verifier_type_mime(racine, dossier):
    """The type that shared-mime-info gives files by their content once the package's definition
    is in its database beside freedesktop.org's own, as GLib's file managers ask it."""
    definition = os.path.join(racine, TYPE_MIME)
    if not verifier(os.path.isfile(definition), f"no {TYPE_MIME}"):
        return
    donnees = os.path.join(dossier, "mime-donnees")
    paquets = os.path.join(donnees, "mime", "packages")
    os.makedirs(paquets)
    shutil.copy(definition, paquets)
    shutil.copy("/usr/share/mime/packages/freedesktop.org.xml", paquets)
    sortie("update-mime-database", os.path.join(donnees, "mime"))
    # Each name ends in .dat: the content alone must decide.
    cas = {
        "sequence.dat": (b"110000000011, T = 1\r\n000000000000, T = 2\r\n", TYPE_SEQUENCE),
        "une-ligne.dat": (b"000000000000, T = 3600", TYPE_SEQUENCE),
        "autre.dat": (b"hello world, T = 1\n", "text/plain"),
        "presque.dat": (b"110000000021, T = 1\r\n", "text/plain"),
        "sans-espace.dat": (b"110000000011,T = 1\r\n", "text/plain"),
    }
    for nom, (octets, _) in cas.items():
        with open(os.path.join(dossier, nom), "wb") as f:
            f.write(octets)
    lecture = ("import sys, gi\n"
               "gi.require_version('Gio', '2.0')\n"
               "from gi.repository import Gio\n"
               "for chemin in sys.argv[1:]:\n"
               "    with open(chemin, 'rb') as f:\n"
               "        print(Gio.content_type_guess(chemin, f.read())[0])\n")
    types = sortie("/usr/bin/python3", "-c", lecture,
                   *(os.path.join(dossier, nom) for nom in cas),
                   env=dict(os.environ, XDG_DATA_DIRS=donnees,
                            XDG_DATA_HOME=os.path.join(dossier, "nulle-part"))).split()
    for (nom, (_, attendu)), lu in zip(cas.items(), types):
        verifier(lu == attendu, f"{nom}: type {lu}, expected {attendu}")


# What AppStream 1.0 says of a metainfo without a homepage, a warning that fails the validation
# (Debian 12's AppStream has no such warning). Brivaune has no public address yet: that warning
# alone is allowed, and the package overrides the lintian tag it brings (debian/rules).
SANS_ACCUEIL = "url-homepage-missing"


def valider_metainfo(metainfo):
    return subprocess.run(["appstreamcli", "validate", "--pedantic", "--no-net", metainfo],
                          capture_output=True, text=True, env=SANS_TRADUCTION)


def sans_page_d_accueil(validation):
    """True when the validation's only warnings and errors are the missing homepage's."""
    graves = re.findall(r"^[EW]: \S+: (\S+)$", validation.stdout, re.M)
    return bool(graves) and all(g == SANS_ACCUEIL for g in graves)


def verifier_documents(racine, version):
    """Metainfo, copyright and changelog, beside what lintian checks."""
    metainfo = os.path.join(racine, METAINFO)
    if os.path.isfile(metainfo):
        validation = valider_metainfo(metainfo)
        verifier(validation.returncode == 0 or sans_page_d_accueil(validation),
                 f"appstreamcli validate: {validation.stdout.strip()} {validation.stderr.strip()}")
        composant = ET.parse(metainfo).getroot()
        versions = [r.get("version") for r in composant.iter("release")]
        verifier(versions[:1] == [version], f"metainfo releases {versions}, expected {version} first")
        verifier(composant.findtext("launchable") == os.path.basename(ENTREE),
                 f"metainfo launchable {composant.findtext('launchable')!r}")
        # A software centre shows what the metainfo points to: no address that leads nowhere.
        for adresse in [u.text for u in composant.iter("url")] + \
                [i.text for i in composant.iter("image")]:
            verifier(not fictive(adresse), f"metainfo points to the placeholder {adresse!r}")
    for langue, nom in MANUELS.items():
        manuel = os.path.join(racine, nom)
        if not os.path.isfile(manuel):
            continue
        rendu = subprocess.run(["man", "--warnings", "-E", "UTF-8", "-l", manuel],
                               capture_output=True, text=True,
                               env=dict(os.environ, LC_ALL="C.UTF-8", MANWIDTH="80",
                                        MAN_KEEP_FORMATTING="", MANPAGER="cat", PAGER="cat"))
        texte = re.sub(r".\x08", "", rendu.stdout)
        verifier(rendu.returncode == 0 and not rendu.stderr.strip(),
                 f"{nom}: man says {rendu.stderr.strip()!r}")
        titre = {"en": "NAME", "fr": "NOM"}[langue]
        verifier(re.search(rf"^{titre}\n\s+brivaune \S ", texte, re.M),
                 f"{nom}: no {titre} section naming brivaune")
        perdu = re.search(r"\S+ ,", texte.replace("\u00ab ,", ""))
        verifier(perdu is None, f"{nom}: a space before a comma in {perdu and perdu.group()!r}")
    copyright = os.path.join(racine, COPYRIGHT)
    if os.path.isfile(copyright):
        with open(copyright, encoding="utf-8") as f:
            texte = f.read()
        verifier(texte.splitlines()[0] == FORMAT_COPYRIGHT, "copyright is not machine-readable")
        verifier("License: GPL-3+" in texte, "copyright names no GPL-3+ licence")
    changelog = os.path.join(racine, CHANGELOG)
    if os.path.isfile(changelog):
        with gzip.open(changelog, "rt", encoding="utf-8") as f:
            premiere = f.readline()
        verifier(premiere.startswith(f"brivaune ({version}) "),
                 f"changelog's latest entry {premiere.strip()!r}, expected version {version}")


def verifier_durcissement(racine):
    """The flags that Debian's dpkg-buildflags gives with hardening=+all."""
    binaire = os.path.join(racine, PROGRAMME)
    if not os.path.isfile(binaire):
        return
    entete = sortie("readelf", "-h", binaire)
    verifier(re.search(r"Type:\s+DYN", entete), "the program is not position-independent")
    dynamique = sortie("readelf", "-d", binaire)
    verifier(re.search(r"\(FLAGS_1\).*\bNOW\b", dynamique) or "BIND_NOW" in dynamique,
             "the program is not linked with immediate binding (BIND_NOW)")
    verifier("GNU_RELRO" in sortie("readelf", "-lW", binaire), "no RELRO segment in the program")
    symboles = sortie("readelf", "--dyn-syms", "-W", binaire)
    verifier("__stack_chk_fail" in symboles, "the program has no stack protector")
    verifier(re.search(r"__\w+_chk\b", symboles.replace("__stack_chk_fail", "")),
             "the program calls no fortified function")


def verifier_lintian(debs):
    """No tag at all, informational and pedantic ones included, but the package's overrides.
    lintian's temporary files go to a folder of the test's own, removed afterwards."""
    with tempfile.TemporaryDirectory(prefix="brivaune-lintian-") as temporaire:
        r = subprocess.run(["lintian", "--pedantic", "--display-info", "--no-tag-display-limit",
                            *debs], capture_output=True, text=True,
                           env=dict(SANS_TRADUCTION, TMPDIR=temporaire))
    etiquettes = [l for l in r.stdout.splitlines() if re.match(r"^[A-Z]: ", l)]
    print(f"lintian: status {r.returncode}, {len(etiquettes)} tags")
    verifier(r.returncode == 0 and not etiquettes,
             "lintian: " + ("; ".join(etiquettes) or r.stderr.strip()))


def main():
    arguments = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    arguments.add_argument("--dossier", required=True,
                           help="the folder where the package build left its .deb files")
    arguments.add_argument("--version", required=True)
    arguments.add_argument("--artefacts")
    a = arguments.parse_args()

    manquants = [o for o in ("dpkg-deb", "desktop-file-validate", "readelf", "qtpaths6",
                             "fc-list", "fc-match", "lintian", "appstreamcli", "man", "update-mime-database")
                 if shutil.which(o) is None]
    if manquants:
        print(f"SKIP: missing {', '.join(manquants)} (scripts/installer-dependances.sh)")
        return 77

    debs = sorted(os.path.join(a.dossier, n) for n in os.listdir(a.dossier)
                  if n.endswith(".deb"))
    principaux = [d for d in debs if os.path.basename(d).startswith("brivaune_")]
    if len(principaux) != 1:
        print(f"FAIL: {len(principaux)} brivaune packages in {a.dossier}", file=sys.stderr)
        return 1
    deb = principaux[0]
    print(f"package {os.path.basename(deb)}, {os.path.getsize(deb)} bytes")

    with tempfile.TemporaryDirectory(prefix="brivaune-paquet-") as dossier:
        racine = os.path.join(dossier, "racine")
        os.mkdir(racine)
        subprocess.run(["dpkg", "-x", deb, racine], check=True)

        verifier_fichiers(deb, racine, dossier)
        verifier_documents(racine, a.version)
        verifier_controle(deb, a.version, racine)
        verifier_durcissement(racine)
        verifier_lintian(debs)

        if os.path.isfile(os.path.join(racine, PROGRAMME)):
            commande = [os.path.join(E2E, "bout_en_bout.py"), "--programme",
                        os.path.join(racine, PROGRAMME), "--cas", "oui"]
            if a.artefacts:
                commande += ["--artefacts", a.artefacts]
            depart = subprocess.run(commande)
            if depart.returncode == 77:
                print("SKIP: the unpacked program cannot be started here")
                return 77
            verifier(depart.returncode == 0, "the unpacked program did not start as expected")

    if echecs:
        return 1
    print("PASS: package")
    return 0


if __name__ == "__main__":
    sys.exit(main())
