#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks what the install script does for a user who is not root, with and without sudo.

The script runs as that user (nobody when this test runs as root) from a copy, in French, with a
PATH of its own: a dpkg-query that finds nothing installed, and an apt-get and, in three cases, a
sudo that only write down how they were called. It says what is missing and what for before
sudo asks for anything. With a sudo that lets the user run apt-get it installs through sudo;
without sudo, or with one that refuses (a user outside the sudoers file) or that got no password,
it installs nothing, says which of these happened, gives the su -c line that installs everything
without a question, and ends with status 1.

Exit status: 0 when the four cases hold, 1 otherwise, 77 when they cannot run here.
"""

import argparse
import os
import pwd
import shutil
import stat
import subprocess
import sys
import tempfile

SURVEILLANT = """#!/bin/sh
echo "$(basename "$0") $*" >> "{journal}"
"""
# dpkg-query that knows no package.
AUCUN = """#!/bin/sh
exit 1
"""
# sudo that writes itself down, asks for the password on standard error as sudo does, then lets
# the user run apt-get (sudo -l) and runs the command (here the apt-get of this PATH).
SUDO = """#!/bin/sh
echo "sudo $*" >> "{journal}"
echo "[sudo] Mot de passe de nobody : " >&2
[ "$1" = -l ] && exit 0
exec "$@"
"""
# sudo for a user outside the sudoers file: it refuses everything, a password given or not.
SUDO_REFUSE = """#!/bin/sh
echo "sudo $*" >> "{journal}"
echo "Sorry, user nobody may not run sudo on host." >&2
exit 1
"""
# sudo after three empty answers to its question; asked again without a password (-n), it says
# that one is required, in the C locale's words only when asked in it.
SUDO_SANS_MOT_DE_PASSE = """#!/bin/sh
echo "sudo $*" >> "{journal}"
if [ "$1" = -n ]; then
    if [ "$LC_ALL" = C ]; then echo "sudo: a password is required" >&2
    else echo "sudo: un mot de passe est nécessaire" >&2; fi
else
    echo "sudo: 3 incorrect password attempts" >&2
fi
exit 1
"""
# What the script says before sudo asks, and after each refusal.
ANNONCE = "Il manque des paquets Debian pour la construction et le lancement du programme : cmake "
PAS_PERMIS = "sudo ne vous permet pas de lancer apt-get."
SANS_MOT_DE_PASSE = "sudo n'a pas eu votre mot de passe"
LIGNE_SU = ("su -c 'apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y "
            "--no-install-recommends cmake ")
OUTILS = ("bash", "env", "id", "grep", "basename", "dirname", "cat", "mktemp", "rm", "flock")


def ecrire(chemin, texte):
    with open(chemin, "w", encoding="utf-8") as f:
        f.write(texte)
    os.chmod(chemin, 0o755)


def main():
    arguments = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    arguments.add_argument("--source", required=True)
    a = arguments.parse_args()

    racine = os.geteuid() == 0
    if racine and shutil.which("setpriv") is None:
        print("SKIP: no setpriv to run the script as another user")
        return 77
    echecs = []
    with tempfile.TemporaryDirectory(prefix="brivaune-installation-") as dossier:
        os.chmod(dossier, 0o755)
        script = os.path.join(dossier, "installer-dependances.sh")
        shutil.copy(os.path.join(a.source, "scripts", "installer-dependances.sh"), script)
        os.chmod(script, 0o755)
        for cas, sudo in (("without sudo", None), ("with sudo", SUDO),
                          ("with a sudo that refuses", SUDO_REFUSE),
                          ("with a sudo that got no password", SUDO_SANS_MOT_DE_PASSE)):
            chemin = os.path.join(dossier, cas.replace(" ", "-"))
            os.mkdir(chemin)
            journal = os.path.join(chemin, "journal")
            ecrire(journal, "")
            os.chmod(journal, 0o666)
            for outil in OUTILS:
                os.symlink(shutil.which(outil), os.path.join(chemin, outil))
            ecrire(os.path.join(chemin, "dpkg-query"), AUCUN)
            ecrire(os.path.join(chemin, "apt-get"), SURVEILLANT.format(journal=journal))
            if sudo:
                ecrire(os.path.join(chemin, "sudo"), sudo.format(journal=journal))
            commande = [os.path.join(chemin, "bash"), script, "programme"]
            if racine:
                nobody = pwd.getpwnam("nobody")
                commande = [shutil.which("setpriv"), f"--reuid={nobody.pw_uid}", f"--regid={nobody.pw_gid}",
                            "--clear-groups", *commande]
            # Standard error as the terminal shows it, sudo's question included.
            r = subprocess.run(commande, env={"PATH": chemin, "LANG": "fr_FR.UTF-8",
                                              "LANGUAGE": "fr"},
                               cwd=dossier, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                               text=True, timeout=60)
            with open(journal, encoding="utf-8") as f:
                appels = f.read().splitlines()
            print(f"{cas}: status {r.returncode}, calls {appels}\n{r.stderr}")
            annonce = r.stderr.find(ANNONCE)
            if annonce < 0:
                echecs.append(f"{cas}: nothing says what is missing and what for")
            question = r.stderr.find("[sudo]")
            if question >= 0 and not 0 <= annonce < question:
                echecs.append(f"{cas}: sudo asks before the script says what for")
            if sudo is SUDO:
                if r.returncode != 0 or not appels or not all(
                        c.startswith("sudo ") or c.startswith("apt-get ") for c in appels) \
                        or not any(c.startswith("sudo ") and " install " in c for c in appels):
                    echecs.append(f"{cas}: status {r.returncode}, calls {appels}")
                continue
            # Nothing installed: at most the questions put to sudo.
            installe = [c for c in appels if c not in ("sudo -l apt-get", "sudo -n -v")]
            if r.returncode != 1 or installe:
                echecs.append(f"{cas}: status {r.returncode} (expected 1), calls {installe}")
            if LIGNE_SU not in r.stderr:
                echecs.append(f"{cas}: no su -c line naming the packages in {r.stderr!r}")
            if sudo is None and "sudo" in r.stderr:
                echecs.append(f"{cas}: sudo named in {r.stderr!r}")
            attendu, autre = {SUDO_REFUSE: (PAS_PERMIS, SANS_MOT_DE_PASSE),
                              SUDO_SANS_MOT_DE_PASSE: (SANS_MOT_DE_PASSE, PAS_PERMIS)}.get(
                                  sudo, (None, None))
            if attendu and (attendu not in r.stderr or autre in r.stderr):
                echecs.append(f"{cas}: expected {attendu!r}, not {autre!r}, in {r.stderr!r}")
    for echec in echecs:
        print(f"FAIL: {echec}", file=sys.stderr)
    if echecs:
        return 1
    print("PASS: the install script as a user")
    return 0


if __name__ == "__main__":
    sys.exit(main())
