#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks that make run builds the program alone, not the tests, benchmarks or fuzz target.

make's dry run gives the configuration and build commands of make run for a fresh build folder;
the configuration is then run for real, and Ninja's own dry run of the build says what it would
compile. The program's entry must be among it, and nothing from tests/, bench/ or fuzz/, in the
configured build either.

Exit status: 0 when make run builds the program alone, 1 otherwise.
"""

import argparse
import os
import re
import shlex
import subprocess
import sys
import tempfile


def main():
    arguments = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    arguments.add_argument("--source", required=True)
    a = arguments.parse_args()

    # Not the flags of a make that runs this test: its variables would reach the dry run.
    environnement = {c: v for c, v in os.environ.items()
                     if c not in ("MAKEFLAGS", "MFLAGS", "MAKELEVEL")}
    echecs = []
    with tempfile.TemporaryDirectory(prefix="brivaune-run-") as dossier:
        build = os.path.join(dossier, "build")
        seche = subprocess.run(["make", "-n", "-C", a.source, "run", f"BUILD={build}"],
                               capture_output=True, text=True, env=environnement)
        if seche.returncode != 0:
            print(seche.stdout + seche.stderr, file=sys.stderr)
            print("FAIL: make -n run failed", file=sys.stderr)
            return 1
        # make prints a recipe line continued with a backslash as it stands in the Makefile.
        lignes = seche.stdout.replace("\\\n", " ").splitlines()
        configuration = [l for l in lignes if l.startswith(f"cmake -S . -B {build}")]
        construction = [l for l in lignes if l.startswith(f"cmake --build {build}")]
        if len(configuration) != 1 or len(construction) != 1:
            print(seche.stdout, file=sys.stderr)
            print("FAIL: make run does not configure and build once", file=sys.stderr)
            return 1
        subprocess.run(shlex.split(configuration[0]), cwd=a.source, check=True,
                       stdout=subprocess.DEVNULL, env=environnement)
        with open(os.path.join(build, "build.ninja"), encoding="utf-8") as f:
            regles = f.read()
        for dossier_source in ("tests", "bench", "fuzz"):
            if re.search(rf"^build {re.escape(dossier_source)}/", regles, re.M):
                echecs.append(f"the configured build has targets in {dossier_source}/")
        essai = subprocess.run(shlex.split(construction[0]) + ["--", "-n"], capture_output=True,
                               text=True, check=True, env=environnement)
        compiles = re.findall(r"Building CXX object (\S+)", essai.stdout)
        print(f"make run would compile {len(compiles)} files")
        if "app/CMakeFiles/brivaune.dir/main.cpp.o" not in compiles:
            echecs.append("make run would not compile the program's entry")
        autres = [c for c in compiles if re.match(r"(tests|bench|fuzz)/", c)]
        if autres:
            echecs.append(f"make run would compile {', '.join(autres)}")
    for echec in echecs:
        print(f"FAIL: {echec}", file=sys.stderr)
    if echecs:
        return 1
    print("PASS: make run builds the program alone")
    return 0


if __name__ == "__main__":
    sys.exit(main())
