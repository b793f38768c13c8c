#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks what the install script does for a user who is not root, with and without sudo.

The script runs as that user (nobody when this test runs as root) from a copy, with a PATH of
its own: a dpkg-query that finds nothing installed, and an apt-get and, in two cases, a sudo that
only write down how they were called. With a sudo that lets the user run apt-get it installs
through sudo; without sudo, or with one that refuses (a user outside the sudoers file, or no
password given), it installs nothing, says what to install and how (su -c ...) and ends with
status 1.

Exit status: 0 when the three cases hold, 1 otherwise, 77 when they cannot run here.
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
# sudo that writes itself down, then lets the user run apt-get (sudo -l) and runs the command
# (here the apt-get of this PATH).
SUDO = """#!/bin/sh
echo "sudo $*" >> "{journal}"
[ "$1" = -l ] && exit 0
exec "$@"
"""
# sudo for a user outside the sudoers file, or who gave no password: it refuses everything.
SUDO_REFUSE = """#!/bin/sh
echo "sudo $*" >> "{journal}"
echo "nobody is not in the sudoers file." >&2
exit 1
"""
OUTILS = ("bash", "env", "id", "grep", "basename", "dirname", "cat")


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
                          ("with a sudo that refuses", SUDO_REFUSE)):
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
            r = subprocess.run(commande, env={"PATH": chemin, "LANG": "C.UTF-8"}, cwd=dossier,
                               capture_output=True, text=True, timeout=60)
            with open(journal, encoding="utf-8") as f:
                appels = f.read().splitlines()
            print(f"{cas}: status {r.returncode}, calls {appels}\n{r.stdout}{r.stderr}")
            if sudo is SUDO:
                if r.returncode != 0 or not appels or not all(
                        c.startswith("sudo ") or c.startswith("apt-get ") for c in appels) \
                        or not any(c.startswith("sudo ") and " install " in c for c in appels):
                    echecs.append(f"{cas}: status {r.returncode}, calls {appels}")
                continue
            # Nothing installed: at most the question put to sudo.
            installe = [c for c in appels if c != "sudo -l apt-get"]
            if r.returncode != 1 or installe:
                echecs.append(f"{cas}: status {r.returncode} (expected 1), calls {installe}")
            if "su -c 'apt-get update && apt-get install --no-install-recommends cmake " \
                    not in r.stderr:
                echecs.append(f"{cas}: no su -c line naming the packages in {r.stderr!r}")
            if sudo is None and "sudo" in r.stderr:
                echecs.append(f"{cas}: sudo named in {r.stderr!r}")
    for echec in echecs:
        print(f"FAIL: {echec}", file=sys.stderr)
    if echecs:
        return 1
    print("PASS: the install script as a user")
    return 0


if __name__ == "__main__":
    sys.exit(main())
