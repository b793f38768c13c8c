#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs the end-to-end suite from a private folder, as a checkout in a home folder of mode 0700
(Debian's default for new users) is: the suite's scripts and the program are copied into a
folder that only its owner may enter, and every case runs from those copies. What a case runs as
another user (nobody, as root) must then still reach its files.

Exit status: 0 when every case holds or skips itself, 1 when one does not, 77 when all skip.
"""

import argparse
import glob
import os
import shutil
import subprocess
import sys
import tempfile

ICI = os.path.dirname(os.path.abspath(__file__))
CAS = ["oui", "non", "fichier", "absent", "ligne"]


def main():
    arguments = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    arguments.add_argument("--programme", required=True)
    arguments.add_argument("--version-attendue", required=True)
    a = arguments.parse_args()

    prive = tempfile.mkdtemp(prefix="brivaune-prive-")
    try:
        os.chmod(prive, 0o700)
        suite = os.path.join(prive, "e2e")
        os.mkdir(suite, 0o700)
        for script in glob.glob(os.path.join(ICI, "*.py")):
            shutil.copy(script, suite)
        # The tests' X server, one folder up from the suite as in the checkout.
        shutil.copy(os.path.join(os.path.dirname(ICI), "serveur_x.py"), prive)
        programme = os.path.join(prive, "brivaune")
        shutil.copy(a.programme, programme)
        os.chmod(programme, 0o700)

        statuts = {}
        for cas in CAS:
            print(f"== {cas}", flush=True)
            statuts[cas] = subprocess.run(
                [sys.executable, os.path.join(suite, "bout_en_bout.py"), "--programme",
                 programme, "--cas", cas, "--version-attendue", a.version_attendue]).returncode
    finally:
        shutil.rmtree(prive, ignore_errors=True)

    print("statuses from a 0700 folder:", statuts)
    if any(s not in (0, 77) for s in statuts.values()):
        return 1
    return 77 if all(s == 77 for s in statuts.values()) else 0


if __name__ == "__main__":
    sys.exit(main())
