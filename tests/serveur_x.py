#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs one command against a private X server: Xvfb on the display it picks itself, with its own
cookie, and no window manager. The command gets DISPLAY and XAUTHORITY for it and the xcb
platform; its exit status is this script's.

Exit status 77 when Xvfb, xauth or xdotool is missing here.

Usage: serveur_x.py COMMAND [ARGUMENT...]
"""

import os
import secrets
import shutil
import subprocess
import sys
import tempfile


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    manquants = [o for o in ("Xvfb", "xauth", "xdotool") if shutil.which(o) is None]
    if manquants:
        print(f"SKIP: {', '.join(manquants)} not found")
        return 77

    with tempfile.TemporaryDirectory(prefix="brivaune-x-") as dossier:
        cookie = secrets.token_hex(16)
        auth_serveur = os.path.join(dossier, "xauth-serveur")
        auth_client = os.path.join(dossier, "xauth-client")
        for chemin in (auth_serveur, auth_client):
            os.close(os.open(chemin, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o600))
        subprocess.run(["xauth", "-q", "-f", auth_serveur, "add", ":0", "MIT-MAGIC-COOKIE-1",
                        cookie], check=True)
        journal = os.path.join(dossier, "xvfb.log")
        lecture, ecriture = os.pipe()
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(ecriture), "-auth", auth_serveur, "-nolisten", "tcp",
             "-screen", "0", "1024x768x24"],
            pass_fds=[ecriture], stdout=subprocess.DEVNULL, stderr=open(journal, "w"))
        os.close(ecriture)
        try:
            with os.fdopen(lecture) as f:
                numero = f.readline().strip()
            if not numero.isdigit():
                with open(journal) as f:
                    sys.stderr.write(f.read())
                print("Xvfb did not start")
                return 1
            affichage = f":{numero}"
            subprocess.run(["xauth", "-q", "-f", auth_client, "add", affichage,
                            "MIT-MAGIC-COOKIE-1", cookie], check=True)
            env = dict(os.environ, DISPLAY=affichage, XAUTHORITY=auth_client,
                       QT_QPA_PLATFORM="xcb")
            env.pop("WAYLAND_DISPLAY", None)
            env.pop("SESSION_MANAGER", None)
            return subprocess.run(sys.argv[1:], env=env).returncode
        finally:
            xvfb.terminate()
            try:
                xvfb.wait(timeout=10)
            except subprocess.TimeoutExpired:
                xvfb.kill()
                xvfb.wait()


if __name__ == "__main__":
    sys.exit(main())
