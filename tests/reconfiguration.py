#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks that make test configures each build again before building it.

A build first made by make run, or make build-asan, was configured without the test tools; make
test installs them, and only a configuration run after that defines the tests that need them
(the log-off's session manager, the fuzz target). Built before that configuration, or without
one, those tests would have no program. The order is read from make's dry run, which runs
nothing.

Exit status: 0 when the three builds are configured, built and tested in that order, 1 otherwise.
"""

import argparse
import os
import subprocess
import sys
import tempfile


def main():
    arguments = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    arguments.add_argument("--source", required=True)
    a = arguments.parse_args()

    echecs = []
    with tempfile.TemporaryDirectory(prefix="brivaune-make-") as dossier:
        builds = {"BUILD": f"{dossier}/normal", "BUILD_ASAN": f"{dossier}/asan",
                  "BUILD_TSAN": f"{dossier}/tsan"}
        # All already configured, as by an earlier make run, make build-asan or make test.
        for build in builds.values():
            os.mkdir(build)
            open(os.path.join(build, "build.ninja"), "w").close()
        # Not the flags of a make that runs this test: its variables would reach the dry run.
        environnement = {c: v for c, v in os.environ.items()
                         if c not in ("MAKEFLAGS", "MFLAGS", "MAKELEVEL")}
        seche = subprocess.run(
            ["make", "-n", "-C", a.source, "test"] + [f"{v}={d}" for v, d in builds.items()],
            capture_output=True, text=True, env=environnement)
        if seche.returncode != 0:
            print(seche.stdout + seche.stderr, file=sys.stderr)
            print("FAIL: make -n test failed", file=sys.stderr)
            return 1
        lignes = seche.stdout.splitlines()

        def derniere(debut):
            trouvees = [i for i, l in enumerate(lignes) if l.startswith(debut)]
            return trouvees[-1] if trouvees else None

        for variable, build in builds.items():
            configuration = derniere(f"cmake -S . -B {build}")
            construction = derniere(f"cmake --build {build}")
            tests = derniere(f"cd {build} && ctest")
            if None in (configuration, construction, tests):
                echecs.append(f"{variable}: configure {configuration}, build {construction}, "
                              f"ctest {tests}")
            elif not configuration < construction < tests:
                echecs.append(f"{variable}: configured at line {configuration}, built at line "
                              f"{construction}, tested at line {tests}")
    print(seche.stdout)
    for echec in echecs:
        print(f"FAIL: {echec}", file=sys.stderr)
    return 1 if echecs else 0


if __name__ == "__main__":
    sys.exit(main())
