#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Builds the Debian package twice, as make package does, and checks that both give the same bytes.

The second build runs later, from a copy of the tree whose files all bear the time of the copy,
into a folder at another depth, with another umask and time zone, so that a build path, a build
time, a file's date or a file mode that reached the package would show. The first
build's packages stay in DOSSIER/un for the package checks; when the two differ, the members that
differ are named.

Exit status: 0 when both builds give the same packages, 1 when they do not or a build fails, 77
when the package cannot be built here.
"""

import argparse
import filecmp
import os
import shutil
import subprocess
import sys


def copier_maintenant(source, destination):
    """A copy of the tree without its build folders, every file dated now."""
    def laisses(dossier, noms):
        haut = os.path.samefile(dossier, source)
        return [n for n in noms if n == "__pycache__" or
                (haut and (n.startswith("build") or n == ".git"))]
    shutil.copytree(source, destination, symlinks=True, ignore=laisses)
    for racine, dossiers, fichiers in os.walk(destination):
        for nom in dossiers + fichiers:
            os.utime(os.path.join(racine, nom), follow_symlinks=False)


def construire(script, dossier, taches, umask, fuseau):
    environnement = dict(os.environ, TZ=fuseau)
    ancien = os.umask(umask)
    try:
        construction = subprocess.run([script, dossier, str(taches)], env=environnement,
                                      capture_output=True, text=True)
    finally:
        os.umask(ancien)
    if construction.returncode != 0:
        print(construction.stdout + construction.stderr, file=sys.stderr)
        print(f"FAIL: the package build in {dossier} failed", file=sys.stderr)
        return None
    return sorted(n for n in os.listdir(dossier) if n.endswith(".deb"))


def differences(premier, second, dossier):
    """The members of two .deb files that differ, unpacked with dpkg-deb -R."""
    racines = []
    for numero, deb in enumerate((premier, second)):
        racine = os.path.join(dossier, f"ouvert{numero}")
        shutil.rmtree(racine, ignore_errors=True)
        subprocess.run(["dpkg-deb", "-R", deb, racine], check=True)
        racines.append(racine)
    noms = []

    def comparer(c, relatif):
        noms.extend(os.path.join(relatif, n) for n in c.left_only + c.right_only + c.diff_files)
        for nom, sous in c.subdirs.items():
            comparer(sous, os.path.join(relatif, nom))
    comparer(filecmp.dircmp(*racines), "")
    for racine in racines:
        shutil.rmtree(racine)
    return noms or ["(the archives only)"]


def main():
    arguments = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    arguments.add_argument("--source", required=True)
    arguments.add_argument("--dossier", required=True)
    arguments.add_argument("--taches", type=int, default=2)
    a = arguments.parse_args()

    manquants = [o for o in ("dpkg-buildpackage", "dh", "dpkg-deb") if shutil.which(o) is None]
    if manquants:
        print(f"SKIP: missing {', '.join(manquants)} (scripts/installer-dependances.sh paquet)")
        return 77

    shutil.rmtree(a.dossier, ignore_errors=True)
    un = os.path.join(a.dossier, "un")
    deux = os.path.join(a.dossier, "deux", "ailleurs")
    premiers = construire(os.path.join(a.source, "scripts", "construire-paquet.sh"), un,
                          a.taches, 0o022, "UTC")
    arbre = os.path.join(a.dossier, "deux", "arbre")
    copier_maintenant(a.source, arbre)
    seconds = construire(os.path.join(arbre, "scripts", "construire-paquet.sh"), deux,
                         a.taches, 0o002, "Pacific/Kiritimati")
    if premiers is None or seconds is None:
        return 1
    print(f"packages: {', '.join(premiers)}")
    if premiers != seconds or not premiers:
        print(f"FAIL: the builds made {premiers} and {seconds}", file=sys.stderr)
        return 1
    echecs = 0
    for nom in premiers:
        premier, second = os.path.join(un, nom), os.path.join(deux, nom)
        if filecmp.cmp(premier, second, shallow=False):
            print(f"same bytes: {nom}, {os.path.getsize(premier)} bytes")
            continue
        echecs += 1
        print(f"FAIL: {nom} differs: {', '.join(differences(premier, second, a.dossier))}",
              file=sys.stderr)
    # Only the first build's packages are kept for the checks.
    shutil.rmtree(os.path.join(a.dossier, "deux"))
    shutil.rmtree(os.path.join(un, "src"))
    if echecs:
        return 1
    print("PASS: reproducible")
    return 0


if __name__ == "__main__":
    sys.exit(main())
